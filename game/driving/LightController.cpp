/*
 * Drives a car's headlights, indicators, brake and reverse lamps by switching lamp objects and
 * renderers and by writing colours and an intensity value into materials. Start sorts the lamps by
 * object name, gathers their materials and puts the lamps in the off state; until it has finished,
 * Update does nothing. The switching methods set lightState, iState and BrakePressed and make the
 * immediate changes, while Update reads these three each frame to blink the indicators and ease
 * the brake lamps. In the intensity tables entry 0 serves as off, 1 as lit and 2 as the stronger
 * level.
 */
#include "game/driving/LightController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "game/cars/CarDatas.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/SoundController.h"
#include "game/driving/TweenAlpha2.h"

ENGINE_REGISTER_COMPONENT(LightController);

namespace {

constexpr size_t kMaxIndicators = 6, kMaxGlows = 2, kMaxBrakes = 2;
// Near beams are pitched by 20 degrees and far beams are level; the yaws lie 5 degrees either side
// of 180, mirrored between left and right.
const engine::Vec3 kLeftNear{-20, 185, 0}, kRightNear{-20, 175, 0};
const engine::Vec3 kLeftFar{0, 185, 0}, kRightFar{0, 175, 0};
constexpr float kSpotLightMinFps = 29.f;
const engine::Color kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

engine::Renderer* RendererOf(engine::SceneObject& o) { return o.GetComponent<engine::Renderer>(); }

bool Alive(const LightController::Obj& o) { return o.get() != nullptr; }

// Moves each channel of a colour towards a target by a fraction (clamped to 1).
engine::Color Towards(const engine::Color& from, const engine::Color& to, float fraction) {
    return engine::mathf::Lerp(from, to, fraction);
}

} // namespace

void LightController::Fields(engine::FieldVisitor& f) {
    f("LeftIndicators", LeftIndicators);
    f("RightIndicators", RightIndicators);
    f("HFtweens", HFtweens);
    f("HRtweens", HRtweens);
    f("Brakes", Brakes);
    f("Rear", Rear);
    f("HeadLightsParent", HeadLightsParent);
    f("HLLeft", HLLeft);
    f("HLRight", HLRight);
    f("HLLeftLight", HLLeftLight);
    f("HLRightLight", HLRightLight);
    f("LeftIndicatorMat", LeftIndicatorMat);
    f("RightIndicatorMat", RightIndicatorMat);
    f("LeftIndicatorMat2", LeftIndicatorMat2);
    f("RightIndicatorMat2", RightIndicatorMat2);
    f("LeftIndicatorMat3", LeftIndicatorMat3);
    f("RightIndicatorMat3", RightIndicatorMat3);
    f("BrakeMat1", BrakeMat1);
    f("BrakeMat2", BrakeMat2);
    f("reverseMat", reverseMat);
    f("lightsMat", lightsMat);
    f("lightsMat2", lightsMat2);
    f("rearLightsMats", rearLightsMats);
    f("HeadlightsMats", HeadlightsMats);
    f("lightsIntensity", lightsIntensity);
    f("lightsIntensity2", lightsIntensity2);
    f("frontLightIntensity", frontLightIntensity);
    f("rearBreakIntensity", rearBreakIntensity);
    f("rearLightIntensity", rearLightIntensity);
    f("reverseIntensity", reverseIntensity);
    f("turnIntensity", turnIntensity);
    f("turnIntensity2", turnIntensity2);
    f("iState", iState);
    f("HState", HState);
    f("lightState", lightState);
    f("littleBrake", littleBrake);
}

void LightController::Awake() { carDatas = GetComponent<CarDatas>(); }

void LightController::SetGlowTint(const Mat& m, const engine::Color& c) {
    if (m) m->SetColor("_TintColor", c);
}

// An entry past the end of the table leaves the material as it is, and a null material is skipped,
// which lets callers pass materials the car lacks.
void LightController::SetIntensity(const Mat& m, const std::vector<float>& table, size_t entry) {
    if (m && entry < table.size()) m->SetFloat("_Intensity", table[entry]);
}

