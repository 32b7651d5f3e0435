// The police light bar: switching on and off with the siren, the glow chosen by
// quality at switch-on, the lamps alternating in counter-phase, the half-second
// preview and the horn made once.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/VolumetricLightBeam.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/core/V.h"
#include "game/driving/PoliceLightControl.h"

namespace {

// Each test builds its own bar, with separate objects for quads and beams so that it can check
// which kind of glow is lit. What survives between tests is the state in V, which the constructor
// or the test sets again.
struct Bar {
    // The step of 0.02 s is what the tests' times rest on: 20 steps are 0.4 s and 100 steps are 2
    // s.
    testsupport::TestEngine eng{0.02f};
    PoliceLightControl* bar = nullptr;
    engine::SceneObject *redQuad = nullptr, *blueQuad = nullptr, *redBeamObj = nullptr, *blueBeamObj = nullptr;

    explicit Bar(bool withSiren = true) {
        V::policeSiren = withSiren ? std::make_shared<engine::AudioClip>("siren", 2.f) : nullptr;
        V::policeHorn = std::make_shared<engine::AudioClip>("horn", 1.f);
        // The source list outlives a test, so it is emptied before the bar adds to it; otherwise
        // the expected size of 1 would also count earlier bars.
        V::allEngineSource.clear();
        auto* o = engine::CreateObject("police lights");
        bar = o->AddComponent<PoliceLightControl>();
        auto* body = o->AddComponent<engine::MeshRenderer>();
        // Three separate materials, not one shared three times: a value written to one lamp must
        // not show up in the other.
        body->SetSharedMaterials({std::make_shared<engine::Material>(), std::make_shared<engine::Material>(),
                                  std::make_shared<engine::Material>()});
        bar->lights = body;
        auto quad = [&](const char* name, engine::SceneObject*& out) {
            out = engine::CreateObject(name);
            auto* r = out->AddComponent<engine::MeshRenderer>();
            r->SetSharedMaterials({std::make_shared<engine::Material>()});
            return r;
        };
        bar->redLightBloom = quad("red quad", redQuad);
        bar->blueLightBloom = quad("blue quad", blueQuad);
        redBeamObj = engine::CreateObject("red beam");
        blueBeamObj = engine::CreateObject("blue beam");
        bar->redBeam = redBeamObj->AddComponent<engine::VolumetricLightBeam>();
        bar->blueBeam = blueBeamObj->AddComponent<engine::VolumetricLightBeam>();
        // Called only once the clips and all references are in place, so the tests can look at the
        // siren and the horn without running a frame first.
        bar->Initialize();
    }
    float Intensity(const std::shared_ptr<engine::Material>& m) const {
        return m->GetFloat(engine::Shader::PropertyToID("_Intensity"));
    }
};

} // namespace

TEST(PoliceLights, SwitchingOnTwiceStartsTheSirenOnceAndOffDimsBothLamps) {
    Bar b;
    ASSERT_TRUE(b.bar->Siren);
    EXPECT_EQ(V::allEngineSource.size(), 1u);
    V::quality = 1;
    b.bar->TurnOnOffLights(true);
    b.bar->TurnOnOffLights(true);
    EXPECT_EQ(b.bar->Siren->playCount(), 1);
    EXPECT_TRUE(b.redQuad->activeSelf());
    EXPECT_FALSE(b.redBeamObj->activeSelf());
    // Lets the lamps swing for 0.4 s, so that switching off is checked on a running bar.
    b.eng->Step(20);
    b.bar->TurnOnOffLights(false);
    EXPECT_FALSE(b.bar->Siren->isPlaying());
    EXPECT_FLOAT_EQ(b.Intensity(b.bar->redLightMat), 0.1f);
    EXPECT_FLOAT_EQ(b.Intensity(b.bar->blueLightMat), 0.1f);
    for (auto* o : {b.redQuad, b.blueQuad, b.redBeamObj, b.blueBeamObj}) EXPECT_FALSE(o->activeSelf()) << o->name();
}

