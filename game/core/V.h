/*
 * Keeps the state that scenes and subsystems share in static inline fields, which gives the
 * program one copy of each without a source file. The initialisers run once per run, not per
 * scene, so a value stays until code overwrites it. SetStaticData::Awake publishes assets and the
 * language group here, PlayerDatas::SetValues restores settings and refreshes the money, and other
 * code reads the results. Nothing tells a reader that a field changed, so writers have to run
 * before readers. The fields carry no lock and are not atomic, so access belongs on one thread.
 */
#pragma once
// Game-wide state: static fields only, with their defaults. Registry fields hold
// non-dangling references to the components of the current scene; readers test
// them before use (a reference into an unloaded scene reads as absent).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"
#include "game/levels/OneLevelScript.h"

namespace engine {
// Forward declarations are enough, because the fields reach these types through Ref or shared_ptr.
// Code that follows a field to its members has to include the class's own header, as
// PlayerDatas_Prefs.cpp does with MainController.h and FreeDriveControl.h to get to the money
// labels.
class AudioClip;
class AudioSource;
class Material;
class Texture2D;
class PostProcessingProfile;
class PathManager;
} // namespace engine
namespace ui {
class Texture;
class Sprite;
class ColorPicker;
class ScrollBar;
} // namespace ui

// Components and records of the subsystems, registered here by their scenes.
class MainController;
class MenuLevelParent;
class SetStaticData;
class MatsForChange;
class CarCameras;
class MapControl;
class MapCamera;
class LevelScript;
class SceneControl;
class LevelSceneControl;
class FreeDriveControl;
class TreeControll;
class TrafficCarControl;
class FreeDriveTraffic;
class CarLifter;
class TreasureParent;
class LoadControl;
class QuickCarSettings;
class ThrottleSliderControll;
class shifterControll;
class getFuel;
class ParkTronicControll;
class ParkTronicTrigger;
class DriverActionController;
class CarOutInControl;
class InputTouch;
class TouchField;
class TallPerson;
class MultiPlayer;
class MultiPlayerMenu;
class PlayersListControl;
class MultiDragRacingControll;
class MultiPlayerPosControl;
class MultiPersonControl;
class ExteriorTuning;
class TexturePainter;
class DynamicCanvas;
class HornItem;
class AdsControl;
class AnaliticsWhere;
class AssetLoader;
class DataBase;
class RegestrationWindow;
class RewardDayControll;
class setText;
class GasPistolMove;
// The lists below hold these records by shared_ptr, which fixes the deleter when the record is
// created, so the full type is not needed here.
struct FrientItem;
struct OneVinylData;
namespace platform::auth {
class AuthClient;
}

// The aliases differ in ownership. Obj refers to an object without keeping it alive, Clip shares
// ownership and keeps the clip loaded, and Points is a plain value, so assigning one copies all
// its points.
struct V {
    using Obj = engine::Ref<engine::SceneObject>;
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Points = std::vector<engine::Vec3>;

