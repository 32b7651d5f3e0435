// The garage's horn selector.
#include <gtest/gtest.h>

#include "TuningFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/tuning/HornItem.h"

using engine::Prefs;

namespace {

// The pointers are the same ones assigned to the HornItem, so a test sees what the component shows
// or hides without searching the scene.
struct Selector {
    HornItem* horn;
    engine::SceneObject *up, *down, *choose, *mark;
    ui::Label* number;
};

Selector MakeSelector() {
    engine::SceneObject* o = engine::CreateObject("Horn");
    Selector s{};
    s.horn = o->AddComponent<HornItem>();
    s.horn->source = o->AddComponent<engine::AudioSource>();
    s.number = engine::CreateObject("number")->AddComponent<ui::Label>();
    s.horn->labelNumber = s.number;
    s.horn->upButton = s.up = engine::CreateObject("up");
    s.horn->downButton = s.down = engine::CreateObject("down");
    s.horn->setThisHornButton = s.choose = engine::CreateObject("choose");
    s.horn->hornSelectedMark = s.mark = engine::CreateObject("mark");
    // The frame runs only after the source, label and buttons are wired, so work done in it finds
    // them. Callers write a stored horn before calling, because they read the number straight
    // afterwards.
    engine::Engine::Current().Step(1);
    return s;
}

} // namespace

TEST(Horns, StoredHornShowsAndTheSelectorWrapsAndChooses) {
    struct Case {
        int stored;  // -1: none
        // Stored horns count from 0 and the number shown from 1, so 2 shows "3". A stored 9 is
        // beyond the last horn and shows "6".
        const char* shown;
    } cases[] = {{-1, "1"}, {2, "3"}, {9, "6"}};
    for (const Case& c : cases) {
        testsupport::TestEngine eng;
        V::carId = 13;
        if (c.stored >= 0) Prefs::SetInt("hornID13", c.stored);
        Selector s = MakeSelector();
        EXPECT_EQ(s.number->text(), c.shown) << c.stored;
        // The mark means that the horn on show is the stored one. A missing key counts as horn 0
        // and keeps the mark; 9 is shown as "6", which is horn 5, so the mark is off.
        EXPECT_EQ(s.mark->activeSelf(), c.stored <= 5) << c.stored;
    }
    testsupport::TestEngine eng;
    V::carId = 13;
    Selector s = MakeSelector();
    EXPECT_FALSE(s.up->activeSelf());
    EXPECT_TRUE(s.down->activeSelf());
    EXPECT_FALSE(s.choose->activeSelf());
    // Down from the first horn wraps to the last, and the end buttons swap: down hides and up
    // appears.
    s.horn->onDownPressed();
    EXPECT_EQ(s.number->text(), "6");
    EXPECT_FALSE(s.down->activeSelf());
    EXPECT_TRUE(s.up->activeSelf());
    EXPECT_EQ(s.horn->source->clip()->name(), "horns/HORN5");
    EXPECT_TRUE(s.horn->source->isPlaying());
    EXPECT_FALSE(s.mark->activeSelf());
    EXPECT_TRUE(s.choose->activeSelf());
    s.horn->onUpPressed();
    EXPECT_EQ(s.number->text(), "1");
    EXPECT_EQ(s.horn->source->clip()->name(), "horns/HORN0");
    s.horn->onUpPressed();
    s.horn->SetCurrentHorn();
    EXPECT_EQ(Prefs::GetInt("hornID13", -1), 1);
    EXPECT_TRUE(s.mark->activeSelf());
    EXPECT_FALSE(s.choose->activeSelf());
    // Another car shows its own horn when the garage opens.
    V::carId = 14;
    s.horn->UpdateCurrentHorn();
    EXPECT_EQ(s.number->text(), "1");
}

TEST(Horns, EachClipIsLoadedOnceAndReused) {
    testsupport::TestEngine eng;
    V::carId = 13;
    Selector s = MakeSelector();
    s.horn->onUpPressed();  // horn 2: its clip is loaded
    ASSERT_TRUE(s.horn->allClips[1]);
    EXPECT_EQ(s.horn->allClips[1]->name(), "horns/HORN1");
    // Loading slot 1 again would replace this clip with another object, so comparing pointers is
    // enough to detect a reload.
    auto kept = std::make_shared<engine::AudioClip>("kept", 1.f);
    s.horn->allClips[1] = kept;
    s.horn->onUpPressed();
    s.horn->onDownPressed();  // back on horn 2: the slot is not loaded again
    EXPECT_EQ(s.horn->source->clip(), kept);
    EXPECT_EQ(s.horn->allClips[1], kept);
}
