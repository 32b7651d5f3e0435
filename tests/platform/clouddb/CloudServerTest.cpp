// What only the HTTP server has: its request limits, bearer tokens on the wire,
// and a clean stop.
#include <gtest/gtest.h>

#include "platform/auth/http/HttpChannel.h"
#include "platform/auth/http/Wire.h"
#include "support/CloudRig.h"

using namespace platform;
using namespace platform::clouddb;
using namespace testsupport;

namespace {

// Starts a server with small request limits on a scratch folder and talks to it in two ways: raw
// HTTP requests that check status codes, and a full client that lives through a server stop and
// restart. The constructor only builds the server; each test starts it and then asks for its
// address. SignUp obtains a bearer token over the wire for the raw requests.
struct Server {
    // Declared before server, so the folder is removed only after the server using it is
    // destroyed.
    ScratchFolder folder{"cloudserver"};
    std::unique_ptr<CloudServer> server;

    explicit Server(std::size_t maxBody = 4096, std::size_t maxHeader = 1024) {
        CloudServerSettings s;
        // Port 0 lets the system pick a free port, so the real address is known only after Start.
        s.port = 0;
        s.dataFolder = folder.Sub("server");
        s.auth = FastAuthSettings();
        s.maxBodyBytes = maxBody;
        s.maxHeaderBytes = maxHeader;
        server = std::make_unique<CloudServer>(s);
    }
};

// A signed-up session token straight from the wire.
std::string SignUp(auth::HttpChannel& http) {
    // Any failure, whether of transport, status or parsing, comes back as an empty token.
    auto r = http.Send("POST", "/v1/auth/signup",
                       auth::FieldsJson({{"email", "wire@example.com"}, {"password", "wire password"}}), "");
    if (!r || r.value().status != 200) return "";
    auto grant = auth::ParseGrant(r.value().body);
    return grant ? grant.value().token : "";
}

} // namespace

TEST(CloudServer, RefusesOversizedRequestsAndMissingTokens) {
    Server s;
    ASSERT_TRUE(s.server->Start().ok());
    auth::HttpChannel http(s.server->Address());
    std::string token = SignUp(http);
    ASSERT_FALSE(token.empty());
    auto who = http.Send("GET", "/v1/auth/user", "", token);
    ASSERT_TRUE(who.ok());
    auto user = auth::ParseUser(who.value().body);
    ASSERT_TRUE(user.ok());
    std::string node = "/v1/db/users/" + user.value().uid + "/Records";

    // The accepted write comes first, because the final read expects its value to survive the
    // refusals. The 5002-byte body exceeds the 4096-byte limit, and 2000 extra token characters
    // exceed the 1024-byte header limit. A missing and an unknown token both give 403.
    struct Case {
        const char* name;
        std::string body, bearer;
        int status;
    } cases[] = {
        {"fits", "{\"a\":1}", token, 204},
        {"body too large", "\"" + std::string(5000, 'x') + "\"", token, 413},
        {"headers too large", "{}", token + std::string(2000, 'y'), 431},
        {"no token", "{}", "", 403},
        {"unknown token", "{}", "not-a-session", 403},
    };
    for (auto& c : cases) {
        auto r = http.Send("PUT", node, c.body, c.bearer);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().ToString();
        EXPECT_EQ(r.value().status, c.status) << c.name;
    }
    auto back = http.Send("GET", node, "", token);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().body, "{\"a\":1}");
}

TEST(CloudServer, StopsCleanlyAndKeepsWhatWasWritten) {
    Server s;
    ASSERT_TRUE(s.server->Start().ok());
    CloudSettings settings;
    ScratchFolder client("client");
    settings.dataFolder = client.Sub("device");
    settings.serverAddress = s.server->Address();
    // Keeps the call made while the server is down from waiting long for a connection.
    settings.http.connectTimeout = std::chrono::milliseconds(500);
    {
        CloudServices device(settings);
        auto up = device.Auth().CreateUserWithEmailAndPassword("stay@example.com", "stay password");
        ASSERT_TRUE(Finishes(up) && up.IsCompleted());
        std::string path = "users/" + up.Value().uid + "/Records";
        ASSERT_TRUE(Finishes(device.Database().SetRawJsonValue(path, "{\"kept\":true}")));

        s.server->Stop();
        auto offline = device.Database().GetValue(path);
        ASSERT_TRUE(Finishes(offline));
        EXPECT_EQ(offline.GetError().code, ErrorCode::Unavailable);

        CloudServerSettings again;
        // The client keeps its configured address, so the new server must take over the port that
        // the stopped one had.
        again.port = s.server->Port(); // the same address, a new server on the same data
        again.dataFolder = s.folder.Sub("server");
        again.auth = FastAuthSettings();
        CloudServer restarted(again);
        ASSERT_TRUE(restarted.Start().ok());
        // The test does not sign in again, so the restarted server must accept the existing
        // session as well as find the stored value.
        auto back = device.Database().GetValue(path);
        ASSERT_TRUE(Finishes(back));
        ASSERT_TRUE(back.IsCompleted()) << back.GetError().ToString();
        EXPECT_EQ(back.Value().GetRawJsonValue(), "{\"kept\":true}");
    }
}
