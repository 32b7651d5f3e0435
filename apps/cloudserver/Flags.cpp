/*
 * Splits a command line into named values, positional words and the first problem found, and reads
 * the values back as text or numbers. Parse goes on after a problem, so a later "--help" is still
 * seen; callers look at help and error before they use the values. Two helpers turn the hash cost
 * text into a cost and replace a file in one step.
 */
#include "Flags.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

Flags Flags::Parse(int argc, char** argv, const std::vector<std::string>& known,
                   const std::map<std::string, std::string>& aliases) {
    Flags f;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            f.help = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) {
            f.words.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        // Aliases are resolved before the check against `known`, so the value is stored under the
        // current name and the older one need not be listed.
        if (auto alias = aliases.find(name); alias != aliases.end()) name = alias->second;
        bool isKnown = false;
        for (auto& k : known) isKnown |= k == name;
        if (!isKnown) {
            // The argument after an unknown flag is not skipped; unless it starts with "--", it
            // ends up in words.
            if (f.error.empty()) f.error = "unknown flag " + a;
            continue;
        }
        if (i + 1 >= argc) {
            if (f.error.empty()) f.error = "flag " + a + " needs a value";
            continue;
        }
        // The next argument is taken whatever it looks like, even if it starts with "--". A
        // repeated flag keeps its last value.
        f.named[name] = argv[++i];
    }
    return f;
}

std::string Flags::Get(const std::string& name, const std::string& fallback) const {
    auto it = named.find(name);
    return it == named.end() ? fallback : it->second;
}

long Flags::GetNumber(const std::string& name, long fallback) const {
    auto it = named.find(name);
    if (it == named.end()) return fallback;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // "12x" leaves end on the x and gives -1, as do an empty text and a negative number; "0" gives
    // 0. Callers can thus refuse bad input with a plain range test.
    return end && *end == '\0' && !it->second.empty() && v >= 0 ? v : -1;
}

bool ParseHashCost(const std::string& text, platform::auth::PasswordCost& cost) {
    if (text.empty() || text == "interactive") {
        cost = platform::auth::PasswordCost::Interactive();
        return true;
    }
    if (text == "minimum") {
        cost = platform::auth::PasswordCost::Minimum();
        return true;
    }
    return false;
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!(out << text)) return false;
    }
    // The inner block has closed the stream by now, so the text is handed over before the name
    // changes. The temporary file lies beside the target because a rename works only within one
    // file system.
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}
