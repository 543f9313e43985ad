// vn-keygen: a key that works, seen by nobody else, and never in the place of another.
#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"

using harness::run;

namespace {

const std::string kKey = "/tmp/private.pem";

TEST(Keygen, MakesAPairWhoseHalvesBelongTogether) {
    const std::string keygen = "umask 0; '" VN_KEYGEN "' ";
    const harness::CommandResult result = run(keygen + kKey + " 2>/dev/null");
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(result.output.starts_with("30819f")) << result.output;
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
}

// A limit of file sizes stands in for a full disk, which only root could make.
TEST(Keygen, ReportsWhatFailsAndLeavesNoKey) {
    const struct {
        const char* before;
        const char* arguments;
        const char* message;
        int status;
        const char* left = "";
    } rows[] = {
        {"ulimit -f 0; trap '' XFSZ;", "/tmp/private.pem 2>&1",
         "cannot write /tmp/private.pem: File too large", 1},
        {"truncate -s 1M /tmp/public; ulimit -f 8; trap '' XFSZ;",
         "/tmp/private.pem 2>&1 >>/tmp/public", "cannot write the output: File too large", 1},
        {"", "/tmp/none/private.pem 2>&1", "No such file or directory", 1},
        {"", "2>&1", "PRIVATE.pem is required", 2},
        {"printf precious >/tmp/private.pem;", "/tmp/private.pem 2>&1", "give another name", 1,
         "precious"},
    };
    for (const auto& [before, arguments, message, status, left] : rows) {
        const harness::CommandResult result =
            run(before + std::string(" '" VN_KEYGEN "' ") + arguments);
        EXPECT_EQ(result.status, status) << message;
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
        EXPECT_EQ(harness::readFile(kKey), left) << message;
        EXPECT_EQ(harness::exists(kKey), *left != '\0') << message;
    }
}

}  // namespace
