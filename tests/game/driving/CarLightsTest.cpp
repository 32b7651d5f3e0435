// The car's lights: the lamp rig found by name, indicator and hazard timelines,
// headlight intensities, brake glow and reverse lamps with the camera switch, and
// the lamp state sent to another player's copy of the car.
#include <memory>
#include <optional>
#include <vector>

#include "DrivingFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Instantiate.h"
#include "game/cars/CarResources.h"
#include "game/core/CarCamerasController.h"
#include "engine/ui/Sprite.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/BrakeLights.h"
#include "game/driving/LightController.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/QuickCarSettings.h"
#include "game/driving/SoundController.h"
#include "game/driving/TweenAlpha2.h"
#include "game/levels/LevelScript.h"
#include "game/online/CarLightsPayload.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"

namespace {

using engine::SceneObject;

// Gives each lamp a material of its own, so a test that later finds one material on several lamps
// knows the controller put it there.
SceneObject* Lamp(SceneObject& group, const std::string& name, const char* shader, bool glow = false) {
    auto* lamp = engine::CreateObject(name);
    lamp->transform().SetParent(&group.transform(), false);
    auto* r = lamp->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Find(shader), name));
    if (glow) lamp->AddComponent<TweenAlpha2>();
    return lamp;
}

// Looks at the renderer's switch, not at whether the object is active. It fits the lamps made by
// Lamp(); the headlamp objects have no renderer here and are checked with activeSelf().
bool Shown(SceneObject* lamp) { return lamp->GetComponent<engine::Renderer>()->enabled(); }

// A car object whose first child is a lamp group with two glow indicators a side,
// a front and a rear glow, a headlamp holder with spot lights and a brake lamp.
struct LampCar {
    SceneObject* car = nullptr;
    std::vector<SceneObject*> left, right;
    SceneObject* brake = nullptr;
    LightController* lights = nullptr;

    // Builds the rig on the given car, or on a new empty one when none is passed. The object
    // belongs to the scene, so it outlives this struct, which only keeps pointers to it.
    explicit LampCar(SceneObject* on = nullptr) {
        car = on ? on : engine::CreateObject("car");
        auto* group = engine::CreateObject("lights");
        group->transform().SetParent(&car->transform(), false);
        // A car passed in may already have children such as its wheels; the lamp group has to come
        // before them to be the first child.
        group->transform().SetSiblingIndex(0);
        const char* glow = LightController::kGlowShader;
        for (int i = 0; i < 2; ++i) {
            left.push_back(Lamp(*group, "LI", glow, true));
            right.push_back(Lamp(*group, "RI", glow, true));
        }
        Lamp(*group, "HF", glow);
        Lamp(*group, "HR", glow);
        auto* holder = engine::CreateObject("HeadLights");
        holder->transform().SetParent(&group->transform(), false);
        // Holder, side and spot are three levels: the controller is expected to take "L" and "R"
        // as the lamps and the child below each as its light.
        for (const char* side : {"L", "R"}) {
            auto* lamp = engine::CreateObject(side);
            lamp->transform().SetParent(&holder->transform(), false);
            engine::CreateObject("spot")->transform().SetParent(&lamp->transform(), false);
        }
        brake = Lamp(*group, "Brake", glow);
        Lamp(*group, "Brake", "Legacy Shaders/Diffuse");  // not a glow shader: not a brake lamp
        // Added last, so the complete rig is in place whenever the controller first looks for it.
        lights = car->AddComponent<LightController>();
    }
};

struct LightsFixture : ::testing::Test {
    // Each engine step is 0.02 s; the step counts and time margins in the tests below are worked
    // out from that.
    testsupport::TestEngine eng{0.02f};
};

