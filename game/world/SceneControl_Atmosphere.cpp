// Atmosphere of the world: the turning sky and the sun that follows it, each part's
// light and fog faded in, day and night skies, street lamps near the camera,
// quality objects, ambient sound by the player's place on the lanes, the birds, the
// concert crowd and the drag-strip finish markers.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/kits/CrowdConcert.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skybox.h"
#include "engine/scene/Scenes.h"
#include "game/core/DeviceFacts.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/LightController.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"

namespace {

// Drives the look and sound of the world from the player's state. SetScenePart turns a part's
// settings into targets and raises flags; AtmosphereStep, meant to run once a frame, moves the
// live light, fog and sky toward those targets and drops each flag on arrival. A change between
// day and night goes through enableNightSettings and ChangeSkybox, and SetNextSkybox completes it
// once the old sky has faded far enough. SkyAtCreation has to come before the first part, as it
// sets the starting sky and the slower first fade. The remaining methods act on request from the
// lane index, the quality level or the chosen race.
constexpr const char* kExposure = "_Exposure";
constexpr const char* kRotation = "_Rotation";

engine::Vec3 Rgb(const engine::Color& c) { return {c.r, c.g, c.b}; }
engine::Color ToColor(const engine::Vec3& v, float a = 1) { return {v.x, v.y, v.z, a}; }
// Exactly 0, 0, 0 with alpha 1 serves as "not set" in a part's settings, so SetScenePart leaves
// that light as it is. A part that wants black light has to use a value slightly off it, such as
// 0.01.
bool OpaqueBlack(const engine::Color& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 1; }
int RandomRange(int a, int b) { return engine::Engine::Current().random().Range(a, b); }

// Only the yaw is replaced; pitch and roll stay as the scene set them, so the sun keeps its height
// while it turns.
void TurnSun(engine::Light* sun, float yaw) {
    if (!sun) return;
    engine::Vec3 e = sun->transform().eulerAngles();
    e.y = yaw;
    sun->transform().SetEulerAngles(e);
}

} // namespace

// The light set on this object wins over the one held by the main controller. The result may be
// null, so callers test it.
engine::Light* SceneControl::Sun() const {
    if (directionalLight) return directionalLight.get();
    auto* mc = GetComponent<MainController>();
    if (mc && mc->directionalLight) return mc->directionalLight->GetComponent<engine::Light>();
    return nullptr;
}

// Sets the state that later steps build on: no sky change pending, and the first part still to
// come. Without a sunny sky it stops after the flags and currentSkybox is not set here.
void SceneControl::SkyAtCreation() {
    VeryFirstLoad = true;
    SkyboxChangeDone = true;
    if (!SunnySkybox) return;
    SunnySkybox->SetFloat(kExposure, sunnySkyExposure);
    if (nightSkybox) nightSkybox->SetFloat(kExposure, nightSkyExposure);
    // A random starting angle gives sky and sun a different direction from run to run. Both get
    // the same angle, with offsetShadow added for the sun, so that shadows agree with the painted
    // sky.
    rotation = float(RandomRange(0, 359));
    SunnySkybox->SetFloat(kRotation, rotation);
    TurnSun(Sun(), offsetShadow + rotation);
    currentSkybox = SunnySkybox;
}

// Hands the drawing of the sky to the second, far camera of free drive. Without that camera
// nothing changes and the main camera goes on clearing as before.
void SceneControl::SkyAtStart() {
    auto* fdc = GetComponent<FreeDriveControl>();
    if (!fdc || !fdc->secondFarViewCam) return;
    auto* far = fdc->secondFarViewCam.get();
    if (auto* sky = far->GetComponent<engine::Skybox>()) {
        // SetNextSkybox writes later skies to this component, so it has to be the one that is
        // actually shown.
        skybox = sky;
        sky->SetEnabled(true);
    }
    far->SetEnabled(true);
    // The main camera clears depth only; clearing colour as well would wipe the far camera's
    // picture beneath it.
    if (mainCamera) mainCamera->clearFlags = engine::CameraClearFlags::Depth;
    // This object's own sky component would be a second sky, so it is switched off unless it is
    // the one just chosen.
    if (auto* own = GetComponent<engine::Skybox>(); own && own != skybox.get()) own->SetEnabled(false);
}

