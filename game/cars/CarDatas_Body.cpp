// Body and interior loading of a car: the body model "body/b" + number loaded at
// once or in the background under the car and wired up by the names of its parts
// (CarBodyParts.h), the detailed interior "body/i" + number, the choice between
// detailed and simple interior, and dropping the model with the delayed release of
// the assets nothing uses any more.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceRequest.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarBodyParts.h"
#include "game/cars/CarDatas.h"
#include "game/driving/SoundController.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/CarResources.h"
#include "game/cars/InteriorParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarDamage.h"
#include "game/driving/LightController.h"
#include "game/tuning/BodyKits.h"

namespace {

constexpr const char* kLampShader = "Car/LightsEmmissive";
constexpr int kPaintedLayer = 27;
constexpr int kOtherPartsLayer = 25;
constexpr int kBigTruck = 70;
constexpr int kTurnedInteriorCar = 14;
const engine::Vec3 kTurnedInterior{90, 180, 0};
constexpr float kCheckInterval = 0.001f;
constexpr float kDamageDelay = 0.1f;
constexpr float kBodyKitsDelay = 0.1f;
constexpr float kReleaseDelay = 30.f;
constexpr float kReleaseDelayLowMemory = 2.f;

engine::Renderer* RendererOf(engine::SceneObject& o) { return o.GetComponent<engine::MeshRenderer>(); }

// Gives a part's own material the emissive lamp shader (red for the rear lamps).
std::shared_ptr<engine::Material> MakeLamp(engine::SceneObject& part, bool red) {
    engine::Renderer* r = RendererOf(part);
    std::shared_ptr<engine::Material> m = r ? r->material() : nullptr;
    if (!m) return nullptr;
    m->SetShader(engine::Shader::Find(kLampShader));
    if (red) m->SetColor({1, 0, 0, 1});
    return m;
}

std::string BodyPath(int carId) { return "body/b" + std::to_string(carId); }

} // namespace

void CarDatas::LoadBodyFromResource(bool Immediately, bool LoadInterior) {
    if (rr && !rr->isDone()) {
        engine::Log::Error("CarDatas: a body load of \"", gameObject().name(),
                           "\" is already under way; this one is refused");
        return;
    }
    CarResources::Ensure();
    // In the background, polled until the model is there.
    if (!Immediately) {
        rr = engine::LoadResourceAsync(BodyPath(CarId));
        CancelInvoke("CheckBodyLoad");
        InvokeRepeating("CheckBodyLoad", 0.f, kCheckInterval, [this] { CheckBodyLoad(); });
        return;
    }
    // At once.
    engine::SceneObject* model = engine::Engine::Current().resources().Load(BodyPath(CarId));
    if (!model) {
        engine::Log::Error("CarDatas: \"", gameObject().name(), "\" has no body model \"", BodyPath(CarId), "\"");
        return;
    }
    if (!BodyModelUsable(*model)) return;
    MainModel = engine::Instantiate(*model, MainModelPosition, engine::QuatFromEuler(MainModelRotation));
    // A built-in interior loads with the body when asked.
    if (HasBuiltInInterior && LoadInterior) LoadBuiltInInterior();
    // Body damage comes on a little later; the model is wired up now.
    Invoke("EnableCarDamage", kDamageDelay, [this] { EnableCarDamage(); });
    OnMainBodyLoaded();
}

bool CarDatas::BodyModelUsable(const engine::SceneObject& model) const {
    const auto missing = MissingBodyParts(model, StockPartName(), CarId);
    if (missing.empty()) return true;
    std::string names;
    for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
    engine::Log::Error("CarDatas: the body model \"", BodyPath(CarId), "\" of \"", gameObject().name(), "\" lacks ",
                       names, "; the body is not loaded");
    return false;
}

std::string CarDatas::StockPartName() const { return TrimName(StockMaterial ? StockMaterial->name() : ""); }

void CarDatas::LoadBuiltInInterior() {
    auto& store = engine::Engine::Current().resources();
    const std::string path = "body/i" + std::to_string(CarId);
    if (!store.Exists(path)) return;  // a missing interior is skipped
    engine::SceneObject* model = store.Load(path);
    if (!model) return;
    engine::SceneObject* interior = engine::Instantiate(*model, MainModelPosition, engine::Quat{1, 0, 0, 0});
    Interior = interior;
    interior->transform().SetParent(&MainModel->transform(), true);
    interior->transform().SetLocalPosition({0, 0, 0});
    interior->transform().SetLocalEulerAngles({0, 0, 0});
    if (engine::Transform* mirror = interior->transform().Find("Mmirror")) {
        mMirror = &mirror->gameObject();
        MakeLamp(mirror->gameObject(), false);
        auto* parent = interior->GetComponent<InteriorParent>();
        if (parent && parent->display) {
            ReverseCamDisplay = parent->display;
            engine::Renderer* r = RendererOf(*parent->display);
            displayMat = r ? r->sharedMaterial() : nullptr;
            parent->display->SetActive(true);
        }
    }
    if (CarId == kTurnedInteriorCar) interior->transform().SetLocalEulerAngles(kTurnedInterior);
}

