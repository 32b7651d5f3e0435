/*
 * Turns command-line arguments and JSON files into a DeviceProfile, and picks the folder for the
 * game's data. ParseDeviceOptions first separates device options from the other arguments, then
 * applies profile files through LoadDeviceProfile, then lays the single options over them. Both
 * functions fill a copy and assign it to the caller's profile only when everything has passed, so
 * a failure hands back just the error text.
 */
#include "engine/core/DeviceProfile.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kGameFolder = "driving-game";

std::optional<DeviceProfile::Platform> ParsePlatform(std::string name) {
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can be.
    for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name == "android") return DeviceProfile::Platform::Android;
    if (name == "ios") return DeviceProfile::Platform::IOS;
    if (name == "other") return DeviceProfile::Platform::Other;
    return std::nullopt;
}

// A whole number > 0 written as plain digits.
std::optional<int> ParsePositive(std::string_view text) {
    int value = 0;
    // from_chars skips no spaces and stops at the first character that is not part of the number,
    // so the check on `end` refuses "12MB". A number too large for int comes back in `ec`, and
    // "-5" parses but falls to the check for value <= 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// "1920x1080" splits into 1920 and 1080; "1920x1080x2" fails because "1080x2" is not a plain
// number. The outputs are written only when both halves are good.
bool ParseScreen(std::string_view text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    auto w = ParsePositive(text.substr(0, x));
    auto h = ParsePositive(text.substr(x + 1));
    if (!w || !h) return false;
    width = *w;
    height = *h;
    return true;
}

bool PositiveField(const json& j, const char* name, int& out, std::string& error) {
    // The type test comes first because get would throw on a string, and LoadDeviceProfile catches
    // only parse errors. 4096.0 is refused as a floating-point number. The range is checked in
    // long long, before the value is narrowed to int.
    if (!j.is_number_integer() || j.get<long long>() <= 0 || j.get<long long>() > 0x7fffffff) {
        error = std::string("\"") + name + "\" must be a whole number above 0";
        return false;
    }
    out = j.get<int>();
    return true;
}

bool StringField(const json& j, const char* name, std::string& out, std::string& error) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) {
        error = std::string("\"") + name + "\" must be a non-empty string";
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// Writes each field into `p` as it goes, so a failure can leave `p` half filled: pass a scratch
// copy, as LoadDeviceProfile does.
bool ApplyProfileJson(const json& doc, DeviceProfile& p, std::string& error) {
    if (!doc.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "platform") {
            auto platform = v.is_string() ? ParsePlatform(v.get<std::string>()) : std::nullopt;
            if (!platform) {
                error = "\"platform\" must be \"android\", \"ios\" or \"other\"";
                return false;
            }
            p.platform = *platform;
        } else if (key == "systemMemoryMB") {
            if (!PositiveField(v, "systemMemoryMB", p.systemMemoryMB, error)) return false;
        } else if (key == "systemLanguage") {
            if (!StringField(v, "systemLanguage", p.systemLanguage, error)) return false;
        } else if (key == "screenWidth") {
            if (!PositiveField(v, "screenWidth", p.screenWidth, error)) return false;
        } else if (key == "screenHeight") {
            if (!PositiveField(v, "screenHeight", p.screenHeight, error)) return false;
        } else if (key == "isEditor") {
            if (!v.is_boolean()) {
                error = "\"isEditor\" must be true or false";
                return false;
            }
            p.isEditor = v.get<bool>();
        } else if (key == "applicationId") {
            if (!StringField(v, "applicationId", p.applicationId, error)) return false;
        } else {
            // An unknown key is an error, so a misspelled field is reported instead of silently
            // keeping its old value.
            error = "unknown field \"" + key + "\"";
            return false;
        }
    }
    return true;
}

struct Option {
    std::string name;   // without the leading "--"
    std::string value;
};

// Keep in step with the second option loop of ParseDeviceOptions: a name added only here would be
// consumed and then ignored. "editor" is absent because it is a bare flag.
bool TakesValue(const std::string& name) {
    return name == "platform" || name == "memory" || name == "language" || name == "screen" || name == "device" ||
           name == "data-dir";
}

} // namespace

