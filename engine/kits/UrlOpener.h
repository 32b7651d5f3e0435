#pragma once
// Opens an address outside the game (a store page, a social page). There is no
// browser here: each request is recorded in the engine's log of opened addresses.
// Only web and app-store addresses are opened (http, https, market, itms-apps);
// others are refused with a log line, since the addresses come from remote settings.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

struct UrlRequest {
    long frame = 0;
    std::string url;
};

class UrlOpener {
public:
    static bool Open(const std::string& url);
    static const std::vector<UrlRequest>& requests();
};

class UrlOpenerLog : public EngineSystem {
public:
    std::vector<UrlRequest> requests;
};

} // namespace engine
