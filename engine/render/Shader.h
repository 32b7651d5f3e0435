#pragma once
// A shader as the game sees it: found by name, with a maximum level of detail that
// the quality levels lower and raise. The shader table is data (render/assets.json).
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Shader {
public:
    explicit Shader(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Sub-shaders above this level are skipped; -1 means no limit.
    int maximumLOD() const { return maximumLOD_; }
    void SetMaximumLOD(int lod) { maximumLOD_ = lod; }

    // The shader of that name, or null (logged) when the table has none.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // A material property's id; the same name gives the same id in every run.
    static int PropertyToID(std::string_view name);

    // Fields name shaders by name.
    static std::shared_ptr<Shader> LoadByName(const std::string& name) { return Find(name); }

private:
    std::string name_;
    int maximumLOD_ = -1;
};

// The id of a name (material properties, animator parameters): 32-bit FNV-1a.
int NameToId(std::string_view name);

} // namespace engine
