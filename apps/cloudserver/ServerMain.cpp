// cloudserver: serves the account and cloud-database routes of one data folder.
// Stops cleanly on SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>

#include "Flags.h"
#include "engine/core/Log.h"
#include "platform/clouddb/server/CloudServer.h"

namespace {

const char* kUsage =
    "usage: cloudserver --data-dir DIR [options]\n"
    "  --data-dir DIR        the accounts, the database and the outbox (--data is the same)\n"
    "  --bind ADDRESS        address to listen on (default 127.0.0.1; --host is the same)\n"
    "  --port N              TCP port (default 8787; 0 for any free port)\n"
    "  --port-file FILE      writes the port listened on to FILE\n"
    "  --max-body BYTES      largest request body (default 266240)\n"
    "  --max-header BYTES    largest request head (default 8192)\n"
    "  --timeout SECONDS     for a whole request to arrive, and for one write (default 10)\n"
    "  --threads N           connections served at once (default 8)\n"
    "  --max-queued N        accepted connections waiting for a thread; more are answered 503 (default 64)\n"
    "  --max-per-address N   connections from one address (default 4)\n"
    "  --hash-cost interactive|minimum   password hashing cost (minimum: tests only)\n"
    "  --help                this text\n";

} // namespace

int main(int argc, char** argv) {
    // "--data" and "--host" are stored as "data-dir" and "bind", so only the current names are
    // looked up below.
    Flags flags = Flags::Parse(argc, argv,
                               {"data-dir", "bind", "port", "port-file", "max-body", "max-header", "timeout", "threads",
                                "max-queued", "max-per-address", "hash-cost"},
                               {{"data", "data-dir"}, {"host", "bind"}});
    if (flags.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    platform::clouddb::CloudServerSettings s;
    s.dataFolder = flags.Get("data-dir");
    // The defaults come from the settings object itself: each flag that was not given falls back
    // to the value already in s.
    s.host = flags.Get("bind", s.host);
    s.port = int(flags.GetNumber("port", s.port));
    // A malformed number arrives as -1, which turns into the largest std::size_t here. The range
    // check below converts it back to long, sees -1 and refuses it; compared as unsigned, it would
    // pass as a huge limit.
    s.maxBodyBytes = std::size_t(flags.GetNumber("max-body", long(s.maxBodyBytes)));
    s.maxHeaderBytes = std::size_t(flags.GetNumber("max-header", long(s.maxHeaderBytes)));
    // The stored timeout is counted in milliseconds and the flag in seconds, so the default is
    // divided by 1000 to serve as the fallback: a count of 10000 becomes 10 and is stored as 10
    // seconds again.
    s.timeout = std::chrono::seconds(flags.GetNumber("timeout", long(s.timeout.count() / 1000)));
    s.threads = int(flags.GetNumber("threads", s.threads));
    s.maxQueuedConnections = int(flags.GetNumber("max-queued", s.maxQueuedConnections));
    s.maxConnectionsPerAddress = int(flags.GetNumber("max-per-address", s.maxConnectionsPerAddress));
    bool costOk = ParseHashCost(flags.Get("hash-cost"), s.auth.cost);
    // GetNumber reports bad text as -1, so these range tests also catch values that are not
    // numbers. Port 0 is allowed, as it asks for any free port; the other numbers must be above
    // zero.
    bool numbersOk = s.port >= 0 && s.port <= 65535 && long(s.maxBodyBytes) > 0 && long(s.maxHeaderBytes) > 0 &&
                     s.timeout.count() > 0 && s.threads > 0 && s.maxQueuedConnections > 0 &&
                     s.maxConnectionsPerAddress > 0;
    if (!flags.error.empty() || s.dataFolder.empty() || !costOk || !numbersOk || !flags.words.empty()) {
        std::fprintf(stderr, "cloudserver: %s\n%s", flags.error.empty() ? "bad arguments" : flags.error.c_str(), kUsage);
        return 2;
    }

    // Signals are taken by sigwait below, not by a handler: every thread started
    // from here on inherits the block.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before Start, which brings up the threads that serve. Unblocked, either signal
    // would end the process by its default action, and Stop would not run.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    platform::clouddb::CloudServer server(s);
    // On success this holds the port really listened on, which differs from s.port when that is 0.
    auto port = server.Start();
    if (!port) {
        engine::Log::Error("cloudserver: ", port.error().message);
        return 1;
    }
    // Written only after Start has succeeded, so a script that waits for the file finds the real
    // port in it. The rename in WriteFileAtomically keeps such a reader from seeing half a number.
    if (flags.Has("port-file") && !WriteFileAtomically(flags.Get("port-file"), std::to_string(port.value()) + "\n")) {
        engine::Log::Error("cloudserver: cannot write the port file");
        return 1;
    }
    int signal = 0;
    // The main thread sleeps here while other threads serve, until one of the two blocked signals
    // arrives. Stop then runs in ordinary code, free of the limits on signal handlers.
    sigwait(&stopSignals, &signal);
    engine::Log::Info("cloudserver: stopping on signal ", signal);
    server.Stop();
    return 0;
}
