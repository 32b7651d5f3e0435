// The kernel's share of a full room, without ENet or the server: the same
// datagram traffic as BM_FullRooms on loopback, carried by bare UDP sockets.
// Bot threads (one socket each, like BotSwarm) send 13 bots' car updates at 10
// per second plus small datagrams for the rest of what a bot sends (calls,
// acknowledgements); a server thread receives them and sends each update on to
// the 12 other bots, one datagram each, as the room server does. The server
// thread's CPU per room-second is the least any server could use on this
// machine for one datagram per forwarded update; BM_FullRooms adds ENet and the
// server logic to it. On loopback the sender's system call also delivers the
// datagram into the receiver's socket, so this figure includes that part of
// the bots' receive path too (as BM_FullRooms does).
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
// Busy rounds at most this often, so that the per-round system calls (the
// wait, the last empty read) stay few next to the datagrams' own.
constexpr int kRoundUs = 1000;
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

// A datagram from a bot: whether it is an update, and its room.
struct BotDatagram {
    uint8_t update = 0;
    uint8_t pad[3] = {};
    uint32_t room = 0;
    uint8_t rest[40] = {};
};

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

void BM_LoopbackFloor(benchmark::State& state) {
    int rooms = int(state.range(0));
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

    uint8_t header[kHeaderBytes] = {}, command[kCommandBytes] = {}, payload[kPayloadBytes] = {};
    iovec parts[3] = {{header, sizeof header}, {command, sizeof command}, {payload, sizeof payload}};
    BotDatagram in;
    pollfd wait{server, POLLIN, 0};
    uint64_t sent = 0, received = 0;
    // The server's loop: drain the socket, forward each update to the room's other 12 bots.
    auto serve = [&](double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool busy = false;
        while (std::chrono::steady_clock::now() < until) {
            auto roundStart = std::chrono::steady_clock::now();
            if (!busy && poll(&wait, 1, 5) <= 0) continue;
            busy = false;
            ssize_t n;
            while ((n = recv(server, &in, sizeof in, MSG_DONTWAIT)) > 0) {
                busy = true;
                ++received;
                if (in.update == 0 || n < ssize_t(sizeof in)) continue;
                size_t bot = in.room / kRoomsPerBotThread;
                if (bot >= botAddresses.size()) continue;
                msghdr m{};
                m.msg_name = &botAddresses[bot];
                m.msg_namelen = sizeof(sockaddr_in);
                m.msg_iov = parts;
                m.msg_iovlen = 3;
                for (int k = 0; k < kBotsPerRoom - 1; ++k) sent += sendmsg(server, &m, 0) > 0;
            }
            if (busy) std::this_thread::sleep_until(roundStart + std::chrono::microseconds(kRoundUs));
        }
    };
    serve(1.0); // settle
    for (auto _ : state) {
        sent = received = 0;
        double cpu0 = ThreadCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        serve(kMeasureSeconds);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double cpu = ThreadCpuSeconds() - cpu0;
        state.SetIterationTime(wall);
        double roomSeconds = double(rooms) * wall;
        state.counters["server_cpu_ms_per_room_s"] = cpu * 1000 / roomSeconds;
        state.counters["rooms_per_core"] = cpu > 0 ? roomSeconds / cpu : 0;
        state.counters["dgrams_out_per_room_s"] = double(sent) / roomSeconds;
        state.counters["dgrams_in_per_room_s"] = double(received) / roomSeconds;
        state.counters["us_per_datagram"] = sent + received ? cpu * 1e6 / double(sent + received) : 0;
    }
    running = false;
    for (auto& t : botThreads) t.join();
    for (int fd : botSockets) close(fd);
    close(server);
}
BENCHMARK(BM_LoopbackFloor)->Arg(20)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
