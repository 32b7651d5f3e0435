// Requests an attacker would send to the cloud server, over raw sockets where
// the attack lives below the client: each is refused or cut off, the server
// stays up, and other clients are still answered.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/auth/http/HttpChannel.h"
#include "platform/auth/http/Wire.h"
#include "support/CloudRig.h"

using namespace platform;
using namespace platform::clouddb;
using namespace testsupport;

namespace {

// A TCP connection to the server from a chosen loopback source address (every
// 127.x.y.z reaches the server), so that tests can play several hosts.
class RawConnection {
public:
    RawConnection(int port, const char* source = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof(from));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    }
    ~RawConnection() { close(fd_); }
    bool Connected() const { return connected_; }
    bool Send(const std::string& bytes) {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Everything the server sends until it closes the connection or `waitMs` passes.
    std::string Read(int waitMs) {
        std::string out;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, waitMs) <= 0) return out;
            char buf[65536];
            ssize_t n = recv(fd_, buf, sizeof(buf), 0);
            if (n <= 0) {
                closedByServer_ = true;
                return out;
            }
            out.append(buf, size_t(n));
        }
    }
    bool ClosedByServer() const { return closedByServer_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closedByServer_ = false;
};

int StatusOf(const std::string& reply) {
    // "HTTP/1.1 NNN ..."
    return reply.size() >= 12 && reply.compare(0, 5, "HTTP/") == 0 ? std::atoi(reply.c_str() + 9) : 0;
}

struct Server {
    ScratchFolder folder{"cloudattack"};
    std::unique_ptr<CloudServer> server;

    explicit Server(CloudServerSettings s = {}) {
        s.port = 0;
        s.dataFolder = folder.Sub("server");
        s.auth = FastAuthSettings();
        server = std::make_unique<CloudServer>(s);
        EXPECT_TRUE(server->Start().ok());
    }
    int Port() const { return server->Port(); }
};

// The server still answers an ordinary request.
bool Answers(Server& s) {
    auth::HttpChannel http(s.server->Address());
    auto r = http.Send("GET", "/v1/auth/user", "", "");
    return r.ok() && r.value().status == 401;
}

// The server answers again once the connections holding it have gone (it
// may take it a moment to notice they closed).
bool AnswersAgain(Server& s) {
    for (int i = 0; i < 50; ++i) {
        if (Answers(s)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string SignUp(Server& s, const std::string& email) {
    auth::HttpChannel http(s.server->Address());
    auto r = http.Send("POST", "/v1/auth/signup", auth::FieldsJson({{"email", email}, {"password", "a password"}}), "");
    if (!r || r.value().status != 200) return "";
    auto grant = auth::ParseGrant(r.value().body);
    return grant ? grant.value().token : "";
}

} // namespace

TEST(CloudAttacks, DeeplyNestedBodiesAreRefusedOnEveryRouteThatReadsOne) {
    CloudServerSettings settings;
    settings.maxBodyBytes = 2 << 20; // the depth, not the size, must refuse these
    Server s(settings);
    std::string token = SignUp(s, "deep@example.com");
    ASSERT_FALSE(token.empty());
    const int depth = 100000; // far deeper than any stack takes one frame per level
    std::string objects, arrays;
    for (int i = 0; i < depth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(depth, '}');
    arrays = "{\"email\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    struct Case {
        const char *method, *route;
    } routes[] = {{"POST", "/v1/auth/signup"}, {"POST", "/v1/auth/signin"}, {"POST", "/v1/auth/anonymous"},
                  {"POST", "/v1/auth/reset"},  {"PUT", "/v1/auth/email"},   {"PUT", "/v1/auth/password"}};
    auth::HttpChannel http(s.server->Address());
    for (auto& c : routes) {
        for (auto* body : {&objects, &arrays}) {
            auto r = http.Send(c.method, c.route, *body, token);
            ASSERT_TRUE(r.ok()) << c.route << ": " << r.error().ToString();
            EXPECT_EQ(r.value().status, 413) << c.route;
        }
    }
    EXPECT_TRUE(Answers(s));
    // Shallow bodies still work.
    EXPECT_FALSE(SignUp(s, "shallow@example.com").empty());
}

TEST(CloudAttacks, BodiesThatGrowAsTheyAreReadAreRefusedBeforeReadingAndRangesIgnored) {
    Server s;
    std::string token = SignUp(s, "grow@example.com");
    ASSERT_FALSE(token.empty());
    auth::HttpChannel http(s.server->Address());
    auto user = auth::ParseUser(http.Send("GET", "/v1/auth/user", "", token).value().body);
    ASSERT_TRUE(user.ok());
    std::string node = "/v1/db/users/" + user.value().uid + "/Records";
    ASSERT_EQ(http.Send("PUT", node, "\"" + std::string(1000, 'v') + "\"", token).value().status, 204);

    std::string auth = "Authorization: Bearer " + token + "\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"chunked body", "PUT " + node + " HTTP/1.1\r\nHost: x\r\n" + auth +
                             "Transfer-Encoding: chunked\r\n\r\n3\r\n\"a\"\r\n0\r\n\r\n", 411},
        {"chunked body on a read", "GET " + node + " HTTP/1.1\r\nHost: x\r\n" + auth +
                                       "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n", 411},
        // The body is never unpacked: its bytes need not even be gzip.
        {"gzip body", "POST /v1/auth/signin HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\n"
                      "Content-Length: 4\r\n\r\nxxxx", 415},
        {"deflate body", "PUT " + node + " HTTP/1.1\r\nHost: x\r\n" + auth +
                             "Content-Encoding: deflate\r\nContent-Length: 4\r\n\r\nxxxx", 415},
        // Ranges are ignored: the value comes whole, once.
        {"many ranges", "GET " + node + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + auth +
                            "Range: bytes=0-,0-,0-,0-,0-,0-,0-,0-\r\n\r\n", 200},
        {"one range", "GET " + node + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + auth +
                          "Range: bytes=0-10\r\n\r\n", 200},
    };
    for (auto& c : cases) {
        RawConnection raw(s.Port());
        ASSERT_TRUE(raw.Connected());
        ASSERT_TRUE(raw.Send(c.request));
        std::string reply = raw.Read(5000);
        EXPECT_EQ(StatusOf(reply), c.status) << c.name << ": " << reply.substr(0, 200);
        EXPECT_LT(reply.size(), 1500u) << c.name << ": " << reply.substr(0, 1500);
        EXPECT_TRUE(raw.ClosedByServer()) << c.name;
    }
    // The value is still there, whole.
    auto back = http.Send("GET", node, "", token);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().body.size(), 1002u);
}

