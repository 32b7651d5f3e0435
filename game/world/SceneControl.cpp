/*
 * Holds the world manager's scene data and its start-up. Awake publishes the manager through V and
 * fills in the references it lacks, then Start sets up either the free-drive timers or the menu's
 * sound timer. Other components reach the manager through V::sceneControl, so Awake has to run
 * before they use it. After that, Update advances the atmosphere each frame, whichever mode is on.
 */
#include "game/world/SceneControl.h"

#include "engine/ui/TweenPosition.h"
#include "game/world/CarLifter.h"
#include "game/world/ProfitControl.h"
#include "engine/kits/Rope.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skybox.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/world/FreeDriveControl.h"

// The explicit order matters because Awake sets V::sceneControl, and ProfitControl::Awake skips
// its registration while that is null.
ENGINE_REGISTER_COMPONENT_ORDER(SceneControl, -60);

// Entry i of the three lists together describes one way out, so the lists need equal lengths.
void SceneControl::WaypointData::Fields(engine::FieldVisitor& f) {
    f("currentTarget", currentTarget);
    f("sign", sign);
    f("directions", directions);
}

void SceneControl::ScenePartSettings::Fields(engine::FieldVisitor& f) {
    f("EndDistance", EndDistance);
    f("StartDistance", StartDistance);
    f("density", density);
    // The enum passes through an int and is copied back after the visit, so a value changed by the
    // visitor reaches fogMode and an unchanged one stays as it was.
    int mode = int(fogMode);
    f("fogMode", mode);
    fogMode = engine::FogMode(mode);
    f("fogColor", fogColor);
    f("ambientLigtColor", ambientLigtColor);
    f("directionLightColor", directionLightColor);
    f("directionLightIntensity", directionLightIntensity);
    f("nightMode", nightMode);
}

// The strings are the names the visitor sees, so correcting a spelling such as "straigtRoadPoint1"
// would break the match with data that uses the old one. Running state, such as lastScenePart, the
// changing flags and the fade targets, is left out and begins with the defaults in the header.
void SceneControl::Fields(engine::FieldVisitor& f) {
    f("MainCityInstance", MainCityInstance);
    f("DesertInstance", DesertInstance);
    f("MountainInstance", MountainInstance);
    f("IslandInstance", IslandInstance);
    f("road2Instance", road2Instance);
    f("road1Instance", road1Instance);
    f("raceTrack", raceTrack);
    f("straightRoadInstance", straightRoadInstance);
    f("parkingInstance", parkingInstance);
    f("mainCityPart", mainCityPart);
    f("HideOnMountain", HideOnMountain);
    f("ForHighQuality", ForHighQuality);
    f("ForLowQuality", ForLowQuality);
    f("ropeEnd", ropeEnd);
    f("waypointsData", waypointsData);
    f("spawnPointsCity", spawnPointsCity);
    f("spawnPointsHighway", spawnPointsHighway);
    f("spawnPointsDesert", spawnPointsDesert);
    f("spawnPointsMountain", spawnPointsMountain);
    f("spawnPointsRacing", spawnPointsRacing);
    f("straigtRoadPoint1", straigtRoadPoint1);
    f("straightRoadPoint2", straightRoadPoint2);
    f("racingToRoadPoints", racingToRoadPoints);
    f("carInHomePos", carInHomePos);
    f("personInHomePos", personInHomePos);
    f("cityScenePartSettings", cityScenePartSettings);
    f("mountainScenePartSettings", mountainScenePartSettings);
    f("desertScenePartSettings", desertScenePartSettings);
    f("straightRoadScenePartSettings", straightRoadScenePartSettings);
    f("road1ScenePartSettings", road1ScenePartSettings);
    f("racingScenePartSettings", racingScenePartSettings);
    f("road2ScenePartSettings", road2ScenePartSettings);
    f("parkingSceneSettings", parkingSceneSettings);
    f("ambientColorSpeed", ambientColorSpeed);
    f("directionColorSpeed", directionColorSpeed);
    f("FgColorSpeed", FgColorSpeed);
    f("speedDLintensity", speedDLintensity);
    f("speedFogDensity", speedFogDensity);
    f("SunnySkybox", SunnySkybox);
    f("nightSkybox", nightSkybox);
    f("lightSky", lightSky);
    f("darkSky", darkSky);
    f("sunnySkyExposure", sunnySkyExposure);
    f("nightSkyExposure", nightSkyExposure);
    f("speedRotation", speedRotation);
    f("offsetShadow", offsetShadow);
    f("skybox", skybox);
    f("directionalLight", directionalLight);
    f("spotLights", spotLights);
    f("scene11Lights", scene11Lights);
    f("directionLight11", directionLight11);
    f("forest", forest);
    f("forestRandom1", forestRandom1);
    f("forestRandom2", forestRandom2);
    f("forestRandom3", forestRandom3);
    f("City", City);
    f("desertAudio", desertAudio);
    f("desertAudioRandom1", desertAudioRandom1);
    f("nightAmbientSound", nightAmbientSound);
    f("birds", birds);
    f("mainCamera", mainCamera);
    f("fans", fans);
    f("FanPos", FanPos);
    f("FanEuler", FanEuler);
    f("finish400m", finish400m);
    f("finish1600m", finish1600m);
    f("flameLeft", flameLeft);
    f("flameRight", flameRight);
    f("finishHalfRound", finishHalfRound);
    f("water", water);
    f("lowWater", lowWater);
    f("highWater", highWater);
    f("ropeBegin", ropeBegin);
    f("MainRope", MainRope);
    f("homeParts", homeParts);
    f("GarageDoorHome", GarageDoorHome);
    f("HomeBuyTrigger", HomeBuyTrigger);
    f("Dog", Dog);
    f("profitControl1", profitControl1);
    f("profitControl2", profitControl2);
    f("profitControl3", profitControl3);
    f("profitControl4", profitControl4);
    f("HomeSelling", HomeSelling);
    f("HomeSellingInstance", HomeSellingInstance);
    f("carLifters", carLifters);
    f("IconMoneyMap", IconMoneyMap);
    f("IconHomeMap", IconHomeMap);
    f("IconRepairMap", IconRepairMap);
    f("RepairTrigers", RepairTrigers);
    f("SuperMarketFront", SuperMarketFront);
    f("SuperMarketOther", SuperMarketOther);
    f("SuperMarketDoor", SuperMarketDoor);
}