void LightController::Start() {
    // An empty table becomes 0, 1, 2, so entries 0 to 2 exist for Update, which indexes some
    // tables directly; a table that already has values is kept.
    for (auto* table : {&lightsIntensity, &lightsIntensity2, &frontLightIntensity, &rearBreakIntensity,
                        &rearLightIntensity, &reverseIntensity, &turnIntensity, &turnIntensity2})
        if (table->empty()) *table = {0, 1, 2};
    // These alphas are the ends of the glow: indicators swing between 0.1 and 0, and a brake lamp
    // eases towards one or the other.
    indicatorColorYellow.a = 0.1f;
    brakeColorRed.a = 0.1f;
    indicatorTransparent.a = 0;
    brakeColorTransParentRed.a = 0;
    soundController = GetComponent<SoundController>();
    // The walk below appends to these lists, so anything already in them, such as lamps filled in
    // through Fields, would be counted twice and use up the caps.
    LeftIndicators.clear();
    RightIndicators.clear();
    HFtweens.clear();
    HRtweens.clear();
    Brakes.clear();
    Rear.clear();
    indicatorColor = kWhite;
    lights = transform().childCount() > 0 ? &transform().GetChild(0)->gameObject() : nullptr;
    FindInChildIndicators();
    if (!HeadLightsParent) CreateHeadLights();
    turnOffHeadLights();
    TurnOffAllIndicators();
    BrakePressed = false;
    RearPressed = false;
    TurnOffReverseLights();
    started_ = true;
}

void LightController::RemoveTweenTargetButton(engine::SceneObject& lamp) {
    if (auto* button = lamp.GetComponent<ui::Button>()) button->RemoveTweenTarget();
    if (auto* fade = lamp.GetComponent<TweenAlpha2>()) engine::Engine::Current().DestroyImmediate(fade);
}

void LightController::FindInChildIndicators() {
    if (!lights) return;
    // The walk adds reverse-lamp copies under the group: take the children first.
    const std::vector<engine::Transform*> children = lights->transform().children();
    for (engine::Transform* child : children) {
        engine::SceneObject& lamp = child->gameObject();
        const std::string& name = lamp.name();
        engine::Renderer* r = RendererOf(lamp);
        if (name == "LI" || name == "RI") {
            const bool left = name == "LI";
            auto& list = left ? LeftIndicators : RightIndicators;
            if (list.size() < kMaxIndicators) list.push_back(&lamp);
            // A fade component marks a glow lamp. The first one on each side supplies the
            // material, unless Fields already did, and the others share it, so a single tint write
            // recolours the whole side.
            if (lamp.GetComponent<TweenAlpha2>()) {
                Mat& glow = left ? LeftIndicatorMat : RightIndicatorMat;
                if (r) {
                    if (!glow) glow = r->material();
                    else r->SetSharedMaterial(glow);
                }
            } else if (!left && r) {
                // The first right lamp without a fade supplies this material and has its shader
                // swapped once; later ones just share the result.
                if (!RightIndicatorMat2) {
                    RightIndicatorMat2 = r->material();
                    if (RightIndicatorMat2) RightIndicatorMat2->SetShader(engine::Shader::Find(kEmissiveShader));
                } else {
                    r->SetSharedMaterial(RightIndicatorMat2);
                }
            }
            // Has to come after the TweenAlpha2 test above, since this call destroys the component
            // that test looks for.
            RemoveTweenTargetButton(lamp);
        } else if (name == "HF") {
            if (HFtweens.size() < kMaxGlows) HFtweens.push_back(&lamp);
        } else if (name == "HR") {
            if (HRtweens.size() < kMaxGlows) HRtweens.push_back(&lamp);
        } else if (name == "HeadLights") {
            HeadLightsParent = &lamp;
            lamp.SetActive(true);
            engine::Transform& holder = lamp.transform();
            // Child 0 is the left lamp and child 1 the right, and the first child of each is its
            // light, so the order of the children in the model matters.
            if (holder.childCount() > 0) HLLeft = &holder.GetChild(0)->gameObject();
            if (holder.childCount() > 1) HLRight = &holder.GetChild(1)->gameObject();
            if (HLLeft && HLLeft->transform().childCount() > 0)
                HLLeftLight = &HLLeft->transform().GetChild(0)->gameObject();
            if (HLRight && HLRight->transform().childCount() > 0)
                HLRightLight = &HLRight->transform().GetChild(0)->gameObject();
        } else if (name == "Brake" && r && r->sharedMaterial() && r->sharedMaterial()->shaderName() == kGlowShader &&
                   Brakes.size() < kMaxBrakes) {
            Brakes.push_back(&lamp);
            if (!BrakeMat1) BrakeMat1 = r->material();
            else r->SetSharedMaterial(BrakeMat1);
            // The copy becomes a reverse lamp in the same place. It is made after the brake
            // material is settled, and since the walk accepts at most two brakes, at most two
            // copies arise.
            engine::SceneObject* copy =
                engine::Instantiate(lamp, lamp.transform().position(), lamp.transform().rotation(), child->parent());
            Rear.push_back(copy);
        }
        DisableEnableMeshRenderer(false, Brakes);
        DisableEnableMeshRenderer(false, Rear);
        brakeMeshRenderEnabled = true;
        rearMeshRenderEnabled = false;
    }
}

