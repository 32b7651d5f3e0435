/*
 * Loads key axes and buttons in two passes: everything is parsed and checked into local lists
 * first, and only then handed to the input system. An error in the last button therefore leaves
 * the input system as it was. Each failure returns false with a message in error that names the
 * file and, where known, the axis or button.
 */
#include "engine/input/InputAxesFile.h"

#include <fstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// Appends to keys as it goes, so after a failure the list may hold the names read before the bad
// one; callers drop it then. An empty list is valid.
bool ReadKeys(const nlohmann::json& list, std::vector<KeyCode>& keys, const std::string& where, std::string& error) {
    if (!list.is_array()) {
        error = where + ": a list of key names is expected";
        return false;
    }
    for (const auto& name : list) {
        auto key = name.is_string() ? KeyFromName(name.get<std::string>()) : std::nullopt;
        if (!key) {
            error = where + ": unknown key " + name.dump();
            return false;
        }
        keys.push_back(*key);
    }
    return true;
}
} // namespace

bool LoadInputAxes(InputSystem& input, const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next test
    // catches.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!in || doc.is_discarded() || !doc.is_object()) {
        error = file.string() + ": not a readable JSON object";
        return false;
    }
    std::vector<std::pair<std::string, AxisSpec>> axes;
    std::vector<std::pair<std::string, std::vector<KeyCode>>> buttons;
    // A static empty object lets the references below bind without a copy when a section is
    // absent, and the loops then run zero times.
    static const nlohmann::json kNone = nlohmann::json::object();
    const nlohmann::json& axisDefs = doc.contains("axes") ? doc["axes"] : kNone;
    const nlohmann::json& buttonDefs = doc.contains("buttons") ? doc["buttons"] : kNone;
    if (!axisDefs.is_object() || !buttonDefs.is_object()) {
        error = file.string() + ": \"axes\" and \"buttons\" must be objects";
        return false;
    }
    for (const auto& [name, def] : axisDefs.items()) {
        const std::string where = file.string() + ": axis \"" + name + "\"";
        AxisSpec axis;
        if (!def.is_object()) {
            error = where + ": an object is expected";
            return false;
        }
        static const nlohmann::json kNoKeys = nlohmann::json::array();
        if (!ReadKeys(def.contains("positive") ? def["positive"] : kNoKeys, axis.positive, where, error) ||
            !ReadKeys(def.contains("negative") ? def["negative"] : kNoKeys, axis.negative, where, error))
            return false;
        // An absent field keeps the default from AxisSpec; 0 is accepted, negative numbers are
        // not.
        for (auto [field, value] : {std::pair{"gravity", &axis.gravity}, std::pair{"sensitivity", &axis.sensitivity}}) {
            if (!def.contains(field)) continue;
            if (!def[field].is_number() || def[field].get<float>() < 0) {
                error = where + ": " + field + " must be a number of at least 0";
                return false;
            }
            *value = def[field].get<float>();
        }
        axes.emplace_back(name, std::move(axis));
    }
    for (const auto& [name, list] : buttonDefs.items()) {
        std::vector<KeyCode> keys;
        if (!ReadKeys(list, keys, file.string() + ": button \"" + name + "\"", error)) return false;
        buttons.emplace_back(name, std::move(keys));
    }
    // Nothing from here on can reject the file, so the definitions go in together.
    for (auto& [name, axis] : axes) input.DefineAxis(name, std::move(axis));
    for (auto& [name, keys] : buttons) input.DefineButton(name, std::move(keys));
    return true;
}

} // namespace engine
