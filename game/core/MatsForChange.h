#pragma once
// The materials whose shaders the quality levels swap, one record per material.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldVisitor.h"

struct MaterialsArray {
    std::shared_ptr<engine::Material> mat;
    std::string veryLow = "Legacy Shaders/Diffuse";
    std::string shaderLow = "Legacy Shaders/Diffuse";
    std::string shaderHigh = "Legacy Shaders/Bumped Specular";
    void Fields(engine::FieldVisitor& f) {
        f("mat", mat);
        f("veryLow", veryLow);
        f("shaderLow", shaderLow);
        f("shaderHigh", shaderHigh);
    }
};

class MatsForChange : public engine::Behaviour {
public:
    std::vector<MaterialsArray> qualityChangeMat;
    void Fields(engine::FieldVisitor& f) override { f("qualityChangeMat", qualityChangeMat); }
    // Registers in V when created.
    void Awake() override;
};