// Builds two lamps from a prefab for cars without their own. The collider comes from CarDatas, or
// else from an object named Collider; with no collider or prefab HLLeft and HLRight keep their
// values, and where they are null the checks elsewhere skip the beams.
void LightController::CreateHeadLights() {
    engine::Log::Info("CreateHeadLights");
    engine::Collider* collider = carDatas ? carDatas->collider.get() : nullptr;
    if (!collider)
        if (engine::SceneObject* c = gameObject().Find("Collider")) collider = c->GetComponent<engine::Collider>();
    if (!collider) return;
    // The collider's own extents: world-axis bounds would grow as the car turns.
    const engine::Vec3 size = collider->localBounds().size();
    engine::SceneObject* prefab = engine::Engine::Current().resources().Load(kFallbackHeadlamp);
    if (!prefab) return;
    engine::SceneObject* left = engine::Instantiate(*prefab, &transform());
    engine::SceneObject* right = engine::Instantiate(*prefab, &transform());
    left->transform().SetLocalEulerAngles({-20, 175, 0});
    // Offsets start from the front corners of the box: a car 1.8 wide and 4.4 long gets lamps at x
    // -0.6 and 0.6, both at z 2.1.
    left->transform().SetLocalPosition({-size.x / 2 + 0.3f, 0, size.z / 2 - 0.1f});
    right->transform().SetLocalEulerAngles({-20, 185, 0});
    right->transform().SetLocalPosition({size.x / 2 - 0.3f, 0, size.z / 2 - 0.1f});
    engine::SceneObject* holder = engine::CreateObject("HeadLights");
    holder->transform().SetParent(&transform(), false);
    holder->transform().SetLocalPosition({0, 0, 0});
    holder->transform().SetLocalEulerAngles({0, 0, 0});
    left->transform().SetParent(&holder->transform(), true);
    right->transform().SetParent(&holder->transform(), true);
    HeadLightsParent = holder;
    HLLeft = left;
    HLRight = right;
}

void LightController::DisableEnableMeshRenderer(bool enable, const std::vector<Obj>& lamps) {
    for (const Obj& lamp : lamps)
        if (lamp)
            if (engine::Renderer* r = RendererOf(*lamp)) r->SetEnabled(enable);
}

// ---- Headlights.

void LightController::CheckForQualityLight() {
    // The frame rate is read only at this moment: exactly 29 gives no light, and a later change
    // counts only at the next call.
    const bool on = V::currentFPS > kSpotLightMinFps;
    if (HLLeftLight) HLLeftLight->SetActive(on);
    if (HLRightLight) HLRightLight->SetActive(on);
}

// Lights the near beams at table entry 1. The lamp objects need both sides present, but the
// materials are set in any case, so a car with only emissive lamps still lights up.
void LightController::turnOnNearLights() {
    lightState = true;
    if (Alive(HLLeft) && Alive(HLRight)) {
        for (const Obj& glow : HRtweens)
            if (glow)
                if (engine::Renderer* r = RendererOf(*glow); r && r->sharedMaterial()) r->material()->SetColor(kWhite);
        HLLeft->transform().SetLocalEulerAngles(kLeftNear);
        HLLeft->SetActive(true);
        HLRight->SetActive(true);
        HLRight->transform().SetLocalEulerAngles(kRightNear);
        CheckForQualityLight();
    }
    for (const Mat& m : HeadlightsMats) SetIntensity(m, frontLightIntensity, 1);
    for (const Mat& m : rearLightsMats) SetIntensity(m, rearLightIntensity, 1);
    SetIntensity(lightsMat, lightsIntensity, 1);
    SetIntensity(lightsMat2, lightsIntensity2, 1);
}

