// vn-keygen: a key that works, seen by nobody else, and never in the place of another.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "harness/harness.h"

using harness::run;

namespace {

const std::string kKey = "/tmp/private.pem";

TEST(Keygen, MakesAPairWhoseHalvesBelongTogether) {
    const std::string keygen = "umask 0; '" VN_KEYGEN "' ";
    const harness::CommandResult result = run(keygen + kKey + " 2>/dev/null");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.output.size(), 324U + 1);
    EXPECT_EQ(harness::modeOf(kKey), 0600U);
    EXPECT_TRUE(harness::readFile(kKey).starts_with("-----BEGIN PRIVATE KEY-----\n"));
    // OpenSSL's own program agrees about the public half, the size and the exponent.
    const std::string openssl = "openssl pkey -in " + kKey;
    EXPECT_EQ(run(openssl + " -pubout -outform DER | od -An -v -tx1 | tr -d ' \\n'; echo").output,
              result.output);
    EXPECT_EQ(run(openssl + " -noout -text -check | grep -cE '1024 bit|65537|is valid'").output,
              "3\n");
    EXPECT_NE(run(keygen + "/tmp/b.pem 2>/dev/null").output, result.output);
    const std::string precious = harness::readFile(kKey);
    EXPECT_NE(run(keygen + kKey + " 2>&1").output.find("give another name"), std::string::npos);
    EXPECT_EQ(harness::readFile(kKey), precious);
}

// A limit of file sizes stands in for a full disk, which only root could make.
TEST(Keygen, ReportsWhatFailsAndLeavesNoKey) {
    const std::tuple<const char*, const char*, int, const char*> rows[] = {
        {"ulimit -f 0; trap '' XFSZ;", " /tmp/private.pem 2>&1", 1,
         "cannot write /tmp/private.pem: File too large"},
        {"truncate -s 1M /tmp/public; ulimit -f 8; trap '' XFSZ;",
         " /tmp/private.pem 2>&1 >>/tmp/public", 1, "cannot write the output: File too large"},
        {"", " /tmp/none/private.pem 2>&1", 1, "No such file or directory"},
        {"mkdir -p /tmp/tree/.git /tmp/tree/keys; ln -s tree/keys /tmp/link;",
         " /tmp/link/private.pem 2>&1", 1, "in the git work tree /tmp/tree,"},
        {"mkdir -p /tmp/further; : >/tmp/further/.git; cd /tmp/further;", " private.pem 2>&1", 1,
         "in the git work tree /tmp/further,"},
        {"cd /tmp/further;", " --force private.pem 2>&1 >public.txt", 0,
         "The public key is in public.txt. Give"},
        {"", " 2>&1", 2, "PRIVATE.pem is required"},
    };
    for (const auto& [before, arguments, status, message] : rows) {
        const harness::CommandResult result =
            run(before + std::string(" '" VN_KEYGEN "'") + arguments);
        EXPECT_EQ(result.status, status) << message;
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
        EXPECT_FALSE(harness::exists(kKey)) << message;
    }
}

}  // namespace
