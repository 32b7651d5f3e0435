// Audio sources and the voice table: playing, looping, one-shots under the voice cap, bad input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

namespace {

struct AudioFixture : ::testing::Test {
    testsupport::TestEngine eng{0.1f};  // 10 frames a second keeps the arithmetic plain
    std::shared_ptr<AudioClip> second = std::make_shared<AudioClip>("one second", 1.f);
    // A quarter second is two and a half frames, so a blip has ended after the third.
    std::shared_ptr<AudioClip> blip = std::make_shared<AudioClip>("blip", 0.25f);

    void SetUp() override {
        eng->scenes().LoadSceneFromJson({{"objects", json::array()}}, "audio", 60, LoadSceneMode::Single);
    }
    // Without a clip the source can still play one-shots, which bring their own.
    AudioSource* Source(const std::string& name, std::shared_ptr<AudioClip> clip = nullptr) {
        auto* s = CreateObject(name)->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
};

} // namespace

TEST_F(AudioFixture, ClipPlaysForItsLengthAtItsPitchAndALoopGoesOn) {
    AudioSource* once = Source("once", second);
    AudioSource* fast = Source("fast", second);
    AudioSource* loop = Source("loop", second);
    fast->SetPitch(2.f);
    loop->SetLoop(true);
    once->Play();
    fast->Play();
    loop->Play();
    EXPECT_TRUE(once->isPlaying());
    eng->Step(4);
    EXPECT_NEAR(once->time(), 0.4f, 1e-4f);
    // time() is the position in the clip and not the time elapsed: 0.4 s at pitch 2 is 0.8 s of
    // clip.
    EXPECT_NEAR(fast->time(), 0.8f, 1e-4f);
    eng->Step(1);
    EXPECT_FALSE(fast->isPlaying()) << "twice the pitch ends in half the time";
    // The fifth frame takes the position to 1.0, the end of the clip, where the voice ends and the
    // time goes back to 0.
    EXPECT_EQ(fast->time(), 0.f);
    eng->Step(5);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(loop->isPlaying());
    eng->Step(3);
    // Thirteen frames are 1.3 s, and one wrap of the one-second clip leaves 0.3.
    EXPECT_NEAR(loop->time(), 0.3f, 1e-4f) << "wrapped round";
    loop->Stop();
    EXPECT_FALSE(loop->isPlaying());
    // Wrapping round does not count as another play.
    EXPECT_EQ(loop->playCount(), 1);

    // Play again starts from the start; a time set before Play is where it starts.
    once->SetTime(0.5f);
    once->Play();
    eng->Step(1);
    EXPECT_NEAR(once->time(), 0.6f, 1e-4f);
    // Called while the source plays, Play goes back to 0: the 0.6 it reached by playing is not
    // taken as a start time, unlike the 0.5 set while it was stopped.
    once->Play();
    EXPECT_EQ(once->time(), 0.f);
}

TEST_F(AudioFixture, DelayedStartWaitsAndDisablingStopsEverything) {
    AudioSource* alarm = Source("alarm", second);
    alarm->PlayDelayed(1.f);
    EXPECT_TRUE(alarm->isPlaying());
    eng->Step(5);
    EXPECT_EQ(alarm->time(), 0.f) << "still waiting";
    // A waiting sound already has its entry in the voice table but is not audible until the delay
    // is over.
    EXPECT_FALSE(AudioSystem::Current().voices()[0].audible);
    eng->Step(7);
    // Twelve frames are 1.2 s, less the delay of 1 s.
    EXPECT_NEAR(alarm->time(), 0.2f, 1e-4f);
    EXPECT_TRUE(AudioSystem::Current().voices()[0].audible);

    // This adds a second voice beside the clip's own, so the count of 0 shows that deactivation
    // removes both, and does so without a step.
    alarm->PlayOneShot(blip);
    alarm->gameObject().SetActive(false);
    EXPECT_FALSE(alarm->isPlaying());
    EXPECT_EQ(AudioSystem::Current().voiceCount(), 0);

    AudioSource* gone = Source("gone", second);
    gone->Play();
    Destroy(&gone->gameObject());
    // The check comes after a frame here, so the voice of a destroyed object may last until then.
    eng->Step(1);
    EXPECT_EQ(AudioSystem::Current().voiceCount(), 0);
}

TEST_F(AudioFixture, VoiceCapHoldsUnderABurstOfOneShots) {
    auto& audio = AudioSystem::Current();
    AudioSource* engineLoop = Source("engine", second);
    engineLoop->SetLoop(true);
    // The loop is the oldest voice, and by age alone the burst would push it out; its priority is
    // what keeps it heard.
    engineLoop->SetPriority(0);
    engineLoop->Play();
    AudioSource* abs = Source("abs");
    // All the one-shots have the same clip, volume and source, so age alone ranks them.
    for (int i = 0; i < 100; ++i) abs->PlayOneShot(blip, 0.5f);

    EXPECT_EQ(audio.voiceCount(), 101);
    // No step has run, so the cap has to hold as soon as the voices are read.
    EXPECT_EQ(audio.audibleVoiceCount(), audio.maxRealVoices);
    EXPECT_TRUE(abs->isPlaying());
    EXPECT_EQ(abs->oneShotCount(), 100);
    // The important loop stays heard; of the one-shots the newest are heard.
    const auto& voices = audio.voices();
    for (auto& v : voices) {
        if (!v.oneShot) EXPECT_TRUE(v.audible) << "priority 0 keeps its voice";
        else EXPECT_EQ(v.audible, v.seq > voices.back().seq - uint64_t(audio.maxRealVoices - 1)) << v.seq;
    }

    // Beyond the virtual cap new sounds are dropped, never the table overrun.
    audio.maxVirtualVoices = 120;
    for (int i = 0; i < 50; ++i) abs->PlayOneShot(blip);
    EXPECT_EQ(audio.voiceCount(), 120);
    // 101 voices and 50 new ones make 151, which is 31 more than the 120 allowed.
    EXPECT_EQ(audio.droppedVoices(), 31);
    EXPECT_EQ(audio.audibleVoiceCount(), audio.maxRealVoices);

    // Three frames are 0.3 s, longer than the 0.25 s blip.
    eng->Step(3);
    EXPECT_EQ(audio.voiceCount(), 1) << "the one-shots ran out, the loop goes on";
    EXPECT_FALSE(abs->isPlaying());
}

TEST_F(AudioFixture, SilentVoicesGiveWayAndTheListenerScalesWhatIsHeard) {
    auto& audio = AudioSystem::Current();
    // Three sources compete for two voices, so exactly one has to go unheard.
    audio.maxRealVoices = 2;
    AudioSource* muted = Source("muted", second);
    muted->SetMute(true);
    muted->Play();
    AudioSource* quiet = Source("quiet", second);
    quiet->SetVolume(0.2f);
    quiet->Play();
    AudioSource* loud = Source("loud", second);
    loud->Play();
    // Gives a source's audible flag and level, or false and -1 when it has no voice; -1 cannot be
    // mistaken for the level of a silent voice.
    auto levelOf = [&](AudioSource* s) {
        for (auto& v : audio.voices())
            if (v.source.get() == s) return std::make_pair(v.audible, v.level);
        return std::make_pair(false, -1.f);
    };
    EXPECT_FALSE(levelOf(muted).first) << "a muted source is the first to lose its voice";
    EXPECT_TRUE(levelOf(quiet).first);
    AudioListener::SetVolume(0.5f);
    // The level is the source volume times the listener volume: 1 x 0.5 here and 0.2 x 0.5 = 0.1
    // below. It follows the listener without a step.
    EXPECT_FLOAT_EQ(levelOf(loud).second, 0.5f);
    EXPECT_FLOAT_EQ(levelOf(quiet).second, 0.1f);
    // The listener volume is clamped to 1, and since it is static this also puts it back to full
    // after the 0.5 above.
    AudioListener::SetVolume(3.f);
    EXPECT_EQ(AudioListener::volume(), 1.f);
}

TEST_F(AudioFixture, ValuesStayInRangeAndBadRequestsAreLogged) {
    AudioSource* s = Source("s");
    // Volume and blend are held to 0..1 and pitch to -3..3. NaN needs its own handling, since it
    // compares false with both limits and would slip through an ordinary clamp; it becomes 0 for
    // volume and blend and 1 for pitch.
    struct Case {
        float volume, pitch, blend;
        float expectVolume, expectPitch, expectBlend;
    } cases[] = {
        {-1, -5, -1, 0, -3, 0}, {2, 5, 2, 1, 3, 1}, {0.3f, 0.5f, 1, 0.3f, 0.5f, 1}, {NAN, NAN, NAN, 0, 1, 0},
    };
    for (auto c : cases) {
        s->SetVolume(c.volume);
        s->SetPitch(c.pitch);
        s->SetSpatialBlend(c.blend);
        // Exact comparison works because a value is either stored as given or replaced by a limit
        // or default.
        EXPECT_EQ(s->volume(), c.expectVolume) << c.volume;
        EXPECT_EQ(s->pitch(), c.expectPitch) << c.pitch;
        EXPECT_EQ(s->spatialBlend(), c.expectBlend) << c.blend;
    }

    // Capturing starts after the loop, so the four warnings belong to the calls below: Play
    // without a clip, a null one-shot, a time past the end and Play while disabled.
    LogCapture log;
    s->Play();             // no clip
    s->PlayOneShot(nullptr);
    s->SetClip(second);
    s->SetTime(5.f);       // beyond the clip
    // A time beyond the clip is refused outright and not clamped to the end.
    EXPECT_EQ(s->time(), 0.f);
    s->SetEnabled(false);
    s->Play();             // disabled
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioSystem::Current().voiceCount(), 0);
}

