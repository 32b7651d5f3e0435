// Paint and glass of a car: the paint material made at creation, the stored paint
// colour applied 0.1 s after the player's car starts, the stored glass colours and
// the big truck's stored rim colours.
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

namespace {
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kBlack{0, 0, 0, 1};
} // namespace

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

void CarDatas::CreateFirstMat() {
    if (!StockMaterial) return;
    auto m = V::MainCarMat ? std::make_shared<engine::Material>(*V::MainCarMat)
                           : std::make_shared<engine::Material>(StockMaterial->shader());
    if (m->shader() == StockMaterial->shader())
        m->SetColor("_ReflectColor", PlayerDatas::GetColor(CarPrefs::Key(CarPrefs::CarColorReflective, V::carId),
                                                           StockMaterial->GetColor("_ReflectColor")));
    m->SetColor("_Tint", kWhite);
    m->SetColor(kWhite);
    m->SetFloat("_Shininess", 1);
    m->SetMainTexture(StockMaterial->mainTexture());
    m->SetName(StockMaterial->name());
    CarMat = m;
}

void CarDatas::LoadDecals() {
    // The car's paint as a plain material colour. (Stickers, and the main menu's
    // paint, are baked through the sticker canvas when the scene has one.)
    if (Alive(V::dynamicCanvas)) NotBuiltYet("LoadDecals (sticker canvas)");
    if (CarMat) {
        const engine::Color fallback = StockMaterial      ? StockMaterial->color()
                                       : FirstOriginalMat ? FirstOriginalMat->color()
                                                          : kBlack;
        CarMat->SetColor(PlayerDatas::GetColor(CarPrefs::Key(CarPrefs::CarColor, CarId), fallback));
    }
    if (CarId == kTowTruckId)
        if (auto* body = GetComponent<engine::Rigidbody>()) {
            body->ResetCenterOfMass();
            body->ResetInertiaTensor();
        }
}

void CarDatas::SetWindowColor() {
    if (!WindowMat) return;
    WindowMat->SetColor(PlayerDatas::GetColor(CarPrefs::Key(CarPrefs::CarColorWindow, CarId), WindowMat->color()));
    WindowMat->SetColor("_SpecColor", PlayerDatas::GetColor(CarPrefs::Key(CarPrefs::WindowSpecColor, CarId),
                                                            WindowMat->GetColor("_SpecColor")));
}

void CarDatas::ApplyTruckWheels() {
    if (!WheelMat) return;
    WheelMat->SetColor(PlayerDatas::GetColor(CarPrefs::RimColorKey(V::carId), WheelMat->color()));
    WheelMat->SetColor("_ReflectColor", PlayerDatas::GetColor(CarPrefs::Key(CarPrefs::WheelColorReflective, V::carId),
                                                              WheelMat->GetColor("_ReflectColor")));
    WheelMat->SetFloat("_Shininess", 1);
}