void CarDatas::CheckBodyLoad() {
    if (!rr) {
        CancelInvoke("CheckBodyLoad");
        return;
    }
    if (!rr->isDone()) return;
    CancelInvoke("CheckBodyLoad");
    const std::shared_ptr<engine::ResourceRequest> request = std::move(rr);
    rr = nullptr;
    engine::SceneObject* model = request->asset();
    if (!model) {
        engine::Log::Error("CarDatas: \"", gameObject().name(), "\" has no body model \"", BodyPath(CarId), "\"");
        return;
    }
    if (!BodyModelUsable(*model)) return;
    MainModel = engine::Instantiate(*model);
    OnMainBodyLoaded();
    // The owner's appearance from the network spawn data.
    NotBuiltYet("ApllyDatas");
    if (bodyKits) {
        bodyKits->SetEnabled(true);
        Invoke("LoadAllBodyTypes", kBodyKitsDelay, [this] { LoadAllBodyTypes(); });
    }
}

void CarDatas::OnMainBodyLoaded() {
    engine::SceneObject& model = *MainModel;
    // The model sits under the car at its own place and turn.
    model.transform().SetParent(&transform(), true);
    model.transform().SetLocalPosition(MainModelPosition);
    model.transform().SetLocalEulerAngles(MainModelRotation);
    // Each direct child by the naming contract, then its layer.
    const std::string stockName = StockPartName();
    const bool separateOtherParts = CarId != kBigTruck && !V::isMainMenu;
    BodyLampMaterials lamps;
    bool hasRearLight = false, hasBrake = false;
    engine::SceneObject* glass = nullptr;
    engine::SceneObject* diods = nullptr;
    for (engine::Transform* child : model.transform().children()) {
        engine::SceneObject& part = child->gameObject();
        const BodyPart role = BodyPartOf(part.name(), stockName, CarId);
        std::shared_ptr<engine::Material> mat = GetsLampShader(role) ? MakeLamp(part, IsRedLamp(role)) : nullptr;
        switch (role) {
        case BodyPart::SimpleInterior: initialInterier = &part; break;
        case BodyPart::Body: body = &part; break;
        case BodyPart::Glass: glass = &part; break;
        case BodyPart::Diods: diods = &part; break;
        case BodyPart::BrakeLamp: lamps.BrakeMat2 = mat, hasBrake = true; break;
        case BodyPart::RearLamp: lamps.rearLightsMats.push_back(mat), hasRearLight = true; break;
        case BodyPart::ReverseLamp: lamps.reverseMat = mat; break;
        case BodyPart::TurnLeft: lamps.LeftIndicatorMat2 = mat; break;
        case BodyPart::TurnRight: lamps.RightIndicatorMat2 = mat; break;
        case BodyPart::TurnLeft2: lamps.LeftIndicatorMat3 = mat; break;
        case BodyPart::TurnRight2: lamps.RightIndicatorMat3 = mat; break;
        case BodyPart::Lights: lamps.lightsMat = mat; break;
        case BodyPart::Lights2: lamps.lightsMat2 = mat; break;
        case BodyPart::FrontLight: lamps.HeadlightsMats.push_back(mat); break;
        case BodyPart::MiddleMirror: mMirror = &part; break;
        case BodyPart::LeftMirror: lMirror = &part; break;
        case BodyPart::RightMirror: rMirror = &part; break;
        case BodyPart::Other: break;
        }
        // The painted body and the glass on 27, the other parts on 25 (on 27 too in
        // the main menu and on the big truck); four lamps keep their model's layer.
        if (KeepsModelLayer(role)) continue;
        const bool painted = role == BodyPart::Body || role == BodyPart::Glass;
        part.SetLayer(separateOtherParts && !painted ? kOtherPartsLayer : kPaintedLayer);
    }
    // A model with a rear lamp and no brake lamp brakes with its rear lamp.
    if (hasRearLight && !hasBrake) lamps.BrakeIsLight = true;
    HandLampsToLightController(lamps);
    // The player's car: mirrors and its own extras.
    if (isPlayerCar()) {
        if (V::showCarMirror) EnableMirror();
        else DisableMirrors();
    }
    // The player's car shows its detailed built-in interior.
    if (HasBuiltInInterior && isPlayerCar()) ShowHighInterior();
    // The LED strip gets a lamp material of its own, in its stored colour.
    if (diods) {
        if (engine::Renderer* r = RendererOf(*diods)) {
            const auto previous = r->sharedMaterial();
            auto m = std::make_shared<engine::Material>(engine::Shader::Find(kLampShader),
                                                        previous ? previous->name() : "Diods");
            if (previous) m->SetMainTexture(previous->mainTexture());
            m->SetColor(PlayerDatas::GetColor(CarPrefs::Key(CarPrefs::Diod_C_, CarId), {1, 1, 1, 1}));
            r->SetMaterial(m);
            diodMat = m;
        }
        diod = diods;
    }
    // Glass material, bottom shadow.
    if (glass) CreateWindowMat(*glass);
    createCarShadow();
    if (body && CarMat)
        if (engine::Renderer* r = RendererOf(*body)) r->SetMaterial(CarMat);
    // Body damage by the stored setting.
    SetCarDamageEnabled();
    // The big truck's model keeps its own size.
    if (CarId == kBigTruck) model.transform().SetLocalScale({1, 1, 1});
}

