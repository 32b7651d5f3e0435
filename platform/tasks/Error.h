#pragma once
// The one error type of the online services: a code the caller can act on and a
// message for the log. Messages never carry a password, token or e-mail address.
#include <string>
#include <string_view>

namespace platform {

enum class ErrorCode {
    InvalidArgument,    // malformed input: bad JSON, bad path, bad e-mail
    InvalidCredentials, // unknown e-mail or wrong password (deliberately one code)
    EmailInUse,
    WeakPassword,       // password length outside the accepted range
    NotSignedIn,        // no session, or a session that is no longer valid
    PermissionDenied,   // signed in, but not allowed at this path
    TooManyAttempts,    // sign-in refused for a while after repeated failures
    Busy,               // the service could not take the work in time
    InvalidToken,       // a reset token that is unknown, used or expired
    TooLarge,           // a request or value above the size or depth limits
    Unavailable,        // the server could not be reached
    Internal,
    Injected,           // the default code of a fault injected by a test
};

// Stable text of a code ("invalid-credentials"), used on the wire.
const char* ErrorCodeName(ErrorCode code);
// The code of a name; Internal for an unknown name.
ErrorCode ErrorCodeFromName(std::string_view name);

struct Error {
    ErrorCode code = ErrorCode::Internal;
    std::string message;

    std::string ToString() const; // "invalid-credentials: email or password is incorrect"
};

} // namespace platform
