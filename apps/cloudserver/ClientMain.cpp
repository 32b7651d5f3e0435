// cloudclient: one account or database call from the command line, as a device
// would make it; used by the end-to-end check. Secrets come on standard input.
// "{uid}" in a PATH stands for the signed-in user's id. Without --server the
// services are embedded in the data folder.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "Flags.h"
#include "platform/clouddb/CloudServices.h"

using namespace platform;

namespace {

// The longest Finished waits for one task. After that the command counts as failed, so a lost
// answer ends it with an error line.
constexpr auto kWait = std::chrono::seconds(30);

// Turns the outcome of a task into one bool and prints the reason for a failure to stderr after
// the name in `what`. It waits first, because the faulted and cancelled states are settled only
// once the task is done. Read task.Value() only after this returned true.
template <class T> bool Finished(const Task<T>& task, const char* what) {
    if (!task.Wait(kWait)) {
        std::fprintf(stderr, "%s: no answer in time\n", what);
        return false;
    }
    if (task.IsFaulted()) {
        std::fprintf(stderr, "%s: %s\n", what, task.GetError().ToString().c_str());
        return false;
    }
    if (task.IsCancelled()) {
        std::fprintf(stderr, "%s: cancelled\n", what);
        return false;
    }
    return true;
}

// Reads through stream buffer iterators, which skip nothing, so spaces and line breaks reach the
// caller as they were. It returns only at the end of the input.
std::string ReadAll(std::istream& in) { return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}; }

// Compares two values key by key; names the first difference.
bool SameValue(const clouddb::JsonNode& a, const clouddb::JsonNode& b, const std::string& at, std::string& diff) {
    // The member counts are compared here, so the loop below can index both sides with one i. The
    // root has an empty path and is reported as "/".
    if (a.kind != b.kind || a.text != b.text || a.members.size() != b.members.size()) {
        diff = at.empty() ? "/" : at;
        return false;
    }
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        // Members are paired by position, so both values must hold their keys in the same order to
        // match.
        if (a.members[i].first != b.members[i].first) {
            diff = at + "/" + a.members[i].first;
            return false;
        }
        // The path grows by one key per level: {"a":{"b":1}} against {"a":{"b":2}} passes the root
        // and "/a", then fails on the text at "/a/b". diff is written once, at the deepest call,
        // and handed up unchanged.
        if (!SameValue(a.members[i].second, b.members[i].second, at + "/" + a.members[i].first, diff)) return false;
    }
    return true;
}

// Replaces each "{uid}", five characters long, with the id of the signed-in user. With nobody
// signed in the id is empty, so "users/{uid}/x" becomes "users//x". Each search starts again at
// the front, and the loop ends because an id does not itself contain "{uid}".
std::string WithUid(std::string path, const auth::AuthClient& auth) {
    auto user = auth.CurrentUser();
    std::string uid = user ? user->uid : "";
    for (auto p = path.find("{uid}"); p != std::string::npos; p = path.find("{uid}")) path.replace(p, 5, uid);
    return path;
}

const char* kUsage =
    "usage: cloudclient --data-dir DIR [--server URL] COMMAND\n"
    "  --data-dir DIR        the device's data folder (--data is the same)\n"
    "  --server URL          the cloud server, http://host:port (default: services embedded in the data folder)\n"
    "  --hash-cost interactive|minimum   password hashing cost of embedded services (minimum: tests only)\n"
    "  --help                this text\n"
    "commands:\n"
    "  signup EMAIL | signin EMAIL     (password on standard input)\n"
    "  whoami | signout | delete-account | reset EMAIL\n"
    "  put PATH                        (JSON on standard input)\n"
    "  get PATH                        (exit 3 when absent)\n"
    "  check PATH FILE                 (key-for-key comparison with the JSON file)\n";