TEST_F(LightsFixture, FindsTheLampRigByNameAndSharesOneMaterialPerKind) {
    LampCar c;
    // The controller's lists are read only after this first step, once it has had the chance to
    // search the rig.
    eng->Step(1);
    LightController& l = *c.lights;
    EXPECT_EQ(l.LeftIndicators.size(), 2u);
    EXPECT_EQ(l.RightIndicators.size(), 2u);
    EXPECT_EQ(l.HFtweens.size(), 1u);
    EXPECT_EQ(l.HRtweens.size(), 1u);
    // Two objects are called "Brake", so the name alone does not decide.
    ASSERT_EQ(l.Brakes.size(), 1u) << "only the lamp with the glow shader brakes";
    EXPECT_EQ(l.Rear.size(), 1u) << "a reverse lamp copied from it";
    EXPECT_EQ(l.Rear[0]->transform().parent(), c.brake->transform().parent());
    ASSERT_TRUE(l.LeftIndicatorMat && l.RightIndicatorMat && l.BrakeMat1);
    // Lamp() gave the two indicators separate materials. Both now hold the controller's one, so a
    // single colour change blinks the whole side.
    for (auto* lamp : c.left) EXPECT_EQ(lamp->GetComponent<engine::Renderer>()->sharedMaterial(), l.LeftIndicatorMat);
    EXPECT_EQ(c.left[0]->GetComponent<TweenAlpha2>(), nullptr) << "the fade is removed";
    EXPECT_EQ(l.HLLeft->name(), "L");
    EXPECT_EQ(l.HLRightLight->name(), "spot");
    EXPECT_FALSE(l.HLLeft->activeSelf()) << "headlights start off";
    EXPECT_FALSE(Shown(c.left[0]));
    EXPECT_FALSE(Shown(c.brake));
    EXPECT_EQ(l.frontLightIntensity, (std::vector<float>{0, 1, 2})) << "empty tables get 0, 1, 2";
}

TEST_F(LightsFixture, IndicatorButtonsFollowTheirCycle) {
    LampCar c;
    // The panel's buttons act on V::car, so it has to be set before they are pressed.
    V::car = c.car;
    auto* panel = engine::CreateObject("panel")->AddComponent<QuickCarSettings>();
    eng->Step(1);
    // Button presses and the indicator state after each, from off.
    struct Case {
        const char* presses;  // L left, R right, H hazard
        int state;
    } cases[] = {{"L", 1}, {"LL", 0}, {"LH", 3}, {"HH", 0}, {"LR", 2}, {"HL", 1}};
    for (auto k : cases) {
        // Every row starts from off, because the car and the panel are shared by all rows.
        c.lights->TurnOffAllIndicators();
        for (const char* p = k.presses; *p; ++p) {
            if (*p == 'L') panel->LeftIndicatorOn();
            if (*p == 'R') panel->RightIndicatorOn();
            if (*p == 'H') panel->TurnOnEmergency();
        }
        EXPECT_EQ(c.lights->iState, k.state) << k.presses;
        EXPECT_EQ(Shown(c.left[0]), k.state == 1 || k.state == 3) << k.presses;
        EXPECT_EQ(Shown(c.right[1]), k.state == 2 || k.state == 3) << k.presses;
    }
    // V::car is global and outlives the engine of this test; left set, it would still point to
    // this car when the next test runs.
    V::car = nullptr;
}

TEST_F(LightsFixture, LockFlashEndsByItselfButPlayersHazardStays) {
    LampCar c;
    eng->Step(1);
    c.lights->EmergencyLighOnForTime(0.9f);
    // Taken right after the call, so both waits below are measured from the start of the flash.
    // They stop at 0.86 and 0.94 s, two steps either side of 0.9, so rounding in the clock cannot
    // tip the result.
    const double start = engine::Time::time();
    EXPECT_EQ(c.lights->iState, 3);
    while (engine::Time::time() < start + 0.86) eng->Step(1);
    EXPECT_EQ(c.lights->iState, 3) << "still flashing before 0.9 s";
    while (engine::Time::time() < start + 0.94) eng->Step(1);
    EXPECT_EQ(c.lights->iState, 0) << "off after 0.9 s";
    EXPECT_FALSE(Shown(c.left[0]));
    // Hazard switched on by the player first: the lock flash leaves it on.
    c.lights->EmergencyLightsOn();
    c.lights->EmergencyLighOnForTime(0.9f);
    // Runs well past 0.9 s, so a timer that was started in spite of the player's hazard would have
    // ended by now.
    eng->RunFor(2.f);
    EXPECT_EQ(c.lights->iState, 3);
}

