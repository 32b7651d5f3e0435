/*
 * One recursive walk builds the filled copy and leaves the input unchanged: Fill rebuilds objects
 * and arrays, asks Keep about array elements before descending into them, and passes strings with
 * embedded names to Text. A Filler lives for one FillTemplate call and collects unresolved tokens
 * in a set, so a token missing in many places is logged once per call.
 */
#include "game/cars/CarTemplate.h"

#include "engine/core/Log.h"

using nlohmann::json;

namespace {

struct Filler {
    const TemplateValues& v;
    const std::string& where;
    std::set<std::string> unknown;

    std::string Text(std::string s) {
        // The search resumes behind the inserted text, so a name's text is never expanded again:
        // with "${root}" as "car13", "${root}/door" becomes "car13/door" and the scan goes on at
        // index 5. An unclosed "${" ends it.
        for (size_t at = s.find("${"); at != std::string::npos; at = s.find("${", at)) {
            const size_t end = s.find('}', at);
            if (end == std::string::npos) break;
            const std::string token = s.substr(at, end - at + 1);
            auto it = v.names.find(token);
            if (it == v.names.end()) {
                unknown.insert(token);
                at = end + 1;
                continue;
            }
            s.replace(at, token.size(), it->second);
            at += it->second.size();
        }
        return s;
    }

    // Fill calls this for array elements only; on a member value or the root the two keys are
    // dropped without being tested. With both keys present, both must pass.
    bool Keep(const json& node) {
        if (!node.is_object()) return true;
        if (auto it = node.find("when"); it != node.end() && it->is_string())
            if (!v.features.count(it->get<std::string>())) return false;
        if (auto it = node.find("unless"); it != node.end() && it->is_string())
            if (v.features.count(it->get<std::string>())) return false;
        return true;
    }

    json Fill(const json& node) {
        if (node.is_string()) {
            const std::string& s = node.get_ref<const std::string&>();
            // The whole string must be the key, so the result keeps its JSON type: "$mass" becomes
            // the number 1650, not text. A lone "$" is ordinary text.
            if (s.size() > 1 && s[0] == '$' && s[1] != '{') {
                auto it = v.values.find(s);
                if (it != v.values.end()) return it->second;
                unknown.insert(s);
                return node;
            }
            return s.find("${") == std::string::npos ? node : json(Text(s));
        }
        if (node.is_array()) {
            json out = json::array();
            for (const json& e : node)
                if (Keep(e)) out.push_back(Fill(e));
            return out;
        }
        if (node.is_object()) {
            json out = json::object();
            for (auto it = node.begin(); it != node.end(); ++it) {
                if (it.key() == "when" || it.key() == "unless") continue;
                out[it.key()] = Fill(it.value());
            }
            return out;
        }
        return node;
    }
};

} // namespace

json FillTemplate(const json& node, const TemplateValues& v, const std::string& where) {
    Filler f{v, where, {}};
    json out = f.Fill(node);
    for (const std::string& token : f.unknown) engine::Log::Error("car content: ", where, " has no value for ", token);
    return out;
}