// Status 2 marks a wrong command line, apart from 1 for a call that failed and 3 for an absent
// value.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Flags flags = Flags::Parse(argc, argv, {"data-dir", "server", "hash-cost"}, {{"data", "data-dir"}});
    if (flags.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    clouddb::CloudSettings s;
    s.dataFolder = flags.Get("data-dir");
    s.serverAddress = flags.Get("server");
    // ParseHashCost also fills in s.service.cost, so this test has to stay ahead of the
    // construction of CloudServices from s.
    if (!flags.error.empty() || s.dataFolder.empty() || flags.words.empty() ||
        !ParseHashCost(flags.Get("hash-cost"), s.service.cost))
        return Usage();
    const std::string& cmd = flags.words[0];
    // Gives an empty string for a word that was not typed, so the commands below test a missing
    // and an empty argument in one go.
    auto arg = [&](std::size_t i) { return i < flags.words.size() ? flags.words[i] : std::string(); };

    // auth and db are references obtained from this object, which therefore has to live until the
    // command is done.
    clouddb::CloudServices cloud(s);
    auto& auth = cloud.Auth();
    auto& db = cloud.Database();

    if (cmd == "signup" || cmd == "signin") {
        std::string password;
        // Only the first line is the password, without its line break. An empty line is passed on
        // as an empty password; input that ends before any line gives the usage text.
        if (arg(1).empty() || !std::getline(std::cin, password)) return Usage();
        auto task = cmd == "signup" ? auth.CreateUserWithEmailAndPassword(arg(1), password)
                                    : auth.SignInWithEmailAndPassword(arg(1), password);
        if (!Finished(task, cmd.c_str())) return 1;
        std::printf("%s\n", task.Value().uid.c_str());
        return 0;
    }
    if (cmd == "whoami") {
        auto user = auth.CurrentUser();
        if (!user) {
            std::fprintf(stderr, "whoami: not signed in\n");
            return 1;
        }
        std::printf("%s\n", user->uid.c_str());
        return 0;
    }
    if (cmd == "reset") {
        if (arg(1).empty()) return Usage();
        return Finished(auth.SendPasswordResetEmail(arg(1)), "reset") ? 0 : 1;
    }
    if (cmd == "signout") return Finished(auth.SignOut(), "signout") ? 0 : 1;
    if (cmd == "delete-account") return Finished(auth.DeleteCurrentUser(), "delete-account") ? 0 : 1;
    if (cmd == "put") {
        if (arg(1).empty()) return Usage();
        return Finished(db.SetRawJsonValue(WithUid(arg(1), auth), ReadAll(std::cin)), "put") ? 0 : 1;
    }
    if (cmd == "get" || cmd == "check") {
        if (arg(1).empty() || (cmd == "check" && arg(2).empty())) return Usage();
        std::string path = WithUid(arg(1), auth);
        auto task = db.GetValue(path);
        if (!Finished(task, cmd.c_str())) return 1;
        const auto& snap = task.Value();
        if (cmd == "get") {
            std::printf("%s\n", snap.GetRawJsonValue().c_str());
            // The text is printed in both cases, so a script has to tell an absent value by the
            // exit status.
            return snap.Exists() ? 0 : 3;
        }
        std::ifstream file(arg(2));
        auto expected = clouddb::ParseJson(ReadAll(file));
        if (!expected) {
            std::fprintf(stderr, "check: %s is not JSON\n", arg(2).c_str());
            // Status 2, not 1: the file to compare with is at fault, and nothing has been said
            // about the stored value.
            return 2;
        }
        std::string diff;
        // Exists() is tested first so that Node() is not dereferenced for an absent value. diff is
        // still empty then, which is why the message falls back to "/".
        if (!snap.Exists() || !SameValue(*snap.Node(), expected.value(), "", diff)) {
            std::fprintf(stderr, "check: %s differs at %s\n", path.c_str(), snap.Exists() ? diff.c_str() : "/");
            return 1;
        }
        std::printf("%s: %zu keys match\n", path.c_str(), snap.ChildrenCount());
        return 0;
    }
    return Usage();
}