TEST_F(LightsFixture, TheBlinkRunsOnTheSidesMaterialTwiceASecond) {
    LampCar c;
    V::car = c.car;
    auto* hud = engine::CreateObject("hud")->AddComponent<MenuLevelParent>();
    auto* arrow = engine::CreateObject("left arrow")->AddComponent<ui::Sprite>();
    hud->LeftIndicatorArrowTC = arrow;
    eng->Step(1);
    c.lights->TurnOnLeftIndicators();
    // Both start at the opposite end of the range, so the first sample replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 25; ++i) {  // 0.5 s: one whole blink
        eng->Step(1);
        // The blink is read from the shared material rather than from a lamp, and the HUD arrow
        // must have the same alpha at each step, not only the same rhythm.
        const float a = c.lights->LeftIndicatorMat->GetColor("_TintColor").a;
        lo = std::min(lo, a);
        hi = std::max(hi, a);
        EXPECT_FLOAT_EQ(arrow->color.a, a) << "the HUD arrow blinks with the player's car";
    }
    V::car = nullptr;
    // Samples come only every 0.02 s and may miss the exact turning points, hence the tolerance of
    // 0.01.
    EXPECT_NEAR(lo, 0, 0.01);
    EXPECT_NEAR(hi, 0.1f, 0.01) << "the yellow glow peaks at alpha 0.1";
    EXPECT_FLOAT_EQ(c.lights->RightIndicatorMat->GetColor("_TintColor").a, 0) << "the other side rests";
}

TEST_F(LightsFixture, HeadlightIntensitiesByState) {
    LampCar c;
    auto front = std::make_shared<engine::Material>(), tail = std::make_shared<engine::Material>();
    // The materials are handed over before the first step, so they are there when the controller
    // starts.
    c.lights->HeadlightsMats = {front};
    c.lights->rearLightsMats = {tail};
    eng->Step(1);
    struct Case {
        const char* order;  // O off, N near, F far
        float front, tail;
        bool lamps;
    } cases[] = {{"N", 1, 1, true}, {"F", 2, 0, true}, {"NF", 2, 1, true}, {"NO", 0, 0, false}};
    for (auto k : cases) {
        // Brings both materials back to 0 first; otherwise the tail value kept by far would come
        // from the previous row.
        c.lights->turnOffHeadLights();
        for (const char* p = k.order; *p; ++p) {
            if (*p == 'N') c.lights->turnOnNearLights();
            if (*p == 'F') c.lights->turnOnFarLights();
            if (*p == 'O') c.lights->turnOffHeadLights();
        }
        EXPECT_FLOAT_EQ(front->GetFloat("_Intensity"), k.front) << k.order;
        EXPECT_FLOAT_EQ(tail->GetFloat("_Intensity"), k.tail) << k.order << ": far keeps the tail lamps' last value";
        EXPECT_EQ(c.lights->HLLeft->activeSelf(), k.lamps) << k.order;
    }
    c.lights->turnOnNearLights();
    // Euler angles are read back in the range 0 to 360, so a pitch of -20 appears as 340.
    EXPECT_NEAR(c.lights->HLLeft->transform().localEulerAngles().x, 340, 0.01) << "near lights aim 20 degrees down";
}

TEST_F(LightsFixture, SpotLightsOnlyAboveTwentyNineFramesPerSecond) {
    LampCar c;
    eng->Step(1);
    // 29 and 30 lie on either side of the limit. The rate is set before each call because turning
    // the lights on is what applies it.
    for (auto [fps, on] : {std::pair{29.f, false}, std::pair{30.f, true}}) {
        V::currentFPS = fps;
        c.lights->turnOnNearLights();
        EXPECT_EQ(c.lights->HLLeftLight->activeSelf(), on) << fps;
    }
}

TEST_F(LightsFixture, WithoutAHeadlampHolderTwoAreMadeFromTheCollidersOwnSize) {
    // Registers a bare template under the name the controller loads when it has to make the
    // headlamps itself.
    engine::Engine::Current().resources().RegisterDocument("HeadLight2", {{"name", "HeadLight2"}});
    auto* car = engine::CreateObject("car");
    auto* col = engine::CreateObject("Collider");
    col->transform().SetParent(&car->transform(), false);
    // Half the width is 1 and half the length 2, so the expected places, x = -0.7 and 0.7 with z =
    // 1.9, lie 0.3 m in from the sides and 0.1 m behind the nose.
    col->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 4});
    // Turned 90 degrees: world-axis bounds would swap the width and the length.
    car->transform().SetEulerAngles({0, 90, 0});
    auto* lights = car->AddComponent<LightController>();
    eng->Step(1);
    ASSERT_TRUE(lights->HLLeft && lights->HLRight);
    // Positions are local to the parent, so the car's quarter turn must not show in them. With
    // world bounds the half extents would be 2 and 1, and the lamps would end up elsewhere.
    EXPECT_NEAR(lights->HLLeft->transform().localPosition().x, -0.7f, 1e-4);
    EXPECT_NEAR(lights->HLLeft->transform().localPosition().z, 1.9f, 1e-4);
    EXPECT_NEAR(lights->HLRight->transform().localPosition().x, 0.7f, 1e-4);
    EXPECT_EQ(lights->HeadLightsParent->transform().parent(), &car->transform());
    // No collider at all: no headlamps.
    auto* bare = engine::CreateObject("bare")->AddComponent<LightController>();
    eng->Step(1);
    EXPECT_FALSE(bare->HLLeft);
}

