/*
 * Parses JSON text into a tree that keeps number text and member order, and writes such a tree
 * back as compact text. A first scan collects the number tokens; then the library's parser sends
 * events to a builder, which matches each number event to the next token and attaches nodes to the
 * innermost open container. The builder records the first failure and stops the parser, and its
 * result is taken once parsing has ended. Writing is a plain recursive walk over the finished
 * tree.
 */
#include "platform/clouddb/json/JsonNode.h"

#include <nlohmann/json.hpp>

#include <unordered_set>

#include "platform/clouddb/json/NodePath.h"

namespace platform::clouddb {
namespace {

using json = nlohmann::json;

// The text of every number token in document order. The parser checks the syntax;
// this only has to find where numbers start outside strings, so that each number
// keeps its exact text (the parser reports integers by value, which would turn
// the float "-0" into "0").
std::vector<std::string_view> NumberTokens(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            // The byte after a backslash is skipped too, so an escaped quote does not end the
            // string and digits behind it are not taken for a number.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t start = i;
            // Takes every byte that can occur in a number, so "-1.5e+3," gives "-1.5e+3". A
            // malformed run such as "1-2" also becomes one token; the parser rejects that text
            // itself.
            while (i + 1 < text.size() && std::string_view("0123456789+-.eE").find(text[i + 1]) != std::string_view::npos)
                ++i;
            out.push_back(text.substr(start, i - start + 1));
        }
    }
    return out;
}

// Builds a JsonNode from the parser's events.
class TreeBuilder : public nlohmann::json_sax<json> {
public:
    // The tokens are views into `text`, which must outlive the builder.
    TreeBuilder(const JsonLimits& limits, std::string_view text) : limits_(limits), numbers_(NumberTokens(text)) {}

    bool null() override { return Add(JsonNode{JsonKind::Null, "null", {}}); }
    bool boolean(bool v) override { return Add(JsonNode{JsonKind::Bool, v ? "true" : "false", {}}); }
    bool number_integer(number_integer_t) override { return Number(); }
    bool number_unsigned(number_unsigned_t) override { return Number(); }
    bool number_float(number_float_t, const string_t&) override { return Number(); }
    bool string(string_t& v) override { return Add(JsonNode{JsonKind::String, std::move(v), {}}); }
    bool binary(binary_t&) override { return Refuse(ErrorCode::InvalidArgument, "binary values are not JSON"); }

    bool start_object(std::size_t) override { return Open(JsonKind::Object); }
    bool start_array(std::size_t) override { return Open(JsonKind::Array); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    // Only objects raise this event, so keys_.back() is the set of the object being filled. The
    // key waits in key_ until its value is placed: in {"a":{"b":1}} the start of the inner object
    // uses up "a" before "b" arrives.
    bool key(string_t& k) override {
        if (!IsValidKey(k)) return Refuse(ErrorCode::InvalidArgument, "invalid key");
        if (!keys_.back().insert(k).second) return Refuse(ErrorCode::InvalidArgument, "duplicate key");
        key_ = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (!error_) error_ = Error{ErrorCode::InvalidArgument, "malformed JSON at byte " + std::to_string(position)};
        return false;
    }

    Result<JsonNode> Take() {
        // The error is tested before done_: for "1 2" the first value already sets done_, and only
        // the error tells of the rest. root_ is moved out, so this can be called once.
        if (error_) return *error_;
        if (!done_) return Error{ErrorCode::InvalidArgument, "malformed JSON"};
        return std::move(root_);
    }

private:
    // Number events come in document order, so each takes the next token and the parser's own
    // value is ignored; "[1,2.50]" stores "1" and "2.50".
    bool Number() {
        if (next_ >= numbers_.size()) return Refuse(ErrorCode::InvalidArgument, "malformed JSON number");
        return Add(JsonNode{JsonKind::Number, std::string(numbers_[next_++]), {}});
    }

    bool Refuse(ErrorCode code, std::string message) {
        error_ = Error{code, std::move(message)};
        return false;
    }

    // Returns the node's final location, which Open keeps on the stack for the children. An array
    // element's key is the number of elements before it, so the third one gets "2".
    JsonNode* Place(JsonNode node) {
        if (stack_.empty()) {
            root_ = std::move(node);
            return &root_;
        }
        JsonNode& parent = *stack_.back();
        // Only the innermost open container grows, so the pointers to the outer
        // ones (elements of vectors that do not change meanwhile) stay valid.
        std::string k = parent.kind == JsonKind::Array ? std::to_string(parent.members.size()) : std::move(key_);
        parent.members.emplace_back(std::move(k), std::move(node));
        return &parent.members.back().second;
    }

    bool Add(JsonNode node) {
        Place(std::move(node));
        if (stack_.empty()) done_ = true;
        return true;
    }

    bool Open(JsonKind kind) {
        // With maxDepth 32, the 33rd nested container is refused; a scalar inside the 32nd is
        // still accepted, as only containers count.
        if (int(stack_.size()) >= limits_.maxDepth) return Refuse(ErrorCode::TooLarge, "JSON nested too deep");
        stack_.push_back(Place(JsonNode{kind, "", {}}));
        // Arrays get a set too, though it stays empty, because Close pops both stacks together.
        keys_.emplace_back();
        return true;
    }

    bool Close() {
        stack_.pop_back();
        keys_.pop_back();
        if (stack_.empty()) done_ = true;
        return true;
    }

    JsonLimits limits_;
    std::vector<std::string_view> numbers_;
    std::size_t next_ = 0;
    JsonNode root_;
    std::vector<JsonNode*> stack_;
    std::vector<std::unordered_set<std::string>> keys_;
    std::string key_;
    std::optional<Error> error_;
    bool done_ = false;
};

void WriteString(const std::string& s, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

// Recurses once per nesting level, so stack use grows with the depth of the tree.
void Write(const JsonNode& n, std::string& out) {
    switch (n.kind) {
    case JsonKind::Null: out += "null"; return;
    case JsonKind::Bool:
    case JsonKind::Number: out += n.text; return;
    case JsonKind::String: WriteString(n.text, out); return;
    case JsonKind::Array:
    case JsonKind::Object: {
        bool object = n.kind == JsonKind::Object;
        out += object ? '{' : '[';
        bool first = true;
        for (auto& [key, child] : n.members) {
            if (!first) out += ',';
            first = false;
            if (object) {
                WriteString(key, out);
                out += ':';
            }
            Write(child, out);
        }
        out += object ? '}' : ']';
        return;
    }
    }
}

} // namespace

// Linear search for the first match. It also finds array elements by index text such as "0", and
// gives nullptr for scalars, which have no members. The pointer holds only until `members`
// changes.
const JsonNode* JsonNode::Find(std::string_view key) const {
    for (auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

Result<JsonNode> ParseJson(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) return Error{ErrorCode::TooLarge, "JSON value too large"};
    TreeBuilder builder(limits, text);
    // `true` refuses anything after the value and `false` refuses comments. The returned flag is
    // not needed, since the builder has recorded any failure for Take.
    json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, false);
    return builder.Take();
}

std::string WriteJson(const JsonNode& node) {
    std::string out;
    Write(node, out);
    return out;
}

} // namespace platform::clouddb
