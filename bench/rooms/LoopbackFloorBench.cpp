// The kernel's share of a full room, without ENet or the server: the same
// datagram traffic as BM_FullRooms on loopback, carried by bare UDP sockets.
// Bot threads (one socket each, like BotSwarm) send 13 bots' car updates at 10
// per second plus small datagrams for the rest of what a bot sends (calls,
// acknowledgements); a server thread receives them and forwards each update to
// the room's 12 other bots. With no tick it sends one datagram per forwarded
// update, as an unbatched server does; with a tick it serves in rounds at most
// that often and sends each bot one datagram per round holding everything the
// round forwarded to it, the fewest datagrams a server batching per tick can
// send. The server thread's CPU per room-second is then the least any server
// could use on this machine at that tick: the ceiling for BM_FullRooms at the
// same rate. The third argument sends and receives with sendmmsg/recvmmsg, one
// system call per batch, to show what batched system calls would buy. On
// loopback the sender's system call also delivers the datagram into the
// receiver's socket, so this figure includes that part of the bots' receive
// path too (as BM_FullRooms does).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kBotsPerRoom = 13;
constexpr int kRoomsPerBotThread = 20;
constexpr double kUpdatesPerBotSecond = 10;
// What a bot of BM_FullRooms sends besides its updates (dgrams_in_per_room_s
// there is about 320): remote calls, acknowledgements of reliable forwards.
constexpr double kOtherPerBotSecond = 14.6;
constexpr double kMeasureSeconds = 3;
// An ENet datagram as the server sends it: protocol header and checksum, the
// command header, the forwarded update.
constexpr size_t kHeaderBytes = 8, kCommandBytes = 10, kPayloadBytes = 52;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

int UdpSocket(sockaddr_in& address) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof address;
    int buffer = 4 * 1024 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A datagram from a bot: whether it is an update, its room and its place in the room.
struct BotDatagram {
    uint8_t update = 0;
    uint8_t index = 0;
    uint8_t pad[2] = {};
    uint32_t room = 0;
    uint8_t rest[40] = {};
};

// Datagrams per sendmmsg/recvmmsg call.
constexpr size_t kBatch = 64;

