#pragma once
// The world manager of the free-drive scene (also in the main menu): the nine world
// parts loaded and unloaded as the player moves, with the low-memory rules; the
// spawn and rescue points; each part's atmosphere (light, fog, sky) faded in as the
// player crosses into it; the turning sky, street lamps near the camera, quality
// objects, ambient sounds by the player's place on the lanes, the birds, the
// concert crowd and the drag-strip finish markers.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace engine {
class AudioSource;
class Light;
class Renderer;
class Skybox;
class Camera;
class Rope;
} // namespace engine
class ProfitControl;
class CarLifter;
namespace ui {
class TweenPosition;
} // namespace ui

class SceneControl : public engine::Behaviour {
public:
    // One way out of a junction per entry: the point index to continue from (0 keeps
    // the lane), the new direction and the new lane's row.
    struct WaypointData {
        std::vector<int> currentTarget, sign, directions;
        void Fields(engine::FieldVisitor& f);
    };

    // The atmosphere of one world part.
    struct ScenePartSettings {
        float EndDistance = 350;
        float StartDistance = 300;
        float density = 0.2f;  // 0 fades the fog out
        engine::FogMode fogMode = engine::FogMode::Linear;
        engine::Color fogColor{0.5f, 0.5f, 0.5f, 1};
        engine::Color ambientLigtColor{0, 0, 0, 1};     // opaque black keeps the current one
        engine::Color directionLightColor{0, 0, 0, 1};  // opaque black keeps the current one
        float directionLightIntensity = 0;              // 0 keeps the current one
        bool nightMode = false;
        void Fields(engine::FieldVisitor& f);
    };

    // A door of the home: its local pose before and after the home is bought.
    struct HomeParts {
        engine::Ref<engine::SceneObject> Door;
        engine::Vec3 initPos{0}, afterPos{0}, initRot{0}, afterRot{0};
        void Fields(engine::FieldVisitor& f);
    };

    // Build indices of the world parts.
    static constexpr int kMainCity = 14, kDesert = 15, kMountain = 16, kIsland = 17, kRoad2 = 18, kRoad1 = 19,
                         kRaceTrack = 23, kStraightRoad = 24, kParkingBuilding = 25;

    // ---- world parts
    bool MainCityInstance = false, DesertInstance = false, MountainInstance = false, IslandInstance = false;
    bool road2Instance = false, road1Instance = false, raceTrack = false, straightRoadInstance = false;
    bool parkingInstance = false;
    engine::Ref<engine::SceneObject> mainCityPart;    // the city's root "NEW CITY"
    engine::Ref<engine::SceneObject> HideOnMountain;  // the mountain's root "hide"
    std::vector<engine::Ref<engine::SceneObject>> ForHighQuality, ForLowQuality;
    engine::Ref<engine::Transform> ropeEnd, ropeBegin;
    engine::Ref<engine::Rope> MainRope;  // the scene's one fuel hose
    std::vector<WaypointData> waypointsData;

    // ---- spawn and rescue points
    std::vector<engine::Ref<engine::Transform>> spawnPointsCity, spawnPointsHighway, spawnPointsDesert,
        spawnPointsMountain, spawnPointsRacing;
    engine::Ref<engine::Transform> straigtRoadPoint1, straightRoadPoint2;
    std::vector<engine::Ref<engine::Transform>> racingToRoadPoints;
    engine::Ref<engine::Transform> carInHomePos, personInHomePos;

    // ---- atmosphere
    ScenePartSettings cityScenePartSettings, mountainScenePartSettings, desertScenePartSettings,
        straightRoadScenePartSettings, road1ScenePartSettings, racingScenePartSettings, road2ScenePartSettings,
        parkingSceneSettings;
    const ScenePartSettings* lastScenePart = nullptr;
    bool changingAmbient = false, changingDirectionLight = false, changingFgColor = false;
    bool changingDirectionLightIntensity = false, changingFogDensity = false;
    engine::Vec3 TargetAmbientColor{0}, TargetDirectionColor{0}, TargetFgColor{0};
    float ambientColorSpeed = 4, directionColorSpeed = 4, FgColorSpeed = 4;
    float targetIntensity = 1, speedDLintensity = 1;
    float targetFogDensity = 0, speedFogDensity = 7;
    bool SkyboxChangeDone = true;
    float TargetExposure = 2;
    std::shared_ptr<engine::Material> SunnySkybox, nightSkybox, nextSkybox, currentSkybox;
    std::shared_ptr<engine::Material> lightSky, darkSky;
    float sunnySkyExposure = 2, nightSkyExposure = 2;
    float rotation = 0, speedRotation = 0.5f, offsetShadow = 0;
    bool VeryFirstLoad = true;
    bool nightMode = false;
    bool hiden = true;
    engine::Ref<engine::Skybox> skybox;
    engine::Ref<engine::Light> directionalLight;
    std::vector<engine::Ref<engine::SceneObject>> spotLights;
    std::vector<engine::Ref<engine::Light>> scene11Lights;
    engine::Ref<engine::Light> directionLight11;
    engine::Ref<engine::AudioSource> forest, forestRandom1, forestRandom2, forestRandom3, City, desertAudio,
        desertAudioRandom1, nightAmbientSound;
    engine::Ref<engine::SceneObject> birds, fans;
    engine::Ref<engine::Camera> mainCamera;
    std::vector<engine::Vec3> FanPos, FanEuler;
    int fansPeopleCount = 3;  // the concert crowd's size (the crowd kit fills it)
    std::vector<engine::Ref<engine::SceneObject>> finish400m, finish1600m;
    engine::Ref<engine::SceneObject> flameLeft, flameRight, finishHalfRound;
    engine::Ref<engine::Renderer> water;
    std::shared_ptr<engine::Material> lowWater, highWater;

