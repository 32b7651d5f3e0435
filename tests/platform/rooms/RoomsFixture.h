/*
 * Runs a real server and its clients in one process and moves them forward only when a test pumps.
 * Tests make clients through add, connected or inRoom, start an operation, then call until with a
 * condition or runFor with a time; both loop over pump, which services the server before the
 * clients. Nothing arrives between those calls, so state read after until stays put until the next
 * pump. Raw clients send hand-built messages past the checks of the normal client, and need
 * pumpRaw to be polled as well.
 */
#pragma once
// A room server on an ephemeral loopback port and clients, all pumped from
// the test's own thread, so every step is in the test's hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/rooms/Client.h"
#include "platform/rooms/RawClient.h"
#include "platform/rooms/Server.h"
#include "platform/rooms/ValueCodec.h"

namespace rooms_test {

using namespace platform::rooms;

// The steady clock does not jump when the system time is changed, so deadlines built on it hold.
inline uint64_t NowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class RoomsNet {
public:
    explicit RoomsNet(ServerSettings settings = {}) : server_(std::move(settings)) {
        EXPECT_TRUE(server_.start());
    }
    // Disconnects are followed by 20 ms of pumping so they can be exchanged while the server still
    // exists. This also services watched clients, so each of those must still be alive here or
    // have been unwatched.
    ~RoomsNet() {
        for (auto& c : clients_) c->disconnect();
        runFor(20);
    }

    Server& server() { return server_; }
    uint16_t port() const { return server_.port(); }

    // A client owned by the fixture, pumped with the rest.
    Client& add() {
        // Held by pointer so that references handed out earlier stay valid when the vector grows.
        clients_.push_back(std::make_unique<Client>());
        return *clients_.back();
    }
    ConnectOptions options(const std::string& userId, const std::string& version = "v9.1",
                           const std::string& nick = "") const {
        ConnectOptions o;
        o.port = port();
        o.userId = userId;
        o.version = version;
        // An empty nick is derived from the id: "7" gives "nick7".
        o.nick = nick.empty() ? "nick" + userId : nick;
        return o;
    }
    // A new client, connected in the given pool.
    Client& connected(const std::string& userId, const std::string& version = "v9.1") {
        Client& c = add();
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failure
        // the client is still returned, so callers may get one that is not connected.
        EXPECT_TRUE(c.connect(options(userId, version)));
        EXPECT_TRUE(until([&] { return c.state() == ClientState::Connected; })) << userId << " did not connect";
        return c;
    }
    // A new client in the named room, created if need be.
    Client& inRoom(const std::string& userId, const std::string& room, RoomOptions opts = {}) {
        Client& c = connected(userId);
        bool created = false;
        // Tries to join first and creates the room when that fails, so opts matter only to the
        // call that makes the room.
        c.callbacks.joinRoomFailed = [&](FailCode) { created = c.createRoom(room, opts); };
        c.joinRoom(room);
        EXPECT_TRUE(until([&] { return c.inRoom(); })) << userId << " did not get into " << room;
        // The callback refers to locals of this function and must not outlive it.
        c.callbacks.joinRoomFailed = nullptr;
        (void)created;
        return c;
    }

    // A client callback runs inside this loop, so it must not call add: growing the vector would
    // invalidate the iteration.
    void pump() {
        server_.service(0);
        for (auto& c : clients_) c->service();
        for (auto* c : extra_) c->service();
    }
    // Pumps before each check, and once more after the deadline, so even a timeout of 0 gives one
    // round before the answer.
    bool until(const std::function<bool()>& done, uint32_t timeoutMs = 3000) {
        uint64_t end = NowMs() + timeoutMs;
        while (NowMs() < end) {
            pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        pump();
        return done();
    }
    void runFor(uint32_t ms) {
        uint64_t end = NowMs() + ms;
        while (NowMs() < end) {
            pump();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    // Pumps a client the test owns itself.
    void watch(Client& c) { extra_.push_back(&c); }
    void unwatch(Client& c) { std::erase(extra_, &c); }
    // Serves while a raw client polls.
    void pumpRaw(RawClient& raw, uint32_t ms) {
        uint64_t end = NowMs() + ms;
        while (NowMs() < end) {
            pump();
            raw.poll(1);
        }
    }
    // The connect call blocks, so it runs on a helper thread while this one serves the server. The
    // other clients are not pumped meanwhile.
    std::unique_ptr<RawClient> raw() {
        auto r = std::make_unique<RawClient>();
        // Connecting needs the server served meanwhile.
        std::atomic<bool> done{false};
        std::thread t([&] { done = r->connect("127.0.0.1", port(), 3000); });
        uint64_t end = NowMs() + 3000;
        while (!done && NowMs() < end) {
            server_.service(1);
        }
        t.join();
        EXPECT_TRUE(r->connected());
        return r;
    }
    bool rawHello(RawClient& r, const std::string& userId, const std::string& version = "v9.1") {
        std::vector<uint8_t> buf;
        ByteWriter w(buf);
        Encode(w, HelloMsg{kProtocolVersion, userId, version, "raw"});
        r.send(buf);
        pumpRaw(r, 0);
        uint64_t end = NowMs() + 2000;
        while (!r.find(MsgType::Welcome) && NowMs() < end) pumpRaw(r, 5);
        return r.find(MsgType::Welcome) != nullptr;
    }

private:
    // Declared first, so it is destroyed last, after the fixture's clients.
    Server server_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<Client*> extra_;
};

// Encodes a message for a raw client to send as it is.
template <class M> std::vector<uint8_t> Bytes(const M& m) {
    std::vector<uint8_t> buf;
    ByteWriter w(buf);
    Encode(w, m);
    return buf;
}

} // namespace rooms_test
