/*
 * Runs the changing look and sound of a level scene. The public calls mostly set targets and
 * flags: SetLightsParking picks colours and fog, and Update then eases the render settings toward
 * them frame by frame until each blend clears its own flag. The Load methods are guarded by one
 * flag each, and two of them come back a second later to collect the new scene's quality roots
 * into the same lists that EnableLowQuality and EnableHighQuality switch.
 */
#include "game/world/LevelSceneControl.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(LevelSceneControl);

void LevelSceneControl::Fields(engine::FieldVisitor& f) {
    f("highQualityObjects", highQualityObjects);
    f("lowQualityObjects", lowQualityObjects);
    f("skyboxSky", skyboxSky);
    f("skyboxDesert", skyboxDesert);
    f("speedRotation", speedRotation);
    f("AmbientColor", AmbientColor);
    f("directionalLightColor", directionalLightColor);
    f("ParkingAmbientColor", ParkingAmbientColor);
    f("ParkingDirectionalLightColor", ParkingDirectionalLightColor);
    f("ambientColorChangeSpeed", ambientColorChangeSpeed);
    f("dirColorChangeSpeed", dirColorChangeSpeed);
    f("mainDirectionalLight", mainDirectionalLight);
    f("randomSounds", randomSounds);
}

void LevelSceneControl::Awake() {
    V::levelSceneControl = this;
    // With no sounds to choose from, the timer is not started at all.
    if (!randomSounds.empty()) InvokeRepeating("PlayAudio", 1.f, 7.f, [this] { PlayAudio(); });
}

void LevelSceneControl::Start() {
    // The desert material decides for both: without it the sky's exposure stays as it was, even in
    // the main menu.
    if (V::isMainMenu && skyboxDesert) {
        skyboxDesert->SetFloat("_Exposure", 2);
        if (skyboxSky) skyboxSky->SetFloat("_Exposure", 2);
        skyboxDesert->SetFloat("_Rotation", 163);
    }
}

void LevelSceneControl::Update() {
    const float dt = engine::Time::deltaTime();
    if (skyboxSky) {
        // The blend factor scales a step of 0.01, so the sky creeps: at speed 0.5 and a 0.02 s
        // frame the factor is 0.01 and the rotation grows by 0.0001, about 0.005 a second.
        rotation = engine::mathf::Lerp(rotation, rotation + 0.01f, dt * speedRotation);
        if (rotation > 359.9f) rotation = 0;
        skyboxSky->SetFloat("_Rotation", rotation);
    }
    // Smoothing closes in on its target ever more slowly, so a blend counts as finished once each
    // component is within 0.001.
    auto close = [](const engine::Vec3& a, const engine::Vec3& b) {
        return std::abs(a.x - b.x) < 0.001f && std::abs(a.y - b.y) < 0.001f && std::abs(a.z - b.z) < 0.001f;
    };
    if (changingAmbient_) {
        // Starts from the light now in force, not from a stored start colour, so a change of
        // target halfway bends the blend instead of making it jump. The velocity member must
        // survive between frames for the easing to work.
        const engine::Vec3 v = engine::mathf::SmoothDamp(toVector3(engine::RenderSettings::ambientLight()), TargetAmbientColor,
                                                  ambientVelocity_, ambientColorChangeSpeed, dt);
        engine::RenderSettings::SetAmbientLight({v.x, v.y, v.z, 1});
        if (close(v, TargetAmbientColor)) changingAmbient_ = false;
    }
    // Without a light the flag stays set, so the blend waits until there is one.
    if (changingDirectional_ && mainDirectionalLight) {
        const engine::Vec3 v = engine::mathf::SmoothDamp(toVector3(mainDirectionalLight->color), TargetDirectionalColor,
                                                  directionalVelocity_, dirColorChangeSpeed, dt);
        // Only the three colour channels are blended; alpha is carried over from the light.
        mainDirectionalLight->color = {v.x, v.y, v.z, mainDirectionalLight->color.a};
        if (close(v, TargetDirectionalColor)) changingDirectional_ = false;
    }
    if (enablingFog) {
        // Each fog step starts from rest, whereas the two colour blends carry their velocity from
        // frame to frame.
        fogVelocity_ = 0;
        const float d = engine::mathf::SmoothDamp(engine::RenderSettings::fogDensity(), targetFogDensity, fogVelocity_, 0.5f, dt);
        engine::RenderSettings::SetFogDensity(d);
        // The test is one-sided because the fog only thickens here: with a target of 0.02 it ends
        // once the density passes 0.019.
        if (targetFogDensity - d < 0.001f) enablingFog = false;
    }
}

