#pragma once
// A node as read from the cloud database, with its children. An absent node
// exists not and reads as the JSON text "null".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clouddb/json/JsonNode.h"

namespace platform::clouddb {

class DataSnapshot {
public:
    DataSnapshot() = default; // absent, no key
    DataSnapshot(std::string key, std::optional<JsonNode> node);

    bool Exists() const { return node_ != nullptr; }
    const std::string& Key() const { return key_; }
    // The node's JSON as written ("null" when absent).
    std::string GetRawJsonValue() const;
    // The children in their stored order: an object's members, an array's elements.
    std::vector<DataSnapshot> Children() const;
    std::size_t ChildrenCount() const;
    // The node at a relative path ("Vynils", "a/b"); absent when missing.
    DataSnapshot Child(std::string_view path) const;
    bool HasChild(std::string_view path) const { return Child(path).Exists(); }
    const JsonNode* Node() const { return node_; }

private:
    DataSnapshot(std::string key, std::shared_ptr<const JsonNode> root, const JsonNode* node);

    std::string key_;
    std::shared_ptr<const JsonNode> root_; // keeps node_ alive
    const JsonNode* node_ = nullptr;
};

} // namespace platform::clouddb