// Raises the front to entry 2. The tail materials and lightsMat2 are not written here, so they
// keep what turnOnNearLights or Update gave them.
void LightController::turnOnFarLights() {
    lightState = true;
    for (const Obj& glow : HRtweens)
        if (glow)
            if (engine::Renderer* r = RendererOf(*glow); r && r->sharedMaterial()) r->material()->SetColor(kWhite);
    if (Alive(HLLeft)) {
        HLLeft->transform().SetLocalEulerAngles(kLeftFar);
        HLLeft->SetActive(true);
        if (HLRight) {
            HLRight->SetActive(true);
            HLRight->transform().SetLocalEulerAngles(kRightFar);
        }
        CheckForQualityLight();
    }
    for (const Mat& m : HeadlightsMats) SetIntensity(m, frontLightIntensity, 2);
    SetIntensity(lightsMat, lightsIntensity, 2);
}

// Writes entry 0 to the brake, reverse and indicator materials as well. A blinking indicator is
// lit again on the next frame, because Update writes its intensity every time.
void LightController::turnOffHeadLights() {
    lightState = false;
    for (const Obj& glow : HFtweens)
        if (glow) glow->SetActive(false);
    for (const Obj& glow : HRtweens)
        if (glow)
            if (engine::Renderer* r = RendererOf(*glow); r && r->sharedMaterial()) r->material()->SetColor(kBlack);
    if (Alive(HLLeft) && Alive(HLRight)) {
        HLLeft->SetActive(false);
        HLRight->SetActive(false);
    }
    for (const Mat& m : HeadlightsMats) SetIntensity(m, frontLightIntensity, 0);
    for (const Mat& m : rearLightsMats) SetIntensity(m, rearLightIntensity, 0);
    SetIntensity(BrakeMat2, rearBreakIntensity, 0);
    SetIntensity(reverseMat, reverseIntensity, 0);
    if (LeftIndicatorMat2 && RightIndicatorMat2) {
        SetIntensity(LeftIndicatorMat2, turnIntensity, 0);
        SetIntensity(RightIndicatorMat2, turnIntensity, 0);
    }
    if (LeftIndicatorMat3 && RightIndicatorMat3) {
        SetIntensity(LeftIndicatorMat3, turnIntensity2, 0);
        SetIntensity(RightIndicatorMat3, turnIntensity2, 0);
    }
    SetIntensity(lightsMat, lightsIntensity, 0);
    SetIntensity(lightsMat2, lightsIntensity2, 0);
}

// While the flash lasts lightState is true, so Update and ResetMaterialsColor treat the lights as
// on; the delayed call ends it in the off state.
void LightController::ShortFlash() {
    turnOnFarLights();
    Invoke("turnOffHeadLights", 0.2f, [this] { turnOffHeadLights(); });
}

// ---- Indicators.

void LightController::ResetMaterialsColor() {
    lerpedColor = indicatorTransparent;
    SetGlowTint(LeftIndicatorMat, indicatorTransparent);
    SetGlowTint(RightIndicatorMat, indicatorTransparent);
    lerpedColor2 = indicatorColorGray;
    const size_t entry = lightState ? 1 : 0;
    for (const Mat& m : {LeftIndicatorMat2, RightIndicatorMat2})
        if (m) {
            m->SetColor(indicatorColorGray);
            SetIntensity(m, turnIntensity, entry);
        }
    for (const Mat& m : {LeftIndicatorMat3, RightIndicatorMat3})
        if (m) {
            m->SetColor(indicatorColorGray);
            SetIntensity(m, turnIntensity2, entry);
        }
}

void LightController::TurnOnLeftIndicators() {
    ResetMaterialsColor();
    DisableEnableMeshRenderer(false, RightIndicators);
    DisableEnableMeshRenderer(true, LeftIndicators);
    PlayIndicatorSound(true);
    // Update reads this to choose what to blink: 0 is none, 1 left, 2 right and 3 both.
    iState = 1;
}