// Moves a colour one frame toward its target. The caller keeps the velocity between frames,
// because SmoothDamp needs it for an even motion. The flag falls only when all three channels are
// within 0.001: with red at 0.5005 for a target of 0.5 but blue still 0.01 away, the fade goes on.
// The value is not snapped to the target at the end.
void SceneControl::FadeStep(engine::Vec3& value, const engine::Vec3& target, engine::Vec3& velocity, float smoothTime,
                            bool& flag) {
    value = engine::mathf::SmoothDamp(value, target, velocity, smoothTime, engine::Time::deltaTime());
    if (std::abs(value.x - target.x) < 0.001f && std::abs(value.y - target.y) < 0.001f &&
        std::abs(value.z - target.z) < 0.001f)
        flag = false;
}

void SceneControl::AtmosphereStep() {
    const float dt = engine::Time::deltaTime();
    engine::Light* sun = Sun();
    // The sky turns while the sunny sky is (to be) shown; the sun follows it.
    if ((nextSkybox == SunnySkybox || V::isMainMenu) && SunnySkybox) {
        // The step is 0.01 degrees times the blend factor: with dt 0.02 and speedRotation 10 the
        // factor is 0.2, so the sky turns 0.002 degrees in that frame.
        rotation = engine::mathf::Lerp(rotation, rotation + 0.01f, dt * speedRotation);
        // Wrapping back to 0 keeps the angle within one turn.
        if (rotation > 359.9f) rotation = 0;
        // The material gets the new angle on every third frame only, while the sun turns on each
        // frame; the steps are too small for the difference to matter.
        if (++frame_ % 3 == 0) SunnySkybox->SetFloat(kRotation, rotation);
        TurnSun(sun, rotation + offsetShadow);
    }
    // The mountain's "hide" root goes while the player is on the mountain loop.
    if (V::isFreeDriveMode && HideOnMountain && V::CloserMountain != hideOnMountainHidden_) {
        // The last applied state is remembered so that SetActive runs only when the player enters
        // or leaves the loop, not on each frame.
        hideOnMountainHidden_ = V::CloserMountain;
        HideOnMountain->SetActive(!V::CloserMountain);
    }
    // Fades of light and fog.
    if (changingAmbient) {
        // The fade starts from the colour now in use, so a new target set halfway through a fade
        // continues from there without a jump.
        engine::Vec3 v = Rgb(engine::RenderSettings::ambientLight());
        FadeStep(v, TargetAmbientColor, ambientVelocity_, ambientColorSpeed, changingAmbient);
        engine::RenderSettings::SetAmbientLight(ToColor(v));
    }
    // Without a sun the flag stays up, and the fade begins once Sun finds a light.
    if (changingDirectionLight && sun) {
        engine::Vec3 v = Rgb(sun->color);
        FadeStep(v, TargetDirectionColor, directionVelocity_, directionColorSpeed, changingDirectionLight);
        // The sun's alpha is carried over, since the fade works on three channels only.
        sun->color = ToColor(v, sun->color.a);
    }
    if (changingFgColor) {
        engine::Vec3 v = Rgb(engine::RenderSettings::fogColor());
        FadeStep(v, TargetFgColor, fogColorVelocity_, FgColorSpeed, changingFgColor);
        engine::RenderSettings::SetFogColor(ToColor(v));
    }
    if (changingDirectionLightIntensity && sun) {
        sun->intensity = engine::mathf::SmoothDamp(sun->intensity, targetIntensity, intensityVelocity_, speedDLintensity, dt);
        // Intensity ends its fade within 0.001 of the target. The flag is separate from the
        // colour's, so either can finish first.
        if (std::abs(sun->intensity - targetIntensity) < 0.001f) changingDirectionLightIntensity = false;
    }
    if (changingFogDensity) {
        const float d = engine::mathf::SmoothDamp(engine::RenderSettings::fogDensity(), targetFogDensity, fogDensityVelocity_,
                                           speedFogDensity, dt);
        engine::RenderSettings::SetFogDensity(d);
        // The tolerance is ten times finer than for colours, because fog densities are themselves
        // small numbers.
        if (std::abs(d - targetFogDensity) < 0.0001f) {
            changingFogDensity = false;
            // Fog can be switched off only now, after it has thinned out; doing it at the start
            // would make it vanish at once. The test looks at the density alone, so a part whose
            // density is below 0.001 ends without fog whatever its fog mode and distances.
            if (targetFogDensity < 0.001f) engine::RenderSettings::SetFog(false);
        }
    }
    // A pending sky change: the old sky brightens or darkens, then the new one shows.
    if (!SkyboxChangeDone && currentSkybox) {
        // This changes the exposure of the old sky's own material, which is why SetNextSkybox has
        // to put the normal values back afterwards.
        const float e = engine::mathf::SmoothDamp(currentSkybox->GetFloat(kExposure), TargetExposure, exposureVelocity_, 1.f, dt);
        currentSkybox->SetFloat(kExposure, e);
        // The swap comes within 0.2 of the target: a day sky fading toward 0.2 is replaced just
        // below 0.4, a night sky brightening toward 7 just above 6.8. Waiting for the exact value
        // would drag out the slow tail of the damping.
        if (std::abs(e - TargetExposure) < 0.2f) SetNextSkybox();
    } else if (!SkyboxChangeDone) {
        // With no current sky there is nothing to fade, so the new one is shown at once.
        SetNextSkybox();
    }
    // Two street lamps per frame.
    checkLightToEnable();
    checkLightToEnable();
}

