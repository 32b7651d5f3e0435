// The room server: serves until SIGTERM or SIGINT, then tells every client it
// is going down and exits cleanly.
#include <signal.h>

#include <cstdio>

#include "ServerOptions.h"
#include "engine/core/Log.h"
#include "platform/rooms/Server.h"

int main(int argc, char** argv) {
    ServerOptions options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        std::fputs(ServerUsage(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "roomserver: %s\n%s", options.error.c_str(), ServerUsage());
        return 2;
    }

    // The stop signals are blocked and polled, so no handler and no shared flag is needed.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (options.settings.ticketPublicKey.empty())
        engine::Log::Warning("roomserver: no --ticket-key: the user ids clients claim are not checked");
    platform::rooms::Server server(options.settings);
    if (!server.start()) return 1;
    std::printf("roomserver listening on %s:%u\n", options.settings.bindAddress.c_str(), unsigned(server.port()));
    std::fflush(stdout);

    timespec noWait{0, 0};
    int events = 0;
    while (true) {
        server.pace(events);
        events = server.service(0);
        int sig = sigtimedwait(&stopSignals, nullptr, &noWait);
        if (sig == SIGTERM || sig == SIGINT) {
            engine::Log::Info("roomserver: signal ", sig, ", shutting down");
            break;
        }
    }
    server.stop(500);
    return 0;
}
