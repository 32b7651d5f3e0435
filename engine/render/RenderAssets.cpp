/*
 * Fills an engine's asset libraries from built-in meshes and JSON manifests, and answers lookups
 * by name. The library accessors call EnsureLoaded first, so the Find functions, which go through
 * them, see the content manifest's assets even on the first call. LoadManifest works through its
 * sections in a fixed order, because a material looks up its shader and textures in the libraries
 * filled just before. A fault inside an entry is logged or passed over and loading goes on; an
 * unreadable file or one that is not a JSON object ends the load.
 */
#include "engine/render/RenderAssets.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PngFile.h"
#include "engine/render/PostProcessingProfile.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

using nlohmann::json;

namespace {

// Takes three or four numbers; with three, alpha becomes 1, so [1, 0.5, 0] reads as (1, 0.5, 0,
// 1). On failure out is left untouched.
bool ReadColor(const json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    // The elements are checked before out is written, since get<float>() throws on a value such as
    // a string.
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f};
    return true;
}

// Needs exactly four numbers, unlike ReadColor. It writes out only after the checks pass, so a
// caller may hand in a live field and keep its old value on failure.
bool ReadVec4(const json& j, Vec4& out) {
    if (!j.is_array() || j.size() != 4) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    return true;
}

// A value of the wrong type counts as missing, and so does a number written with a fraction:
// "width": 4.0 gives the fallback, "width": 4 gives 4.
int IntOr(const json& j, const char* key, int fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// Takes only JSON true or false; 1 or "true" gives the fallback.
bool BoolOr(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

} // namespace

RenderAssets& RenderAssets::Current() { return Engine::Current().system<RenderAssets>(); }

void RenderAssets::EnsureLoaded() {
    if (loaded_) return;
    // Set before the work starts because LoadManifest calls EnsureLoaded again, which would
    // otherwise recurse without end. It also means that a manifest that failed to load is not
    // tried again.
    loaded_ = true;
    meshes_.Add(Mesh::CreateBox());
    meshes_.Add(Mesh::CreateQuad());
    meshes_.Add(Mesh::CreateAtlasBox());
    // The content folder belongs to the engine, so without a current one just the built-in meshes
    // are added.
    if (!Engine::HasCurrent()) return;
    const auto file = Engine::Current().contentDir() / "render" / "assets.json";
    // The error_code overload reports trouble without throwing. A content folder with no manifest
    // is passed over without a log line.
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) LoadManifest(file);
}

AssetLibrary<Shader>& RenderAssets::shaders() {
    EnsureLoaded();
    return shaders_;
}
AssetLibrary<Material>& RenderAssets::materials() {
    EnsureLoaded();
    return materials_;
}
AssetLibrary<Texture>& RenderAssets::textures() {
    EnsureLoaded();
    return textures_;
}
AssetLibrary<Mesh>& RenderAssets::meshes() {
    EnsureLoaded();
    return meshes_;
}
AssetLibrary<PostProcessingProfile>& RenderAssets::profiles() {
    EnsureLoaded();
    return profiles_;
}

// Returns null after the warning, as the other Find functions do, so callers must check the
// result.
std::shared_ptr<Shader> RenderAssets::FindShader(const std::string& name) {
    auto s = shaders().FindNamed(name);
    if (!s) Log::Warning("shader \"", name, "\" not found");
    return s;
}

std::shared_ptr<Material> RenderAssets::FindMaterial(const std::string& key) {
    auto m = materials().Resolve(key);
    if (!m) Log::Warning("material \"", key, "\" not found");
    return m;
}

std::shared_ptr<Texture> RenderAssets::FindTexture(const std::string& key) {
    auto t = textures().Resolve(key);
    if (!t) Log::Warning("texture \"", key, "\" not found");
    return t;
}