TEST_F(LightsFixture, TheTickPlaysOnlyOnThePlayersCar) {
    for (bool player : {true, false}) {
        LampCar c;
        auto* sound = c.car->AddComponent<SoundController>();
        auto* tick = engine::CreateObject("tick")->AddComponent<engine::AudioSource>();
        // The clip lasts half a second and loops, so the tick goes on until something stops it;
        // the check after switching off cannot pass just because the clip ran out.
        tick->SetClip(std::make_shared<engine::AudioClip>("tick", 0.5f));
        tick->SetLoop(true);
        sound->TurnIndicatorSource = tick;
        // In the second pass no car is the player's, and the same indicator call has to stay
        // silent.
        V::car = player ? c.car : nullptr;
        eng->Step(1);
        c.lights->TurnOnRightIndicators();
        EXPECT_EQ(tick->isPlaying(), player);
        c.lights->TurnOffAllIndicators();
        EXPECT_FALSE(tick->isPlaying());
    }
    V::car = nullptr;
}

// ---- The lamp state to other players.

TEST(CarLightsPayload, DigitsOfTheSentState) {
    struct Case {
        int indicators, headlights;
        const char* text;
    } cases[] = {{1, 1, "11"}, {1, 3, "13"}, {0, 1, "51"}, {0, 3, "53"}, {0, 0, "00"}, {3, 0, "30"}, {2, 2, "22"},
                 {0, 4, "54"}};
    for (auto c : cases) EXPECT_EQ(CarLightsPayload::Encode(c.indicators, c.headlights), c.text);
}

TEST(CarLightsPayload, ReadingTheReceivedState) {
    struct Case {
        const char* text;
        bool valid;
        int indicators, headlights;
    } cases[] = {{"12", true, 1, 2}, {"51", true, 0, 1}, {"53", true, 0, 3}, {"30", true, 3, 0}, {"", true, 0, 0},
                 {"7", true, 0, 0},  {"1a", false},      {"x1", false},      {"123", false},     {"-1", false}};
    for (auto c : cases) {
        const auto got = CarLightsPayload::Decode(c.text);
        // An assertion, because the lines after it read the decoded value.
        ASSERT_EQ(got.has_value(), c.valid) << '"' << c.text << '"';
        if (!got) continue;
        EXPECT_EQ(got->indicators, c.indicators) << c.text;
        EXPECT_EQ(got->headlights, c.headlights) << c.text;
    }
}

// The player's car with its panel in online free drive, and a second client's copy
// of it; the room delivers every sent call to the copy.
struct TwoClients : drivingtest::DrivingTest {
    // Optional because this rig is built on the driving car, which exists only after Place() in
    // SetUp. The copy needs only an engine, which the base class has ready before this member is
    // constructed.
    std::optional<LampCar> ownCar;
    LampCar copy;
    LampCar& own() { return *ownCar; }
    QuickCarSettings* panel = nullptr;
    std::vector<MultiPlayer::ValueStr> sent;

    void SetUp() override {
        Place();
        ownCar.emplace(car.object);
        // Both cars carry the same view id: they are one car seen by two clients, and the id is
        // what makes the copy accept the messages.
        own().car->AddComponent<MultiPlayerPosControl>()->viewID = 1001;
        copy.car->AddComponent<MultiPlayerPosControl>()->viewID = 1001;
        V::isMultiFree = true;
        V::isMainMenu = false;
        V::car = own().car;
        auto* online = engine::CreateObject("online")->AddComponent<MultiPlayer>();
        // Delivery happens inside the send itself, so the tests can check the copy right after a
        // button press without stepping the engine.
        online->transport = [this](const MultiPlayer::ValueStr& m) {
            sent.push_back(m);
            copy.car->GetComponent<MultiPlayerPosControl>()->SendValueStr(m.code, m.b, m.name);
        };
        panel = engine::CreateObject("panel")->AddComponent<QuickCarSettings>();
        eng->Step(1);
    }
    // These globals outlive the fixture; left set, they would put later tests into online mode
    // with a car that is gone.
    void TearDown() override {
        V::isMultiFree = false;
        V::car = nullptr;
    }
};

