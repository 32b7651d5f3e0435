// cloudserver: serves the account and cloud-database routes of one data folder.
//   cloudserver --data DIR [--host 127.0.0.1] [--port 8787 | 0] [--port-file FILE]
//               [--max-body BYTES] [--max-header BYTES] [--timeout SECONDS]
//               [--threads N] [--max-queued N] [--hash-cost interactive|minimum]
// Stops cleanly on SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>

#include "Flags.h"
#include "engine/core/Log.h"
#include "platform/clouddb/server/CloudServer.h"

int main(int argc, char** argv) {
    Flags flags = Flags::Parse(argc, argv, {"data", "host", "port", "port-file", "max-body", "max-header", "timeout",
                                            "threads", "max-queued", "hash-cost"});
    platform::clouddb::CloudServerSettings s;
    s.dataFolder = flags.Get("data");
    s.host = flags.Get("host", s.host);
    s.port = int(flags.GetNumber("port", s.port));
    s.maxBodyBytes = std::size_t(flags.GetNumber("max-body", long(s.maxBodyBytes)));
    s.maxHeaderBytes = std::size_t(flags.GetNumber("max-header", long(s.maxHeaderBytes)));
    s.timeout = std::chrono::seconds(flags.GetNumber("timeout", long(s.timeout.count() / 1000)));
    s.threads = int(flags.GetNumber("threads", s.threads));
    s.maxQueuedConnections = int(flags.GetNumber("max-queued", s.maxQueuedConnections));
    bool costOk = ParseHashCost(flags.Get("hash-cost"), s.auth.cost);
    bool numbersOk = s.port >= 0 && s.port <= 65535 && long(s.maxBodyBytes) > 0 && long(s.maxHeaderBytes) > 0 &&
                     s.timeout.count() > 0 && s.threads > 0 && s.maxQueuedConnections > 0;
    if (!flags.error.empty() || s.dataFolder.empty() || !costOk || !numbersOk || !flags.words.empty()) {
        std::fprintf(stderr, "%s\nusage: cloudserver --data DIR [--host H] [--port P] [--port-file F] "
                             "[--max-body B] [--max-header B] [--timeout S] [--threads N] [--max-queued N] "
                             "[--hash-cost interactive|minimum]\n",
                     flags.error.empty() ? "bad arguments" : flags.error.c_str());
        return 2;
    }

    // Signals are taken by sigwait below, not by a handler: every thread started
    // from here on inherits the block.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    platform::clouddb::CloudServer server(s);
    auto port = server.Start();
    if (!port) {
        engine::Log::Error("cloudserver: ", port.error().message);
        return 1;
    }
    if (flags.Has("port-file") && !WriteFileAtomically(flags.Get("port-file"), std::to_string(port.value()) + "\n")) {
        engine::Log::Error("cloudserver: cannot write the port file");
        return 1;
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    engine::Log::Info("cloudserver: stopping on signal ", signal);
    server.Stop();
    return 0;
}
