#pragma once
// Fills a content template: a prefab document in the JSON of scene files in which
//   - a string value "$key" is replaced by the value of that key (a number, a flag,
//     a list...);
//   - "${name}" inside a string is replaced by the text of that name (object names
//     and reference paths);
//   - a child node with "when": "feature" is kept only when the feature is on, and
//     one with "unless": "feature" only when it is off (the keys are dropped).
// A "$key" or "${name}" the values do not give is left as it is and reported, so
// a template error shows up as a line in the log instead of a silent default.
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

struct TemplateValues {
    std::map<std::string, nlohmann::json> values;  // "$mass" -> 1650
    std::map<std::string, std::string> names;      // "${root}" -> "car13"
    std::set<std::string> features;                // "policeLights", ...
};

// `where` names the template in log lines.
nlohmann::json FillTemplate(const nlohmann::json& node, const TemplateValues& v, const std::string& where);