void LightController::TurnOnRightIndicators() {
    ResetMaterialsColor();
    DisableEnableMeshRenderer(false, LeftIndicators);
    DisableEnableMeshRenderer(true, RightIndicators);
    PlayIndicatorSound(true);
    iState = 2;
}

void LightController::EmergencyLightsOn() {
    ResetMaterialsColor();
    DisableEnableMeshRenderer(true, LeftIndicators);
    DisableEnableMeshRenderer(true, RightIndicators);
    PlayIndicatorSound(true);
    iState = 3;
}

void LightController::TurnOffAllIndicators() {
    ResetMaterialsColor();
    DisableEnableMeshRenderer(false, LeftIndicators);
    DisableEnableMeshRenderer(false, RightIndicators);
    iState = 0;
    PlayIndicatorSound(false);
}

void LightController::EmergencyLighOnForTime(float time) {
    // The test comes before EmergencyLightsOn sets iState to 3. Hazards that are already on get no
    // new timer: a 5 s call repeated after 2 s still ends at 5 s, and hazards switched on without
    // a time stay on.
    if (iState != 3) {
        CancelInvoke("TurnOffAllIndicators");
        Invoke("TurnOffAllIndicators", time, [this] { TurnOffAllIndicators(); });
    }
    EmergencyLightsOn();
}

void LightController::PlayIndicatorSound(bool play) {
    if (!soundController || !soundController->TurnIndicatorSource) return;
    engine::AudioSource& tick = *soundController->TurnIndicatorSource;
    // For a car other than the player's, a request to play leads to Stop as well, so this method
    // starts the tick for the player's car only. The isPlaying test keeps the sound from starting
    // over when the mode changes.
    if (play && V::car.get() == &gameObject()) {
        if (!tick.isPlaying()) tick.Play();
    } else {
        tick.Stop();
    }
}

// ---- Brake and reverse lamps.

void LightController::TurnOnBrakseLights() {
    BrakePressed = true;
    DisableEnableMeshRenderer(true, Brakes);
    brakeMeshRenderEnabled = true;
}

// Clears only the flag; Update then lowers the tint and intensities and switches the renderers
// off.
void LightController::TurnOffBrakseLights() { BrakePressed = false; }

// Reverse lamps have no easing: the material jumps to entry 1 here and back to 0 in
// TurnOffReverseLights.
void LightController::TurnOnReverseLights() {
    RearPressed = true;
    DisableEnableMeshRenderer(true, Rear);
    rearMeshRenderEnabled = true;
    SetIntensity(reverseMat, reverseIntensity, 1);
}

void LightController::TurnOffReverseLights() {
    RearPressed = false;
    SetIntensity(reverseMat, reverseIntensity, 0);
}

// ---- Each frame: the blink and the brake glow.

void LightController::BlinkHud() {
    if (V::car.get() != &gameObject()) return;
    indicatorColor.a = lerpedColor.a;
    MenuLevelParent* hud = V::menuLelveParent.get();
    if (!hud) return;
    auto paint = [this](const engine::Ref<ui::Sprite>& arrow) {
        if (arrow) arrow->color = indicatorColor;
    };
    if (iState == 1 || iState == 3) paint(hud->LeftIndicatorArrowTC);
    if (iState == 2 || iState == 3) paint(hud->RightIndicatorArrowTC);
    if (iState == 3) paint(hud->EmergencyTC);
}

