/*
 * Keeps typed preferences in a map and mirrors them to a JSON file. Construction takes the folder
 * lock first, because its outcome decides whether leftovers may be removed and whether a damaged
 * file may be moved; loading comes last. Setters and deletes touch the map and mark it dirty, and
 * Save turns the whole map into text and swaps it in for the old file. The flags for dirty,
 * read-only and damaged-in-place decide together whether Save writes, refuses or has nothing to
 * do. The destructor saves before it gives up the lock.
 */
#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <chrono>
#include <ctime>
#include <thread>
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

// Written by Save and demanded by ParseStore. Changing it makes existing files count as damaged,
// so they are set aside and the store starts empty; the message in ParseStore spells out the
// number too.
constexpr int kFormat = 1;

// The file layout: {"format": 1, "values": {"<key>": {"type": "int"|"float"|"string", "value": ...}}}.
// Floats are written as the shortest decimal that reads back to the same double,
// which is exact for every float; non-finite floats are written as "nan", "inf", "-inf".

json FloatToJson(float f) {
    // JSON has no number for these values, so they travel as strings and FloatFromJson turns them
    // back.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // Widening to double is exact: 0.1f is written as 0.10000000149011612, and narrowing that on
    // load gives 0.1f again.
    return double(f);
}

bool FloatFromJson(const json& j, float& out) {
    // Whole numbers are accepted as well, so a hand-edited 3 loads as 3.0f.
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
    // Entries go into `out` as they are checked, so a bad entry late in the file leaves the
    // earlier ones behind; the caller has to clear `out` on failure.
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
    // The checks run left to right: the iterator is used only once it is known to point at
    // something, and the number is read only once it is known to be an integer.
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
        // Returns false so that each check below can set the reason and leave ParseStore in one
        // statement.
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
            // The parser keeps non-negative integers as unsigned, so they are compared as
            // unsigned. 18446744073709551615 read as long long would become -1 and pass as an int;
            // here it exceeds 2147483647 and is refused.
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

// UTC, so the name does not depend on the local time zone. The result has 15 characters: eight for
// the date, a dash and six for the time.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A single write may take only part of the data, so the loop moves on by what was accepted: if
// 4096 of 10000 bytes go out, 5904 are left for the next round. A call interrupted by a signal is
// repeated; other errors end the loop with errno set for the caller.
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

// Writes `data` to `file` atomically: a temporary file of its own (unique per save) in the
// same folder, fsync, rename, fsync of the folder.
bool WriteFileAtomically(const fs::path& file, const std::string& data, std::string& error) {
    // A bare file name has no parent path, and the folder calls below need a real one.
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create folder " + dir.string() + ": " + ec.message();
        return false;
    }
    std::string tmpName = file.string() + ".tmp-XXXXXX";
    auto fail = [&](const std::string& what) {
        error = what + " " + tmpName + ": " + std::strerror(errno);
        return false;
    };
    // mkostemp replaces the six X characters inside tmpName itself, so the path used from here on
    // must be taken after this call.
    int fd = ::mkostemp(tmpName.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create");
    const fs::path tmp = tmpName;
    // mkostemp creates the file readable by its owner only, hence the fchmod. The fsync must come
    // before the rename, or a power loss could leave the final name pointing at data that never
    // reached the disk.
    const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
    // close may overwrite errno, so the reason for a failed write is kept first.
    const int savedErrno = errno;
    if (::close(fd) != 0 || !written) {
        if (written) error = std::string("cannot close ") + tmp.string() + ": " + std::strerror(errno);
        else error = std::string("cannot write ") + tmp.string() + ": " + std::strerror(savedErrno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Replaces the old file in one step, which works because the temporary file is in the same
    // folder and so on the same file system.
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        error = std::string("cannot rename ") + tmp.string() + " to " + file.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the folder does not fail the save, since the new file already has its final
    // name.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Temporary files a crashed save left behind ("<file>.tmp", "<file>.tmp-XXXXXX"). Only the
// holder of the lock writes, so while it holds it none of them is in use.
void RemoveLeftoverTemporaries(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // After the prefix the name must end or go on with a dash. For "prefs.json",
        // "prefs.json.tmp-a1B2c3" matches but "prefs.json.tmpl" does not.
        if (name.compare(0, prefix.size(), prefix) == 0 && (name.size() == prefix.size() || name[prefix.size()] == '-'))
            fs::remove(it->path(), ec);
    }
}

} // namespace

PrefsStore::PrefsStore(fs::path file, std::chrono::milliseconds lockWait) : file_(std::move(file)) {
    Lock(lockWait);
    // A read-only store leaves temporaries alone, since the lock holder may be in the middle of a
    // save.
    if (!readOnly_) RemoveLeftoverTemporaries(file_);
    Load();
}

// An exception leaving a destructor would end the program, so a failed save is logged instead. The
// lock is released only after the save, which keeps other processes from taking the store while it
// is being written.
PrefsStore::~PrefsStore() {
    if (dirty_) {
        try {
            Save();
        } catch (const std::exception& e) {
            Log::Error("preferences: saving ", file_.string(), " failed: ", e.what());
        }
    }
    if (lockFd_ >= 0) ::close(lockFd_);  // closing the folder lets the lock go
}

// Ends in one of three ways: the lock is held, the store goes on without one because the folder
// cannot be opened or locked, or the wait runs out and the store becomes read-only. The lock
// belongs to the opened descriptor, so two stores on one folder in the same process compete as
// well.
void PrefsStore::Lock(std::chrono::milliseconds wait) {
    fs::path dir = file_.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor and holding the
    // lock after the game has closed it.
    lockFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) return;  // no folder to lock: the save reports the real fault
    const auto until = std::chrono::steady_clock::now() + wait;
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return;  // a folder without locks: write as before
        // The deadline is tested after a failed attempt, so even a wait of zero tries once. With
        // the default of 1500 ms and pauses of 10 ms, that is about 150 attempts at most.
        if (std::chrono::steady_clock::now() >= until) {
            ::close(lockFd_);
            lockFd_ = -1;
            readOnly_ = true;
            Log::Warning("preferences: ", file_.string(), " is in use by another game process; opening it read-only ",
                         "(changes made here stay in memory and are not saved)");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void PrefsStore::Load() {
    std::error_code ec;
    const auto st = fs::status(file_, ec);
    // Tested before `ec`, which may also be set for a missing file; the other order could report a
    // first run as damage.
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

    // ParseStore may have stored some entries before it met the bad one, and a half-read store
    // must not be used.
    values_.clear();
    Log::Error("preferences: ", file_.string(), " is damaged (", reason, "); starting with empty preferences");
    if (readOnly_) return;  // the process that holds the store deals with its file
    // Set before the move is tried. SetAsideDamaged clears it on success; if it stays set, Save
    // tries the move again before it writes.
    damagedInPlace_ = true;
    SetAsideDamaged();
}

bool PrefsStore::SetAsideDamaged() {
    std::error_code ec;
    // Looks at the link itself if the path is a symbolic link. If the file has gone in the
    // meantime, there is nothing left to keep and saving may go ahead.
    if (fs::symlink_status(file_, ec).type() == fs::file_type::not_found) {
        damagedInPlace_ = false;
        return true;
    }
    const std::string base = file_.string() + ".damaged-" + Timestamp();
    fs::path aside = base;
    // rename would replace an existing file, so a free name is looked for first: a second damaged
    // file within the same second gets "-2", the next "-3".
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

// get_if gives null when the stored type is not exactly T, so nothing is converted: a key set as
// int 5 and read with GetFloat returns the default, not 5.0.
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

// The type of the argument picks the variant's alternative, so a key that held a string becomes an
// int. The store is marked dirty even if the value is the same as before.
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

// True for a value of any type, so a typed read of the same key may still return its default.
bool PrefsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PrefsStore::DeleteKey(const std::string& key) {
    // Deleting an unknown key leaves the store clean and causes no write.
    if (values_.erase(key)) dirty_ = true;
}

void PrefsStore::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool PrefsStore::Save() {
    // Comes first, so an unchanged store reports success even when it is read-only, and no file is
    // created for it.
    if (!dirty_) return true;
    // Tested before the damaged file is dealt with, because a store without the lock must not move
    // it. The error is logged once, but each attempt with unsaved changes still returns false.
    if (readOnly_) {
        if (!readOnlyReported_)
            Log::Error("preferences: not saved, ", file_.string(), " is held by another game process");
        readOnlyReported_ = true;
        return false;
    }
    if (damagedInPlace_ && !SetAsideDamaged()) {
        Log::Error("preferences: not saved, the damaged ", file_.string(), " is still in place");
        return false;
    }
    json values = json::object();
    for (const auto& [key, value] : values_) {
        json entry;
        // An inner list of pairs that start with a string becomes a JSON object. The last branch
        // needs no test, as string is the only alternative left.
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
    // Cleared only once the new file is in place, so after a failure a later Save or the
    // destructor tries again.
    dirty_ = false;
    return true;
}

} // namespace engine
