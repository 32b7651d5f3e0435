#pragma once
// On every mounted body-kit part: its colour and its fades. A painted part
// (spoiler, air intakes) draws with its own material; a body-coloured part with
// the car's paint material, stickers included.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine
class CarDatas;
class BodyKits;

class bodyKitValues : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> render;
    std::shared_ptr<engine::Material> MainMaterial;
    int Type = 0;
    engine::Color defaultColor{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::SceneObject> car;
    engine::Ref<CarDatas> carDatas;
    engine::Ref<BodyKits> bodyKits;
    engine::Vec3 localPosition{0, 0, 0};
    engine::Vec3 localEuler{0, 0, 0};
    std::shared_ptr<engine::Material> fadeMat;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    void StartShowing();
    void ShowNow();
    void StartFade();
    engine::Color GetDefaultColor() const;
    bool painted() const { return Type == 0 || Type == 5 || Type == 6; }

private:
    float alpha_ = 0;
    void MakeFadeMat();
    void MakeOwnMaterial();
};