    // ---- Registry of scene components.
    static inline engine::Ref<MainController> mainController;
    static inline engine::Ref<MenuLevelParent> menuLelveParent;
    // Set at the start of SetStaticData::Awake, which is registered with order -200 to come early.
    // The holder's assets are copied into fields further down, so readers need not go through this
    // reference for them.
    static inline engine::Ref<SetStaticData> setStaticData;
    static inline engine::Ref<MatsForChange> matsForChange;
    static inline engine::Ref<CarCameras> carCameras;
    static inline engine::Ref<MapControl> mapControl;
    static inline engine::Ref<MapCamera> mapCamera;
    static inline engine::Ref<LevelScript> levelScript;
    static inline engine::Ref<SceneControl> sceneControl;
    static inline engine::Ref<LevelSceneControl> levelSceneControl;
    // PlayerDatas::UpdateMoney tests this before it writes the free-drive money labels; where it
    // is absent, those labels are skipped and the money is still stored.
    static inline engine::Ref<FreeDriveControl> freeDriveControl;
    static inline engine::Ref<TreeControll> treeControll;
    static inline engine::Ref<TrafficCarControl> trafficCarControl;
    static inline engine::Ref<FreeDriveTraffic> freeDriveTraffic;
    static inline engine::Ref<CarLifter> carLifter;
    static inline engine::Ref<TreasureParent> treasureParent;
    static inline engine::Ref<LoadControl> loadControl;
    static inline engine::Ref<QuickCarSettings> quickCarSettings;
    static inline engine::Ref<ThrottleSliderControll> throttleSliderControll;
    static inline engine::Ref<shifterControll> shifterControl;
    // The leading :: is needed because the field has the same name as its class; inside this
    // struct the plain name means the field.
    static inline engine::Ref<::getFuel> getFuel;
    static inline engine::Ref<ParkTronicControll> parkTronicControll;
    static inline engine::Ref<DriverActionController> driverActionController;
    static inline engine::Ref<CarOutInControl> carOutInControl;
    static inline engine::Ref<InputTouch> inputTouch;
    static inline engine::Ref<TouchField> touchField;
    static inline engine::Ref<TallPerson> tallPerson;
    static inline engine::Ref<MultiPlayer> multiPlayer;
    static inline engine::Ref<MultiPlayerMenu> multiPlayerMenu;
    static inline engine::Ref<PlayersListControl> playerListControl;
    static inline engine::Ref<MultiDragRacingControll> multiDragRacingControll;
    static inline engine::Ref<ExteriorTuning> exteriorTuning;
    static inline engine::Ref<TexturePainter> texturePainter;
    static inline engine::Ref<DynamicCanvas> dynamicCanvas;
    static inline engine::Ref<::HornItem> HornItem;  // the class, not this field
    static inline engine::Ref<ui::ColorPicker> mainColorPicker;
    static inline engine::Ref<ui::ScrollBar> mainScrollBarColor;
    static inline engine::Ref<AdsControl> adsControl;
    static inline engine::Ref<AnaliticsWhere> analiticsWhere;
    static inline engine::Ref<AssetLoader> assetLoader;
    static inline engine::Ref<DataBase> dataBase;
    static inline engine::Ref<RegestrationWindow> regestrationWindow;
    static inline engine::Ref<RewardDayControll> rewardDayControll;
    static inline engine::Ref<::setText> setText;  // the class, not this field

    // ---- Player's car and person.
    static inline Obj car;
    // Has to name the right car before saved settings are applied: PlayerDatas::LoadCarSettings
    // receives the car object as an argument but looks up the stored values by this number. A
    // mismatch would put one car's settings on another.
    static inline int carId = 0;
    static inline Obj lastUsedCar;
    static inline Obj FirstCarMultiPlayer;
    static inline Obj FirstCarLevel;
    // Filled by PlayerDatas::LoadRacingCarLevel. A level that spawns no rival leaves it as it was,
    // and it reads as absent once the earlier scene is unloaded, so test it before use.
    static inline Obj RacingCarLevel;
    static inline Obj Trailer;
    static inline bool truckCar = false;
    static inline int TruckId = 70;
    static inline int wheelToSet = 0;
    static inline engine::Vec3 Cog{0, 0, 0};
    static inline std::shared_ptr<engine::Material> MainCarMat;
    // Stays 0 until SetStaticData::ApplyLanguage runs. That sets 13, or 99 on a Russian and 100 on
    // a Turkish device; the language chosen in the game does not affect it.
    static inline int firstFreeCar = 0;
    static inline Obj driverPerson;
    static inline bool OutOfCar = false;
    static inline bool isPassenger = false;
    static inline Obj CarToEnter;
    static inline bool NowPolice = false;
    static inline Obj CarToFollow;

