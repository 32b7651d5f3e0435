// Rim fitting: every wheel's visible rim is replaced by rim model "w" + number,
// with a brake rotor, one shared reflective rim material coloured from the stored
// rim colours, mirrored wheel positions per axle and a cheaper far-away rim; then
// rims, rotors and physics wheels are sized from the car's wheel size and tyre
// width value.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/CarResources.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/Wheel.h"

namespace {

constexpr const char* kRimShader = "Legacy Shaders/Reflective/Diffuse";
constexpr const char* kLowRimShader = "Legacy Shaders/Transparent/VertexLit";
constexpr int kRimLayer = 16;
constexpr int kRandomRimLast = 48;  // a rim chosen for a car with none stored
const engine::Vec3 kRotorOffset{-0.04f, 0, 0};
const engine::Vec3 kRotorTurn{90, 180, 0};
const engine::Vec3 kLowRimTurn{0, 180, 0};
constexpr float kLodDetailed = 0.015f;
constexpr float kLodLow = 0.002f;
constexpr float kMaxRimWidth = 1.2f;
constexpr float kWheelRadius = 0.34f;
constexpr float kRimRadius = 0.25f;
constexpr float kTyreWidthBase = 0.305f;

engine::SceneObject* Spawn(const engine::SceneObject& templ) {
    return engine::Instantiate(templ, engine::Vec3{0, 0, 0}, engine::Quat{1, 0, 0, 0});
}

engine::MeshRenderer* RendererOfChild(engine::SceneObject& o, int index) {
    engine::Transform* child = o.transform().GetChild(index);
    return child ? child->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
}

// The wheel objects of the car in the order the sizes are set: rear left, rear
// right, front left, front right.
std::vector<Wheel*> SizingOrder(Axles& axles) {
    return {axles.rearAxle.leftWheel.get(), axles.rearAxle.rightWheel.get(), axles.frontAxle.leftWheel.get(),
            axles.frontAxle.rightWheel.get()};
}

// The path of `t` below `root` ("FL", "axle/FL"); empty when it is not below it.
std::string PathBelow(const engine::Transform& root, const engine::Transform& t) {
    std::string path;
    for (const engine::Transform* p = &t; p; p = p->parent()) {
        if (p == &root) return path;
        path = path.empty() ? p->gameObject().name() : p->gameObject().name() + "/" + path;
    }
    return {};
}

// The tyre width this wheel has in the car's model (its resource "car" + number);
// nullopt (logged) when the model or the wheel in it cannot be found.
std::optional<float> ModelWidth(const engine::SceneObject& car, const Wheel& wheel) {
    auto* carDatas = car.GetComponent<CarDatas>();
    const std::string path = PathBelow(car.transform(), wheel.transform());
    engine::SceneObject* model =
        carDatas ? engine::Engine::Current().resources().Load("car" + std::to_string(carDatas->CarId)) : nullptr;
    engine::SceneObject* modelWheel = model && !path.empty() ? model->Find(path) : nullptr;
    Wheel* w = modelWheel ? modelWheel->GetComponent<Wheel>() : nullptr;
    if (!w) {
        engine::Log::Warning("PlayerDatas: the model of \"", car.name(), "\" has no wheel \"", path,
                             "\"; its tyre width stays ", wheel.width);
        return std::nullopt;
    }
    return w->width;
}

} // namespace