std::shared_ptr<Mesh> RenderAssets::FindMesh(const std::string& key) {
    auto m = meshes().Resolve(key);
    // An atlas box of given proportions is made the first time a field names it.
    Vec3 proportions;
    // Reached only when the key resolves to nothing; a key that does not parse as an atlas name
    // falls through to the warning.
    if (!m && Mesh::ParseAtlasName(key, proportions)) {
        // The name is rebuilt from the parsed proportions and looked up again, so a key that
        // spells the same proportions differently can share a mesh already made.
        m = meshes().FindNamed(Mesh::AtlasName(proportions));
        if (!m) {
            m = Mesh::CreateAtlasBox(proportions);
            meshes().Add(m);
        }
    }
    if (!m) Log::Warning("mesh \"", key, "\" not found");
    return m;
}

std::shared_ptr<PostProcessingProfile> RenderAssets::FindProfile(const std::string& key) {
    auto p = profiles().Resolve(key);
    if (!p) Log::Warning("post-processing profile \"", key, "\" not found");
    return p;
}

// True means that the file was read as a JSON object, not that its entries were all good: faulty
// ones are logged and the result is still true.
bool RenderAssets::LoadManifest(const std::filesystem::path& file) {
    // A direct call first brings in the built-in meshes and the content manifest. When
    // EnsureLoaded itself is the caller, loaded_ is already set and this returns at once.
    EnsureLoaded();
    const std::string where = file.string();
    std::ifstream in(file);
    if (!in) {
        Log::Error("render assets: cannot read ", where);
        return false;
    }
    // The false turns off parse exceptions; a syntax error gives a discarded value instead, which
    // the next check catches.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("render assets: ", where, " is not a JSON object");
        return false;
    }
    // Runs a callback on the named entries of one section. A missing section is fine and stays
    // silent; a section that is not a list is logged and skipped, and an entry without a string
    // name is skipped without stopping the rest.
    auto entries = [&](const char* section, auto&& each) {
        auto it = doc.find(section);
        if (it == doc.end()) return;
        if (!it->is_array()) {
            Log::Error("render assets: ", where, ": \"", section, "\" is not a list");
            return;
        }
        for (auto& e : *it) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                Log::Error("render assets: ", where, ": an entry of \"", section, "\" has no name");
                continue;
            }
            each(e, e["name"].get<std::string>());
        }
    };

    // Shaders first: materials name them.
    entries("shaders", [&](const json& e, const std::string& name) {
        auto s = std::make_shared<Shader>(name);
        s->SetMaximumLOD(IntOr(e, "maximumLOD", -1));
        shaders_.Add(s);
    });
    entries("textures", [&](const json& e, const std::string& name) {
        // Returns void, so "return bad(...)" logs the fault and leaves the entry's callback in one
        // statement, before the texture is added.
        auto bad = [&](const std::string& what) {
            Log::Error("render assets: ", where, ": texture \"", name, "\": ", what);
        };
        std::shared_ptr<Texture2D> t;
        // With a file, the picture gives the size and pixels, and "width", "height" and "color"
        // are not read.
        if (auto it = e.find("file"); it != e.end()) {
            // A picture file, named relative to the manifest's folder.
            if (!it->is_string()) return bad("\"file\" is not a string");
            int w = 0, h = 0;
            std::vector<Color32> pixels;
            std::string error;
            if (!ReadPng(file.parent_path() / it->get<std::string>(), w, h, pixels, error))
                return bad("cannot read " + it->get<std::string>() + ": " + error + "; the texture is left out");
            t = std::make_shared<Texture2D>(w, h, name);
            t->SetPixels32(std::move(pixels));
        } else {
            t = std::make_shared<Texture2D>(IntOr(e, "width", 1), IntOr(e, "height", 1), name);
            Color c;
            // A bad colour is logged but the texture is still added, without the fill.
            if (e.contains("color")) {
                if (ReadColor(e["color"], c)) t->Fill(c);
                else bad("bad colour");
            }
        }
        // ReadVec4 writes straight into spriteBorder, which keeps its default when the value is
        // bad.
        if (e.contains("border") && !ReadVec4(e["border"], t->spriteBorder)) bad("bad border");
        // Must be above zero; 0, a negative number or a non-number is logged and the default
        // stays.
        if (auto it = e.find("pixelsPerUnit"); it != e.end()) {
            if (it->is_number() && it->get<float>() > 0) t->spritePixelsPerUnit = it->get<float>();
            else bad("bad pixelsPerUnit");
        }
        t->Apply();
        textures_.Add(t);
    });
    // These share the library with the plain textures, so a material can name either kind, and
    // they must be added before the materials are read.
    entries("renderTextures", [&](const json& e, const std::string& name) {
        textures_.Add(std::make_shared<RenderTexture>(IntOr(e, "width", 256), IntOr(e, "height", 256),
                                                      IntOr(e, "depth", 0), RenderTextureFormat::ARGB32, name));
    });
    entries("materials", [&](const json& e, const std::string& name) {
        std::shared_ptr<Shader> shader;
        if (e.contains("shader")) {
            // Searched in the library directly rather than with FindShader, so that the one
            // warning can name the manifest and the material. A material with no "shader" key gets
            // a null shader silently.
            if (e["shader"].is_string()) shader = shaders_.FindNamed(e["shader"].get<std::string>());
            if (!shader)
                Log::Warning("render assets: ", where, ": material \"", name, "\": shader ", e["shader"].dump(),
                             " not found; the material has none");
        }
        auto m = std::make_shared<Material>(shader, name);
        auto bad = [&](const std::string& what) {
            Log::Error("render assets: ", where, ": material \"", name, "\": bad ", what);
        };
        Color c;
        if (e.contains("color")) {
            if (ReadColor(e["color"], c)) m->SetColor(c);
            else bad("colour");
        }
        // Here and in the maps below, a value that is not an object is ignored silently, while a
        // bad item inside is logged by key and the other items still apply.
        if (auto it = e.find("colors"); it != e.end() && it->is_object())
            for (auto& [k, v] : it->items()) {
                if (ReadColor(v, c)) m->SetColor(k, c);
                else bad("colour " + k);
            }
        if (auto it = e.find("floats"); it != e.end() && it->is_object())
            for (auto& [k, v] : it->items()) {
                if (v.is_number()) m->SetFloat(k, v.get<float>());
                else bad("float " + k);
            }
        if (auto it = e.find("vectors"); it != e.end() && it->is_object())
            for (auto& [k, v] : it->items()) {
                Vec4 vec;
                if (ReadVec4(v, vec)) m->SetVector(k, vec);
                else bad("vector " + k);
            }
        if (auto it = e.find("textures"); it != e.end() && it->is_object())
            for (auto& [k, v] : it->items()) {
                // Finds textures from the sections above and from manifests loaded earlier. A
                // value that is not a string gives null and is logged like an unknown name.
                auto tex = v.is_string() ? textures_.FindNamed(v.get<std::string>()) : nullptr;
                if (tex) m->SetTexture(k, tex);
                else bad("texture " + k + " " + v.dump());
            }
        if (auto it = e.find("keywords"); it != e.end() && it->is_array())
            for (auto& k : *it)
                if (k.is_string()) m->EnableKeyword(k.get<std::string>());
        // Added even when some properties were bad; those keep whatever the new material started
        // with.
        materials_.Add(m);
    });
    entries("postProcessingProfiles", [&](const json& e, const std::string& name) {
        auto p = std::make_shared<PostProcessingProfile>(name);
        p->ambientOcclusion = BoolOr(e, "ambientOcclusion", false);
        p->motionBlur = BoolOr(e, "motionBlur", false);
        p->antialiasing = BoolOr(e, "antialiasing", false);
        profiles_.Add(p);
    });
    return true;
}

} // namespace engine