// Completes a sky change, either at the end of the fade or directly from ChangeSkybox. The
// material goes to the far camera's sky, to the main controller's sky if that is another
// component, and to the render settings, so that they all agree.
void SceneControl::SetNextSkybox() {
    if (skybox) skybox->material = nextSkybox;
    // Both skies return to their normal exposure, because the fade has left the old one too dark
    // or too bright. Without this it would look wrong the next time it is shown.
    if (SunnySkybox) SunnySkybox->SetFloat(kExposure, sunnySkyExposure);
    if (nightSkybox) nightSkybox->SetFloat(kExposure, nightSkyExposure);
    currentSkybox = nextSkybox;
    if (auto* mc = GetComponent<MainController>())
        if (auto* sky = mc->GetComponent<engine::Skybox>(); sky && sky != skybox.get()) sky->material = nextSkybox;
    engine::RenderSettings::SetSkybox(nextSkybox);
    SkyboxChangeDone = true;
    // A leftover velocity would give the next exposure fade a push at its start.
    exposureVelocity_ = 0;
}

// Unless told to act immediately, it only marks the change as pending and AtmosphereStep carries
// it out. Asking for the sky already shown starts no fade.
void SceneControl::ChangeSkybox(std::shared_ptr<engine::Material> nextSky, bool immediately) {
    nextSkybox = std::move(nextSky);
    if (immediately) SetNextSkybox();
    else if (nextSkybox != currentSkybox) SkyboxChangeDone = false;
}

