#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFormat = 1;

// The file layout: {"format": 1, "values": {"<key>": {"type": "int"|"float"|"string", "value": ...}}}.
// Floats are written as the shortest decimal that reads back to the same double,
// which is exact for every float; non-finite floats are written as "nan", "inf", "-inf".

json FloatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return double(f);
}

bool FloatFromJson(const json& j, float& out) {
    if (j.is_number()) {
        out = float(j.get<double>());
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf") out = std::numeric_limits<float>::infinity();
        else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
        else return false;
        return true;
    }
    return false;
}

// Parses the file's text into values; on failure returns false with a reason.
bool ParseStore(const std::string& text, std::map<std::string, std::variant<int, float, std::string>>& out,
                std::string& reason) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        reason = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (!doc.is_object()) {
        reason = "the top level is not an object";
        return false;
    }
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || format->get<long long>() != kFormat) {
        reason = "missing or unknown \"format\" (expected 1)";
        return false;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        reason = "\"values\" is missing or not an object";
        return false;
    }
    for (auto it = values->begin(); it != values->end(); ++it) {
        const std::string& key = it.key();
        const json& entry = it.value();
        auto bad = [&](const char* what) {
            reason = "value \"" + key + "\": " + what;
            return false;
        };
        if (!entry.is_object()) return bad("not an object");
        auto type = entry.find("type");
        auto value = entry.find("value");
        if (type == entry.end() || !type->is_string()) return bad("missing \"type\"");
        if (value == entry.end()) return bad("missing \"value\"");
        const auto& t = type->get_ref<const std::string&>();
        if (t == "int") {
            if (!value->is_number_integer()) return bad("an int that is not a whole number");
            const bool tooBig = value->is_number_unsigned()
                                    ? value->get<unsigned long long>() > (unsigned long long)std::numeric_limits<int>::max()
                                    : (value->get<long long>() < std::numeric_limits<int>::min() ||
                                       value->get<long long>() > std::numeric_limits<int>::max());
            if (tooBig) return bad("an int out of range");
            out[key] = int(value->get<long long>());
        } else if (t == "float") {
            float f;
            if (!FloatFromJson(*value, f)) return bad("a float that is not a number");
            out[key] = f;
        } else if (t == "string") {
            if (!value->is_string()) return bad("a string that is not a string");
            out[key] = value->get<std::string>();
        } else {
            return bad("unknown type");
        }
    }
    return true;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// Writes `data` to `file` atomically: temp file in the same folder, fsync, rename, fsync of the folder.
bool WriteFileAtomically(const fs::path& file, const std::string& data, std::string& error) {
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create folder " + dir.string() + ": " + ec.message();
        return false;
    }
    fs::path tmp = file;
    tmp += ".tmp";
    auto fail = [&](const std::string& what) {
        error = what + " " + tmp.string() + ": " + std::strerror(errno);
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    if (::close(fd) != 0 || !written) {
        if (written) error = std::string("cannot close ") + tmp.string() + ": " + std::strerror(errno);
        else error = std::string("cannot write ") + tmp.string() + ": " + std::strerror(savedErrno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        error = std::string("cannot rename ") + tmp.string() + " to " + file.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace

PrefsStore::PrefsStore(fs::path file) : file_(std::move(file)) { Load(); }

PrefsStore::~PrefsStore() {
    if (!dirty_) return;
    try {
        Save();
    } catch (const std::exception& e) {
        Log::Error("preferences: saving ", file_.string(), " failed: ", e.what());
    }
}

void PrefsStore::Load() {
    std::error_code ec;
    const auto st = fs::status(file_, ec);
    if (st.type() == fs::file_type::not_found) return;  // first run: empty store

    std::string reason;
    if (ec) {
        reason = "cannot be read: " + ec.message();
    } else if (!fs::is_regular_file(st)) {
        reason = "not a regular file";
    } else {
        std::ifstream in(file_, std::ios::binary);
        std::string text;
        if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad()) reason = "cannot be read";
        else if (ParseStore(text, values_, reason)) return;
    }

    values_.clear();
    damagedInPlace_ = true;
    Log::Error("preferences: ", file_.string(), " is damaged (", reason, "); starting with empty preferences");
    SetAsideDamaged();
}

bool PrefsStore::SetAsideDamaged() {
    std::error_code ec;
    if (fs::symlink_status(file_, ec).type() == fs::file_type::not_found) {
        damagedInPlace_ = false;
        return true;
    }
    const std::string base = file_.string() + ".damaged-" + Timestamp();
    fs::path aside = base;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    if (ec) {
        Log::Error("preferences: cannot keep the damaged ", file_.string(), " aside as ", aside.string(), ": ",
                   ec.message(), "; it will not be overwritten");
        return false;
    }
    Log::Warning("preferences: the damaged store was kept as ", aside.string());
    damagedInPlace_ = false;
    return true;
}

template <class T> T PrefsStore::Get(const std::string& key, const T& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const { return Get<int>(key, defaultValue); }
float PrefsStore::GetFloat(const std::string& key, float defaultValue) const { return Get<float>(key, defaultValue); }
std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return Get<std::string>(key, defaultValue);
}

void PrefsStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_ = true;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}

bool PrefsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PrefsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

void PrefsStore::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool PrefsStore::Save() {
    if (!dirty_) return true;
    if (damagedInPlace_ && !SetAsideDamaged()) {
        Log::Error("preferences: not saved, the damaged ", file_.string(), " is still in place");
        return false;
    }
    json values = json::object();
    for (const auto& [key, value] : values_) {
        json entry;
        if (auto i = std::get_if<int>(&value)) entry = {{"type", "int"}, {"value", *i}};
        else if (auto f = std::get_if<float>(&value)) entry = {{"type", "float"}, {"value", FloatToJson(*f)}};
        else entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        values[key] = std::move(entry);
    }
    const json doc = {{"format", kFormat}, {"values", std::move(values)}};
    // Text that is not valid UTF-8 is written with replacement characters rather than failing the save.
    const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    std::string error;
    if (!WriteFileAtomically(file_, text, error)) {
        Log::Error("preferences: saving ", file_.string(), " failed: ", error);
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace engine
