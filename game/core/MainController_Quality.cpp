// The three quality levels (low, normal, high), the shader level-of-detail table,
// the material shader swap and the post-processing set-up of a scene.
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Toggle.h"
#include "game/cars/CarDatas.h"
#include "game/core/DeviceFacts.h"
#include "game/core/FPSDisplay2.h"
#include "game/core/MainController.h"
#include "game/core/MatsForChange.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/world/LevelSceneControl.h"
#include "game/world/SceneControl.h"

using engine::Prefs;
using engine::QualitySettings;

namespace {

// One row per quality level, indexed by the level number 0 to 2. Fields come in pairs where the
// main menu needs its own value: at high quality the far clip is 180 in a driving scene but 240 in
// the menu.
struct QualityLevel {
    float fixedStep;
    int engineLevel;
    float farClip, farClipMenu;
    int pixelLights, pixelLightsMenu;  // -1: unchanged
    float cullLayer25, cullLayer14;
};

// Low, normal, high.
constexpr QualityLevel kLevels[3] = {
    {0.025f, 1, 80, 80, -1, -1, 60, 20},
    {0.025f, 2, 130, 220, 0, 0, 75, 30},
    {0.02f, 3, 180, 240, 1, 3, 110, 40},
};

constexpr int kMainMenuIndex = 1;

// Does nothing when the name finds no shader, so the tables may name shaders that a build doesn't
// contain.
void SetShaderLOD(const char* name, int lod) {
    if (auto shader = engine::Shader::Find(name)) shader->SetMaximumLOD(lod);
}

// The pointer to member picks which of an entry's shader names to use, so one loop serves all
// three levels. An entry without a material is skipped, and one whose shader isn't found keeps the
// shader it has.
void SwapShaders(std::string MaterialsArray::*shaderName) {
    if (!V::matsForChange) return;
    for (auto& entry : V::matsForChange->qualityChangeMat) {
        if (!entry.mat) continue;
        if (auto shader = engine::Shader::Find(entry.*shaderName)) entry.mat->SetShader(shader);
    }
}

} // namespace

void MainController::SetQualityLow(bool Save) { ApplyQuality(0, Save); }
void MainController::SetQualityNormal(bool Save) { ApplyQuality(1, Save); }
void MainController::SetQualityHigh(bool Save) { ApplyQuality(2, Save); }

// V::quality is set early because SetShaderQuality, called near the end, reads the level from
// there and not from a parameter. Nearly every target is optional, since menu and driving scenes
// hold different objects.
void MainController::ApplyQuality(int level, bool Save) {
    if (level != 1 && level != 2) level = 0;
    const QualityLevel& q = kLevels[level];
    auto* scene = gameObject().scene();
    const bool menu = scene && scene->buildIndex() == kMainMenuIndex;
    engine::Log::Debug("quality level ", level, " applied", Save ? " and stored" : "");

    // Where SetShaderQuality runs below, it sets both limits again and raises the bumped one to
    // 400 for this level. On iOS that call is skipped, so the 200 set here stays for both.
    if (level == 1) {
        SetShaderLOD("Standard (Specular setup)", 200);
        SetShaderLOD("Legacy Shaders/Bumped Specular", 200);
    }
    V::quality = level;
    engine::Time::SetFixedDeltaTime(q.fixedStep);
    QualitySettings::SetQualityLevel(q.engineLevel);

    // Stored even when the object has no camera, so the shared distance still follows the level.
    V::distance_to_show = menu ? q.farClipMenu : q.farClip;
    auto* cam = OwnCamera();
    if (cam) cam->farClipPlane = V::distance_to_show;

    // Resolution from the native screen size.
    const int w = int(V::ScreenWidth), h = int(V::ScreenHeight);
    // Multiplying before dividing keeps the integer scaling exact enough. A 1920x1080 screen gives
    // 1536x864 at low, 1920x1080 at normal and 1728x972 at high; a screen narrower than 1700 stays
    // native at high. An unknown size of 0 leaves the resolution alone.
    if (w > 0 && h > 0) {
        if (level == 0) QualitySettings::SetResolution(w * 8 / 10, h * 8 / 10, true);
        else if (level == 1 || w < 1700) QualitySettings::SetResolution(w, h, true);
        else QualitySettings::SetResolution(w * 9 / 10, h * 9 / 10, true);
    }

    // Low quality has -1 in both columns, so the count set earlier stays in force.
    const int pixelLights = menu ? q.pixelLightsMenu : q.pixelLights;
    if (pixelLights >= 0) QualitySettings::SetPixelLightCount(pixelLights);
    if (menu) {
        if (GaragLight) GaragLight->SetActive(level == 2);
        engine::RenderSettings::SetFog(true);
    }
    // Only high quality sets a shadow distance; the other levels leave the current one.
    if (level == 2) QualitySettings::SetShadowDistance(menu ? 25.f : V::ShadowMaxDistance);

    if (auto* root = V::menuLelveParent.get()) {
        engine::Ref<ui::Toggle>* buttons[] = {&root->LQ_button, &root->NQ_button, &root->HQ_button};
        for (int i = 0; i < 3; ++i)
            if (*buttons[i]) (*buttons[i])->Set(i == level, false);
    }

    // The simple interior at low quality, except in the driver's-seat view; the
    // detailed one at normal and high.
    if (auto* car = V::car ? V::car->GetComponent<CarDatas>() : nullptr) {
        if (level > 0) car->ShowHighInterior();
        else if (V::CurrentCamIndex != 0) car->ShowLowInterior();
    }

    if (V::levelScript && V::levelScript->ParkingLights) V::levelScript->ParkingLights->SetActive(level > 0);

    if (V::sceneControl) V::sceneControl->ForHighQualityEnable(level == 2);
    if (V::levelSceneControl) {
        if (level == 2) V::levelSceneControl->EnableHighQuality();
        else V::levelSceneControl->EnableLowQuality();
    }
    // Comes after the high-quality switches above, so the handler runs with V::quality and those
    // switches already at the new level.
    if (V::sceneControl) V::sceneControl->OnQualityChanged();

    if (cam) {
        // Layers 14 and 25 get their own cull distances, shorter than the far clip at every level;
        // the remaining layers get 0.
        std::vector<float> distances(engine::Camera::kLayers, 0.f);
        distances[25] = q.cullLayer25;
        distances[14] = q.cullLayer14;
        cam->SetLayerCullDistances(distances);
    }

    PlayerDatas::DisableEnalbeAll(level > 0, V::CarBottomShadows);

    if (level == 0) SetMaterialsToVeryLow();
    else if (level == 1) SetMaterialsToLow();
    else SetMaterialsToHigh();
    if (!devicefacts::IsIOS()) SetShaderQuality();

    if (level == 2 && V::isFreeDriveMode && V::isNight && directionalLight) {
        if (auto* sun = directionalLight->GetComponent<engine::Light>()) sun->shadows = engine::LightShadows::None;
    }

    // Without Save the level applies but the stored choice survives, so an automatic change can't
    // overwrite what the player picked.
    if (Save) {
        Prefs::SetInt("quality", level);
        if (V::mainController)
            if (auto* meter = V::mainController->GetComponent<FPSDisplay2>()) meter->SetQualityAuto = false;
    }
}

