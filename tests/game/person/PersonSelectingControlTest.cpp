// The animations of a person on the driver choice screen.
#include <gtest/gtest.h>

#include <set>

#include "TestEngine.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/person/PersonSelectingControl.h"

namespace {
// Matches by characters rather than addresses, since `s` is a std::string; an empty list gives
// false.
bool IsOneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (auto* n : names)
        if (s == n) return true;
    return false;
}
}  // namespace

TEST(PersonSelectingControl, CheersWhenChosenAndIdlesAgainAfterTheDelay) {
    testsupport::TestEngine eng;
    auto* person = engine::CreateObject("3");
    auto* animator = person->AddComponent<engine::Animator>();
    auto* control = person->AddComponent<PersonSelectingControl>();
    std::set<std::string> cheers;
    // The state can differ from call to call, so one call cannot show both. If the pick were even,
    // forty calls alike would come up about once in 2^39 runs.
    for (int i = 0; i < 40; ++i) {
        control->SetCheer();
        EXPECT_TRUE(IsOneOf(animator->currentState(), {"cheer", "claphands"})) << animator->currentState();
        EXPECT_FLOAT_EQ(animator->layerState().transitionDuration, 0.1f);
        cheers.insert(animator->currentState());
    }
    EXPECT_EQ(cheers.size(), 2u) << "both the cheer and the clap are played";

    control->SetIdle(3);
    eng->RunFor(1.f);
    control->SetIdle(3);  // chosen again: the earlier pending idle is cancelled
    // Now 3.5 s after the first call but only 2.5 s after the second: an idle still pending from
    // the first would have started at 3 s and failed the check below.
    eng->RunFor(2.5f);
    EXPECT_TRUE(IsOneOf(animator->currentState(), {"cheer", "claphands"})) << "3 s have not passed since the last choice";
    // 3.2 s after the second call, just past its 3 s delay.
    eng->RunFor(0.7f);
    EXPECT_TRUE(IsOneOf(animator->currentState(), {"idle1", "idle2"})) << animator->currentState();
}

TEST(PersonSelectingControl, IdlesStartAtDifferentPointsSoTheRowIsOutOfStep) {
    testsupport::TestEngine eng;
    std::set<float> starts;
    for (int i = 0; i < 6; ++i) {
        auto* person = engine::CreateObject(std::to_string(i));
        auto* animator = person->AddComponent<engine::Animator>();
        auto* control = person->AddComponent<PersonSelectingControl>();
        i % 2 ? control->setIdle2() : control->setIdle1();
        EXPECT_EQ(animator->currentState(), i % 2 ? "idle2" : "idle1");
        const float t = animator->layerState().normalizedTime;
        EXPECT_GE(t, 0.f);
        EXPECT_LE(t, 1.f);
        starts.insert(t);
    }
    // Asks for only two different starts among six people, as some may coincide.
    EXPECT_GT(starts.size(), 1u);
}
