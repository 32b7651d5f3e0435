#pragma once
// Process-wide log with levels: to stderr, to an optional file, and to sinks that
// tests add to capture what was written. Thread-safe (service workers log too).
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);

    template <class... A> static void Debug(const A&... a) { Write(LogLevel::Debug, Concat(a...)); }
    template <class... A> static void Info(const A&... a) { Write(LogLevel::Info, Concat(a...)); }
    template <class... A> static void Warning(const A&... a) { Write(LogLevel::Warning, Concat(a...)); }
    template <class... A> static void Error(const A&... a) { Write(LogLevel::Error, Concat(a...)); }

    // Messages below this level are dropped everywhere (default Info).
    static void SetMinLevel(LogLevel level);
    // Whether lines also go to stderr (default true).
    static void SetStderr(bool on);
    // Appends every line to this file; an empty path closes it.
    static void SetFile(const std::string& path);
    // Adds a sink that sees every line that passes the level; returns its id.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    template <class... A> static std::string Concat(const A&... a) {
        std::ostringstream s;
        (s << ... << a);
        return s.str();
    }
};

const char* LogLevelName(LogLevel level);

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string Text() const;
    bool Contains(std::string_view needle) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;  // shared with the sink, which may still run on another thread
    int id_;
};

} // namespace engine
