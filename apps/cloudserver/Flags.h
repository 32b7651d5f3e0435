#pragma once
// "--name value" command-line flags and positional words, for the cloud tools.
// "--help" (or "-h") is always known and takes no value.
#include <map>
#include <string>
#include <vector>

#include "platform/auth/crypto/PasswordHasher.h"

struct Flags {
    std::map<std::string, std::string> named;
    std::vector<std::string> words;
    std::string error; // the first problem; empty when the line parsed
    bool help = false;

    // `aliases` maps an older name to the flag it stands for ("data" -> "data-dir").
    static Flags Parse(int argc, char** argv, const std::vector<std::string>& known,
                       const std::map<std::string, std::string>& aliases = {});
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    long GetNumber(const std::string& name, long fallback) const; // -1 when not a number
    bool Has(const std::string& name) const { return named.count(name) > 0; }
};

// "interactive" (the default) or "minimum" (tests only); nothing for other text.
bool ParseHashCost(const std::string& text, platform::auth::PasswordCost& cost);
// Writes the text to the file through a temporary file and a rename.
bool WriteFileAtomically(const std::string& path, const std::string& text);
