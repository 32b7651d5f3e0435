/*
 * Translates error codes to wire names and back through one table, so the two directions cannot
 * disagree. The log text of an Error starts with the same name.
 */
#include "platform/tasks/Error.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// A new ErrorCode needs a row here and a larger array size; without a row its name comes out as
// "internal".
constexpr std::array<std::pair<ErrorCode, const char*>, 13> kNames{{
    {ErrorCode::InvalidArgument, "invalid-argument"},
    {ErrorCode::InvalidCredentials, "invalid-credentials"},
    {ErrorCode::EmailInUse, "email-in-use"},
    {ErrorCode::WeakPassword, "weak-password"},
    {ErrorCode::NotSignedIn, "not-signed-in"},
    {ErrorCode::PermissionDenied, "permission-denied"},
    {ErrorCode::TooManyAttempts, "too-many-attempts"},
    {ErrorCode::Busy, "busy"},
    {ErrorCode::InvalidToken, "invalid-token"},
    {ErrorCode::TooLarge, "too-large"},
    {ErrorCode::Unavailable, "unavailable"},
    {ErrorCode::Internal, "internal"},
    {ErrorCode::Injected, "injected"},
}};

} // namespace

const char* ErrorCodeName(ErrorCode code) {
    for (auto& [c, name] : kNames)
        if (c == code) return name;
    return "internal";
}

ErrorCode ErrorCodeFromName(std::string_view name) {
    for (auto& [c, n] : kNames)
        if (name == n) return c;
    // The match is exact, case included: "busy" gives Busy, but "Busy" ends here.
    return ErrorCode::Internal;
}

std::string Error::ToString() const {
    std::string s = ErrorCodeName(code);
    // An empty message leaves the name alone, with no trailing colon.
    if (!message.empty()) s += ": " + message;
    return s;
}

} // namespace platform
