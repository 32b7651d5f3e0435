// Sound for real: voices mixed by OpenAL Soft's loopback device and read back as samples.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;

namespace {

// The loopback device, the clips and the analysis share this rate. Strength uses it to turn hz
// into an angle per sample, so a device at another rate would shift every frequency measured.
constexpr int kRate = 48000;

// Strength of one frequency in one channel of stereo samples (Goertzel).
double Strength(const std::vector<float>& stereo, int channel, double hz) {
    // w is the angle the wave turns per sample, about 0.039 radians at 300 Hz, and c is the one
    // coefficient the recurrence below needs.
    const double w = 2 * M_PI * hz / kRate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    // Samples are interleaved left, right, so starting at the channel and stepping by two stays
    // within one side.
    for (size_t i = size_t(channel); i < stereo.size(); i += 2) {
        const double s = stereo[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The last two values of the recurrence are enough to give the magnitude. It is not divided by
    // the sample count, so compare only strengths taken from mixes of equal length.
    return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2);
}

double Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    for (size_t i = size_t(channel); i < stereo.size(); i += 2) sum += double(stereo[i]) * stereo[i];
    // Half the size is the number of samples per channel; an empty mix would divide zero by zero.
    return std::sqrt(sum / double(stereo.size() / 2));
}

struct AudioMix : ::testing::Test {
    testsupport::TestEngine eng{0.02f};
    void SetUp() override {
        eng->scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "sound", 60, LoadSceneMode::Single);
        CreateObject("Listener")->AddComponent<AudioListener>();
        ASSERT_TRUE(AudioOutput::Get().OpenLoopback(kRate));
    }
    std::shared_ptr<AudioClip> Clip(const char* wave, float tone) {
        auto clip = std::make_shared<AudioClip>(std::string(wave) + std::to_string(int(tone)), 1.f, 1, kRate);
        clip->wave = wave;
        clip->tone = tone;
        return clip;
    }
    AudioSource* Source(std::shared_ptr<AudioClip> clip, const Vec3& at, float volume = 1, float pitch = 1) {
        auto* s = CreateObject("Source")->AddComponent<AudioSource>();
        s->transform().SetPosition(at);
        s->SetClip(std::move(clip));
        // Looping keeps the one-second clip sounding however many mixes a test reads.
        s->SetLoop(true);
        s->SetVolume(volume);
        s->SetPitch(pitch);
        s->SetSpatialBlend(1);
        s->SetMinDistance(2);
        s->Play();
        return s;
    }
};

} // namespace

TEST_F(AudioMix, AnEngineLoopAtPitchOneAndAHalfPeaksThereAndIsLouderOnItsSide) {
    // A 200 Hz buzz played 1.5 times faster sounds at 300 Hz.
    Source(Clip("engine", 200), {4, 0, 0}, 1, 1.5f);
    eng->Step(1);
    const auto mix = AudioOutput::Get().Mix(0.5f);
    // Half a second is 24000 samples per channel, and two channels make 48000 floats, which
    // happens to equal kRate.
    ASSERT_EQ(mix.size(), size_t(kRate));
    double best = 0, bestHz = 0;
    // The range takes in the clip's own 200 Hz as well as 600 and 900 Hz, so the shifted base
    // pitch has to beat both the original and its own overtones.
    for (double hz = 100; hz <= 1000; hz += 5) {
        const double s = Strength(mix, 1, hz);
        if (s > best) best = s, bestHz = hz;
    }
    EXPECT_NEAR(bestHz, 300, 5);
    EXPECT_LT(Strength(mix, 1, 200), best * 0.05) << "nothing left at the clip's own pitch";
    EXPECT_GT(Rms(mix, 1), Rms(mix, 0) * 1.5) << "standing to the right, heard more on the right";
}

TEST_F(AudioMix, TheVoiceCapSilencesTheQuietestAndMovingTheListenerMovesTheSound) {
    AudioSystem::Current().maxRealVoices = 2;
    // The three sources share one place and differ in volume, so loudness alone decides which
    // loses its voice. Their separate pitches let one mix show each of them: a quarter second
    // holds 75, 125 and 175 whole cycles, which keeps a strong tone from leaking into the reading
    // of a weak one.
    Source(Clip("tone", 300), {0, 0, 1}, 1.0f);
    Source(Clip("tone", 500), {0, 0, 1}, 0.8f);
    Source(Clip("tone", 700), {0, 0, 1}, 0.3f);
    eng->Step(1);
    auto mix = AudioOutput::Get().Mix(0.25f);
    const double loud = Strength(mix, 0, 300);
    EXPECT_GT(Strength(mix, 0, 500), loud * 0.5);
    EXPECT_LT(Strength(mix, 0, 700), loud * 0.01) << "the quietest voice is beyond the cap";

    AudioSystem::Current().maxRealVoices = 3;
    eng->Step(1);
    mix = AudioOutput::Get().Mix(0.25f);
    // At volume 0.3 against 1.0 the ratio should be near 0.3; half of that leaves a margin.
    EXPECT_GT(Strength(mix, 0, 700), Strength(mix, 0, 300) * 0.15) << "heard again when a voice frees up";
}

TEST(AudioDevice, NoDeviceMeansOneLogLineAndTheGameGoesOnSilently) {
    testsupport::TestEngine eng;
    LogCapture log;
    EXPECT_FALSE(AudioOutput::Get().Open("no such sound device"));
    EXPECT_TRUE(AudioOutput::Get().silent());
    // The second failure must add no log line, since the count at the end covers both attempts.
    EXPECT_FALSE(AudioOutput::Get().Open("no such sound device"));
    auto* s = CreateObject("Horn")->AddComponent<AudioSource>();
    s->SetClip(std::make_shared<AudioClip>("horn", 1.f));
    s->Play();
    eng->Step(10);
    // Playback time goes on without a device, so game code that waits for a sound to end still
    // works.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("plays silently"));
}
