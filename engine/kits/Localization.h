#pragma once
// Localised texts by key in the current language. The table is the content file
// text/localization.json (read on first use):
//   {"languages": ["English", "Russian"],
//    "terms": {"make a reverse parking": {"English": "Make a reverse parking", "Russian": "..."}}}
// A key without a text in the current language gives an empty text (callers show
// the key itself). The current language is the one chosen last (kept in the
// preferences), else the device's language when the table has it, else the table's first.
#include <string>
#include <vector>

namespace engine {

class Localization {
public:
    static std::string Get(const std::string& key);
    static const std::string& currentLanguage();
    // A language the table does not have is refused with a log line.
    static bool SetLanguage(const std::string& language);
    static std::vector<std::string> languages();
    // Adds or replaces one text (code and tests; the language is added when new).
    static void AddTerm(const std::string& key, const std::string& language, const std::string& text);
};

} // namespace engine
