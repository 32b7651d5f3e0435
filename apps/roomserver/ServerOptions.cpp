/*
 * Turns the argument list into ServerOptions: each option except help takes the next argument as
 * its value, which is parsed and range-checked and then stored in the settings. ParseServerOptions
 * stops at the first problem and leaves its message in `error`, with the settings only partly
 * filled. The caller therefore has to look at `help` and `error` before it uses the settings.
 */
#include "ServerOptions.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/rooms/RoomTicket.h"

namespace {

// The whole text must be a number that fits the type of T: "12x" stops at the x and fails, and a
// number too large for T fails as well. std::from_chars takes no leading space or plus sign. The
// field may already be overwritten when this returns false, so a caller must not go on with it.
template <class T> bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Empty items are dropped, so "a,,b," gives a and b. Spaces are kept as part of a name.
std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

} // namespace

const char* ServerUsage() {
    return "usage: roomserver [options]\n"
           "  --port N              UDP port (default 5055; 0 for any free port)\n"
           "  --bind ADDRESS        address to listen on (default 127.0.0.1)\n"
           "  --max-peers N         connections at most (default 4000)\n"
           "  --max-objects N       live objects per player (default 32)\n"
           "  --max-room-objects N  room objects per room (default 256)\n"
           "  --prefabs LIST        allowed prefab names, comma-separated; 'car*' matches a prefix (default any)\n"
           "  --methods LIST        allowed remote-call names, comma-separated (default any)\n"
           "  --timeout-ms N        a silent peer is dropped after this long (default 8000)\n"
           "  --tick-hz N           server ticks per second; each peer gets at most one datagram per tick\n"
           "                        (default 60; 0 forwards every message at once)\n"
           "  --max-per-address N   connections from one address (default 16)\n"
           "  --lobby-timeout-ms N  a session that stays in the lobby this long without entering a room\n"
           "                        is dropped (default 600000)\n"
           "  --ticket-key FILE     the cloud server's room ticket key (its data folder's room_ticket.pub):\n"
           "                        sessions are then known by the user their ticket proves, others are guests;\n"
           "                        without it, the user ids clients claim are taken as they are\n"
           "  --help                this text\n";
}

ServerOptions ParseServerOptions(const std::vector<std::string>& args) {
    ServerOptions o;
    o.settings.port = 5055;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Handled before the test for a following value, because help takes none.
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        // Tested before the name is looked at, so an unknown option at the very end is reported as
        // lacking a value.
        if (i + 1 >= args.size()) {
            o.error = "missing value after " + a;
            return o;
        }
        const std::string& v = args[++i];
        bool ok = true;
        auto& s = o.settings;
        if (a == "--port") {
            // No range is tested here; the limits are those of the type of the port field.
            ok = ParseNumber(v, s.port);
        } else if (a == "--bind") {
            s.bindAddress = v;
        } else if (a == "--max-peers") {
            // The range is tested only after the parse succeeded, so it judges the number just
            // read and not the default.
            ok = ParseNumber(v, s.maxPeers) && s.maxPeers >= 1 && s.maxPeers <= 4095;
        } else if (a == "--max-objects") {
            ok = ParseNumber(v, s.maxObjectsPerActor);
        } else if (a == "--max-room-objects") {
            ok = ParseNumber(v, s.maxRoomObjects);
        } else if (a == "--prefabs") {
            s.allowedPrefabs = SplitList(v);
        } else if (a == "--methods") {
            for (auto& m : SplitList(v)) s.allowedMethods.push_back({m});
        } else if (a == "--ticket-key") {
            std::ifstream in(v);
            // Reading with >> takes the first word only, so a line break after the key does no
            // harm.
            std::string hex;
            in >> hex;
            auto key = platform::rooms::KeyFromHex(hex);
            // A key of the wrong length counts as a bad value. The server then does not start,
            // where otherwise it would run without the key that was asked for.
            ok = key && key->size() == platform::rooms::kRoomTicketKeyBytes;
            if (ok) s.ticketPublicKey = *key;
        } else if (a == "--tick-hz") {
            // There is no lower bound, since 0 is a valid setting that forwards messages at once.
            ok = ParseNumber(v, s.tickRateHz) && s.tickRateHz <= 1000;
        } else if (a == "--max-per-address") {
            ok = ParseNumber(v, s.maxPeersPerAddress) && s.maxPeersPerAddress >= 1 && s.maxPeersPerAddress <= 4095;
        } else if (a == "--lobby-timeout-ms") {
            ok = ParseNumber(v, s.lobbyTimeoutMs) && s.lobbyTimeoutMs >= 1000;
        } else if (a == "--timeout-ms") {
            ok = ParseNumber(v, s.timeoutMaximumMs) && s.timeoutMaximumMs >= 500;
            // Keeps the minimum from exceeding the new maximum: with a minimum of 5000,
            // "--timeout-ms 2000" lowers it to 2000, while a minimum of 1000 would stay.
            if (ok) s.timeoutMinimumMs = std::min(s.timeoutMinimumMs, s.timeoutMaximumMs);
        } else {
            o.error = "unknown option " + a;
            return o;
        }
        if (!ok) {
            o.error = "bad value for " + a + ": " + v;
            return o;
        }
    }
    return o;
}