void SceneControl::Awake() {
    V::sceneControl = this;
    // V::freeDriveControl is replaced only when that component sits on this same object; otherwise
    // it keeps its value.
    if (auto* fdc = GetComponent<FreeDriveControl>()) V::freeDriveControl = fdc;
    // References set by the scene win; the lookup on this object only fills empty ones.
    if (!mainCamera) mainCamera = GetComponent<engine::Camera>();
    if (!skybox) skybox = GetComponent<engine::Skybox>();
    // Comes after the lookups, so that the camera and skybox references are filled where possible
    // before the sky is set up.
    SkyAtCreation();
}

void SceneControl::Start() {
    // Free drive is tested first and wins if both flags are set; with neither set, no timer
    // starts.
    if (V::isFreeDriveMode) {
        SkyAtStart();
        InvokeRepeating("PlayAudio", 1.f, 7.f, [this] { PlayAudio(); });
        InvokeRepeating("SetBirdsPosition", 1.f, 20.f, [this] { SetBirdsPosition(); });
        Invoke("LoadFirstEnvironment", 0.1f, [this] { LoadFirstEnvironment(); });
        // The doors must be recorded before RestoreOwnership runs 0.1 s later, because a bought
        // home has its doors in another pose, which would then be taken for the rest pose.
        RecordHomeDoors();
        for (auto& repair : RepairTrigers)
            if (repair && IconRepairMap) CreatIconMap(*repair, *IconRepairMap);
        Invoke("RestoreOwnership", 0.1f, [this] { RestoreOwnership(); });
        // V::CurrentEnvironment is read when the call fires, not when it is scheduled, so a change
        // during the first 0.1 s still counts.
        Invoke("EnableDisableFinishItems", 0.1f, [this] { EnableDisableFinishItems(V::CurrentEnvironment, 0); });
    } else if (V::isMainMenu) {
        // The menu gets only this sound timer, first after 3 s and then every 10 s; ownership,
        // icons and world loading are left to free drive.
        InvokeRepeating("playAudioMainMenu", 3.f, 10.f, [this] { playAudioMainMenu(); });
    }
}

// Runs outside the mode test in Start, so AtmosphereStep has to cope with the menu too, where
// SkyAtStart was not called.
void SceneControl::Update() { AtmosphereStep(); }