    // ---- Scene kind and scene flow.
    static inline bool isMainMenu = false;
    static inline bool isLevelScene = false;
    // Set this before the scene start restores the settings, since on a low-memory device it
    // decides whether the stored quality is used or replaced by 1.
    static inline bool isFreeDriveMode = false;
    static inline bool isMultiFree = false;
    static inline int FreeDriveIndex = 13;
    static inline int NotParkingSceneID = 42;
    // Shared ownership keeps the level's record alive while scenes are unloaded and loaded. It is
    // null until something assigns it.
    static inline std::shared_ptr<OneLevelScript> CurrentLevel;
    // Holds 83 different level ids in play order, starting with 61 and ending with 43. An id is
    // not a position: id 0 comes second. The ids lie between 0 and 92 with gaps, such as 3 and 87,
    // so the greatest id does not give the number of levels.
    static inline std::vector<int> IDOrderLevels{
        61, 0,  1,  10, 90, 91, 25, 21, 29, 15, 2,  18, 19, 20, 12, 28, 30, 31, 36, 37, 26,
        5,  44, 52, 47, 92, 27, 6,  4,  53, 50, 51, 7,  54, 48, 76, 77, 78, 79, 80, 81, 83,
        85, 84, 86, 40, 32, 62, 33, 88, 89, 34, 63, 38, 35, 82, 39, 41, 23, 22, 45, 46, 24,
        56, 55, 64, 65, 67, 66, 70, 69, 68, 71, 72, 73, 74, 75, 57, 58, 59, 60, 42, 43};
    // The same 83 ids in the same order, as the comma-separated text that
    // PlayerDatas::ParseLevelOrder takes; change both together. Blanks occur before and after
    // commas, so reading it has to allow for them. Ids outside 0..listLength-1 are dropped, so the
    // whole order survives only with a list of at least 93 levels, because 92 is the greatest id.
    static inline std::string IDOrderString =
        "61, 0, 1 ,10,90,91, 25, 21, 29, 15, 2, 18, 19, 20, 12, 28, 30, 31, 36, 37, 26, 5, 44, 52, 47, 92 ,27, "
        "6,4, 53, 50, 51, 7,   54, 48,76,77,78,79,80,81,83,85,84,86, 40, 32, 62, 33,88,89, 34, 63,38, 35,82,39, "
        "41, 23, 22, 45, 46,24, 56, 55,64, 65, 67, 66, 70, 69, 68, 71, 72, 73, 74, 75, 57, 58, 59, 60, 42, 43";
    static inline int MenuIndex = 0;
    static inline int NotEnoughMonIndex = 0;
    static inline int CurrentEnvironment = 0;
    static inline int PlaceToSpawn = 0;
    static inline bool startInHome = false;
    static inline bool TurnOn = false;
    static inline bool isOstravel = false;
    // Edition flags: constant false in this build.
    static inline bool isQuenbright = false;
    static inline bool isOstravelGame = false;
    static inline bool isOstravelGame2 = false;
    static inline bool isSkelvane = false;
    static inline bool FirstMainSceneLoaded = false;
    static inline bool isNight = false;
    static inline bool nearIsland = false;
    static inline bool CloserMountain = false;
    static inline bool OnStraightRoad = false;
    static inline bool isIntoBuilding = false;
    static inline int TriggerCheck = 0;
    static inline bool solverCheckStarted = false;
    static inline Obj treasure;

    // ---- Settings, device facts and per-scene display state.
    static inline int steering = 0;
    // Rewritten by PlayerDatas::SetValues from the "quality" preference, with DefaultQuality
    // giving 0, 1 or 2 when none is stored. A change made here alone is lost at the next restore;
    // one that should last has to go into the preference as well.
    static inline int quality = 0;
    // PlayerDatas::SetValues restores just the steering, quality, mirror and screen size fields of
    // this group. The others keep their default or last value across scenes until other code
    // writes them.
    static inline float distance_to_show = 250;
    static inline float ShadowMaxDistance = 50;
    static inline float SWsensitivity = 0;
    static inline float AlhaOnPressed = 0.6f;
    static inline float AlphaOnRealesed = 0.2f;
    static inline bool showCarMirror = false;
    static inline bool kph = false;
    static inline float volume = 0;
    static inline bool driftMode = false;
    // Settle this before the first scene start, because several decisions read it. It lowers the
    // default quality on iOS from 2 to 1, holds free drive at quality 1, and makes
    // PlayerDatas::UnloadResource release assets after 4 requests instead of 8.
    static inline bool LowRAM = false;
    // 0 means not measured yet. PlayerDatas::SetValues fills width and height separately and only
    // while they are 0, so a later change of resolution does not reach them; a field set back to 0
    // is measured again at the next restore.
    static inline float ScreenWidth = 0;
    static inline float ScreenHeight = 0;
    static inline bool iOSPlayer = false;
    static inline bool AndroidPlayer = false;
    static inline bool RoundEdgeIphone = false;
    // The groups are 1 English, 2 Russian, 3 Turkish, 4 Japanese and 5 Indonesian, with 0 for
    // other device languages. The game's own language can move an English device to 2 and a
    // Russian one to 1.
    static inline int LanguageIndex = 0;
    static inline float currentFPS = 0;
    static inline std::shared_ptr<engine::PostProcessingProfile> postProcessingProfile;
    static inline bool HideDashBoard = false;
    static inline bool ShowSteeringWheel = false;
    static inline bool ShowParkingSensors = false;
    static inline bool AnalogAccelerator = false;
    static inline bool AnalogClutch = false;
    static inline bool PRND = true;
    static inline int ManualShiftingMode = 0;
    static inline int personCamIndex = 0;
    static inline bool ignoreTouchesOnMenu = false;
    static inline bool downloadInteriorJustPressed = false;
    static inline bool OnExteriorMenu = false;
    static inline bool testModeDriverAction = false;
    static inline bool ignoreCollisionForTest = false;