void BotThread(int fd, sockaddr_in server, int firstRoom, int rooms, const std::atomic<bool>& running) {
    using Clock = std::chrono::steady_clock;
    struct Schedule {
        Clock::time_point nextUpdate, nextOther;
    };
    int bots = rooms * kBotsPerRoom;
    auto updatePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / kUpdatesPerBotSecond));
    auto otherPeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / kOtherPerBotSecond));
    std::vector<Schedule> schedule(static_cast<size_t>(bots));
    auto start = Clock::now();
    for (int i = 0; i < bots; ++i) {
        int index = i % kBotsPerRoom; // the bots of a room spread their ticks over the period, as BotSwarm's do
        schedule[size_t(i)] = {start + updatePeriod * index / kBotsPerRoom, start + otherPeriod * index / kBotsPerRoom};
    }
    char buffer[2048];
    // The bots never sleep on their socket, so the server's sends never have
    // to wake them: that keeps the cost of a wake-up (which a remote client
    // would pay on its own machine) out of the server's figure.
    while (running.load(std::memory_order_relaxed)) {
        while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
        auto now = Clock::now();
        for (int i = 0; i < bots; ++i) {
            Schedule& s = schedule[size_t(i)];
            BotDatagram d;
            d.room = uint32_t(firstRoom + i / kBotsPerRoom);
            d.index = uint8_t(i % kBotsPerRoom);
            if (now >= s.nextUpdate) {
                s.nextUpdate += updatePeriod;
                d.update = 1;
                sendto(fd, &d, sizeof d, 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
            }
            if (now >= s.nextOther) {
                s.nextOther += otherPeriod;
                d.update = 0;
                sendto(fd, &d, 8, 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
            }
        }
    }
}

// The server side: reads what the bots send and forwards each update to the
// room's other bots, either at once or gathered per bot until the round's end.
class FloorServer {
public:
    FloorServer(int fd, int rooms, const std::vector<sockaddr_in>& botAddresses, int tickHz, bool batched)
        : fd_(fd), botAddresses_(botAddresses), tickHz_(tickHz), batched_(batched),
          pendingBytes_(size_t(rooms * kBotsPerRoom), 0) {
        parts_[0] = {header_, sizeof header_};
        parts_[1] = {command_, sizeof command_};
        parts_[2] = {payload_, sizeof payload_};
        for (size_t i = 0; i < kBatch; ++i) {
            inParts_[i] = {&in_[i], sizeof(BotDatagram)};
            inMessages_[i].msg_hdr.msg_iov = &inParts_[i];
            inMessages_[i].msg_hdr.msg_iovlen = 1;
        }
    }

    uint64_t sent = 0, received = 0;

    void serve(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Without a tick, busy rounds still rest a millisecond so that the
        // per-round system calls (the wait, the last empty read) stay few.
        auto round = std::chrono::microseconds(tickHz_ > 0 ? 1'000'000 / tickHz_ : 1000);
        pollfd wait{fd_, POLLIN, 0};
        bool busy = false;
        while (std::chrono::steady_clock::now() < until) {
            auto roundStart = std::chrono::steady_clock::now();
            if (!busy && poll(&wait, 1, 5) <= 0) continue;
            busy = drain();
            if (tickHz_ > 0) sendPending();
            if (busy) std::this_thread::sleep_until(roundStart + round);
        }
    }

private:
    // Reads until the socket is empty; true when anything came.
    bool drain() {
        bool any = false;
        if (batched_) {
            int n;
            while ((n = recvmmsg(fd_, inMessages_, kBatch, MSG_DONTWAIT, nullptr)) > 0) {
                any = true;
                for (int i = 0; i < n; ++i) take(in_[i], inMessages_[i].msg_len);
            }
            return any;
        }
        ssize_t n;
        while ((n = recv(fd_, &in_[0], sizeof in_[0], MSG_DONTWAIT)) > 0) {
            any = true;
            take(in_[0], size_t(n));
        }
        return any;
    }

    void take(const BotDatagram& in, size_t length) {
        ++received;
        if (in.update == 0 || length < sizeof in) return;
        size_t thread = in.room / kRoomsPerBotThread;
        size_t first = size_t(in.room) * kBotsPerRoom;
        if (thread >= botAddresses_.size() || first + kBotsPerRoom > pendingBytes_.size()) return;
        if (tickHz_ > 0) {
            for (size_t k = 0; k < size_t(kBotsPerRoom); ++k)
                if (k != in.index) pendingBytes_[first + k] += kCommandBytes + kPayloadBytes;
            return;
        }
        size_t queued = 0;
        for (int k = 0; k < kBotsPerRoom - 1; ++k) {
            msghdr& m = outMessages_[queued].msg_hdr;
            m = {};
            m.msg_name = const_cast<sockaddr_in*>(&botAddresses_[thread]);
            m.msg_namelen = sizeof(sockaddr_in);
            m.msg_iov = parts_;
            m.msg_iovlen = 3;
            if (batched_)
                ++queued;
            else
                sent += sendmsg(fd_, &m, 0) > 0;
        }
        flushQueued(queued);
    }

    // One datagram to each bot that was forwarded anything this round.
    void sendPending() {
        size_t queued = 0;
        for (size_t bot = 0; bot < pendingBytes_.size(); ++bot) {
            size_t bytes = pendingBytes_[bot];
            if (bytes == 0) continue;
            pendingBytes_[bot] = 0;
            mmsghdr& m = outMessages_[queued];
            m = {};
            outParts_[queued] = {forwarded_, kHeaderBytes + std::min(bytes, sizeof forwarded_ - kHeaderBytes)};
            m.msg_hdr.msg_name = const_cast<sockaddr_in*>(&botAddresses_[bot / kBotsPerRoom / kRoomsPerBotThread]);
            m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
            m.msg_hdr.msg_iov = &outParts_[queued];
            m.msg_hdr.msg_iovlen = 1;
            if (!batched_) {
                sent += sendmsg(fd_, &m.msg_hdr, 0) > 0;
                continue;
            }
            if (++queued == kBatch) flushQueued(queued);
        }
        flushQueued(queued);
    }

    void flushQueued(size_t& queued) {
        size_t done = 0;
        while (done < queued) {
            int n = sendmmsg(fd_, outMessages_ + done, unsigned(queued - done), 0);
            if (n <= 0) break;
            done += size_t(n);
        }
        sent += done;
        queued = 0;
    }

    int fd_;
    const std::vector<sockaddr_in>& botAddresses_;
    int tickHz_;
    bool batched_;
    std::vector<size_t> pendingBytes_; // per bot, what this round forwarded to it
    uint8_t header_[kHeaderBytes] = {}, command_[kCommandBytes] = {}, payload_[kPayloadBytes] = {};
    uint8_t forwarded_[1400] = {}; // the most one datagram carries
    iovec parts_[3];
    BotDatagram in_[kBatch];
    iovec inParts_[kBatch], outParts_[kBatch];
    mmsghdr inMessages_[kBatch] = {}, outMessages_[kBatch] = {};
};

void BM_LoopbackFloor(benchmark::State& state) {
    int rooms = int(state.range(0));
    int tickHz = int(state.range(1));
    bool batched = state.range(2) != 0;
    sockaddr_in serverAddress{};
    int server = UdpSocket(serverAddress);
    if (server < 0) {
        state.SkipWithError("no loopback socket");
        return;
    }
    std::atomic<bool> running{true};
    std::vector<int> botSockets;
    std::vector<sockaddr_in> botAddresses; // per bot thread; a room's bots share their thread's socket
    std::vector<std::thread> botThreads;
    for (int first = 0; first < rooms; first += kRoomsPerBotThread) {
        sockaddr_in a{};
        int fd = UdpSocket(a);
        if (fd < 0) continue;
        botSockets.push_back(fd);
        botAddresses.push_back(a);
        botThreads.emplace_back(BotThread, fd, serverAddress, first, std::min(kRoomsPerBotThread, rooms - first),
                                std::cref(running));
    }

    FloorServer floor(server, rooms, botAddresses, tickHz, batched);
    floor.serve(1.0); // settle
    for (auto _ : state) {
        floor.sent = floor.received = 0;
        double cpu0 = ThreadCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        floor.serve(kMeasureSeconds);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double cpu = ThreadCpuSeconds() - cpu0;
        state.SetIterationTime(wall);
        double roomSeconds = double(rooms) * wall;
        uint64_t datagrams = floor.sent + floor.received;
        state.counters["server_cpu_ms_per_room_s"] = cpu * 1000 / roomSeconds;
        state.counters["rooms_per_core"] = cpu > 0 ? roomSeconds / cpu : 0;
        state.counters["dgrams_out_per_room_s"] = double(floor.sent) / roomSeconds;
        state.counters["dgrams_in_per_room_s"] = double(floor.received) / roomSeconds;
        state.counters["us_per_datagram"] = datagrams ? cpu * 1e6 / double(datagrams) : 0;
    }
    running = false;
    for (auto& t : botThreads) t.join();
    for (int fd : botSockets) close(fd);
    close(server);
}
// Rooms, the tick (0: a datagram per forwarded update) and whether system
// calls carry a batch of datagrams each. Named like BM_FullRooms' cases, so
// one filter ("rooms:50") runs the server beside its floor.
BENCHMARK(BM_LoopbackFloor)
    ->ArgNames({"rooms", "tick_hz", "mmsg"})
    ->Args({20, 0, 0})
    ->Args({50, 0, 0})
    ->Args({50, 60, 0})
    ->Args({50, 30, 0})
    ->Args({50, 60, 1})
    ->Args({50, 30, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
