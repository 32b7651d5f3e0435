/*
 * Checks an address by its scheme and characters, then records it with the frame number in the
 * engine-wide UrlOpenerLog. Refused addresses leave a warning but no entry there.
 */
#include "engine/kits/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
bool Allowed(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = url.substr(0, colon);
    // Schemes compare without regard to case, so HTTPS: passes. The unsigned char parameter
    // matters because std::tolower is undefined for negative values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme != "http" && scheme != "https" && scheme != "market" && scheme != "itms-apps") return false;
    // Nothing after the scheme, or control characters, make no address.
    if (url.size() == colon + 1) return false;
    // As a signed char, a UTF-8 byte would be negative and count as below 0x20.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f || c == ' '; });
}
} // namespace

bool UrlOpener::Open(const std::string& url) {
    if (!Allowed(url)) {
        Log::Warning("not opening \"", url, "\": only http, https, market and itms-apps addresses are opened");
        return false;
    }
    Engine::Current().system<UrlOpenerLog>().requests.push_back({Time::frameCount(), url});
    Log::Info("opening ", url);
    return true;
}

const std::vector<UrlRequest>& UrlOpener::requests() { return Engine::Current().system<UrlOpenerLog>().requests; }

} // namespace engine
