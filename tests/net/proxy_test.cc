// Downloads through a real proxy, with the password in a real keyring, wrong, or nowhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <tuple>
#include <vector>

#include "harness/shell.h"
#include "net/fetch.h"
#include "net/proxy_credentials.h"
#include "net/proxy_peer.h"
#include "sandbox/servers/file_server.h"
#include "sandbox/servers/raw_server.h"
#include "sandbox/servers/tls_files.h"

namespace {

using sandbox::FileServer;

constexpr char kPassword[] = "s3cret pass";
constexpr char kBasic[] = "Proxy-Authenticate: Basic realm=x\r\n";

// A server that asks for a password whatever it is sent.
sandbox::RawServer::Talk refuse(const std::string& challenge) {
    return [challenge](int fd, const std::string&) {
        sandbox::sendAll(fd,
                         "HTTP/1.1 407 Who are you\r\n" + challenge + "Content-Length: 0\r\n\r\n");
    };
}

class Proxy : public testing::Test {
  protected:
    Proxy() {
        useProxy(3128);
        plain_.serve("/file", "plain");
        secure_.serve("/file", "secure");
    }

    // For both kinds of URL; the keyring learns its password, when there is one.
    static void useProxy(int port, const std::string& password = "") {
        const std::string address = "http://127.0.0.1:" + std::to_string(port);
        for (const std::string kind : {"http", "https"}) {
            setenv((kind + "_proxy").c_str(), address.c_str(), 1);
            if (!password.empty()) storePassword(kind, password, port);
        }
    }

    std::optional<std::string> fetchPlain() { return fetch(urlOn(plain_.port())).body; }
    std::string secureUrl() const {
        return "https://localhost:" + std::to_string(secure_.port()) + "/file";
    }
    std::optional<std::string> fetchSecure() { return fetch(secureUrl()).body; }
    // What plain_ answers with a redirect to `target`.
    std::optional<std::string> fetchRedirected(const std::string& target) {
        plain_.serve("/old", sandbox::Reply{302, "", {{"Location", target}}});
        return fetch(urlOn(plain_.port(), "/old")).body;
    }
    // Whether each request to the origin came through the proxy.
    static std::vector<bool> cameThroughProxy(const FileServer& origin) {
        std::vector<bool> came;
        for (const sandbox::Request& request : origin.requests()) {
            EXPECT_EQ(request.header("Proxy-Authorization"), "");
            came.push_back(!request.header("Via").empty());
        }
        return came;
    }