void SceneControl::SetScenePart(const ScenePartSettings* settings) {
    // Parts are compared by address, so entering the trigger of the current part again does not
    // restart its fades. This relies on the settings objects staying in place, as the members
    // passed by onSceneSettingEnter do.
    if (settings && settings == lastScenePart) return;
    // Null means no part settings: fog goes off at once, and light and sky stay as they are.
    if (!settings) {
        engine::RenderSettings::SetFog(false);
        return;
    }
    nightMode = settings->nightMode;
    V::isNight = settings->nightMode;
    // Night parts have no sun shadows. This switches at once, while colour and intensity fade.
    if (engine::Light* sun = Sun())
        sun->shadows = settings->nightMode ? engine::LightShadows::None : engine::LightShadows::Soft;
    enableNightSettings(nightMode);
    if (!OpaqueBlack(settings->ambientLigtColor)) {
        TargetAmbientColor = Rgb(settings->ambientLigtColor);
        changingAmbient = true;
    }
    if (!OpaqueBlack(settings->directionLightColor)) {
        TargetDirectionColor = Rgb(settings->directionLightColor);
        changingDirectionLight = true;
    }
    // Zero intensity means "not set" and keeps the present value, so a part can dim the sun to a
    // small number but not to 0.
    if (settings->directionLightIntensity != 0) {
        targetIntensity = settings->directionLightIntensity;
        changingDirectionLightIntensity = true;
    }
    targetFogDensity = settings->density;
    // These are smoothing times, so the smaller one is faster: fog clears with 2 and builds up or
    // changes with 4.
    speedFogDensity = settings->density == 0 ? 2.f : 4.f;
    engine::RenderSettings::SetFogMode(settings->fogMode);
    changingFgColor = true;
    changingFogDensity = true;
    // Fog goes on even for a target density of 0, so that the old fog can be seen thinning; the
    // density fade switches it off at the end.
    engine::RenderSettings::SetFog(true);
    TargetFgColor = Rgb(settings->fogColor);
    engine::RenderSettings::SetFogEndDistance(settings->EndDistance);
    engine::RenderSettings::SetFogStartDistance(settings->StartDistance);
    // The first part after creation fades colours with the longer smoothing time of 8, later ones
    // with 4. The flag is cleared here, so a call that returned early does not use it up.
    ambientColorSpeed = directionColorSpeed = VeryFirstLoad ? 8.f : 4.f;
    VeryFirstLoad = false;
    // Stored last, for the comparison at the top of the next call.
    lastScenePart = settings;
}

// Switches the player's car lights and requests the matching sky. The lights are left alone when
// there is no car or the player is only a passenger.
void SceneControl::enableNightSettings(bool isNight) {
    LightController* lights = V::car && !V::isPassenger ? V::car->GetComponent<LightController>() : nullptr;
    if (isNight) {
        if (lights) lights->turnOnNearLights();
        ChangeSkybox(nightSkybox, false);
        // The target applies to the sky being left: the day sky darkens to 0.2 before night shows,
        // and in the other branch the night sky brightens to 7 before day shows.
        TargetExposure = 0.2f;
    } else {
        ChangeSkybox(SunnySkybox, false);
        TargetExposure = 7.f;
        if (lights) lights->turnOffHeadLights();
    }
}

// Maps a trigger's name to the settings of its part. An unknown name is ignored; passing null on
// to SetScenePart would switch the fog off.
void SceneControl::onSceneSettingEnter(const std::string& name) {
    const ScenePartSettings* s = nullptr;
    if (name == "Road1Settings") s = &road1ScenePartSettings;
    else if (name == "Road2Settings") s = &road2ScenePartSettings;
    else if (name == "DesertSettings") s = &desertScenePartSettings;
    else if (name == "RacingSettings") s = &racingScenePartSettings;
    else if (name == "StraightRoadSettings") s = &straightRoadScenePartSettings;
    else if (name == "CitySettings") s = &cityScenePartSettings;
    else if (name == "MountainSettings") s = &mountainScenePartSettings;
    if (s) SetScenePart(s);
}

// Checks one lamp per call and goes round the list, which spreads the distance tests over many
// frames. With two calls a frame, 100 lamps take 50 frames for a full round, so a lamp may react a
// little late. Below quality 2 the lamps are not touched here.
void SceneControl::checkLightToEnable() {
    if (V::quality != 2 || spotLights.empty()) return;
    // The index is checked before use, as the list may have become shorter since the last call.
    if (lightIndex_ >= spotLights.size()) lightIndex_ = 0;
    // The index moves on before the null test, so an empty slot costs one call and does not hold
    // up the round.
    auto& lamp = spotLights[lightIndex_++];
    if (!lamp) return;
    const float d = glm::length(lamp->transform().position() - transform().position());
    lamp->SetActive(d < 60.f);
}

// The scene with build index 11 has its own light setup, so only its lights are adjusted there.
// Elsewhere the street lamps and the water follow the quality, and only in free drive.
void SceneControl::OnQualityChanged() {
    auto& scenes = engine::Engine::Current().scenes();
    if (scenes.activeSceneBuildIndex() == 11) {
        ChangeLightsMode();
        return;
    }
    if (!V::isFreeDriveMode) return;
    // At quality 2 this turns all lamps on, and checkLightToEnable then switches the distant ones
    // off again, one by one.
    PlayerDatas::DisableEnalbeAll(V::quality > 1, spotLights);
    if (water && lowWater && highWater) water->SetSharedMaterial(V::quality == 2 ? highWater : lowWater);
}

