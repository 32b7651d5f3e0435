#pragma once
// The preference store: int, float and string values by key. Values change in
// memory at once; Save (and destruction) writes them to a JSON file atomically:
// a temporary file in the same folder, flushed to disk, then renamed over the
// old one, so a crash leaves either the old store or the new one, never half.
//
// A missing file starts an empty store. A file that cannot be read as a store
// is logged, kept aside as "<file>.damaged-<time>", and the store starts empty;
// it is never overwritten. Each value keeps its type: a read as another type
// gives the default, and floats come back bit for bit.
//
// Several processes may open one store: the first holds a lock on the store's folder
// for its lifetime (one store per folder). Another waits up to `lockWait` for it, then
// opens the store read-only with a log line: it reads the values, keeps its own
// changes in memory, and Save reports false. Each save writes a temporary file of its
// own, so even writers that do not lock never tear each other's file.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class PrefsStore {
public:
    explicit PrefsStore(std::filesystem::path file,
                        std::chrono::milliseconds lockWait = std::chrono::milliseconds(1500));
    ~PrefsStore();  // saves unsaved changes
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // Setting a key replaces its value and its type.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes unsaved changes to the file. Returns false (and logs) when the file
    // could not be written; the values stay in memory and a later Save retries.
    bool Save();

    const std::filesystem::path& file() const { return file_; }
    bool dirty() const { return dirty_; }
    // Another process held the store when this one opened it.
    bool readOnly() const { return readOnly_; }

private:
    using Value = std::variant<int, float, std::string>;

    void Lock(std::chrono::milliseconds wait);
    void Load();
    // Moves a damaged store file out of the way; false when that failed.
    bool SetAsideDamaged();
    template <class T> T Get(const std::string& key, const T& defaultValue) const;

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    // A damaged file is still in place (it could not be moved aside): Save must not replace it.
    bool damagedInPlace_ = false;
    int lockFd_ = -1;  // the store's folder, locked while open
    bool readOnly_ = false;
    bool readOnlyReported_ = false;
};

} // namespace engine
