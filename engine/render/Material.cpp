/*
 * Stores a material's property values in one map per kind, keyed by numeric id. Calls by name turn
 * the name into an id first, and the setters among them also record the name through Remember.
 * Getters do not insert, so reading a property never makes HasProperty true.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {
// Uses find rather than operator[], which would add an entry and cannot be used on a const map.
template <class M> auto Lookup(const M& map, int id, typename M::mapped_type fallback) {
    auto it = map.find(id);
    return it == map.end() ? fallback : it->second;
}
} // namespace

Material::Material(std::shared_ptr<Shader> shader, std::string name) : name_(std::move(name)), shader_(std::move(shader)) {
    // Stored as a real value, so HasProperty("_Color") is true from the start; without it the
    // colour would read as transparent black.
    SetColor("_Color", Color::White());
}

std::string Material::shaderName() const { return shader_ ? shader_->name() : std::string(); }

// Records the name behind an id and returns the id. The first non-empty name stays: when another
// name has the same id, the clash is logged and both names then share one value.
int Material::Remember(std::string_view name) {
    const int id = NameToId(name);
    auto [it, added] = names_.emplace(id, std::string(name));
    if (!added && it->second != name) {
        if (it->second.empty()) it->second = std::string(name);
        else Log::Error("material \"", name_, "\": property \"", name, "\" has the id of \"", it->second, "\"");
    }
    return id;
}

std::string Material::PropertyName(int id) const {
    auto it = names_.find(id);
    return it == names_.end() ? std::string() : it->second;
}

void Material::SetColor(std::string_view name, const Color& c) { colors_[Remember(name)] = c; }
// Setting by id records no name, so PropertyName stays empty unless the property is also set by
// name.
void Material::SetColor(int id, const Color& c) { colors_[id] = c; }
Color Material::GetColor(std::string_view name) const { return GetColor(NameToId(name)); }
Color Material::GetColor(int id) const { return Lookup(colors_, id, Color::Clear()); }

void Material::SetFloat(std::string_view name, float v) { floats_[Remember(name)] = v; }
void Material::SetFloat(int id, float v) { floats_[id] = v; }
float Material::GetFloat(std::string_view name) const { return GetFloat(NameToId(name)); }
float Material::GetFloat(int id) const { return Lookup(floats_, id, 0.f); }

void Material::SetVector(std::string_view name, const Vec4& v) { vectors_[Remember(name)] = v; }
void Material::SetVector(int id, const Vec4& v) { vectors_[id] = v; }
Vec4 Material::GetVector(std::string_view name) const { return GetVector(NameToId(name)); }
Vec4 Material::GetVector(int id) const { return Lookup(vectors_, id, Vec4(0)); }

// Creates the slot on first use, with no texture, offset (0, 0) and scale (1, 1). Setting just an
// offset therefore already makes HasProperty true.
Material::TextureSlot& Material::Slot(std::string_view name) { return textures_[Remember(name)]; }
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) { Slot(name).texture = std::move(t); }
// Replaces the texture alone; the slot's offset and scale are kept.
void Material::SetTexture(int id, std::shared_ptr<Texture> t) { textures_[id].texture = std::move(t); }
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const { return GetTexture(NameToId(name)); }
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second.texture;
}
void Material::SetTextureOffset(std::string_view name, const Vec2& offset) { Slot(name).offset = offset; }
void Material::SetTextureScale(std::string_view name, const Vec2& scale) { Slot(name).scale = scale; }
Vec2 Material::GetTextureOffset(std::string_view name) const {
    auto it = textures_.find(NameToId(name));
    return it == textures_.end() ? Vec2(0, 0) : it->second.offset;
}
Vec2 Material::GetTextureScale(std::string_view name) const {
    auto it = textures_.find(NameToId(name));
    return it == textures_.end() ? Vec2(1, 1) : it->second.scale;
}

bool Material::HasProperty(std::string_view name) const { return HasProperty(NameToId(name)); }
bool Material::HasProperty(int id) const {
    // The kinds are separate maps, so one id can hold a colour and a float at once; any of them
    // counts.
    return colors_.count(id) || floats_.count(id) || vectors_.count(id) || textures_.count(id);
}

// Replaces the maps whole rather than merging them, so properties set only on this material are
// lost. Textures are shared with the other material, not duplicated.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    colors_ = other.colors_;
    floats_ = other.floats_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
    names_ = other.names_;
    keywords_ = other.keywords_;
}

std::shared_ptr<Material> Material::LoadByName(const std::string& name) {
    // The lookup goes through the current RenderAssets, as does FieldKey, so names and keys belong
    // to that set of assets.
    return RenderAssets::Current().FindMaterial(name);
}

std::string Material::FieldKey(const std::shared_ptr<Material>& material) {
    return RenderAssets::Current().materials().KeyOf(material);
}

} // namespace engine
