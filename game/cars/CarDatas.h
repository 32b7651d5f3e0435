#pragma once
// The component every car object carries: the player's car, the main-menu car,
// other players' online cars, traffic, parked cars, rivals, the big truck (70) and
// the tow truck (101). It holds the car's identity, references to its other
// components and model parts, and its seat, lock, online and towing state.
//
// At creation (Awake, inside the spawn) it prepares what every car needs before
// assembly; at start it sets the car up by its kind and schedules the timed steps:
//   0.1 s LoadDecals (player's car), 0.5 s SetStiffnessAfter (main menu),
//   1 s SetCollider (every car), 5 s EnableCollider (player's online car).
// A car whose number is not in the catalogue, or an online car whose object name
// carries no number, is logged and left unprepared (creation and start do nothing).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"
#include "game/core/CameraDatas.h"

namespace engine {
class Material;
class RenderTexture;
class TextMesh;
class AudioSource;
class Rigidbody;
class Decal;
class ResourceRequest;
} // namespace engine

// Components of other subsystems that a car carries.
class Drivetrain;
class SoundController;
class MobileCarController;
class MultiPlayerPosControl;
class FuelTank;
class PoliceLightControl;
class BodyKits;
class TriggerScriptTrafficCar;
class SpacerMove;
class SellCarTrigger;
struct BodyLampMaterials;

