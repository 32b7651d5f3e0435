/*
 * Drives a Server from a thread that loops until it is told to stop, taking turns with inspecting
 * threads through a mutex. The server is opened on the caller's thread, so a failure and the port
 * are known before the loop begins. Stopping ends the loop, joins it and then closes the server.
 * The CPU figures come from the operating system, not from the server, and need no lock.
 */
#include "platform/rooms/BackgroundServer.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace platform::rooms {

struct BackgroundServer::Impl {
    explicit Impl(ServerSettings s) : server(std::move(s)) {}
    Server server;
    mutable std::mutex mutex;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<long> threadId{0}; // the kernel's id of the server thread
    uint16_t port = 0;
};

BackgroundServer::BackgroundServer(ServerSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

BackgroundServer::~BackgroundServer() { stop(); }

bool BackgroundServer::start() {
    // A second start must not reach the assignment below: replacing a std::thread that is still
    // joinable ends the program.
    if (impl_->running) return true;
    if (!impl_->server.start()) return false;
    impl_->port = impl_->server.port();
    // Set before the thread exists, or the loop could find it false and end at once.
    impl_->running = true;
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->threadId = long(syscall(SYS_gettid));
        pthread_setname_np(pthread_self(), "roomserver"); // so profilers and top tell it from its clients
        int events = 0;
        while (impl->running) {
            // Paced outside the lock, so that a snapshot can get in between two rounds of service.
            impl->server.pace(events);
            std::lock_guard lock(impl->mutex);
            events = impl->server.service(0);
        }
    });
    return true;
}

void BackgroundServer::stop() {
    if (!impl_->running) return;
    impl_->running = false;
    impl_->thread.join();
    std::lock_guard lock(impl_->mutex);
    impl_->server.stop();
}

uint16_t BackgroundServer::port() const { return impl_->port; }

ServerSnapshot BackgroundServer::snapshot() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->server.snapshot();
}

HostStats BackgroundServer::transportStats() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->server.transportStats();
}

double BackgroundServer::cpuSeconds() const {
    // Not joinable before start() and after stop(), so both give 0.
    if (!impl_->thread.joinable()) return 0;
    clockid_t clock;
    // The thread handle is only read here while the thread runs.
    if (pthread_getcpuclockid(const_cast<std::thread&>(impl_->thread).native_handle(), &clock) != 0) return 0;
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double BackgroundServer::kernelCpuSeconds() const {
    long tid = impl_->threadId;
    if (tid == 0) return 0;
    // /proc/self/task/<tid>/stat: "tid (name) state ..." with the system time
    // the 13th field after the name (the name may hold spaces: skip to its ')').
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Leaves the 13th field in `field`; a shorter line fails the stream and gives 0.
    for (int i = 0; i < 13 && fields >> field; ++i) {
    }
    if (!fields) return 0;
    return double(std::stoull(field)) / double(sysconf(_SC_CLK_TCK));
}

} // namespace platform::rooms
