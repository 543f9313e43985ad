// vn-keygen: a key that works, seen by nobody else, and never in the place of another.
#include <gtest/gtest.h>

#include <string>

#include "harness/files.h"
#include "harness/shell.h"

using harness::run;

namespace {

const std::string kKey = "/tmp/private.pem";

harness::CommandResult keygen(const std::string& arguments) {
    return run("umask 0; '" VN_KEYGEN "' " + arguments);
}

TEST(Keygen, MakesAPairWhoseHalvesBelongTogether) {
    const harness::CommandResult result = keygen(kKey + " 2>/dev/null");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.output.size(), 324U + 1);
    EXPECT_EQ(result.output.substr(0, 6), "30819f");
    EXPECT_EQ(harness::modeOf(kKey), 0600U);
    EXPECT_TRUE(harness::readFile(kKey).starts_with("-----BEGIN PRIVATE KEY-----\n"));
    // OpenSSL's own program agrees about the public half, the size and the exponent.
    EXPECT_EQ(
        run("openssl pkey -in " + kKey + " -pubout -outform DER | od -An -v -tx1 | tr -d ' \\n'")
                .output +
            "\n",
        result.output);
    const std::string text = run("openssl pkey -in " + kKey + " -noout -text").output;
    EXPECT_NE(text.find("(1024 bit"), std::string::npos);
    EXPECT_NE(text.find("publicExponent: 65537"), std::string::npos);
    EXPECT_EQ(run("openssl pkey -in " + kKey + " -noout -check 2>&1").output, "Key is valid\n");
}

TEST(Keygen, MakesAnotherPairEachTime) {
    EXPECT_NE(keygen("/tmp/a.pem 2>/dev/null").output, keygen("/tmp/b.pem 2>/dev/null").output);
}

TEST(Keygen, NeverReplacesAFile) {
    harness::writeFile(kKey, "precious");
    const harness::CommandResult result = keygen(kKey + " 2>&1");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("give another name"), std::string::npos) << result.output;
    EXPECT_EQ(harness::readFile(kKey), "precious");
}

struct Failure {
    const char* name;
    const char* before;
    const char* arguments;
    const char* message;
    int status = 1;
};

void PrintTo(const Failure& failure, std::ostream* stream) { *stream << failure.name; }

// A limit of file sizes stands in for a full disk, which only root could make.
constexpr Failure kFailures[] = {
    {"FullDisk", "ulimit -f 0; trap '' XFSZ;", "/tmp/private.pem 2>&1",
     "cannot write /tmp/private.pem: File too large"},
    {"PublicHalfLost", "truncate -s 1M /tmp/public; ulimit -f 8; trap '' XFSZ;",
     "/tmp/private.pem 2>&1 >>/tmp/public", "cannot write the output: File too large"},
    {"NoFolder", "", "/tmp/none/private.pem 2>&1", "No such file or directory"},
    {"NoName", "", "2>&1", "PRIVATE.pem is required", 2},
    {"TwoNames", "", "/tmp/private.pem b.pem 2>&1", "b.pem", 2},
};

class KeygenFailure : public testing::TestWithParam<Failure> {};

TEST_P(KeygenFailure, IsReportedAndLeavesNoKey) {
    const harness::CommandResult result =
        run(GetParam().before + std::string(" '" VN_KEYGEN "' ") + GetParam().arguments);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_NE(result.output.find(GetParam().message), std::string::npos) << result.output;
    EXPECT_FALSE(harness::exists(kKey));
}

INSTANTIATE_TEST_SUITE_P(All, KeygenFailure, testing::ValuesIn(kFailures),
                         [](const auto& tested) { return tested.param.name; });

}  // namespace