// The glow is picked at the moment of switching on: quality 0 lights the quads, and 2 lights the
// beams only after the bar has been off and on again.
TEST(PoliceLights, QualityIsReadAtSwitchOn) {
    Bar b;
    V::quality = 0;
    b.bar->TurnOnOffLights(true);
    V::quality = 2;  // while on: no change yet
    b.eng->Step(3);
    EXPECT_FALSE(b.bar->highQuality);
    EXPECT_TRUE(b.blueQuad->activeSelf());
    b.bar->TurnOnOffLights(false);
    b.bar->TurnOnOffLights(true);
    EXPECT_TRUE(b.bar->highQuality);
    EXPECT_TRUE(b.blueBeamObj->activeSelf());
    EXPECT_FALSE(b.blueQuad->activeSelf());
}

// The two lamps share a fixed total, so one brightens as the other dims: at quality 1 a blue of
// 0.3 goes with a red of 0.1, at quality 2 a blue of 3 with a red of 1.
TEST(PoliceLights, LampsAlternateInCounterPhaseWithinTheirRange) {
    struct Case { int quality; float max; };
    for (Case c : {Case{1, 0.4f}, Case{2, 4.f}}) {
        Bar b;
        V::quality = c.quality;
        b.bar->TurnOnOffLights(true);
        // Both start outside the lamps' range, so the first sample replaces them.
        float lowest = 100, highest = -100;
        for (int i = 0; i < 100; ++i) {
            b.eng->Step(1);
            const float blue = b.Intensity(b.bar->blueLightMat), red = b.Intensity(b.bar->redLightMat);
            EXPECT_NEAR(blue + red, c.max, 1e-4f);
            lowest = std::min(lowest, blue);
            highest = std::max(highest, blue);
            if (c.quality == 2) {
                EXPECT_NEAR(b.bar->redBeam->intensityGlobal, 4.f - b.bar->blueBeam->intensityGlobal, 1e-4f);
            } else {
                const int tint = engine::Shader::PropertyToID("_TintColor");
                // The alpha of the red quad's tint must equal the red lamp's intensity, 0.4 less
                // the blue one.
                EXPECT_NEAR(b.bar->redLightBloomMat->GetColor(tint).a, 0.4f - blue, 1e-4f);
            }
        }
        // 2 s of swings of 0.2-0.3 s each: both ends are reached.
        EXPECT_LT(lowest, 0.05f) << c.quality;
        // The limit scales with the range: 0.36 at quality 1 and 3.6 at quality 2.
        EXPECT_GT(highest, c.max * 0.9f) << c.quality;
    }
}

// The half second ends between the two checks, at about step 25 of 30. The bar is already on when
// the preview starts, and the preview still has to switch it off.
TEST(PoliceLights, ShortPreviewSwitchesOffAfterHalfASecondEvenWhenAlreadyOn) {
    Bar b;
    b.bar->TurnOnOffLights(true);
    b.bar->TurnOnLightsShort();
    b.eng->Step(20);  // 0.4 s
    EXPECT_TRUE(b.bar->Blink);
    b.eng->Step(10);  // 0.6 s
    EXPECT_FALSE(b.bar->Blink);
}

TEST(PoliceLights, HornIsMadeOnceAndTheBarWorksWithoutASiren) {
    Bar b(false);
    EXPECT_FALSE(b.bar->Siren);
    ASSERT_TRUE(b.bar->PoliceHorn);
    engine::AudioSource* horn = b.bar->PoliceHorn.get();
    b.bar->CreatePoliceHorn();
    EXPECT_EQ(b.bar->PoliceHorn.get(), horn);
    // One child is the horn alone: the second call added nothing, and without a siren clip no
    // siren object was made.
    EXPECT_EQ(b.bar->transform().childCount(), 1);
    EXPECT_TRUE(horn->loop());
    EXPECT_FLOAT_EQ(horn->volume(), 0.8f);
    b.bar->TurnOnOffLights(true);
    EXPECT_TRUE(b.bar->Blink);
}