void LevelSceneControl::SetLightsParking(bool onParking) {
    if (onParking) {
        TargetAmbientColor = toVector3(ParkingAmbientColor);
        TargetDirectionalColor = toVector3(ParkingDirectionalLightColor);
        engine::RenderSettings::SetFog(true);
        // Density goes to zero as fog is switched on, so it fades in from nothing. On leaving, the
        // fog goes off at once while the colours still blend back.
        engine::RenderSettings::SetFogDensity(0);
        targetFogDensity = 0.02f;
        enablingFog = true;
    } else {
        TargetAmbientColor = toVector3(AmbientColor);
        TargetDirectionalColor = toVector3(directionalLightColor);
        engine::RenderSettings::SetFog(false);
        enablingFog = false;
    }
    changingAmbient_ = changingDirectional_ = true;
}

void LevelSceneControl::PlayAudio() {
    auto& rnd = engine::Engine::Current().random();
    for (auto& s : randomSounds) {
        if (!s) continue;
        // Earlier entries draw first, and a hit ends the call, so at most one sound starts per
        // tick and many ticks may stay silent.
        if (rnd.Range(1, 12) == 1) {
            s->Play();
            return;
        }
    }
}

void LevelSceneControl::EnableLowQuality() {
    PlayerDatas::DisableEnalbeAll(false, highQualityObjects);
    PlayerDatas::DisableEnalbeAll(true, lowQualityObjects);
}

void LevelSceneControl::EnableHighQuality() {
    PlayerDatas::DisableEnalbeAll(true, highQualityObjects);
    PlayerDatas::DisableEnalbeAll(false, lowQualityObjects);
}

void LevelSceneControl::LoadMainCity() {
    if (isLoadedMainCity) return;
    // Set before the load begins, so a second call made while the scene is still loading does
    // nothing.
    isLoadedMainCity = true;
    PlayerDatas::LoadMainCityScene();
}

void LevelSceneControl::LoadMountain() {
    // LoadedHighway is the flag that guards the mountain scene.
    if (LoadedHighway) return;
    LoadedHighway = true;
    PlayerDatas::LoadMountainScene();
    // The roots can be collected only once the scene is present, hence the delayed call;
    // TakeQualityRoots does nothing if it cannot find the scene.
    Invoke("GetAfterMountainHighQualityObj", 1.f, [this] { GetAfterMountainHighQualityObj(); });
}

void LevelSceneControl::LoadRoad2() {
    if (LoadedRoad2) return;
    LoadedRoad2 = true;
    PlayerDatas::LoadRoad2Scene();
}

void LevelSceneControl::LoadDesert() {
    if (LoadedDesert) return;
    LoadedDesert = true;
    PlayerDatas::LoadDesertScene();
    Invoke("GetAfterDesertHighQualityObj", 1.f, [this] { GetAfterDesertHighQualityObj(); });
}

void LevelSceneControl::GetAfterMountainHighQualityObj() { TakeQualityRoots(PlayerDatas::kMountainSceneIndex); }
void LevelSceneControl::GetAfterDesertHighQualityObj() { TakeQualityRoots(PlayerDatas::kDesertSceneIndex); }

void LevelSceneControl::TakeQualityRoots(int buildIndex) {
    engine::Scene* scene = engine::Engine::Current().scenes().GetSceneByBuildIndex(buildIndex);
    if (!scene) return;
    for (engine::SceneObject* root : scene->GetRootGameObjects()) {
        if (root->name() == "hq") {
            // With little memory the detailed root is destroyed rather than hidden, and it must
            // not enter highQualityObjects, so the loop moves on.
            if (V::LowRAM) {
                engine::Destroy(root);
                engine::Log::Info("UnloadUnusedAssets");
                engine::Resources::UnloadUnusedAssets();
                continue;
            }
            // Joining the list lets later quality switches reach this root; its state for now
            // follows the current quality, so 2 shows it and 1 hides it.
            highQualityObjects.emplace_back(root);
            root->SetActive(V::quality > 1);
        } else if (root->name() == "hide") {
            // Despite the root's name, this turns it on.
            root->SetActive(true);
        }
    }
}
