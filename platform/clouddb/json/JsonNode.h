#pragma once
// A JSON value kept as written: object keys in their written order, arrays as
// arrays (empty ones too), numbers as their exact text (so a float reads back to
// the same bits), strings decoded. Whitespace is not kept.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tasks/Result.h"

namespace platform::clouddb {

enum class JsonKind { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

struct JsonNode {
    JsonKind kind = JsonKind::Null;
    std::string text; // Bool: "true"/"false"; Number: the text as written; String: the decoded value
    // Object members in written order; an array's elements with keys "0", "1", ...
    std::vector<std::pair<std::string, JsonNode>> members;

    bool IsContainer() const { return kind == JsonKind::Array || kind == JsonKind::Object; }
    const JsonNode* Find(std::string_view key) const;
};

struct JsonLimits {
    std::size_t maxBytes = 1 << 20; // text size
    int maxDepth = 32;              // nesting of arrays and objects
};

// Parses well-formed JSON only (one value, nothing after it). Object keys must be
// valid node keys and appear once. InvalidArgument for bad input, TooLarge beyond
// the limits.
Result<JsonNode> ParseJson(std::string_view text, const JsonLimits& limits = {});
// Compact JSON text of the node.
std::string WriteJson(const JsonNode& node);

} // namespace platform::clouddb
