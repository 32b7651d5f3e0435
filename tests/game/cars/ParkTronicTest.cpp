// The parking sensor on the player's car 13: a wall coming up behind the car in
// reverse lights the rear zones far, then middle, then close, and the beeper goes
// from a beep with 1 s of silence to a continuous tone; nothing in neutral. An
// obstacle destroyed inside a zone, or a car destroyed, leaves nothing lit.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Texture.h"
#include "engine/ui/TweenAlpha.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/ParkTronicControll.h"
#include "game/driving/ParkTronicTrigger.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kClip = 0.1f;

struct Sensor {
    ParkTronicControll* overlay = nullptr;
    engine::SceneObject* wall = nullptr;
    Drivetrain* dr = nullptr;
    engine::Vec3 rearZone[3];  // world centres of the middle sensor's rear close, middle, far zones
    engine::Vec3 back;         // the car's backward direction
};

// The overlay with its 18 zone pictures and fade, then car 13 on the ground and a
// wide wall 6 m behind it.
Sensor Set(testsupport::TestEngine& eng) {
    assembly::EnterScene({.buildIndex = 5, .level = true});
    assembly::MakeGround();
    V::ShowParkingSensors = true;
    V::OutOfCar = false;
    V::RacingGameMode = false;
    Sensor s;
    engine::SceneObject* hud = engine::CreateObject("overlay");
    hud->SetActive(false);
    hud->AddComponent<ui::TweenAlpha>();
    s.overlay = hud->AddComponent<ParkTronicControll>();
    for (int i = 0; i < ParkTronicTrigger::kZones; ++i) {
        engine::SceneObject* item = engine::CreateObject("zone");
        item->transform().SetParent(&hud->transform(), false);
        s.overlay->ParkTronicItemss.emplace_back(item->AddComponent<ui::Texture>());
    }
    s.overlay->beepClip = std::make_shared<engine::AudioClip>("beep", kClip);
    hud->SetActive(true);
    PlayerDatas::LoadCarFromResource(13, {0, 0.6f, 0});
    EXPECT_TRUE(V::car);
    eng->Step(1);
    s.overlay->SetVCar();
    s.dr = V::car->GetComponent<Drivetrain>();
    for (auto* z : V::car->GetComponentsInChildren<ParkTronicTrigger>())
        if (z->index >= 12 && z->index <= 14) s.rearZone[z->index - 12] = z->transform().position();
    s.back = -V::car->transform().forward();
    s.wall = engine::CreateObject("wall");
    s.wall->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    s.wall->AddComponent<engine::BoxCollider>()->SetSize({4, 0.6f, 0.1f});
    s.wall->transform().SetPosition(s.rearZone[0] + s.back * 6.f);
    eng->RunFor(1.2f);  // the zones count contacts from 1 s on
    return s;
}

// Lit rear zones, as a string of their indices.
std::string LitRear() {
    std::string out;
    for (int i = 9; i < 18; ++i)
        if (V::partTronicValues[i]) out += std::to_string(i) + " ";
    return out;
}

// Plays `seconds` with the car held in `gear` and returns the longest silence of the beeper.
float LongestSilence(testsupport::TestEngine& eng, Sensor& s, int gear, float seconds, bool* everPlayed) {
    float silence = 0, longest = 0;
    *everPlayed = false;
    for (float t = 0; t < seconds; t += kFrame) {
        s.dr->gear = gear;
        eng->Step(1);
        const bool playing = V::beepSource && V::beepSource->isPlaying();
        *everPlayed = *everPlayed || playing;
        silence = playing ? 0 : silence + kFrame;
        longest = std::max(longest, silence);
    }
    return longest;
}

} // namespace

TEST(ParkTronic, ReversingTowardAWallLightsFarMiddleCloseAndTheBeepsQuicken) {
    testsupport::TestEngine eng(kFrame);
    Sensor s = Set(eng);
    struct Step {
        const char* what;
        int band;                 // the wall at the middle of this rear band of the middle sensor
        const char* lit;          // lit rear zones after the neighbour checks
        float silenceLo, silenceHi;
    } steps[] = {
        {"far", 2, "11 14 17 ", 0.95f, 1.1f},
        {"middle", 1, "10 11 13 14 16 17 ", 0.15f, 0.3f},
        {"close", 0, "9 10 11 12 13 14 15 16 17 ", 0.f, 0.f},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        s.wall->transform().SetPosition(s.rearZone[st.band]);
        bool played = false;
        const float silence = LongestSilence(eng, s, 0, 4.f, &played);
        EXPECT_EQ(LitRear(), st.lit);
        EXPECT_TRUE(s.overlay->ShowParktrinic);
        EXPECT_TRUE(played);
        EXPECT_GE(silence, st.silenceLo);
        EXPECT_LE(silence, st.silenceHi);
    }
    EXPECT_TRUE(V::beepSource->loop());
    EXPECT_FLOAT_EQ(V::beepSource->volume(), 0.6f);

    // Neutral with the wall touching the close zones: no overlay, no beep.
    bool played = true;
    LongestSilence(eng, s, 1, 0.5f, &played);  // the tone stops on the change
    LongestSilence(eng, s, 1, 2.f, &played);
    EXPECT_FALSE(played);
    EXPECT_FALSE(s.overlay->ShowParktrinic);
}

TEST(ParkTronic, DestroyedObstaclesAndCarsLeaveNothingLit) {
    testsupport::TestEngine eng(kFrame);
    Sensor s = Set(eng);
    s.wall->transform().SetPosition(s.rearZone[0]);
    bool played = false;
    LongestSilence(eng, s, 0, 2.5f, &played);
    ASSERT_EQ(LitRear(), "9 10 11 12 13 14 15 16 17 ");
    engine::Destroy(s.wall);
    LongestSilence(eng, s, 0, 4.f, &played);
    EXPECT_EQ(LitRear(), "") << "a destroyed obstacle clears its zones";
    EXPECT_FALSE(s.overlay->ShowParktrinic);

    ASSERT_EQ(V::parkTronicTrigger.size(), 18u);
    engine::Destroy(V::car.get());
    eng->Step(2);
    EXPECT_TRUE(V::parkTronicTrigger.empty()) << "the zones of a destroyed car leave the list";
}

TEST(ParkTronic, ZonesTravelWithTheCar) {
    testsupport::TestEngine eng(kFrame);
    Sensor s = Set(eng);
    bool played = false;
    const engine::Vec3 ahead = -s.back * 5.f;
    auto* body = V::car->GetComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    V::car->transform().SetPosition(V::car->transform().position() + ahead);
    s.wall->transform().SetPosition(s.rearZone[0]);  // where the close zones were
    LongestSilence(eng, s, 0, 2.5f, &played);
    EXPECT_EQ(LitRear(), "") << "the zones left with the car";
    s.wall->transform().SetPosition(s.rearZone[0] + ahead);
    LongestSilence(eng, s, 0, 2.5f, &played);
    EXPECT_EQ(LitRear(), "9 10 11 12 13 14 15 16 17 ");
}