class CarDatas : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;
    using Mat = std::shared_ptr<engine::Material>;

    // Car numbers with a kind of their own.
    static constexpr int kTruckId = 70;
    static constexpr int kTowTruckId = 101;
    // Layers cars rely on.
    static constexpr int kMainColliderLayer = 31;
    static constexpr int kWheelModelLayer = 16;
    // Layers the mirror cameras do not draw.
    static constexpr int kMirrorCullingMask =
        ~((1 << 3) | (1 << 6) | (1 << 7) | (1 << 13) | (1 << 19) | (1 << 26) | (1 << 29) | (1 << 30));
    // Where a missing fuel filler point is made.
    static inline const engine::Vec3 kDefaultFuelSlotPosition{1.5f, 1.f, -2.f};

    // ---- Fields, in declaration order. "Model" fields come with the car resource.
    std::vector<Obj> AllDecals;  // the sticker object of each sticker slot
    float sizeWheelScale = 0;
    Mat CarMat;
    Mat WindowMat;
    Mat FirstOriginalMat;
    Mat WheelMat;
    Mat WheelMatLod;
    Mat diodMat;
    Obj diod;
    Obj tachoMeterNeedleOnBoard;
    Obj speedoMeterNeedleOnBoard;
    int WheelId = 0;
    float tachoDiff = 180;
    float tachoKoff = 1;
    float speedoDiff = 105;
    float speedoKoff = 1;
    engine::Ref<engine::TextMesh> textMeshGear;
    engine::Ref<engine::TextMesh> textMeshSpeedo;  // model reference; nothing drives it
    engine::Ref<engine::Collider> collider;         // the main collider, on the child "Collider"
    bool isTraffiCar = false;                       // model
    Obj rCam, lCam, mCam;                           // mirror cameras
    Obj rMirror, mMirror, lMirror;                  // mirror surfaces
    engine::Ref<TriggerScriptTrafficCar> trigerScriptTraffic;
    Obj Light;                                      // model: switched off in the main menu and free drive
    int CarId = 0;
    int current_tar_index = 200;
    int current_tar_indexMountain = 0;
    Obj body;
    Obj windowBody;
    std::vector<Obj> bodies;                        // model
    Obj initialInterier;
    bool HasBuiltInInterior = false;                // model
    engine::Ref<SoundController> sc;
    Obj HeadLight;                                  // model reference; nothing drives it
    std::string nameOfPlayer;
    int idForOnlineCarsArray = 0;
    bool isTruck = false;                           // model
    Obj Interior;
    Obj SteeringWheelParent;
    int stockRimID = 0;                             // model
    int HasTurbo = 0;
    Mat StockMaterial;                              // model
    Obj FrontMiddlePark, RearMiddlePark;            // model: parking-sensor trigger templates
    Obj frontMiddle, rearMiddle;
    bool HasDriver = true;
    bool HasPassanger = false;
    bool RightHanded = false;
    bool InteriorLoaded = false;
    engine::Ref<MobileCarController> mb;
    int CarOwnerID = 0;
    Obj CurrentPerson;
    Obj CurrentPassanger;
    Obj ParktronikParent;
    bool CarLocked = false;
    std::vector<engine::Vec3> RowToFollow;
    engine::Ref<Drivetrain> drivetrain;
    Obj ReverseCamDisplay;
    std::vector<engine::Vec3> RacingTargets;
    int RaceToAddForFollow = 1;
    engine::Ref<MultiPlayerPosControl> mppc;
    engine::Ref<FuelTank> fuelTank;
    engine::Ref<engine::Transform> FuelSlotPosition;
    Obj MapCarIcon;
    float smallest = 0;
    int KeepLaneRowIndex = 0;
    engine::Ref<PoliceLightControl> policeLights;
    bool PoliceCar = false;
    Obj skidMark;
    std::vector<CameraDatas> cameraDatas;           // model: the car's own camera presets, by preset index
    std::vector<engine::Ref<engine::Transform>> exhausts;
    bool Damaged = false;
    bool Towing = false;
    Obj towCarLader;                                // model: the tow truck's ramp
    Obj MainModel;
    engine::Vec3 MainModelPosition{0, 0, 0};        // model; x forced to 0 at creation
    engine::Vec3 MainModelRotation{0, 0, 0};        // model
    std::shared_ptr<engine::ResourceRequest> rr;    // pending background load of the body model
    std::vector<Obj> exhaust1;
    engine::Ref<BodyKits> bodyKits;
    Obj LoadCar;
    Obj towingTruck;
    engine::Ref<SpacerMove> spacerMove1, spacerMove2;  // model
    engine::Ref<engine::AudioSource> SpacerMovementSource;  // model
    bool SpacerOpen = false;
    std::vector<engine::Ref<engine::Collider>> towTruckRearCollider;  // model
    float mass = 0;
    engine::Ref<engine::Rigidbody> rigidbody;
    std::shared_ptr<engine::RenderTexture> renderTexture;
    engine::Ref<SellCarTrigger> currentSellCarTrigger;
    Obj carBottomShadow;
    engine::Ref<engine::Decal> easyDecalBottomShadow;
    float lastXEuler = 0;
    float lastZEuler = 0;
    int skipFrame = 0;
    Mat displayMat;
    bool showingRearDispayCamera = false;
    engine::Ref<engine::Transform> shadowSize;      // model
    bool resetingTowTrigger = false;
    float lastSteeringAngle = 0;
    float lastShiftTime = 0;
    bool driftModeOn = false;

    CarDatas();
    ~CarDatas() override;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;  // creation
    void Start() override;  // start

    // ---- Kinds, as every Part tells them apart.
    bool isPlayerCar() const;             // the object in V.car (the intro car in the main menu)
    bool isTowTruck() const { return CarId == kTowTruckId; }
    bool isOtherPlayersCar() const;       // online free drive, not traffic, not V.car
    bool isParkedCar() const;             // a level scene, not V.car
    // Whether creation found the car's number valid and prepared it.
    bool prepared() const { return prepared_; }

    // ---- This component's operations.
    void checkChilds();
    void CreateFuelTank();
    void FindPoliceLights();
    void MakePoliceCar();
    void DisablePolice();
    void StartUpdateCurrentRow();
    void SetStiffnessMax();
    void SetStiffnessAfter();
    void EnableCollider();
    void SetCollider();
    void ResetTowTruckTrigger();
    void ResetTowTruckTriger();
    void CarSavePrefs();

    // The car number in an object name: its digits read as one decimal number
    // ("car13(Clone)" gives 13); -1 when the name has no digits or too many.
    static int CarNumberFromName(const std::string& name);

    // ---- Operations of the body and interior loading (CarDatas_Body.cpp).
    // Loads the body model "body/b" + CarId at once (with the detailed interior
    // "body/i" + CarId when asked) or in the background, polled by CheckBodyLoad.
    // A load while another is under way, a missing model, and a model without its
    // painted body or glass part are logged and leave the car as it was.
    void LoadBodyFromResource(bool Immediately, bool LoadInterior);
    // Wires the loaded model up by the names of its parts (both load paths).
    void OnMainBodyLoaded();
    void CheckBodyLoad();
    void EnableCarDamage();
    void LoadAllBodyTypes();
    void CreateWindowMat(engine::SceneObject& go);
    void ShowHighInterior();
    void ShowLowInterior();
    void UnloadBody();
    void UnloadAssetAfter30s();
    void UnloadAssetLater();
    // A release of unused assets this car still owes runs when the car goes, so
    // that V::WillUnloadAsset never stays set with nobody to clear it.
    void OnDestroy() override;
    // ---- Paint and materials (CarDatas_Paint.cpp).
    void CreateFirstMat();
    // The car's own paint material made from a stock paint material (white, its texture and name).
    static std::shared_ptr<engine::Material> PaintMaterialFrom(const engine::Material& stock);
    void LoadDecals();
    void SetWindowColor();
    void ApplyTruckWheels();
    // ---- Drift mode (CarDatas_Drift.cpp): the player's car's drift set-up on or off.
    void SetDriftMode(bool set);
    // ---- Engine damage (CarDatas_Damage.cpp): true damages, false repairs.
    void DamageCar(bool isDamaged);
    // ---- Attachments (CarDatas_Attachments.cpp).
    void EnableMirror();
    void DisableMirrors();
    // The interior display shows the middle mirror's picture (reversing), or its own again.
    void ShowRearCamDisplay();
    void HideRearCamDisplay();
    // The shadow decal is on only while the car pitches or rolls; called every frame.
    void EnableDisableShadowDecal();
    void CreateParkingTriggers();
    void CreateMapIcon();
    void createCarShadow();
    // ---- Lane tracking (CarDatas_Lanes.cpp).
    void UpdateCurrentRow();
    // Keep lane: chooses the lane nearest to the point 2 m ahead and keeps the
    // controller's point to follow a few lane points ahead of the car.
    bool SetClosestRow();
    std::vector<engine::Vec3> GetClosest();
    void UpdateKeepRowToFollow();