TEST(CloudAttacks, TricklingRequestsAreCutAtTheDeadlineAndOneAddressCannotHoldEveryThread) {
    CloudServerSettings settings;
    settings.threads = 3;
    settings.maxConnectionsPerAddress = 2;
    settings.timeout = std::chrono::milliseconds(1500);
    Server s(settings);
    // An attacker's host opens three connections and trickles a header byte at a time.
    std::vector<std::unique_ptr<RawConnection>> drips;
    for (int i = 0; i < 3; ++i) {
        drips.push_back(std::make_unique<RawConnection>(s.Port(), "127.0.0.2"));
        ASSERT_TRUE(drips.back()->Connected());
        drips.back()->Send("PUT /v1/db/x HTTP/1.1\r\n");
    }
    // One of them is over the address's cap: answered busy at once.
    int busy = -1;
    for (int i = 0; i < 3; ++i)
        if (StatusOf(drips[i]->Read(300)) == 503) busy = i;
    ASSERT_NE(busy, -1) << "no connection over the address's cap was refused";
    drips.erase(drips.begin() + busy);
    // Meanwhile another host is served.
    EXPECT_TRUE(Answers(s));
    // However slowly the bytes keep coming, the whole request has a deadline.
    bool cut[2] = {false, false};
    for (int step = 0; step < 80 && !(cut[0] && cut[1]); ++step) {
        for (int i = 0; i < 2; ++i) {
            if (cut[i]) continue;
            drips[i]->Send("X");
            drips[i]->Read(100);
            cut[i] = drips[i]->ClosedByServer();
        }
    }
    EXPECT_TRUE(cut[0] && cut[1]) << "a trickling request was kept open for 16 s";
    EXPECT_TRUE(Answers(s));
}

TEST(CloudAttacks, AConnectionThatFindsTheServerFullIsAnsweredBusy) {
    CloudServerSettings settings;
    settings.threads = 2;
    settings.maxQueuedConnections = 1;
    settings.maxConnectionsPerAddress = 8;
    settings.timeout = std::chrono::milliseconds(4000);
    Server s(settings);
    // Slow hosts hold both threads and the queue's one place; whichever comes
    // when all are taken is answered busy at once instead of hanging.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (const char* host : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        slow.push_back(std::make_unique<RawConnection>(s.Port(), host));
        ASSERT_TRUE(slow.back()->Connected());
        if (slow.size() < 4) slow.back()->Send("GET /v1/auth/user HTTP/1.1\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int busy = 0;
    for (auto& c : slow) busy += StatusOf(c->Read(1000)) == 503;
    EXPECT_GE(busy, 1) << "every connection was left waiting";
    slow.clear();
    EXPECT_TRUE(AnswersAgain(s));
}

TEST(CloudAttacks, OneAccountCannotTakeMoreThanItsQuotaNorWriteHugeValues) {
    CloudServerSettings settings;
    settings.limits.maxValueBytes = 8 * 1024;
    settings.limits.maxUserBytes = 40 * 1024;
    settings.maxBodyBytes = 64 * 1024;
    Server s(settings);
    auth::HttpChannel http(s.server->Address());
    auto nodeOf = [&](const std::string& token, const std::string& key) {
        auto user = auth::ParseUser(http.Send("GET", "/v1/auth/user", "", token).value().body);
        return "/v1/db/users/" + (user ? user.value().uid : std::string("?")) + "/" + key;
    };
    std::string hog = SignUp(s, "hog@example.com"), other = SignUp(s, "other@example.com");
    ASSERT_FALSE(hog.empty());
    ASSERT_FALSE(other.empty());
    std::string value = "\"" + std::string(7000, 'v') + "\""; // about 7 KB stored
    auto put = [&](const std::string& token, const std::string& key, const std::string& body) {
        auto r = http.Send("PUT", nodeOf(token, key), body, token);
        return r ? r.value().status : 0;
    };
    EXPECT_EQ(put(hog, "huge", "\"" + std::string(9000, 'h') + "\""), 413) << "a value over the limit";
    int stored = 0;
    while (stored < 20 && put(hog, "k" + std::to_string(stored), value) == 204) ++stored;
    // 40 KB hold five such values, not six.
    EXPECT_EQ(stored, 5);
    // Replacing a value with one of the same size fits; removing one makes room.
    EXPECT_EQ(put(hog, "k0", value), 204);
    EXPECT_EQ(http.Send("DELETE", nodeOf(hog, "k1"), "", hog).value().status, 204);
    EXPECT_EQ(put(hog, "k9", value), 204);
    // Another account is not held to the first one's use.
    EXPECT_EQ(put(other, "k0", value), 204);
}
