/*
 * Places the map markers of the online cars, the custom point and the treasure, on a timer that
 * calls DrawIcons. Car icons go through CalcCarIconPos and the others through CalIconPos; both use
 * Pinned to hold distant markers on a circle round the player while the small map is in use.
 * Marker sizes are left to MapCamera, which is asked for a rescale after an icon is recoloured.
 */
#include "game/core/MapControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/MapCamera.h"
#include "game/core/V.h"
#include "game/online/MultiPlayerPosControl.h"

// After the scene controller, which destroys the map icons left over from the previous scene.
ENGINE_REGISTER_COMPONENT_ORDER(MapControl, 10);

void MapControl::Fields(engine::FieldVisitor& f) {
    f("mapTexture", mapTexture);
    f("ClampLenthMax", ClampLenthMax);
    f("CustomPointIcon", CustomPointIcon);
    f("customPointPos", customPointPos);
    f("showCustomPoint", showCustomPoint);
    f("treasure", treasure);
    f("texturesForMap", texturesForMap);
}

void MapControl::Awake() {
    if (mapTexture) mapTexture->SetRequestedMipmapLevel(1);
    V::mapControl = this;
    // Starts hidden, but joins the shared list now so that the map camera scales it with the other
    // icons.
    if (CustomPointIcon) {
        CustomPointIcon->gameObject().SetActive(false);
        V::allIconOnMap.push_back(CustomPointIcon);
    }
}

void MapControl::Start() {
    InvokeRepeating("DrawIcons", 0.5f, 0.05f, [this] { DrawIcons(); });
    if (V::isMultiFree || !V::car) return;
    auto* datas = V::car->GetComponent<CarDatas>();
    if (datas && datas->MapCarIcon && datas->CarMat) CopyAndSetColor(*datas->MapCarIcon, datas->CarMat->color());
}

// Gives the icon's first child a material of its own, so that other icons sharing the old one keep
// their colour. Only the shader, name and main texture are carried over.
void MapControl::CopyAndSetColor(engine::SceneObject& icon, const engine::Color& c) {
    if (!V::mapControl) return;
    if (icon.transform().childCount() > 0) {
        auto* r = icon.transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
        if (r && r->sharedMaterial()) {
            const auto& from = r->sharedMaterial();
            auto m = std::make_shared<engine::Material>(from->shader(), from->name());
            m->SetMainTexture(from->mainTexture());
            m->SetColor(c);
            r->SetMaterial(m);
        }
    }
    if (V::mapCamera && V::mapCamera->cam) V::mapCamera->zoomIcon(V::mapCamera->cam->orthographicSize);
}

// Callers must check V::driverPerson first. With the person at the origin and a limit of 100, a
// point at (300, 0, 400) is 500 away and is pinned to (60, 0, 80). On the big map nothing is
// pinned.
engine::Vec3 MapControl::Pinned(const engine::Vec3& p, bool& pinned) const {
    const engine::Vec3 person = V::driverPerson->transform().position();
    const bool bigMap = V::mapCamera && V::mapCamera->ShowingBigMap;
    pinned = !bigMap && glm::length(p - person) > ClampLenthMax;
    return pinned ? person + ClampLenthMax * glm::normalize(p - person) : p;
}

void MapControl::CalcCarIconPos(engine::Transform& tr, engine::Transform& car) {
    if (!V::driverPerson) return;
    engine::Vec3 p = car.position();
    float a = car.eulerAngles().y;
    // A car hidden by the online culling stands where it was last heard of.
    if (!car.gameObject().activeInHierarchy()) {
        if (auto* net = car.gameObject().GetComponent<MultiPlayerPosControl>()) {
            p = net->correctPlayerPos;
            a = engine::EulerFromQuat(net->correctPlayerRot).y;
        }
    }
    bool pinned = false;
    const engine::Vec3 at = Pinned(p, pinned);
    // A pinned icon keeps the rotation it last had.
    if (pinned) {
        tr.SetPosition(at);
        return;
    }
    tr.SetPosition(car.position());
    // Laid flat for the camera above; a car heading of 90 gives an icon yaw of 0.
    tr.SetEulerAngles({90, a - 90, 0});
}

void MapControl::CalIconPos(engine::Transform& icon, const engine::Vec3& pos) {
    if (!V::driverPerson) return;
    bool pinned = false;
    engine::Vec3 at = Pinned(pos, pinned);
    // Set after pinning, so the distance is still measured with the real height.
    at.y = -10;
    icon.SetPosition(at);
}

void MapControl::DrawCars() {
    for (const auto& car : V::carsOnlineNow) {
        if (!car) continue;
        auto* datas = car->GetComponent<CarDatas>();
        if (!datas || !datas->MapCarIcon) continue;
        // During an online race only the opponent is followed on the map.
        if (V::isRaceMultiStarted && car != V::RacingCar2) continue;
        CalcCarIconPos(datas->MapCarIcon->transform(), car->transform());
    }
}

void MapControl::DrawIcons() {
    DrawCars();
    if (showCustomPoint && CustomPointIcon) CalIconPos(*CustomPointIcon, customPointPos);
    if (treasure && V::driverPerson) {
        engine::Transform* parent = treasure->parent();
        // The parent marks the real place. Reading the icon's own position would feed a pinned
        // position back in on the next call; that is used only when there is no parent.
        CalIconPos(*treasure, parent ? parent->position() : treasure->position());
    }
}