// Works from V::quality, which must already hold the new level.
void MainController::SetShaderQuality() {
    struct Row {
        const char* shader;
        int lod[3];
    };
    // The three numbers are the limits for low, normal and high, in that order.
    static constexpr Row kRows[] = {
        {"Standard (Specular setup)", {100, 200, 400}},
        {"Standard", {100, 200, 200}},
        {"Legacy Shaders/Bumped Specular", {100, 400, 400}},
        {"Legacy Shaders/Bumped Diffuse", {100, 300, 300}},
        {"Legacy Shaders/Diffuse", {100, 200, 300}},
    };
    const int level = V::quality == 1 || V::quality == 2 ? V::quality : 0;
    for (auto& row : kRows) SetShaderLOD(row.shader, row.lod[level]);
}

// These names sit one step below the level names: level 0 uses the veryLow shaders, level 1
// shaderLow and level 2 shaderHigh.
void MainController::SetMaterialsToVeryLow() { SwapShaders(&MaterialsArray::veryLow); }
void MainController::SetMaterialsToLow() { SwapShaders(&MaterialsArray::shaderLow); }
void MainController::SetMaterialsToHigh() { SwapShaders(&MaterialsArray::shaderHigh); }

void MainController::AddPostProcessing() {
    auto* pp = gameObject().GetOrAddComponent<engine::PostProcessing>();
    pp->profile = V::postProcessingProfile;
    auto* root = V::menuLelveParent.get();
    // Each effect is off until its key holds 1. The toggles are set from the profile, so the menu
    // shows what is really applied.
    if (auto& profile = V::postProcessingProfile) {
        profile->ambientOcclusion = Prefs::GetInt("ambientOcclusion", 0) == 1;
        profile->motionBlur = Prefs::GetInt("motionBlur", 0) == 1;
        profile->antialiasing = Prefs::GetInt("antialiasing", 0) == 1;
        if (root) {
            if (root->AmbientOcclusionTogggle) root->AmbientOcclusionTogggle->Set(profile->ambientOcclusion, false);
            if (root->MotionEffectToggle) root->MotionEffectToggle->Set(profile->motionBlur, false);
            if (root->AntiAliasingToggle) root->AntiAliasingToggle->Set(profile->antialiasing, false);
            root->CheckForDisablePostProcessing();
        }
    }
    // Colour grading starts switched off in each scene, with its gain already set for when it is
    // enabled.
    if (auto* grading = GetComponent<engine::ColorGrading>()) {
        grading->SetEnabled(false);
        grading->gain = 1.15f;
        if (root && root->filterEffectTogle) root->filterEffectTogle->Set(false, false);
    }
    // Free drive on iOS runs at 30 frames per second even if the stored key is 0. Elsewhere the
    // key decides, and a missing key gives 60. The forced value is shown on the toggle but not
    // stored.
    const bool iosFreeDrive = devicefacts::IsIOS() && V::isFreeDriveMode;
    const bool batterySaving = Prefs::GetInt("SaveBatteryMode", iosFreeDrive ? 1 : 0) == 1 || iosFreeDrive;
    QualitySettings::SetTargetFrameRate(batterySaving ? 30 : 60);
    if (root && root->SaveBatteryModeToggle) root->SaveBatteryModeToggle->Set(batterySaving, false);
}