void PlayerDatas::SetWheel(engine::SceneObject& carInput, int WheelId) {
    auto* carDatas = carInput.GetComponent<CarDatas>();
    auto* axles = carInput.GetComponent<Axles>();
    if (!carDatas || !axles) {
        engine::Log::Error("PlayerDatas: SetWheel: \"", carInput.name(), "\" lacks its per-car component or axles");
        return;
    }
    // Trucks keep the wheels of their model.
    if (carDatas->isTruck) return;
    // The stored rim of the player's current car; a random one is not stored.
    if (WheelId == -1)
        WheelId = CarPrefs::GetInt(CarPrefs::wheelToSet, V::carId,
                                   engine::Engine::Current().random().Range(0, kRandomRimLast));

    CarResources::Ensure();
    auto& store = engine::Engine::Current().resources();
    const std::string rimPath = "w" + std::to_string(WheelId);
    const std::string lowPath = "WheelLow/wheelLow " + std::to_string(WheelId);
    engine::SceneObject* rimTemplate = store.Load(rimPath);
    engine::SceneObject* rotorTemplate = store.Load("rotorr");
    const bool withLod = !V::iOSPlayer;
    if (!rimTemplate || !rotorTemplate || (withLod && !store.Exists(lowPath))) {
        engine::Log::Error("PlayerDatas: SetWheel: rim ", WheelId, " of \"", carInput.name(),
                           "\" has no model (\"", rimPath, "\", \"rotorr\", \"", lowPath, "\"); rims left as they are");
        return;
    }

    std::shared_ptr<engine::Material> shared, low;
    // Front axle, then rear axle, each wheel in the axle's order (left first).
    for (Axle* axle : {&axles->frontAxle, &axles->rearAxle}) {
        engine::Vec3 reference{0, 0, 0};
        for (const engine::Ref<Wheel>& ref : axle->wheels) {
            Wheel* wheel = ref.get();
            if (!wheel) continue;
            engine::Transform& wt = wheel->transform();
            // The axle's wheels mirror its first wheel's position.
            if (reference == engine::Vec3{0, 0, 0}) reference = wt.localPosition();
            else wt.SetLocalPosition({-reference.x, wt.localPosition().y, reference.z});
            // The old rim (and the old rotor, which the new one replaces).
            float s = 1;
            if (engine::Transform* old = wt.Find("w")) {
                s = old->localScale().x;
                engine::Destroy(&old->gameObject());
            }
            engine::SceneObject* oldRotor = wheel->caliperModel.get();
            // The new rim and its rotor.
            engine::SceneObject* rim = Spawn(*rimTemplate);
            rim->transform().SetParent(&wt, true);
            rim->transform().SetLocalRotation(engine::Quat{1, 0, 0, 0});  // unturned on its wheel
            engine::SceneObject* rotor = Spawn(*rotorTemplate);
            rotor->transform().SetParent(&rim->transform(), true);
            rotor->transform().SetLocalPosition(kRotorOffset);
            rotor->transform().SetRotation(wt.rotation());
            rotor->transform().SetParent(&wt, true);
            if (oldRotor) engine::Destroy(oldRotor);
            wheel->caliperModel = rotor;
            wheel->modelTransform = &rim->transform();
            wheel->caliperModelTransform = &rotor->transform();
            wheel->model = &rim->transform();
            // The rim at the wheel centre, in the old rim's size.
            rim->transform().SetLocalPosition({0, 0, 0});
            rim->transform().SetLocalScale(carDatas->CarId == 14 ? engine::Vec3{1, 1, 1} : engine::Vec3{s, s, s});
            rim->SetName("w");
            // One shared material for every rim of the car, and its low-detail copy.
            engine::MeshRenderer* surface = RendererOfChild(*rim, 1);
            if (!surface || !surface->sharedMaterial()) {
                engine::Log::Error("PlayerDatas: SetWheel: rim ", WheelId, " has no surface renderer (child 1)");
                continue;
            }
            if (!shared) {
                shared = createWheelMat(*surface->sharedMaterial(), V::carId);
                low = std::make_shared<engine::Material>(engine::Shader::Find(kLowRimShader), shared->name());
                low->SetColor(shared->color());
                const engine::Color reflect = shared->GetColor("_ReflectColor");
                low->SetColor("_Emission", {reflect.r / 4, reflect.g / 4, reflect.b / 4, reflect.a / 4});
            }
            // The shared material, the wheel layer and shadows.
            surface->SetSharedMaterial(shared);
            surface->gameObject().SetLayer(kRimLayer);
            surface->shadowCastingMode = engine::ShadowCastingMode::On;
            surface->receiveShadows = true;
            // The left wheel's rim is turned round; the right wheel's rotor.
            const bool left = axle->leftWheel.get() == wheel;
            if (left) Rotate180(*rim);
            SetLodWheel(*rim, *surface, !left, WheelId, low);
            if (axle->rightWheel.get() == wheel) Rotate180Rotor(*rotor);
        }
    }
    // The car remembers its rim and materials.
    carDatas->WheelId = WheelId;
    carDatas->WheelMat = shared;
    carDatas->WheelMatLod = low;
    // Sizes from the stored width.
    SetWheelScale(carInput, -1, -1);
}

std::shared_ptr<engine::Material> PlayerDatas::createWheelMat(const engine::Material& mat, int carID) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find(kRimShader), mat.name());
    m->SetColor(GetColor(CarPrefs::RimColorKey(carID), mat.color()));
    m->SetColor("_ReflectColor", GetColor(CarPrefs::Key(CarPrefs::WheelColorReflective, carID), {0.5f, 0.5f, 0.5f, 1}));
    m->SetTexture("_Cube", V::skyCubemap);
    m->SetFloat("_Shininess", 1);
    m->SetMainTexture(mat.mainTexture());
    return m;
}

namespace {
// The rotation of the wheel that a rim or rotor sits on (its parent): the turns below
// are relative to it, so a car fitted at any heading gets the same rims.
engine::Quat WheelFrame(const engine::SceneObject& part) {
    const engine::Transform* wheel = part.transform().parent();
    return wheel ? wheel->rotation() : engine::Quat{1, 0, 0, 0};
}
} // namespace