    // ---- Touch, pedal and camera inputs.
    static inline float throttleInput = 0;
    static inline float brakeInput = 0;
    static inline float handbrakeInput = 0;
    static inline float ClutchInput = 0;
    static inline bool StarterInput = false;
    static inline float LeftRightInput = 0;
    static inline bool HornPressed = false;
    static inline float leftJoyInputX = 0, leftJoyInputY = 0, rightJoyInputX = 0, rightJoyInputY = 0;
    static inline float JoyStickX = 0, JoyStickY = 0;
    static inline bool isEnabledJoy = false;
    static inline bool beganTouching = false;
    static inline float wPercent = 0, hPercent = 0;
    static inline bool MoveByTouch = false;
    static inline bool MovingInsideCamPos = false;

    // ---- Camera state.
    static inline bool camFollowCar = false;
    static inline bool smoothFollow = false;
    static inline bool FixedCameraAndLookAt = false;
    static inline int CurrentCamIndex = 0;
    static inline int prevIndexOfCam = 0;
    static inline bool ChangeCamAuto = false;
    static inline bool updated_to_reverse = false;
    static inline bool CamStaticMode = false;

    // ---- Level and parking state.
    static inline bool LevelStarted = false;
    static inline bool FLeft = false, FRight = false, RLeft = false, RRight = false;
    static inline bool EnteredParkingCube = false;
    static inline bool isCarDamaged = false;
    static inline std::string failString;
    static inline bool isShowNewMessage = false;
    static inline bool show_dash = false;
    static inline int NotParkingStart = 56;
    static inline engine::Vec3 CarToFollowPos{0, 0, 0};
    static inline bool isRestriced = false;
    static inline bool KeepRow = false;
    static inline bool loadColidedInvoked = false;
    static inline engine::Ref<engine::Transform> lastDropedLoad;
    // A vector of bool packs its elements into bits, so an element cannot be bound to a bool
    // reference, and auto gives a proxy into the vector rather than a copy. Name the type bool to
    // take a value.
    static inline std::vector<bool> partTronicValues;
    static inline std::vector<engine::Ref<ui::Texture>> ParkTronicItems;
    static inline engine::Ref<ui::Texture> parkTronicBody;
    static inline engine::Ref<engine::AudioSource> beepSource;
    static inline std::vector<engine::Ref<ParkTronicTrigger>> parkTronicTrigger;
    // A list of Obj keeps its length when one of its objects is destroyed, and the entry then
    // reads as absent. Test each entry, and do not take size() as the number of living objects.
    static inline std::vector<Obj> PersonAudience;
    static inline std::vector<Obj> FreeSpaceSensors;
    static inline std::vector<Obj> TrafficCarsLevels;
    // One waypoint path per lane row for spline traffic; nothing publishes them.
    static inline std::vector<engine::Ref<engine::PathManager>> pathManagers;
    static inline Obj Birds;
    static inline Obj EmotionTransform;

