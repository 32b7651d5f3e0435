#pragma once
// The render assets of one engine: shaders, materials, textures, meshes and
// post-processing profiles by name. The stored ones come from the content file
// render/assets.json (read on first use) and from code (Add); built-in meshes
// "Cube" and "Quad" are always there.
//
//   {"shaders": [{"name": "Standard", "maximumLOD": -1}],
//    "textures": [{"name": "white", "width": 4, "height": 4, "color": [1, 1, 1, 1]},
//                 {"name": "Button", "file": "ui/Button.png", "border": [24, 24, 24, 24],
//                  "pixelsPerUnit": 2}],   (a PNG beside the manifest; border: see Texture)
//    "renderTextures": [{"name": "DM/R Texture", "width": 256, "height": 256, "depth": 16}],
//    "materials": [{"name": "Car/Paint", "shader": "Standard", "color": [1, 1, 1, 1],
//                   "colors": {"_ReflectColor": [1, 1, 1, 1]}, "floats": {"_Shininess": 1},
//                   "vectors": {}, "textures": {"_MainTex": "white"}, "keywords": []}],
//    "postProcessingProfiles": [{"name": "Default", "ambientOcclusion": false}]}
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/AssetLibrary.h"

namespace engine {

class Shader;
class Material;
class Texture;
class Mesh;
class PostProcessingProfile;

class RenderAssets : public EngineSystem {
public:
    static RenderAssets& Current();

    AssetLibrary<Shader>& shaders();
    AssetLibrary<Material>& materials();
    AssetLibrary<Texture>& textures();
    AssetLibrary<Mesh>& meshes();
    AssetLibrary<PostProcessingProfile>& profiles();

    // Lookups that log a missing name ("what" names the kind in the line).
    std::shared_ptr<Shader> FindShader(const std::string& name);
    std::shared_ptr<Material> FindMaterial(const std::string& key);
    std::shared_ptr<Texture> FindTexture(const std::string& key);
    std::shared_ptr<Mesh> FindMesh(const std::string& key);
    std::shared_ptr<PostProcessingProfile> FindProfile(const std::string& key);

    // Reads a manifest (the content file is read on first use; tests may add others).
    // Returns false with a log line when the file is missing or malformed.
    bool LoadManifest(const std::filesystem::path& file);

private:
    void EnsureLoaded();
    bool loaded_ = false;
    AssetLibrary<Shader> shaders_;
    AssetLibrary<Material> materials_;
    AssetLibrary<Texture> textures_;
    AssetLibrary<Mesh> meshes_;
    AssetLibrary<PostProcessingProfile> profiles_;
};

} // namespace engine