    // ---- the home and the businesses
    std::vector<HomeParts> homeParts;
    engine::Ref<engine::SceneObject> GarageDoorHome, HomeBuyTrigger, Dog;
    engine::Ref<ProfitControl> profitControl1, profitControl2, profitControl3, profitControl4;
    engine::Ref<engine::SceneObject> HomeSelling;
    bool HomeSellingInstance = false;
    // The free-drive world's three car lifts (they register as their part loads).
    std::vector<engine::Ref<CarLifter>> carLifters;
    // Map icon templates, and the repair markers that get one each at the start.
    engine::Ref<engine::SceneObject> IconMoneyMap, IconHomeMap, IconRepairMap;
    std::vector<engine::Ref<engine::SceneObject>> RepairTrigers;
    engine::Ref<engine::SceneObject> SuperMarketFront, SuperMarketOther;
    engine::Ref<ui::TweenPosition> SuperMarketDoor;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- loads and unloads (immediately: at once, else in the background)
    void LoadMainCity(bool immediately);
    void LoadDesert(bool immediately);
    void LoadMountain(bool immediately);
    void LoadIsland(bool immediately);
    void LoadRoad2(bool immediately);
    void LoadRoad1(bool immediately);
    void LoadRaceTrack(bool immediately);
    void LoadStraightRoad(bool immediately);
    void LoadParkingBuilding(bool immediately);
    void UnloadMainCity();
    void UnloadDesert();
    void UnloadMountain();
    void UnloadIsland();
    void UnloadRoad2();
    void UnloadRoad1();
    void UnloadRaceTrack();
    void UnloadStraightRoad();
    void UnloadParkingBuilding();
    void UnloadAll();
    void UnloadLater();
    void OnMiddleCity();
    void OnMiddleRoad1();
    void OnMiddleRoad2();
    void OnMiddleDesert();
    void OnMiddleMountain();
    void OnMiddleStraightRoad();
    void OnMiddleRacing();
    // Loads the part of a zone code at once (1 main city .. 9 race track; others nothing).
    void LoadByTriggerCheck(int environment);
    void ShowHideCityParts(bool show);
    // The loaded flag of a part by build index; null for an index that is no world part.
    bool* LoadedFlag(int buildIndex);

    // ---- atmosphere
    void SetScenePart(const ScenePartSettings* sceneSettings);
    void onSceneSettingEnter(const std::string& trigerName);
    void enableNightSettings(bool isNight);
    void ChangeSkybox(std::shared_ptr<engine::Material> nextSky, bool immediately);
    void SetNextSkybox();
    void checkLightToEnable();
    void OnQualityChanged();
    void ChangeLightsMode();
    void MakeDayScene11(bool isDay);
    void ForHighQualityEnable(bool enable);
    void ForLowQualityEnable(bool enable);
    void PlayAudio();
    void playAudioMainMenu();
    void SetBirdsPosition();
    void LoadFun();
    void LoadFirstEnvironment();
    void EnableDisableFinishItems(int envirionmnet, int distance);

    // ---- the home and the businesses
    void HomeBuy(bool isBought);
    void BuyFastFood(int id, bool isBought);
    ProfitControl* Business(int id) const;
    void RegisterBusiness(ProfitControl& business);
    // The doors' rest poses, taken at the start of free drive.
    void RecordHomeDoors();
    // A copy of the map icon at the parent's place, lying flat, on the mini-map's list
    // (which drops the icons of scenes that are gone).
    static engine::SceneObject* CreatIconMap(engine::SceneObject& parent, const engine::SceneObject& icon);
    // Ownership of the home and the businesses restored from the preference store.
    void RestoreOwnership();
    // The map icon of a place that lives in a world part: a copy of `icon` that goes with
    // the place when its part unloads, so a part loaded again brings one icon, not two.
    static void IconFor(engine::SceneObject& place, const engine::Ref<engine::SceneObject>& icon);
    // One copy of the home-selling object, made the first time.
    void LoadHome();
    // A car lift of a world part joins the three lifts (a slot whose lift is gone is reused).
    void RegisterLifter(CarLifter& lifter);

    // ---- the supermarket
    void OpenDoor(bool Open);
    void ShowSuperMarketOther();

    static constexpr size_t kLifters = 3;
    // A part that stays away this long (real seconds) ends the wait steps.
    static constexpr float kPartWaitLimit = 30.f;

private:
    void SkyAtCreation();
    void SkyAtStart();
    void AtmosphereStep();
    engine::Light* Sun() const;
    void LoadPart(int buildIndex, bool immediately);
    void UnloadPart(int buildIndex);
    void UnloadTable(int buildIndex);
    void MiddleUnloads(std::initializer_list<int> always, std::initializer_list<int> lowMemory);
    engine::Routine WaitForPart(int buildIndex);
    void AfterPartArrived(int buildIndex);
    void FadeStep(engine::Vec3& value, const engine::Vec3& target, engine::Vec3& velocity, float smoothTime,
                  bool& flag);
    engine::Vec3 ambientVelocity_{0}, directionVelocity_{0}, fogColorVelocity_{0};
    float intensityVelocity_ = 0, fogDensityVelocity_ = 0, exposureVelocity_ = 0;
    bool hideOnMountainHidden_ = false;
    size_t lightIndex_ = 0;
    int frame_ = 0;
    bool laneWarned_ = false;
};
