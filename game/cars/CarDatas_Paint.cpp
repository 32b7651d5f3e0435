// Paint and materials of a car: the paint material made when the car is created,
// the stored paint colour put on the player's car after it starts, and the stored
// glass and truck-rim colours. Every colour goes on the car's own material
// instances, never on a stored asset.
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/DynamicCanvas.h"

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kBlack{0, 0, 0, 1};

} // namespace

void CarDatas::CreateFirstMat() {
    if (!StockMaterial) return;
    CarMat = PaintMaterialFrom(*StockMaterial);  // white until the paint is applied
}

std::shared_ptr<engine::Material> CarDatas::PaintMaterialFrom(const engine::Material& stock) {
    // A copy of the scene's shared paint material when there is one, else a new
    // material with the stock material's shader.
    auto m = V::MainCarMat ? std::make_shared<engine::Material>(*V::MainCarMat)
                           : std::make_shared<engine::Material>(stock.shader());
    // The stored reflection applies only where the shader is the stock one.
    if (m->shader() == stock.shader())
        m->SetColor("_ReflectColor", PlayerDatas::GetColor(CarPrefs::Key(CarPrefs::CarColorReflective, V::carId),
                                                           stock.GetColor("_ReflectColor")));
    m->SetColor("_Tint", kWhite);
    m->SetColor(kWhite);
    m->SetFloat("_Shininess", 1);
    m->SetMainTexture(stock.mainTexture());
    m->SetName(stock.name());
    return m;
}

void CarDatas::LoadDecals() {
    const engine::Color stock = StockMaterial ? StockMaterial->color() : FirstOriginalMat ? FirstOriginalMat->color() : kBlack;
    const std::string paintKey = CarPrefs::Key(CarPrefs::CarColor, CarId);
    // The paint goes through the sticker canvas when the car has stickers, and
    // always in the main menu. Without a canvas in the scene the plain colour is
    // used, so the car shows its paint either way.
    const bool baked = (StickerCount() > 0 || V::isMainMenu) &&
                       PaintThroughStickerCanvas(PlayerDatas::GetColor(paintKey, StockMaterial ? StockMaterial->color() : kWhite));
    if (!baked && CarMat) CarMat->SetColor(PlayerDatas::GetColor(paintKey, stock));
    // The tow truck's body takes its centre of mass and inertia from its colliders again.
    if (isTowTruck() && rigidbody) {
        rigidbody->ResetCenterOfMass();
        rigidbody->ResetInertiaTensor();
    }
}

int CarDatas::StickerCount() const { return PlayerDatas::CountAllSticker(CarId); }

// In the main menu the stickers stay on the canvas for the exterior screen to edit.
bool CarDatas::PaintThroughStickerCanvas(const engine::Color& paint) {
    return V::dynamicCanvas && V::dynamicCanvas->PaintCar(*this, paint, V::isMainMenu);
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
