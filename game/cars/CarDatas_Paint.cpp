// Paint and materials of a car: the paint material, stored colours and stickers.
// They come with the paint code; until then these operations only say that they
// were asked for.
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/cars/CarDatas.h"

void CarDatas::MakeOwnTruckWheelMat() {
    if (!WheelMat) return;
    const std::shared_ptr<engine::Material> model = WheelMat;
    auto own = std::make_shared<engine::Material>(*model);
    for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>(true)) {
        std::vector<std::shared_ptr<engine::Material>> mats = r->sharedMaterials();
        bool changed = false;
        for (auto& m : mats)
            if (m == model) {
                m = own;
                changed = true;
            }
        if (changed) r->SetMaterials(std::move(mats));
    }
    WheelMat = own;
}

void CarDatas::CreateFirstMat() { NotBuiltYet("CreateFirstMat"); }
void CarDatas::LoadDecals() { NotBuiltYet("LoadDecals"); }
void CarDatas::SetWindowColor() { NotBuiltYet("SetWindowColor"); }
void CarDatas::ApplyTruckWheels() { NotBuiltYet("ApplyTruckWheels"); }