const char* PlatformName(DeviceProfile::Platform platform) {
    switch (platform) {
    case DeviceProfile::Platform::Android: return "android";
    case DeviceProfile::Platform::IOS: return "ios";
    case DeviceProfile::Platform::Other: return "other";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "other";
}

fs::path DefaultDataFolder() {
    // An empty or relative XDG_DATA_HOME counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / kGameFolder;
    }
    fs::path home;
    // An empty HOME also counts as unset; the user database is asked next, and the temporary
    // folder is the last resort.
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        return fs::temp_directory_path() / kGameFolder;
    }
    return home / ".local" / "share" / kGameFolder;
}

bool LoadDeviceProfile(const fs::path& file, DeviceProfile& profile, std::string& error) {
    const std::string where = "device profile " + file.string() + ": ";
    std::error_code ec;
    // With the error code, a path that cannot be examined is reported as missing instead of
    // throwing. A directory is refused here too.
    if (!fs::is_regular_file(file, ec)) {
        error = where + "no such file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = where + "cannot be opened";
        return false;
    }
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error = where + "not valid JSON: " + e.what();
        return false;
    }
    DeviceProfile p = profile;
    std::string why;
    if (!ApplyProfileJson(doc, p, why)) {
        error = where + why;
        return false;
    }
    profile = p;
    return true;
}

bool ParseDeviceOptions(std::vector<std::string>& args, DeviceProfile& profile, fs::path& dataDir,
                        std::string& error) {
    std::vector<Option> options;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            rest.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2), value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b".
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        if (name == "editor" && !inlineValue) {
            options.push_back({name, ""});
            continue;
        }
        // Unknown options stay in `rest`, as written, for whoever reads the arguments next.
        if (!TakesValue(name)) {
            rest.push_back(arg);
            continue;
        }
        if (!inlineValue) {
            // A following argument that starts with "--" is taken as the next option, not as the
            // value: "--language --editor" is an error. Such a value can still be given as
            // --name=value.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "--" + name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        options.push_back({name, value});
    }

    DeviceProfile p = profile;
    fs::path dir = dataDir;
    // All files are applied before the single options: "--memory 2048 --device phone.json" ends
    // with 2048 even if the file sets 4096. With several files, a later one overrides just the
    // fields it names.
    for (const auto& o : options) {
        if (o.name == "device" && !LoadDeviceProfile(o.value, p, error)) return false;
    }
    // Options apply in command-line order, so the last of a repeated option wins. "device" entries
    // match no branch here, as they were handled above.
    for (const auto& o : options) {
        if (o.name == "platform") {
            auto platform = ParsePlatform(o.value);
            if (!platform) {
                error = "--platform: unknown platform \"" + o.value + "\" (use android, ios or other)";
                return false;
            }
            p.platform = *platform;
        } else if (o.name == "memory") {
            auto mb = ParsePositive(o.value);
            if (!mb) {
                error = "--memory: \"" + o.value + "\" is not a whole number of megabytes above 0";
                return false;
            }
            p.systemMemoryMB = *mb;
        } else if (o.name == "language") {
            if (o.value.empty()) {
                error = "--language: the language name is empty";
                return false;
            }
            p.systemLanguage = o.value;
        } else if (o.name == "screen") {
            if (!ParseScreen(o.value, p.screenWidth, p.screenHeight)) {
                error = "--screen: \"" + o.value + "\" is not WIDTHxHEIGHT with whole numbers above 0 (e.g. 1920x1080)";
                return false;
            }
        } else if (o.name == "editor") {
            // The flag can only switch this on; without it the value from the file or the caller
            // stands.
            p.isEditor = true;
        } else if (o.name == "data-dir") {
            if (o.value.empty()) {
                error = "--data-dir: the folder name is empty";
                return false;
            }
            dir = o.value;
        }
    }
    profile = p;
    dataDir = dir;
    // `args` is replaced only on success; after an error it still holds every original argument.
    args = std::move(rest);
    return true;
}

} // namespace engine