    // ---- Race and online state.
    static inline int MaxPlayers = 13;
    static inline std::string PlayerName;
    static inline int PlayerID = 0;
    static inline std::vector<Obj> carsOnlineNow;
    static inline std::vector<engine::Ref<MultiPlayerPosControl>> carsOnlineNowMPPCs;
    static inline std::vector<Obj> PlayerPersonOnlineNow;
    static inline std::vector<engine::Ref<MultiPersonControl>> personOnlineNowMPCs;
    // Rebuilt from the friend-slot preferences whenever PlayerDatas::SetValues runs, so a friend
    // added here but not stored there is gone after the next restore. A pointer copied earlier can
    // still hold an entry that the new list no longer contains.
    static inline std::vector<std::shared_ptr<FrientItem>> FriendList;
    static inline int MaxFriendListNumber = 80;
    static inline int LastReveivedFriendIDToAdd = 0;
    static inline std::string LastReveivedFriendNameToAdd;
    static inline std::string RoomNameToJoin;
    static inline bool CreateForFriendOnly = false;
    static inline int roomPassword = 0;
    static inline bool useVoiceNetwork = false;
    static inline bool voicNetworkConnceted = false;
    static inline bool forceSendValues = false;
    static inline float SpeedLimit = 90;
    static inline bool raycastForSpeeding = false;
    static inline bool justPenalized = false;
    static inline float MaxDistance2Win = 250;
    static inline Obj RacingCar2;
    static inline bool invitaionHost = false;
    static inline bool isChasing = false;
    static inline float distanceCarsRacingMulti = 0;
    static inline bool InvitationJustSend = false;
    static inline int LastInvitationReceivedId = 0;
    static inline bool isRaceMultiStarted = false;
    static inline int SelectedDistance = 0;
    static inline bool carOnFinish = false;
    static inline bool start = false;
    static inline bool carFinished = false;
    static inline bool car2Finished = false;
    static inline bool isReceivedFinishValueMulti = false;
    static inline bool isReadyCar1 = false;
    static inline bool isReadyMultRaceCar2 = false;
    static inline bool RaceStarted = false;
    static inline bool RacingGameMode = false;
    static inline float MultiRaceCar100km = 0, MultiRaceCar200km = 0, MultiRaceCar500km = 0;
    static inline float MultiRaceCarMaxSpeed = 0, TimeMultiRaceCarFinish = 0, MultiRaceOverallRace = 0;
    static inline float MultiRaceWon = 0;
    static inline std::string PlayerNameMultiCar2;
    static inline int MoneyIfWin = 5000;
    static inline int MoneyIfLoose = 2500;
    static inline int LastCarPurchaseOfferID = 0;
    static inline int LastCarPurchaseOfferPrice = 0;
    static inline std::string LastCarPurchaseOfferName;
    static inline Obj carWillBeBought;
    static inline bool CarAlreadySold = false;
    static inline int lastSellCarTriggerNumber = 0;
    // Compare these with float values. 9.1f and the double 9.1 are different numbers, so a test
    // against a literal without the f suffix fails, although it would succeed for 9.5f, which is
    // exact.
    static inline float verRemoteConnect1 = 9.1f, verRemoteConnect2 = 9.2f, verRemoteConnect3 = 9.3f;
    static inline float verRemoteConnect4 = 9.4f, verRemoteConnect5 = 9.5f;
    static inline int disableFriendList = 0;
    static inline Obj PlayAloneButton;

    // ---- Lanes and traffic.
    static inline Points row1TrafficArray, row2TrafficArray, row3TrafficArray, row4TrafficArray;
    // These names count from 1, while the row numbers that PlayerDatas takes start at 0.
    static inline Points row5TrafficArray, row6TrafficArray, row7TrafficArray, row8TrafficArray;
    static inline Points MountainRoad402_1, MountainRoad402_2, RacingPlaceRoad402_1, RacingPlaceRoad402_2;
    static inline Points MountainRoadRoundBig, MountainRoadRoundBig2, MountainRoadRoundBig3, MountainRoadRoundBig4;
    // Empty until the lanes are published. PlayerDatas::LaneRow covers that case and an absent row
    // by giving null, so go through it instead of indexing directly. The inner lists are values:
    // points copied in from a named lane do not follow later changes to that lane.
    static inline std::vector<Points> rowTrafficArrays;
    static inline int CurrentIndexArrayPositionCar = 0;
    static inline int DirectionCar = 0;
    static inline int initialCurrentTarIndex = 596;
    static inline std::vector<Obj> TrafficCarArrayFreeDrive;
    static inline Obj trafficAudioHorn;