void PlayerDatas::Rotate180(engine::SceneObject& parent) {
    const engine::Quat frame = WheelFrame(parent);
    for (engine::Transform* child : parent.transform().children()) child->SetRotation(frame);
}

void PlayerDatas::Rotate180Rotor(engine::SceneObject& parent) {
    const engine::Quat turn = WheelFrame(parent) * engine::QuatFromEuler(kRotorTurn);
    for (engine::Transform* child : parent.transform().children()) child->SetRotation(turn);
}

void PlayerDatas::SetLodWheel(engine::SceneObject& newWheel, engine::MeshRenderer& WheelRimRenderer, bool rotate,
                              int wheelID, const std::shared_ptr<engine::Material>& lowWheelMat) {
    if (V::iOSPlayer) return;
    auto& store = engine::Engine::Current().resources();
    engine::SceneObject* lowTemplate = store.Load("WheelLow/wheelLow " + std::to_string(wheelID));
    if (!lowTemplate) return;
    auto* group = newWheel.AddComponent<engine::LODGroup>();
    std::vector<engine::LOD> lods(2);
    lods[0].screenRelativeTransitionHeight = kLodDetailed;
    lods[0].renderers.push_back(&WheelRimRenderer);
    if (engine::MeshRenderer* r = RendererOfChild(newWheel, 0)) lods[0].renderers.push_back(r);

    engine::SceneObject* lowRim = Spawn(*lowTemplate);
    auto* lowRenderer = lowRim->GetComponent<engine::MeshRenderer>();
    if (lowWheelMat && lowRenderer) {
        if (auto own = lowRenderer->sharedMaterial()) lowWheelMat->SetMainTexture(own->mainTexture());
        lowRenderer->SetSharedMaterial(lowWheelMat);
    }
    lowRim->transform().SetParent(&newWheel.transform(), true);
    lowRim->transform().SetLocalPosition({0, 0, 0});
    lowRim->transform().SetLocalRotation(engine::QuatFromEuler(kLowRimTurn));
    lowRim->transform().SetLocalScale({1, 1, 1});

    lods[1].screenRelativeTransitionHeight = kLodLow;
    if (lowRenderer) lods[1].renderers.push_back(lowRenderer);
    if (engine::MeshRenderer* r = RendererOfChild(*lowRim, 0)) lods[1].renderers.push_back(r);
    group->SetLODs(std::move(lods));
    group->RecalculateBounds();
    if (rotate) lowRim->transform().SetRotation(WheelFrame(newWheel));
}

void PlayerDatas::SetWheelScale(engine::SceneObject& carIntut, float WidthWheelFront, float WidthWheelRear) {
    auto* carDatas = carIntut.GetComponent<CarDatas>();
    auto* axles = carIntut.GetComponent<Axles>();
    if (!carDatas || !axles) return;
    if (carDatas->isTruck) return;
    // One width value for all four rims.
    const float value = WidthWheelFront == -1
                            ? CarPrefs::GetFloat(CarPrefs::GforwardGripFactor, V::carId,
                                                 axles->rearAxle.forwardGripFactor)
                            : WidthWheelRear;
    // Rim width at least the wheel size, radius from the wheel size.
    const float size = carDatas->sizeWheelScale;
    const float width = std::max(std::min(value, kMaxRimWidth), size);
    const float radius = std::max(size + 0.07f, 0.9f);
    // Rims and rotors scaled; the wheels themselves unscaled.
    for (Wheel* wheel : SizingOrder(*axles)) {
        if (!wheel) continue;
        wheel->transform().SetLocalScale({1, 1, 1});
        if (wheel->model) wheel->model->SetLocalScale({width, radius, radius});
        if (wheel->caliperModel) wheel->caliperModel->transform().SetLocalScale({1, radius, radius});
    }
    // The physics wheels follow.
    setWheelRadius(carIntut, radius);
}

void PlayerDatas::setWheelRadius(engine::SceneObject& car, float scale) {
    auto* axles = car.GetComponent<Axles>();
    if (!axles) return;
    for (const engine::Ref<Wheel>& ref : axles->allWheels) {
        if (Wheel* w = ref.get()) {
            w->radius = kWheelRadius * scale;
            w->rimRadius = kRimRadius * scale;
        }
    }
    // Tyre width from each axle's grip factor, over the width the car's model gives
    // the wheel (not its current width, which earlier calls changed). The axle holds
    // the catalogue's grip from the car's properties on, before its wheels take it at
    // start, so a car sized at its spawn and one resized later get the same tyres.
    for (Axle* axle : {&axles->frontAxle, &axles->rearAxle}) {
        const float g = axle->forwardGripFactor - 1;
        for (Wheel* w : {axle->leftWheel.get(), axle->rightWheel.get()}) {
            if (!w) continue;
            if (auto model = ModelWidth(car, *w)) w->width = g * *model + kTyreWidthBase;
        }
    }
}
