/*
 * Presents a JSON tree, or one node in it, as a read-only snapshot. The root snapshot moves the
 * tree into shared ownership; Children and Child return snapshots that point into that tree and
 * share its owner, so no JSON is copied and a child may outlive its parent.
 */
#include "platform/clouddb/DataSnapshot.h"

#include "platform/clouddb/json/NodePath.h"

namespace platform::clouddb {

DataSnapshot::DataSnapshot(std::string key, std::optional<JsonNode> node) : key_(std::move(key)) {
    if (!node) return;
    auto root = std::make_shared<const JsonNode>(std::move(*node));
    node_ = root.get();
    root_ = std::move(root);
}

// Without a node the tree is let go too, so an absent snapshot does not keep it in memory.
DataSnapshot::DataSnapshot(std::string key, std::shared_ptr<const JsonNode> root, const JsonNode* node)
    : key_(std::move(key)), root_(node ? std::move(root) : nullptr), node_(node) {}

std::string DataSnapshot::GetRawJsonValue() const { return node_ ? WriteJson(*node_) : "null"; }

std::vector<DataSnapshot> DataSnapshot::Children() const {
    std::vector<DataSnapshot> out;
    if (!node_) return out;
    // Bound by reference because &child must point into the shared tree, not at a loop copy.
    for (auto& [key, child] : node_->members) out.push_back(DataSnapshot(key, root_, &child));
    return out;
}

std::size_t DataSnapshot::ChildrenCount() const { return node_ ? node_->members.size() : 0; }

DataSnapshot DataSnapshot::Child(std::string_view path) const {
    auto segments = ParsePath(path);
    // An unparsable or empty path gives an absent snapshot, not this node.
    if (!segments || segments.value().empty()) return DataSnapshot(std::string(path), std::nullopt);
    const JsonNode* at = node_;
    for (auto& key : segments.value()) {
        // A missing step ends the walk: for "a/b" without "a" the result is absent but still has
        // the key "b".
        if (!at) break;
        at = at->Find(key);
    }
    return DataSnapshot(segments.value().back(), root_, at);
}

} // namespace platform::clouddb
