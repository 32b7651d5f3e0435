/*
 * Lets a function return either a plain value or an Error, since both convert implicitly to a
 * Result. Callers test ok() first, then read value() or error().
 */
#pragma once
// The synchronous outcome of one service operation: a value or an Error.
#include <optional>
#include <utility>
#include <variant>

#include "platform/tasks/Error.h"

namespace platform {

template <class T> class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Throws std::bad_variant_access when the result holds an Error.
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

// With no value to store, success is the absence of an error, so a default-constructed result is a
// success.
template <> class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    // Only valid when ok() is false: unlike the general template, reading an empty optional this
    // way does not throw but is undefined.
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

inline Error MakeError(ErrorCode code, std::string message) { return Error{code, std::move(message)}; }

} // namespace platform
