#pragma once
// The localisation table of one engine (see Localization for the static access).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class LocalizationTable : public EngineSystem {
public:
    // The preference that keeps the chosen language between runs.
    static constexpr const char* kLanguagePref = "engine.language";

    std::string Get(const std::string& key);
    const std::string& currentLanguage();
    bool SetLanguage(const std::string& language);
    const std::vector<std::string>& languages();
    void AddTerm(const std::string& key, const std::string& language, const std::string& text);

private:
    void EnsureLoaded();
    bool HasLanguage(const std::string& language) const;
    bool loaded_ = false;
    std::vector<std::string> languages_;
    std::map<std::string, std::map<std::string, std::string>> terms_;  // key -> language -> text
    std::string current_;
};

} // namespace engine