void LightController::Update() {
    if (!started_) return;
    const float dt = engine::Time::deltaTime();
    // Runs from 0 to 1 and back every 0.5 s, so two blinks a second: at 0.125 s p is 0.5 and the
    // glow's alpha is 0.05. Cars share the clock and therefore blink together.
    const float p = engine::mathf::PingPong(engine::Time::time() * 4.f, 1.f);
    const bool left = iState == 1, right = iState == 2, hazard = iState == 3;
    if (left || right) {
        const Mat& glow = left ? LeftIndicatorMat : RightIndicatorMat;
        if (glow) {
            lerpedColor = engine::mathf::Lerp(indicatorColorYellow, indicatorTransparent, p);
            SetGlowTint(glow, lerpedColor);
            BlinkHud();
        }
        lerpedColor2 = engine::mathf::Lerp(indicatorColorYellow, indicatorColorGray, p);
        if (const Mat& m2 = left ? LeftIndicatorMat2 : RightIndicatorMat2) {
            m2->SetColor(lerpedColor2);
            SetIntensity(m2, turnIntensity, 2);
        }
        if (const Mat& m3 = left ? LeftIndicatorMat3 : RightIndicatorMat3) {
            m3->SetColor(lerpedColor2);
            SetIntensity(m3, turnIntensity2, 2);
        }
    } else if (hazard) {
        if (RightIndicatorMat) {
            lerpedColor = engine::mathf::Lerp(indicatorColorYellow, indicatorTransparent, p);
            SetGlowTint(RightIndicatorMat, lerpedColor);
            SetGlowTint(LeftIndicatorMat, lerpedColor);
            BlinkHud();
        }
        lerpedColor2 = engine::mathf::Lerp(indicatorColorYellow, indicatorColorGray, p);
        if (RightIndicatorMat2) {
            for (const Mat& m : {RightIndicatorMat2, LeftIndicatorMat2})
                if (m) {
                    m->SetColor(lerpedColor2);
                    SetIntensity(m, turnIntensity, 2);
                }
        }
        if (RightIndicatorMat3) {
            for (const Mat& m : {RightIndicatorMat3, LeftIndicatorMat3})
                if (m) {
                    m->SetColor(lerpedColor2);
                    SetIntensity(m, turnIntensity2, 2);
                }
        }
    }
    // BrakeMat1 stands for having brake lamps at all: without it, the tail and BrakeMat2 easing
    // below is skipped too.
    if (!BrakeMat1) return;
    // The tail lamps double as brake lamps when there is no BrakeMat2, or when littleBrake asks
    // for it.
    const bool tailBrakes = !BrakeMat2 || littleBrake;
    if (BrakePressed) {
        // Each frame covers a share of the remaining distance, so the change is quick at first and
        // then slows. With a frame of 0.02 s this is 4 percent here, and 16 percent for the steps
        // that use 8 * dt.
        lerpedColorBrake1 = Towards(lerpedColorBrake1, brakeColorRed, 2 * dt);
        lerpedColorBrake2 = Towards(lerpedColorBrake2, brakeColorRed, 2 * dt);
        SetGlowTint(BrakeMat1, lerpedColorBrake1);
        if (tailBrakes) {
            intensityRearLight = engine::mathf::Lerp(intensityRearLight, rearLightIntensity[2], 8 * dt);
            for (const Mat& m : rearLightsMats)
                if (m) m->SetFloat("_Intensity", intensityRearLight);
        }
        if (BrakeMat2) {
            intensityBrakeLight = engine::mathf::Lerp(intensityBrakeLight, rearBreakIntensity[1], 8 * dt);
            BrakeMat2->SetFloat("_Intensity", intensityBrakeLight);
        }
    } else {
        if (brakeMeshRenderEnabled) {
            lerpedColorBrake1 = Towards(lerpedColorBrake1, brakeColorTransParentRed, 8 * dt);
            lerpedColorBrake2 = Towards(lerpedColorBrake2, indicatorColorGray, 8 * dt);
            SetGlowTint(BrakeMat1, lerpedColorBrake1);
            if (lerpedColorBrake1.a < 0.1f) {
                DisableEnableMeshRenderer(false, Brakes);
                brakeMeshRenderEnabled = false;
            }
        }
        if (tailBrakes) {
            // After braking the tail lamps return to the level the headlights call for, which need
            // not be off: with the default table and lights on, one 0.02 s frame takes 2 to 1.84
            // on the way to 1.
            const float target = lightState ? rearLightIntensity[1] : rearLightIntensity[0];
            intensityRearLight = engine::mathf::Lerp(intensityRearLight, target, 8 * dt);
            for (const Mat& m : rearLightsMats)
                if (m) m->SetFloat("_Intensity", intensityRearLight);
        }
        if (BrakeMat2) {
            intensityBrakeLight = engine::mathf::Lerp(intensityBrakeLight, rearBreakIntensity[0], 8 * dt);
            BrakeMat2->SetFloat("_Intensity", intensityBrakeLight);
        }
    }
}
