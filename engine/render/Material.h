#pragma once
// A material: a shader and the values of its properties by name (colours, floats,
// vectors, textures with their offset and scale) and its enabled keywords.
// Materials are shared objects: `std::make_shared<Material>(*other)` copies one,
// a renderer's material() is its per-object instance.
//   "_Color" is the main colour (white in a new material), "_MainTex" the main texture.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/math/Vec.h"

namespace engine {

class Shader;
class Texture;

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader = nullptr, std::string name = "");
    // A copy with the same shader, properties, keywords and name.
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
    // The shader's name, "" without a shader.
    std::string shaderName() const;

    // Properties by name or by id (Shader::PropertyToID). A property never set reads as
    // transparent black, 0, a zero vector, no texture, offset (0, 0) and scale (1, 1).
    void SetColor(std::string_view name, const Color& c);
    void SetColor(int id, const Color& c);
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const;
    void SetFloat(std::string_view name, float v);
    void SetFloat(int id, float v);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInt(std::string_view name, int v) { SetFloat(name, float(v)); }
    int GetInt(std::string_view name) const { return int(GetFloat(name)); }
    void SetVector(std::string_view name, const Vec4& v);
    void SetVector(int id, const Vec4& v);
    Vec4 GetVector(std::string_view name) const;
    Vec4 GetVector(int id) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    void SetTexture(int id, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    void SetTextureOffset(std::string_view name, const Vec2& offset);
    void SetTextureScale(std::string_view name, const Vec2& scale);
    Vec2 GetTextureOffset(std::string_view name) const;
    Vec2 GetTextureScale(std::string_view name) const;
    // Whether the property was ever given a value on this material.
    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;

    // The main colour and texture.
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vec2& o) { SetTextureOffset("_MainTex", o); }
    Vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(const Vec2& s) { SetTextureScale("_MainTex", s); }

    // Copies every property and keyword of `other` (shader and name stay).
    void CopyPropertiesFromMaterial(const Material& other);

    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }
    const std::set<std::string>& keywords() const { return keywords_; }

    // Property names and values, for dumps and a drawing back end.
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    const std::map<int, Color>& colors() const { return colors_; }
    const std::map<int, float>& floats() const { return floats_; }
    const std::map<int, Vec4>& vectors() const { return vectors_; }
    const std::map<int, TextureSlot>& textures() const { return textures_; }
    // The name behind a property id ("" for ids only ever set by id).
    std::string PropertyName(int id) const;

    // Fields name materials by name (run-time objects by a live key, see AssetLibrary).
    static std::shared_ptr<Material> LoadByName(const std::string& name);
    static std::string FieldKey(const std::shared_ptr<Material>& material);

private:
    int Remember(std::string_view name);
    TextureSlot& Slot(std::string_view name);

    std::string name_;
    std::shared_ptr<Shader> shader_;
    std::map<int, Color> colors_;
    std::map<int, float> floats_;
    std::map<int, Vec4> vectors_;
    std::map<int, TextureSlot> textures_;
    std::map<int, std::string> names_;
    std::set<std::string> keywords_;
};

} // namespace engine