private:
    // Whether a reference names a live target (also for types this header only declares).
    template <class T> static bool Alive(const engine::Ref<T>& r) { return r.rawHandle() && r.rawHandle()->object; }
    // The main collider on the child "Collider" (null without one).
    engine::Collider* FindMainCollider() const;
    // Tags the main collider "Car" and puts its object on layer 31.
    void MarkMainCollider();
    // The object of a direct child by name (null when absent).
    engine::SceneObject* Child(const std::string& name) const;
    // Logs and returns false when the car cannot be prepared.
    bool CheckCarNumber();
    void DestroyHitchJoint();
    void SetUpTruck(bool player);
    void SetUpOtherCar(bool player);
    void SwitchOffModelLight();
    void ShowCarButtons();

    // ---- What this component asks of the car's other components
    // (CarDatas_Links.cpp); each forwards to the component's own operation.
    // The fields whose types belong to the car's other components.
    void FieldsOfOtherComponents(engine::FieldVisitor& f);
    void TakeCarComponents();
    void LinkTouchController();
    void SetCarController(const std::string& name);
    void AttachFuelTank(engine::SceneObject& tankObject);
    void AddMirrorRenderer(engine::SceneObject& cam);
    void SetLoadCarLocalTarget(engine::Transform& target);
    bool IsOnlineCopy() const;
    void InitializePoliceLights(engine::SceneObject& bar);
    void CreatePoliceHorn();
    // The light bar's lights switched to its own Blink state.
    void ApplyPoliceLightsBlink();
    void SetCarDamage(float maxDeform, bool on);
    void PutWheelModelsOnLayer(int layer);
    float CurrentFuel() const;
    float DistanceTravelled() const;

    // Debug line of an operation this build does not carry out.
    void NotBuiltYet(const std::string& operation) const;

    // ---- Body loading (CarDatas_Body.cpp).
    // The painted body's part name: the stock material's name, trimmed.
    std::string StockPartName() const;
    // The model has its painted body and glass (a missing one is logged).
    bool BodyModelUsable(const engine::SceneObject& model) const;
    void LoadBuiltInInterior();
    void HandLampsToLightController(const BodyLampMaterials& lamps);
    void SetCarDamageEnabled();

    // The map-icon colour an online owner's spawn data gives (none without data).
    std::optional<engine::Color> OnlineIconColour() const;

    // ---- Paint and materials (CarDatas_Paint.cpp).
    // How many stickers the player stored for this car.
    int StickerCount() const;
    // Bakes the paint colour and the stored stickers into the car's sticker texture;
    // false when the scene has no sticker canvas to do it.
    bool PaintThroughStickerCanvas(const engine::Color& paint);
    // A truck's model rim material replaced, on the truck's own renderers, by a
    // copy of its own, so that its stored rim colours never reach the stored asset.
    void MakeOwnTruckWheelMat();

    bool prepared_ = false;
    float lastFrontSidewaysGrip_ = 0;  // the front sideways grip saved when drift mode starts
    Obj policeBar_;  // the child "police lights" once found
};