TEST_F(TwoClients, LampButtonsReachTheOtherCopyAndIndicatorsSwitchOffThere) {
    panel->TurnOnLights();  // near
    panel->LeftIndicatorOn();
    EXPECT_EQ(copy.lights->iState, 1);
    EXPECT_TRUE(Shown(copy.left[0]));
    EXPECT_TRUE(copy.lights->lightState);
    // The state goes from "11" to "51". A leading 0 is not used here, and the 5 has to switch the
    // indicator off on the copy without touching its headlights.
    panel->LeftIndicatorOn();  // off again, with near lights still on: "51"
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().code, MessageCode::CarLights);
    EXPECT_EQ(sent.back().b, "1001");
    EXPECT_EQ(sent.back().name, "51");
    // The message also names the sending car itself, not only its id.
    EXPECT_EQ(sent.back().view.get(), own().car);
    EXPECT_EQ(copy.lights->iState, 0) << "5 means no indicator";
    EXPECT_FALSE(Shown(copy.left[0]));
    EXPECT_TRUE(copy.lights->lightState) << "headlights stay on";
}

TEST_F(TwoClients, HornAndFlashPayloadsAndTheirRelease) {
    struct Case {
        bool leftIndicator;
        const char* pressed;
        const char* released;
    } cases[] = {{false, "53", "51"}, {true, "13", "11"}};
    for (auto c : cases) {
        own().lights->TurnOffAllIndicators();
        // The previous row leaves near lights on; the field is reset directly so that TurnOnLights
        // starts from off again.
        own().lights->HState = 0;
        panel->TurnOnLights();  // near
        if (c.leftIndicator) panel->LeftIndicatorOn();
        panel->FlashHeadLights();
        EXPECT_EQ(sent.back().name, c.pressed);
        EXPECT_EQ(copy.lights->HState, 3) << "the copy sounds the horn";
        panel->onFlashReleased();
        EXPECT_EQ(sent.back().name, c.released);
        // The release returns the player's own car to near lights instead of switching them off.
        EXPECT_EQ(own().lights->HState, 1);
    }
}

TEST_F(TwoClients, ReceivedTextThatIsNotALampStateChangesNothing) {
    // Hazard gives the copy a state other than 0, so a bad message wrongly read as "all off" would
    // be noticed.
    panel->TurnOnEmergency();
    ASSERT_EQ(copy.lights->iState, 3);
    auto* receiver = copy.car->GetComponent<MultiPlayerPosControl>();
    // "3x" begins with a valid digit and "0000" has only digits but too many; neither may be
    // applied in part.
    for (const char* bad : {"3x", "abc", "0000"}) {
        receiver->SendValueStr(MessageCode::CarLights, "1001", bad);
        EXPECT_EQ(copy.lights->iState, 3) << bad;
    }
    // "00" is valid and would switch the hazard off, so only the different id can keep it from
    // taking effect.
    receiver->SendValueStr(MessageCode::CarLights, "999", "00");
    EXPECT_EQ(copy.lights->iState, 3) << "a message for another car";
}

TEST_F(TwoClients, NothingIsSentOutsideOnlineFreeDrive) {
    // SetUp switched online mode on; the panel and the transport stay connected, so the mode alone
    // must hold the message back.
    V::isMultiFree = false;
    panel->TurnOnLights();
    EXPECT_TRUE(sent.empty());
}

// ---- Brake and reverse lamps, and the camera while reversing.

struct Reversing : drivingtest::DrivingTest {
    // Filled in SetUp, after Place() has made the car that the rig is attached to.
    std::optional<LampCar> lampCar;
    LampCar& lamps() { return *lampCar; }
    void SetUp() override {
        Place();
        lampCar.emplace(car.object);
        car.object->AddComponent<BrakeLights>();
        auto* level = engine::CreateObject("level camera");
        // The controller is added to the same object and handed to LevelScript, which gives the
        // reversing code a camera controller to work with.
        level->AddComponent<LevelScript>()->carCamerasController = level->AddComponent<CarCamerasController>();
        V::car = car.object;
        // Lets the car come to rest on its wheels before a test brakes or changes gear.
        Settle(0.5f);
    }
    void TearDown() override { V::car = nullptr; }
};

