// The plain HTTP client against replies, URLs and peers of every kind.
#include "net/socket_http.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>

#include "api/last_error.h"
#include "harness/allocations.h"
#include "net/http_url.h"
#include "net/socket.h"
#include "sandbox/servers/raw_server.h"
#include "support/owned.h"
#include "velnor/capi.h"

namespace {

using sandbox::RawServer;
using velnor::OwnedText;

constexpr uint32_t kUntouched = 99;
constexpr uint32_t kLargest = 10 * 1024 * 1024;
const std::string kOk = "HTTP/1.0 200 OK\r\n";

struct Fetched {
    std::optional<std::string> body;
    uint32_t code;
};

// A body that is not followed by a NUL byte does not count as one.
Fetched fetch(const std::string& url) {
    uint32_t length = 0;
    _vn_setLastError(kUntouched);
    const OwnedText body(_vn_downloadURL("agent", url.c_str(), nullptr, &length, nullptr));
    Fetched fetched{std::nullopt, _vn_getLastError()};
    if (body && body.get()[length] == '\0') fetched.body.emplace(body.get(), length);
    return fetched;
}

std::string urlOn(const RawServer& server, const std::string& path = "") {
    return "http://127.0.0.1:" + std::to_string(server.port()) + "/" + path;
}

Fetched fetchReply(const std::string& reply) {
    const RawServer server([&](int fd, const std::string&) { sandbox::sendAll(fd, reply); });
    return fetch(urlOn(server));
}

std::string replyOfLength(const std::string& length, const std::string& body) {
    return kOk + "Content-Length: " + length + "\r\n\r\n" + body;
}

TEST(SocketHttp, RequestIsExact) {
    const RawServer server(
        [](int fd, const std::string&) { sandbox::sendAll(fd, replyOfLength("2", "{}")); });
    EXPECT_EQ(fetch(urlOn(server, "api?function=ping")).body, "{}");
    EXPECT_EQ(server.heads().at(0),
              "GET /api?function=ping HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: agent\r\n"
              "Connection: keep-alive\r\n\r\n");
}

TEST(SocketHttp, ReplyCutAtEveryByteIsIncomplete) {
    const std::string announced = replyOfLength("10", "0123456789");
    const std::string open = kOk + "Server: x\r\n\r\n0123456789";
    for (const std::string& reply : {announced, open}) {
        const size_t head = reply.find("\r\n\r\n") + 4;
        size_t length = 0;
        const RawServer server(
            [&](int fd, const std::string&) { sandbox::sendAll(fd, reply.substr(0, length)); });
        for (; length <= reply.size(); ++length) {
            const bool isWhole = reply == open ? length >= head : length == reply.size();
            const Fetched fetched = fetch(urlOn(server));
            EXPECT_EQ(fetched.body.has_value(), isWhole) << length;
            EXPECT_EQ(fetched.code, isWhole ? kUntouched : uint32_t{INSTALL_ERROR_NETWORK})
                << length;
            EXPECT_EQ(fetched.body.value_or(""), isWhole ? reply.substr(head, length - head) : "");
        }
    }
}

TEST(SocketHttp, EachReplyHasItsOutcome) {
    const auto headOf = [](size_t size) {
        return kOk + "A: " + std::string(size - kOk.size() - 7, 'a') + "\r\n\r\n";
    };
    const struct {
        std::string reply;
        std::optional<std::string> body;
        uint32_t code = kUntouched;
    } rows[] = {
        {kOk + "\r\n", ""},
        {kOk + "content-length: 3\r\n\r\nabcdef", "abcdef"},
        {replyOfLength("3", "abcdef"), "abc"},
        {replyOfLength("3junk", "abcdef"), "abc"},
        {kOk + "\r\nContent-Length: 2", "Co"},  // searched for in all that has come
        {kOk + "\r\n" + std::string("a\0b", 3), std::string("a\0b", 3)},
        {headOf(4096), ""},
        {headOf(4096) + "abc", "abc"},
        {headOf(4097), std::nullopt, INSTALL_ERROR_NETWORK},
        {kOk + std::string(5000, 'a'), std::nullopt, INSTALL_ERROR_NETWORK},
        {"", std::nullopt, INSTALL_ERROR_NETWORK},
        {"A\r\n\r\n", std::nullopt, INSTALL_ERROR_NETWORK},
        {"A\r\n\r\n200 OK", std::nullopt},
        {replyOfLength("-1", "a"), std::nullopt, INSTALL_ERROR_INSUFFICIENTMEMORY},
        {replyOfLength("0", "a"), std::nullopt, INSTALL_ERROR_INSUFFICIENTMEMORY},
        {replyOfLength("x", "a"), std::nullopt, INSTALL_ERROR_INSUFFICIENTMEMORY},
        {replyOfLength("10485761", "a"), std::nullopt, INSTALL_ERROR_INSUFFICIENTMEMORY},
        {replyOfLength("99999999999999999999", "a"), std::nullopt,
         INSTALL_ERROR_INSUFFICIENTMEMORY},
        {"HTTP/1.0 404 Not Found\r\nLocation: http://127.0.0.1:1/\r\n\r\nabc", std::nullopt},
        {"HTTP/1.0 204 No Content\r\n\r\n", std::nullopt},
        {"HTTP/1.0 302 Found\r\n\r\nto nothing", std::nullopt},
        {"HTTP/1.0 302 Found\r\nContent-Length: 0\r\nLocation: http://127.0.0.1:1/\r\n\r\n",
         std::nullopt, INSTALL_ERROR_INSUFFICIENTMEMORY},
        {"HTTP/1.0 302 Found\r\nLocation: https://127.0.0.1/\r\n\r\n", std::nullopt,
         INSTALL_ERROR_INVALIDARGUMENT},
        {"HTTP/1.0 302 Found\r\nLocation: /elsewhere\r\n\r\n", std::nullopt,
         INSTALL_ERROR_INVALIDARGUMENT},
        {"HTTP/1.0 399 Odd\r\nLocation: http://127.0.0.1:1/\r\n\r\n", std::nullopt,
         INSTALL_ERROR_NETWORK},
    };
    for (const auto& row : rows) {
        const Fetched fetched = fetchReply(row.reply);
        EXPECT_EQ(fetched.body, row.body) << row.reply.substr(0, 80);
        EXPECT_EQ(fetched.code, row.code) << row.reply.substr(0, 80);
    }
}

TEST(SocketHttp, LargeBodiesArriveWhole) {
    std::string body(kLargest, 'x');
    for (size_t i = 0; i < body.size(); i += 997) body[i] = static_cast<char>(i);
    EXPECT_TRUE(fetchReply(replyOfLength(std::to_string(kLargest), body)).body == body);
    for (const size_t size : {size_t{1} << 20, (size_t{1} << 20) - 1, size_t{3} << 20}) {
        body.resize(size);
        EXPECT_TRUE(fetchReply(kOk + "\r\n" + body).body == body) << size;
    }
}

// On a small stack, which a call within a call for each of them would not fit into.
TEST(SocketHttp, RedirectsAreFollowedHoweverMany) {
    constexpr int kHops = 400;
    constexpr int kPort = 9000;
    const RawServer server(
        [](int fd, const std::string& head) {
            const int hop = std::stoi(head.substr(head.find('/') + 1));
            const std::string next =
                "http://127.0.0.1:" + std::to_string(kPort) + "/" + std::to_string(hop + 1);
            sandbox::sendAll(fd, hop == kHops
                                     ? replyOfLength("7", "arrived")
                                     : "HTTP/1.0 302 Found\r\nLocation: " + next + "\r\n\r\n");
        },
        kPort);
    pthread_attr_t smallStack;
    pthread_attr_init(&smallStack);
    pthread_attr_setstacksize(&smallStack, 512 * 1024);
    pthread_t thread{};
    const auto run = [](void*) -> void* {
        return _vn_downloadURL("agent", "http://127.0.0.1:9000/0", nullptr, nullptr, nullptr);
    };
    ASSERT_EQ(pthread_create(&thread, &smallStack, run, nullptr), 0);
    void* body = nullptr;
    pthread_join(thread, &body);
    EXPECT_STREQ(OwnedText(static_cast<char*>(body)).get(), "arrived");
    EXPECT_EQ(server.connections(), kHops + 1U);
}

TEST(SocketHttp, UrlsThatLeadNowhere) {
    const std::pair<const char*, uint32_t> rows[] = {
        {"", INSTALL_ERROR_INVALIDARGUMENT},
        {"http://", INSTALL_ERROR_INVALIDARGUMENT},
        {"http://127.0.0.1", INSTALL_ERROR_INVALIDARGUMENT},
        {"https://127.0.0.1/", INSTALL_ERROR_INVALIDARGUMENT},
        {"HTTP://127.0.0.1/", INSTALL_ERROR_INVALIDARGUMENT},
        {"http:///path", INSTALL_ERROR_INVALIDARGUMENT},
        {"http://nobody.example/", INSTALL_ERROR_INVALIDARGUMENT},
        {"http://user:word@127.0.0.1/", INSTALL_ERROR_INVALIDARGUMENT},
        {"http://[::1]:9421/", INSTALL_ERROR_INVALIDARGUMENT},
        {"http://127.0.0.1:0/", INSTALL_ERROR_NETWORK},
        {"http://127.0.0.1:65536/", INSTALL_ERROR_NETWORK},
        {"http://127.0.0.1:99999999999999999999/", INSTALL_ERROR_NETWORK},
        {"http://127.0.0.1:-1/", INSTALL_ERROR_NETWORK},
        {"http://127.0.0.1:text/", INSTALL_ERROR_NETWORK},
        {"http://127.0.0.1:9/", INSTALL_ERROR_NETWORK},
    };
    for (const auto& [url, code] : rows) {
        const Fetched fetched = fetch(url);
        EXPECT_EQ(fetched.body, std::nullopt) << url;
        EXPECT_EQ(fetched.code, code) << url;
    }
    EXPECT_EQ(_vn_downloadURL("agent", nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(_vn_openSocket(nullptr, 80), -1);

    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit none{0, limit.rlim_max};
    setrlimit(RLIMIT_NOFILE, &none);
    EXPECT_EQ(_vn_openSocket("127.0.0.1", 80), -1);
    EXPECT_EQ(_vn_getLastError(), INSTALL_ERROR_NETWORK + 0U);
    setrlimit(RLIMIT_NOFILE, &limit);
}

TEST(HostName, PiecesOfAUrl) {
    const struct {
        const char* url;
        const char* host;
        int32_t port;
        const char* path;
    } rows[] = {
        {"http://h:81/p/q", "h", 81, "p/q"}, {"http://h/", "h", 7, ""},
        {"any://h", "h", 7, nullptr},        {"http://h:/p", "h", 0, "p"},
        {"http:///p:1", "", 7, "p:1"},       {"http://[::1]:80/", "[", 0, ""},
    };
    for (const auto& row : rows) {
        OwnedText copy;
        char* host = nullptr;
        char* path = nullptr;
        int32_t port = 7;
        ASSERT_EQ(_vn_getHostName(row.url, copy.out(), &host, &port, &path), 1) << row.url;
        EXPECT_STREQ(host, row.host) << row.url;
        EXPECT_STREQ(path, row.path) << row.url;
        EXPECT_EQ(port, row.port) << row.url;
    }
    char* text = nullptr;
    int32_t port = 0;
    for (const auto& [url, portOut] : {std::pair{"http:/h/p", &port}, {"http://h/p", nullptr}}) {
        _vn_setLastError(kUntouched);
        EXPECT_EQ(_vn_getHostName(url, &text, &text, portOut, &text), 0);
        EXPECT_EQ(_vn_getLastError(), INSTALL_ERROR_INVALIDARGUMENT + 0U);
    }
}

TEST(SocketHttp, SocketStaysOpenForFurtherRequests) {
    const RawServer server([](int fd, const std::string&) {
        char byte = 0;
        for (int requests = 1; requests < 3; ++requests) {
            sandbox::sendAll(fd, replyOfLength("1", std::to_string(requests)));
            for (std::string head; !head.ends_with("\r\n\r\n"); head += byte) {
                if (read(fd, &byte, 1) != 1) return;
            }
        }
    });
    int32_t fd = -1;
    const OwnedText first(_vn_downloadURL("a", urlOn(server).c_str(), &fd, nullptr, nullptr));
    EXPECT_STREQ(first.get(), "1");
    const velnor::Socket socket(fd);
    OwnedText headers;
    uint32_t length = 0;
    const OwnedText second(
        _vn_downloadPathFromSocket("a", "p", "h", socket.get(), headers.out(), &length));
    EXPECT_STREQ(second.get(), "2");
    EXPECT_EQ(headers.get(), kOk + "Content-Length: 1\r\n\r\n");
    EXPECT_EQ(length, 1U);
    // The peer hangs up now: a request fails, and no signal ends the process.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(_vn_downloadPathFromSocket("a", "p", "h", fd, headers.out(), nullptr), nullptr);
        EXPECT_FALSE(headers);
    }
}

TEST(SocketHttp, RequestsThatCannotBeWrittenAreNotSent) {
    const RawServer server(RawServer::blackHole());
    const velnor::Socket socket(_vn_openSocket("localhost", server.port()));
    ASSERT_TRUE(socket);
    const std::string tooLong(1000, 'x');
    const struct {
        const char* agent;
        const char* path;
        const char* host;
        uint32_t code;
    } rows[] = {
        {"a", tooLong.c_str(), "h", kUntouched},
        {"a\r\nX: y", "p", "h", INSTALL_ERROR_INVALIDARGUMENT},
        {"a", "p\nX: y", "h", INSTALL_ERROR_INVALIDARGUMENT},
        {"a", "p", "h\r", INSTALL_ERROR_INVALIDARGUMENT},
        {nullptr, "p", "h", INSTALL_ERROR_INVALIDARGUMENT},
    };
    for (const auto& row : rows) {
        _vn_setLastError(kUntouched);
        EXPECT_EQ(_vn_downloadPathFromSocket(row.agent, row.path, row.host, socket.get(), nullptr,
                                             nullptr),
                  nullptr);
        EXPECT_EQ(_vn_getLastError(), row.code);
    }
    // Nor is what the connection does not take.
    shutdown(socket.get(), SHUT_WR);
    _vn_setLastError(kUntouched);
    EXPECT_EQ(_vn_downloadPathFromSocket("a", "p", "h", socket.get(), nullptr, nullptr), nullptr);
    EXPECT_EQ(_vn_getLastError(), kUntouched);
}

TEST(SocketHttp, SignalsDoNotCutAReply) {
    const std::string body(200, 'b');
    const RawServer server([&](int fd, const std::string&) {
        for (const char c : replyOfLength("200", body)) {
            usleep(500);
            sandbox::sendAll(fd, std::string(1, c));
        }
    });
    struct sigaction action {};
    action.sa_handler = [](int) {};  // without SA_RESTART
    sigaction(SIGALRM, &action, nullptr);
    const itimerval everyMillisecond{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &everyMillisecond, nullptr);
    EXPECT_EQ(fetch(urlOn(server)).body, body);
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
}

TEST(SocketHttp, EveryFailedAllocationIsCode4) {
    const RawServer server(
        [](int fd, const std::string& head) {
            sandbox::sendAll(fd,
                             head.starts_with("GET /end ")
                                 ? kOk + "\r\n" + std::string(1 << 20, 'x')
                                 : "HTTP/1.0 302 F\r\nLocation: http://localhost:9000/end\r\n\r\n");
        },
        9000);
    for (size_t number = 1; number < 100; ++number) {
        harness::FailingAllocation fail(number);
        const OwnedText body(
            _vn_downloadURL("a", "http://localhost:9000/", nullptr, nullptr, nullptr));
        const uint32_t code = _vn_getLastError();
        if (!fail.end()) {
            EXPECT_TRUE(body);
            EXPECT_GT(number, 6U);
            return;
        }
        EXPECT_FALSE(body) << number;
        EXPECT_EQ(code, INSTALL_ERROR_INSUFFICIENTMEMORY + 0U) << number;
    }
    FAIL() << "no end of allocations";
}

}  // namespace