void CarDatas::HandLampsToLightController(const BodyLampMaterials& lamps) {
    auto* lights = GetComponent<LightController>();
    if (!lights) return;
    // The new body's emissive lamps; the next lamp operation or frame uses them.
    lights->BrakeMat2 = lamps.BrakeMat2;
    lights->reverseMat = lamps.reverseMat;
    lights->lightsMat = lamps.lightsMat;
    lights->lightsMat2 = lamps.lightsMat2;
    lights->rearLightsMats = lamps.rearLightsMats;
    lights->HeadlightsMats = lamps.HeadlightsMats;
    lights->LeftIndicatorMat2 = lamps.LeftIndicatorMat2;
    if (lamps.RightIndicatorMat2) lights->RightIndicatorMat2 = lamps.RightIndicatorMat2;
    lights->LeftIndicatorMat3 = lamps.LeftIndicatorMat3;
    lights->RightIndicatorMat3 = lamps.RightIndicatorMat3;
    if (lamps.BrakeIsLight) lights->littleBrake = *lamps.BrakeIsLight;
    // A model whose front lamp was found starts with its headlights off.
    if (!lamps.HeadlightsMats.empty()) lights->turnOffHeadLights();
}

void CarDatas::SetCarDamageEnabled() {
    if (auto* damage = GetComponent<CarDamage>()) damage->SetEnabled(true);
}

void CarDatas::CreateWindowMat(engine::SceneObject& go) {
    go.SetName("window");
    engine::Renderer* r = RendererOf(go);
    if (const auto current = r ? r->sharedMaterial() : nullptr) {
        auto m = std::make_shared<engine::Material>(current->shader(), current->name());
        m->CopyPropertiesFromMaterial(*current);
        m->SetMainTexture(nullptr);
        r->SetMaterial(m);
        WindowMat = m;
    }
    windowBody = &go;
}

void CarDatas::EnableCarDamage() { SetCarDamageEnabled(); }

void CarDatas::LoadAllBodyTypes() {
    if (!bodyKits) return;
    bodyKits->loadAllBodyTypes();
    // A kit that brought a new exhaust gets the backfire and burble flames at it.
    if (bodyKits->newExhaustFoundCount == 1)
        if (auto* sound = GetComponent<SoundController>()) sound->CreatExhaustShotParticles();
    if (V::FirstCarMultiPlayer.get() == &gameObject())
        if (auto* damage = GetComponent<CarDamage>()) damage->meshFilters.clear();
}

void CarDatas::ShowHighInterior() {
    if (initialInterier && Interior) {
        Interior->SetActive(true);
        initialInterier->SetActive(false);
    }
    if (!Interior && initialInterier) initialInterier->SetActive(true);
}

void CarDatas::ShowLowInterior() {
    if (Interior) Interior->SetActive(false);
    if (initialInterier) initialInterier->SetActive(true);
    // A car without a simple interior always shows its detailed one.
    if (Interior && !initialInterier) Interior->SetActive(true);
}

void CarDatas::UnloadBody() {
    if (!MainModel) return;
    engine::Destroy(MainModel.get());
    UnloadAssetAfter30s();
}

void CarDatas::UnloadAssetAfter30s() {
    if (V::WillUnloadAsset) return;
    if (V::LowRAM) {
        Invoke("UnloadAssetLater", kReleaseDelayLowMemory, [this] { UnloadAssetLater(); });
        return;
    }
    Invoke("UnloadAssetLater", kReleaseDelay, [this] { UnloadAssetLater(); });
    V::WillUnloadAsset = true;
}

void CarDatas::UnloadAssetLater() {
    V::WillUnloadAsset = false;
    engine::Log::Info("UnloadUnusedAssets");
    engine::Resources::UnloadUnusedAssets();
}

void CarDatas::OnDestroy() {
    if (IsInvoking("UnloadAssetLater")) UnloadAssetLater();
    // The skid marks lie in the world, not under the car: they go with it.
    if (skidMark) engine::Destroy(skidMark.get());
}
