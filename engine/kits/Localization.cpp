/*
 * Looks up texts by key and language in a table filled from a JSON file. The static Localization
 * calls forward to the current engine's LocalizationTable, whose public methods all run
 * EnsureLoaded first. That reads the file once and settles the current language, which Get then
 * uses for each lookup.
 */
#include "engine/kits/Localization.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/kits/LocalizationTable.h"
#include "engine/prefs/Prefs.h"

namespace engine {

using nlohmann::json;

namespace {
LocalizationTable& Table() { return Engine::Current().system<LocalizationTable>(); }
} // namespace

std::string Localization::Get(const std::string& key) { return Table().Get(key); }
const std::string& Localization::currentLanguage() { return Table().currentLanguage(); }
bool Localization::SetLanguage(const std::string& language) { return Table().SetLanguage(language); }
std::vector<std::string> Localization::languages() { return Table().languages(); }
void Localization::AddTerm(const std::string& key, const std::string& language, const std::string& text) {
    Table().AddTerm(key, language, text);
}

bool LocalizationTable::HasLanguage(const std::string& language) const {
    return std::find(languages_.begin(), languages_.end(), language) != languages_.end();
}

void LocalizationTable::EnsureLoaded() {
    if (loaded_) return;
    // Set before reading, so a missing or broken file is tried and logged once rather than on
    // every lookup.
    loaded_ = true;
    const auto file = Engine::Current().contentDir() / "text" / "localization.json";
    std::error_code ec;
    // With an error code this does not throw; a failed check counts as no file, and the table
    // starts empty.
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file);
        // The last argument turns exceptions off: a syntax error gives a discarded value, tested
        // next.
        json doc = json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Error("localisation: ", file.string(), " is not a JSON object");
        } else {
            // Duplicates and entries that are not strings are skipped. The file's order is kept
            // because the first language is the last resort but one below.
            if (auto it = doc.find("languages"); it != doc.end() && it->is_array())
                for (auto& l : *it)
                    if (l.is_string() && !HasLanguage(l.get<std::string>())) languages_.push_back(l.get<std::string>());
            if (auto it = doc.find("terms"); it != doc.end() && it->is_object())
                for (auto& [key, texts] : it->items()) {
                    if (!texts.is_object()) {
                        Log::Error("localisation: ", file.string(), ": term \"", key, "\" is not an object");
                        continue;
                    }
                    // A language that appears only here keeps its texts but does not join the
                    // list, so SetLanguage refuses it.
                    for (auto& [language, text] : texts.items())
                        if (text.is_string()) terms_[key][language] = text.get<std::string>();
                }
        }
    }
    // With English and Russian in the table, a saved "French" is passed over and a Russian device
    // gets Russian. Only languages from the file are known at this point.
    const std::string chosen = Prefs::GetString(kLanguagePref, "");
    const std::string& device = Engine::Current().device().systemLanguage;
    if (!chosen.empty() && HasLanguage(chosen)) current_ = chosen;
    else if (HasLanguage(device)) current_ = device;
    else if (!languages_.empty()) current_ = languages_.front();
    else current_ = "English";
}

std::string LocalizationTable::Get(const std::string& key) {
    EnsureLoaded();
    auto it = terms_.find(key);
    if (it == terms_.end()) return {};
    // find rather than [] keeps a failed lookup from adding an empty entry.
    auto text = it->second.find(current_);
    return text == it->second.end() ? std::string() : text->second;
}

const std::string& LocalizationTable::currentLanguage() {
    EnsureLoaded();
    return current_;
}

bool LocalizationTable::SetLanguage(const std::string& language) {
    EnsureLoaded();
    if (!HasLanguage(language)) {
        Log::Warning("localisation: no language \"", language, "\"; staying with \"", current_, "\"");
        return false;
    }
    current_ = language;
    // Only an accepted language is saved, for EnsureLoaded to pick up in a later run.
    Prefs::SetString(kLanguagePref, language);
    return true;
}

const std::vector<std::string>& LocalizationTable::languages() {
    EnsureLoaded();
    return languages_;
}

void LocalizationTable::AddTerm(const std::string& key, const std::string& language, const std::string& text) {
    // Loading first means the file cannot later overwrite the text added here.
    EnsureLoaded();
    if (!HasLanguage(language)) languages_.push_back(language);
    terms_[key][language] = text;
}

} // namespace engine
