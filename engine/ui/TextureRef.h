#pragma once
// A texture as a widget holds it: by name (what scene data writes) and, once
// known, the render asset itself. A name the render assets do not know stays a
// name (the widget draws nothing) and is logged once.
#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace ui {

class TextureRef {
public:
    TextureRef() = default;
    explicit TextureRef(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    // The texture itself; its name becomes the reference's name. Null clears both.
    void Set(std::shared_ptr<engine::Texture> texture);
    // The texture, looked up by name on first use; null when there is none.
    std::shared_ptr<engine::Texture> get() const;
    bool empty() const { return name_.empty() && !texture_; }

    // For Fields: the name as a string field.
    std::string& nameField() { return name_; }

private:
    std::string name_;
    mutable std::shared_ptr<engine::Texture> texture_;
    mutable std::string looked_;  // the name last looked up
};

} // namespace ui