void SceneControl::ChangeLightsMode() {
    // Per-pixel lighting is kept for quality 2; lower levels use the cheaper per-vertex mode.
    for (auto& l : scene11Lights)
        if (l) l->renderMode = V::quality == 2 ? engine::LightRenderMode::ForcePixel : engine::LightRenderMode::ForceVertex;
    if (mainCamera) mainCamera->farClipPlane = 800;
    engine::QualitySettings::SetShadowDistance(120);
    engine::RenderSettings::SetFog(true);
}

// Swaps sky, fog colour and sun in one step, without the fades used in free drive. The scene's
// lamps burn only at night, and ChangeLightsMode then sets their mode and turns the fog on.
void SceneControl::MakeDayScene11(bool isDay) {
    if (directionLight11) directionLight11->intensity = isDay ? 3.f : 0.07f;
    engine::RenderSettings::SetSkybox(isDay ? lightSky : darkSky);
    engine::RenderSettings::SetFogColor(isDay ? engine::Color{0.5f, 0.5f, 0.5f, 1} : engine::Color{0, 0, 0, 1});
    for (auto& l : scene11Lights)
        if (l) l->SetEnabled(!isDay);
    ChangeLightsMode();
}

// The two lists are opposites: enabling one disables the other. ForLowQualityEnable touches the
// low list alone.
void SceneControl::ForHighQualityEnable(bool enable) {
    PlayerDatas::DisableEnalbeAll(enable, ForHighQuality);
    PlayerDatas::DisableEnalbeAll(!enable, ForLowQuality);
}

void SceneControl::ForLowQualityEnable(bool enable) { PlayerDatas::DisableEnalbeAll(enable, ForLowQuality); }

namespace {
// Lets one ambient sound play and silences the others. A sound already playing is not started
// again, so PlayAudio can be called repeatedly without a loop jumping back to its beginning. With
// a null first argument the others still stop.
void Only(engine::AudioSource* on, std::initializer_list<engine::AudioSource*> off) {
    for (auto* s : off)
        if (s && s->isPlaying()) s->Stop();
    if (on && !on->isPlaying()) on->Play();
}
} // namespace

void SceneControl::PlayAudio() {
    const int i = V::CurrentIndexArrayPositionCar;
    // The order of the branches decides where conditions overlap. At index 910 both the forest and
    // the city range match, and the forest wins, so the city is heard from 839 to 900. On the
    // mountain loop an index of 100 gives forest, not desert. Where no branch matches, as at 225
    // or 835, the current sound goes on.
    if (i >= 1 && i <= 223 && !V::CloserMountain) {
        Only(desertAudio.get(), {City.get(), forest.get(), nightAmbientSound.get()});
        // The extra desert sound plays only when the draw gives 1, so it comes now and then over
        // the steady one.
        if (desertAudioRandom1 && RandomRange(1, 6) == 1) desertAudioRandom1->Play();
    } else if ((i >= 901 && i <= 1099) || V::nearIsland || V::CloserMountain) {
        if (!forest) return;
        Only(forest.get(), {City.get(), desertAudio.get(), nightAmbientSound.get()});
        const int n = RandomRange(1, 11);
        // Draws 1 to 3 pick one of the extra forest sounds; from 4 upward none is added, which
        // leaves quiet gaps.
        engine::AudioSource* one = n == 1 ? forestRandom1.get() : n == 2 ? forestRandom2.get() : n == 3 ? forestRandom3.get() : nullptr;
        if (one) one->Play();
    } else if (i >= 839 && i <= 932) {
        Only(City.get(), {forest.get(), desertAudio.get(), nightAmbientSound.get()});
    } else if (i >= 231 && i <= 829) {
        Only(nightAmbientSound.get(), {City.get(), forest.get(), desertAudio.get()});
    }
}

void SceneControl::playAudioMainMenu() {
    auto* mc = GetComponent<MainController>();
    if (RandomRange(1, 11) != 1) return;
    if (mc && mc->GarageScene && mc->GarageScene->activeSelf()) return;
    if (desertAudioRandom1) desertAudioRandom1->Play();
}