TEST(AudioClip, ClipsComeFromTheManifestAndScenesNameThem) {
    testsupport::TestEngine eng;
    auto click = AudioClip::Find("click");
    ASSERT_TRUE(click);
    EXPECT_FLOAT_EQ(click->length(), 0.15f);
    // Comparing shared pointers tests identity, so the second lookup has to return the same object
    // and not an equal copy.
    EXPECT_EQ(AudioClip::Find("click"), click) << "one clip per name";

    // The capture has to exist before the scene loads, because the unknown clip is reported during
    // loading.
    LogCapture log;
    json doc = {{"objects",
                 {{{"name", "Horn"},
                   {"components",
                    {{{"type", "AudioSource"},
                      {"fields",
                       {{"clip", "skid"}, {"loop", true}, {"volume", 4}, {"spatialBlend", 1}, {"playOnAwake", true}}}}}}},
                  {{"name", "Broken"},
                   {"components", {{{"type", "AudioSource"}, {"fields", {{"clip", "no such clip"}}}}}}}}}};
    Scene* scene = eng->scenes().LoadSceneFromJson(doc, "clips", 61, LoadSceneMode::Single);
    auto* horn = scene->Find("Horn")->GetComponent<AudioSource>();
    EXPECT_EQ(horn->clip(), AudioClip::Find("skid"));
    EXPECT_TRUE(horn->loop());
    EXPECT_EQ(horn->volume(), 1.f) << "a file value is kept in range too";
    // Nothing has called Play or run a step, so loading the scene is enough to start the source.
    EXPECT_TRUE(horn->isPlaying()) << "plays on awake";
    auto* broken = scene->Find("Broken")->GetComponent<AudioSource>();
    // An unknown clip name leaves the source without a clip, but its object and component are
    // still created.
    EXPECT_EQ(broken->clip(), nullptr);
    EXPECT_FALSE(broken->isPlaying());
    EXPECT_TRUE(log.Contains("no such clip"));
}