    FileServer plain_;
    FileServer secure_{0, sandbox::tlsFiles()};
};

TEST_F(Proxy, OpenOneIsUsedForBothKindsOfUrl) {
    const ProxyPeer proxy(Demand::Nothing);
    EXPECT_EQ(fetchPlain(), "plain");
    proxy.expectRequests({"GET 200"});
    EXPECT_EQ(fetchSecure(), "secure");
    proxy.expectRequests({"GET 200", "CONNECT 200"});
    EXPECT_EQ(cameThroughProxy(plain_), std::vector<bool>{true});
}

TEST_F(Proxy, PasswordFromTheKeyringGoesWithAnotherRequest) {
    startKeyring();
    // For Digest, the nonce of the first challenge is not kept, so the proxy is asked for one more.
    for (const auto& [demand, port, refusals] :
         {std::tuple{Demand::Basic, 3128, 1U}, {Demand::Digest, 3129, 2U}}) {
        const ProxyPeer proxy(demand, port);
        useProxy(port, kPassword);
        std::vector<std::string> expected(refusals, "GET 407");
        expected.push_back("GET 200");
        EXPECT_EQ(fetchPlain(), "plain");
        proxy.expectRequests(expected);
        expected.insert(expected.end(), refusals, "CONNECT 407");
        expected.push_back("CONNECT 200");
        EXPECT_EQ(fetchSecure(), "secure");
        proxy.expectRequests(expected);
    }
    EXPECT_EQ(cameThroughProxy(plain_), (std::vector<bool>{true, true}));
}

TEST_F(Proxy, WrongPasswordFallsBackToADirectConnection) {
    startKeyring();
    for (const auto& [demand, port] : {std::pair{Demand::Basic, 3128}, {Demand::Digest, 3129}}) {
        const ProxyPeer proxy(demand, port);
        useProxy(port, "wrong");
        EXPECT_EQ(fetchPlain(), "plain");
        EXPECT_EQ(fetchSecure(), "secure");
        EXPECT_TRUE(harness::eventually([&] { return proxy.requests().size() >= 4; }));
        for (const std::string& request : proxy.requests()) {
            EXPECT_NE(request.find("407"), std::string::npos) << request;
        }
    }
    EXPECT_EQ(cameThroughProxy(plain_), (std::vector<bool>{false, false}));
}

TEST_F(Proxy, WithoutAPasswordOrAKeyringTheConnectionIsDirectAfterOneRequest) {
    const ProxyPeer proxy(Demand::Basic);
    EXPECT_EQ(fetchPlain(), "plain");
    proxy.expectRequests({"GET 407"});
    startKeyring();
    storePassword("https", kPassword);       // of the other kind
    storePassword("http", kPassword, 8080);  // on another port
    EXPECT_EQ(fetchPlain(), "plain");
    proxy.expectRequests({"GET 407", "GET 407"});
    EXPECT_EQ(cameThroughProxy(plain_), (std::vector<bool>{false, false}));
}

TEST_F(Proxy, DeadProxyIsPassedBy) {
    EXPECT_EQ(fetchPlain(), "plain");
    EXPECT_EQ(fetchSecure(), "secure");
    EXPECT_EQ(plain_.requests().size(), 1U);
}

TEST_F(Proxy, EachHopOfARedirectHasItsOwn) {
    const ProxyPeer proxy(Demand::Nothing);
    const ProxyPeer secureProxy(Demand::Nothing, 3129);
    setenv("https_proxy", "http://127.0.0.1:3129", 1);
    EXPECT_EQ(fetchRedirected(secureUrl()), "secure");
    proxy.expectRequests({"GET 302"});
    secureProxy.expectRequests({"CONNECT 200"});
}

TEST_F(Proxy, PasswordStaysWithTheProxyThatItBelongsTo) {
    const ProxyPeer proxy(Demand::Basic);
    const sandbox::RawServer otherProxy(refuse(kBasic), 3129);
    setenv("https_proxy", "http://127.0.0.1:3129", 1);
    startKeyring();
    storePassword("http", kPassword);
    EXPECT_EQ(fetchRedirected("https://localhost:1/file"), std::nullopt);
    proxy.expectRequests({"GET 407", "GET 302"});
    ASSERT_EQ(otherProxy.heads().size(), 1U);
    EXPECT_EQ(otherProxy.heads().at(0).find("uthorization"), std::string::npos);
}

TEST_F(Proxy, KeyringPrevailsOverAnAccountInTheAddressOnceTheProxyHasRefusedIt) {
    const ProxyPeer proxy(Demand::Basic);
    setenv("http_proxy", "http://bob:bad@127.0.0.1:3128", 1);
    EXPECT_EQ(fetchPlain(), "plain");
    proxy.expectRequests({"GET 407"});
    startKeyring();
    storePassword("http", kPassword);
    EXPECT_EQ(fetchPlain(), "plain");
    proxy.expectRequests({"GET 407", "GET 407", "GET 200"});
    EXPECT_EQ(cameThroughProxy(plain_), (std::vector<bool>{false, true}));
    setenv("http_proxy", "http://alice:s3cret%20pass@127.0.0.1:3128", 1);
    EXPECT_EQ(fetchPlain(), "plain");
    EXPECT_TRUE(harness::eventually([&] { return proxy.requests().size() == 4; }));
    EXPECT_EQ(proxy.requests().back(), "GET 200");
}

TEST_F(Proxy, OriginThatPosesAsAProxyNeverSeesThePassword) {
    setenv("no_proxy", "127.0.0.1", 1);
    startKeyring();
    storePassword("http", kPassword);
    const sandbox::RawServer origin(refuse(kBasic));
    EXPECT_EQ(fetch(urlOn(origin.port())).body, std::nullopt);
    ASSERT_EQ(origin.heads().size(), 4U) << "two requests for each of the two attempts";
    for (const std::string& head : origin.heads()) {
        EXPECT_EQ(head.find("uthorization"), std::string::npos) << head;
    }
}

TEST_F(Proxy, SchemesThatNeedNoPasswordAreNotAnswered) {
    startKeyring();
    storePassword("http", kPassword);
    for (const char* challenge : {"Proxy-Authenticate: Negotiate\r\n", ""}) {
        const sandbox::RawServer proxy(refuse(challenge), 3128);
        EXPECT_EQ(fetchPlain(), "plain");
        EXPECT_EQ(proxy.heads().size(), 1U) << challenge;
    }
}

TEST_F(Proxy, KeychainIsAskedForTheConfiguredProxyOfTheScheme) {
    startKeyring();
    storePassword("http", "for http");
    storePassword("https", "for https", 3129);
    setenv("https_proxy", "http://127.0.0.1:3129", 1);
    velnor::platform::Credentials found;
    ASSERT_TRUE(_vn_mac_get_keychain_proxy_credentials("http://any.example/", &found));
    EXPECT_STREQ(found.user.get(), "alice");
    EXPECT_STREQ(found.password.get(), "for http");
    ASSERT_TRUE(_vn_mac_get_keychain_proxy_credentials("https://any.example/", &found));
    EXPECT_STREQ(found.password.get(), "for https");
    EXPECT_FALSE(_vn_mac_get_keychain_proxy_credentials("ftp://any.example/", &found));
    setenv("no_proxy", "off.example", 1);
    EXPECT_TRUE(_vn_mac_get_keychain_proxy_credentials("http://off.example/", &found));
    unsetenv("http_proxy");
    EXPECT_FALSE(_vn_mac_get_keychain_proxy_credentials("http://any.example/", &found));
}

}  // namespace