TEST_F(Reversing, BrakeLampsGlowWhileBrakingAndFadeOutAfter) {
    dr().autoReverse = false;  // at a standstill the brake pedal would reverse instead
    car.driver->in.brake = 1;
    // Half a second gives the glow time to build up, and the same wait after the release gives it
    // time to fade.
    Run(0.5f);
    EXPECT_TRUE(lamps().lights->BrakePressed);
    EXPECT_TRUE(Shown(lamps().brake));
    EXPECT_GT(lamps().lights->BrakeMat1->GetColor("_TintColor").a, 0.05f);
    car.driver->in.brake = 0;
    Run(0.5f);
    EXPECT_FALSE(lamps().lights->BrakePressed);
    EXPECT_FALSE(Shown(lamps().brake)) << "hidden once the glow fades below 0.1";
}

TEST_F(Reversing, ReverseInAChaseViewSwitchesToTheRearViewAndBack) {
    struct Case {
        int preset;
        int whileReversing;
    } cases[] = {{2, 3}, {1, 3}, {0, 0}, {4, 4}};
    for (auto c : cases) {
        V::CurrentCamIndex = c.preset;
        // Both flags are global and may still hold the previous row's camera switch, so each row
        // clears them before asking for reverse.
        V::updated_to_reverse = false;
        V::ChangeCamAuto = false;
        car.driver->gearRequest = dr().firstReverse;
        // One second covers the gear change; the check below makes sure reverse is really engaged
        // before lamps and camera are judged.
        Run(1);
        EXPECT_EQ(dr().gear, dr().firstReverse);
        EXPECT_TRUE(lamps().lights->RearPressed);
        EXPECT_TRUE(Shown(lamps().lights->Rear[0].get()));
        EXPECT_EQ(V::CurrentCamIndex, c.whileReversing) << "from preset " << c.preset;
        car.driver->gearRequest = dr().neutral;
        Run(1);
        EXPECT_FALSE(lamps().lights->RearPressed);
        // The view must return to the preset the row began with, not to one fixed chase view: 2
        // goes to 3 and back to 2, and 1 goes to 3 and back to 1.
        EXPECT_EQ(V::CurrentCamIndex, c.preset) << "back from " << c.preset;
        car.driver->gearRequest = -1;
    }
}

} // namespace

namespace {

TEST(CarContentLights, EveryCarTypeComesWithItsLampRigAndSound) {
    testsupport::TestEngine eng{0.02f};
    CarResources::Ensure();
    // One car of each body type.
    for (const char* path : {"car13", "car70", "car101"}) {
        engine::SceneObject* templ = eng->resources().Load(path);
        // An assertion, because the template is dereferenced on the next line.
        ASSERT_NE(templ, nullptr) << path;
        engine::SceneObject* car = engine::Instantiate(*templ, engine::Vec3{0, 0, 0}, engine::Quat{1, 0, 0, 0});
        // The controller fills its lamp lists once the car runs, so they are read only after a
        // step.
        eng->Step(1);
        auto* lights = car->GetComponent<LightController>();
        ASSERT_NE(lights, nullptr) << path;
        EXPECT_EQ(lights->LeftIndicators.size(), 2u) << path;
        EXPECT_EQ(lights->RightIndicators.size(), 2u) << path;
        // These cars carry two brake lamps, and a reverse lamp is made for each, so both counts
        // are 2 where the small test rig above has 1.
        EXPECT_EQ(lights->Brakes.size(), 2u) << path;
        EXPECT_EQ(lights->Rear.size(), 2u) << path;
        EXPECT_TRUE(lights->HLLeftLight && lights->HLRightLight) << path;
        EXPECT_NE(car->GetComponent<BrakeLights>(), nullptr) << path;
        auto* sound = car->GetComponent<SoundController>();
        ASSERT_NE(sound, nullptr) << path;
        EXPECT_TRUE(sound->engineThrottleSource && sound->engineNoThrottleSource) << path;
        EXPECT_EQ(sound->skidSource.size(), 4u) << path;
        // Each car is spawned at the origin, so the last one is removed, and a step run, before
        // the next takes its place.
        engine::Destroy(*car);
        eng->Step(1);
    }
}

} // namespace