// Moves the birds ahead of the player once they are out of view range. The lane row depends on
// whether the player is on the mountain loop, and outside the listed index ranges the birds stay
// put.
void SceneControl::SetBirdsPosition() {
    if (V::isMainMenu || !birds || !V::driverPerson) return;
    const float far = mainCamera ? mainCamera->farClipPlane : 1000.f;
    // Birds nearer than the far plane could be seen jumping, so they are left alone.
    if (glm::length(birds->transform().position() - V::driverPerson->transform().position()) <= far) return;
    const int i = V::CurrentIndexArrayPositionCar;
    int row = -1;
    if (V::CloserMountain && i >= 31 && i <= 149) row = 9;
    else if (!V::CloserMountain && i >= 51 && i <= 1099) row = 3;
    if (row < 0) return;
    const auto* lane = PlayerDatas::LaneRow(row, laneWarned_);
    // Aims 25 lane points along the driving direction: from index 60 that is 85 for direction 1
    // and 35 for direction -1.
    const int at = i + 25 * V::DirectionCar;
    // A short lane or an unknown direction leaves the birds where they are.
    if (!lane || at < 0 || at >= int(lane->size())) return;
    birds->transform().SetPosition((*lane)[size_t(at)] + engine::Vec3(0, 10, 0));
}

// Raises the crowd size on devices with more than 2500 MB. It has to run before LoadFun, which
// hands the number to the crowd.
void SceneControl::LoadFirstEnvironment() {
    if (devicefacts::SystemMemoryMB() > 2500) fansPeopleCount = 6;
}

void SceneControl::LoadFun() {
    if (!fans) return;
    // Top quality fills the stand whatever the memory; below it, more than 1600 MB is needed.
    const bool fill = V::quality == 2 || devicefacts::SystemMemoryMB() > 1600;
    fans->SetActive(fill);
    // A negative environment counts as 0. One past the end of a list keeps the crowd's present
    // position or rotation.
    const size_t env = size_t(std::max(0, V::CurrentEnvironment));
    if (env < FanPos.size()) fans->transform().SetPosition(FanPos[env]);
    if (env < FanEuler.size()) fans->transform().SetEulerAngles(FanEuler[env]);
    // The crowd kit stands the people in rows at the crowd's new place.
    if (auto* crowd = fans->GetComponent<engine::CrowdConcert>()) {
        if (fill) {
            crowd->peopleCount = fansPeopleCount;
            crowd->Populate();
        } else {
            crowd->Clear();
        }
    }
}

void SceneControl::EnableDisableFinishItems(int envirionmnet, int distance) {
    // Both lists are cleared first, so a marker from an earlier race does not stay up beside the
    // new one.
    PlayerDatas::DisableEnalbeAll(false, finish400m);
    PlayerDatas::DisableEnalbeAll(false, finish1600m);
    if (distance != 0 && distance != 1) return;
    // Distance 0 selects the 400 m list and 1 the 1600 m list; the environment then picks the
    // entry.
    auto& list = distance == 0 ? finish400m : finish1600m;
    if (envirionmnet < 0 || envirionmnet >= int(list.size()) || !list[size_t(envirionmnet)]) return;
    engine::SceneObject* marker = list[size_t(envirionmnet)].get();
    marker->SetActive(true);
    // The flames are shared by all markers, so they move to the named child of the chosen one. If
    // that child is missing, the flame is shown where it last stood.
    auto place = [&](engine::Ref<engine::SceneObject>& item, const char* child) {
        if (!item) return;
        item->SetActive(true);
        if (auto* c = marker->transform().Find(child)) item->transform().SetPosition(c->position());
    };
    place(flameLeft, "L");
    place(flameRight, "R");
    if (finishHalfRound) {
        finishHalfRound->SetActive(true);
        if (auto* c = marker->transform().Find("finish")) {
            finishHalfRound->transform().SetPosition(c->position());
            finishHalfRound->transform().SetRotation(c->rotation());
            // The child's world scale goes into a local scale, so the sizes match as long as no
            // parent of the half round is scaled.
            finishHalfRound->transform().SetLocalScale(c->lossyScale());
        }
    }
}