    // ---- Money, property and limits.
    static inline float money = 0;
    // The amounts in this group are variables, not constants, so they can be replaced while the
    // game runs. Read them when they are needed instead of keeping a copy.
    static inline int WatchAndGetReward = 10000;
    static inline bool homeOpen = false;
    // Paying means passing the price negated to PlayerDatas::UpdateMoney, which clamps and does
    // not refuse: with 300,000 in hand, paying 500,000 leaves 0. Compare V::money with the price
    // first.
    static inline int homePrice = 500000;
    static inline float FastFoodBuildingPrice = 200000;
    static inline int MaxPersonCount = 16;
    static inline int MaxAllowedStickers = 100;
    static inline std::vector<std::shared_ptr<OneVinylData>> AllVinyls;
    static inline std::vector<Obj> CarBottomShadows;
    // Kept outside PlayerDatas::UnloadResource so that the count carries on from call to call and
    // across scenes. Between calls it stands at 0 to 7, or 0 to 3 on a low-memory device.
    static inline int unloadResourceCounter = 0;
    static inline bool WillUnloadAsset = false;

    // ---- Shared clips, effect templates and created sources.
    static inline Clip carLockSound, carDoorCloseSound, stepSound, fuelFillingSound, policeSiren, policeHorn;
    // SetStaticData::Awake overwrites the clips on this line even with null, so test a clip before
    // playing it.
    static inline Clip wheelSteer, asphaltSoundClip, asphaltSoundClip2, brokenEngineClip;
    // Publishing copies the lists but shares the clips in them. A holder with an empty list
    // empties the one here too, so check the size before picking an entry.
    static inline std::vector<Clip> shootTurboClip, exhaustBubleClip1, exhaustBubleClip2, exhaustBubleClip3;
    static inline std::vector<Clip> exhaustBubleClip4, skids;
    // These do not keep their targets alive as the shared clips do, so each scene's holder has to
    // publish them anew.
    static inline Obj damagedExhaustParticle, shootExhaustParticle, burbleExhaustParticle, sandsmoke;
    // Filled from SetStaticData::windowBrokenTexture; note the different spelling when searching
    // for uses.
    static inline std::shared_ptr<engine::Texture2D> windowBrokenTextue;
    static inline std::shared_ptr<engine::Texture2D> skyCubemap;
    static inline Obj spark;
    // SetStaticData does not publish this field, nor horn and the audio sources that follow, so a
    // loaded holder does not mean they are set.
    static inline Obj skidSmoke;
    static inline Clip horn;
    static inline engine::Ref<engine::AudioSource> carLockAudioSource, carDoorCloseAudioSource, fuelFillingAudioSource;
    // Entries can outlive their sources. PlayerDatas::AllEngineSoundEnabe passes over the dead
    // ones, and any other loop over this list has to do the same.
    static inline std::vector<engine::Ref<engine::AudioSource>> allEngineSource;
    static inline std::vector<engine::Ref<GasPistolMove>> allGasPistols;
    static inline std::vector<engine::Ref<engine::Transform>> allIconOnMap;
    static inline engine::Ref<engine::Transform> OwnerIcon;  // the player's own map icon

    // ---- Accounts and remote settings.
    static inline std::string accountID = "1";
    // Starts as a single space, so empty() is false even before an address is set. accountID
    // likewise starts as "1", so neither can be tested for emptiness to see whether it was filled.
    static inline std::string userEmail = " ";
    // Null until a client is created and assigned, so test it before each use.
    static inline std::shared_ptr<platform::auth::AuthClient> auth;
    static inline int SyncInterval = 2;
    static inline int passedDay = 0;
    static inline int consentRemote = 0;
    static inline int HideLevels = 0;
    static inline int AnalytLevelDone = 11;
};
