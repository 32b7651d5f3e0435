/*
 * Filters each log line by level, then sends it to stderr, an optional file and registered sinks.
 * One mutex guards the settings, file and sink table, and Write holds it for its own output but
 * not while sinks run. LogCapture is such a sink, collecting lines in a buffer with its own mutex.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel minLevel = LogLevel::Info;
    bool toStderr = true;
    std::ofstream file;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
};

LogState& State() {
    // Built on first use, so static initializers elsewhere can log.
    static LogState state;
    return state;
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // With the minimum at Warning (2), Info (1) stops here and Error (3) passes.
        if (level < s.minLevel) return;
        if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(message.size()), message.data());
        if (s.file.is_open()) {
            s.file << '[' << LogLevelName(level) << "] " << message << '\n';
            s.file.flush();
        }
        // Copied so sinks run unlocked: one that logs or removes itself would otherwise deadlock
        // on this non-recursive mutex. A sink removed meanwhile may still get this line.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(level, message);
}

void Log::SetMinLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minLevel = level;
}

void Log::SetStderr(bool on) {
    std::lock_guard lock(State().mutex);
    State().toStderr = on;
}

void Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, so removing an old id cannot drop a newer sink.
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

struct LogCapture::Impl {
    mutable std::mutex mutex;
    std::vector<std::pair<LogLevel, std::string>> lines;
};

LogCapture::LogCapture() : impl_(std::make_shared<Impl>()) {
    id_ = Log::AddSink([impl = impl_](LogLevel level, std::string_view text) {
        std::lock_guard lock(impl->mutex);
        // The text is copied because the view may not outlive the call.
        impl->lines.emplace_back(level, std::string(text));
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::string LogCapture::Text() const {
    std::lock_guard lock(impl_->mutex);
    std::string out;
    for (auto& [level, line] : impl_->lines) out += line + "\n";
    return out;
}

// Searches the joined text, so a needle containing a newline can span lines.
bool LogCapture::Contains(std::string_view needle) const { return Text().find(needle) != std::string::npos; }

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(impl_->mutex);
    int n = 0;
    // Counts exact matches: Warning excludes Error.
    for (auto& [l, line] : impl_->lines) n += l == level;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->lines.clear();
}

} // namespace engine
