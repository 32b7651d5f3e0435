/*
 * Finds shaders through RenderAssets and hashes names to ids.
 */
#include "engine/render/Shader.h"

#include "engine/render/RenderAssets.h"

namespace engine {

std::shared_ptr<Shader> Shader::Find(const std::string& name) { return RenderAssets::Current().FindShader(name); }

int Shader::PropertyToID(std::string_view name) { return NameToId(name); }

int NameToId(std::string_view name) {
    uint32_t h = 2166136261u;
    // Read as unsigned so that bytes above 127 hash alike whether char is signed or not.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return int(h);
}

} // namespace engine
