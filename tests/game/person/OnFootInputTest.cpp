// The on-foot HUD: the two sticks copied into V, and the emotion knob dragged and
// released as a player would.
#include <gtest/gtest.h>

#include "../../engine/ui/UiFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/TweenAlpha.h"
#include "game/core/V.h"
#include "game/person/EmotionController.h"
#include "game/person/InputTouch.h"
#include "game/person/NewMoveController.h"

using engine::Vec2;

namespace {

struct Sticks : uitest::UiFixture {
    Sticks() {
        left = Make<ui::Joystick>("Left Stick", {-400, -200}, {200, 200});  // radius 100 UI units
        right = Make<ui::Joystick>("Right Stick", {400, -200}, {200, 200});
        auto* obj = engine::CreateObject("Sticks");
        obj->SetActive(false);
        input = obj->AddComponent<InputTouch>();
        input->leftJoy = &left->gameObject();
        input->rightJoy = &right->gameObject();
        input->leftJoy2 = left;
        input->rightJoy2 = right;
        obj->SetActive(true);
    }
    ~Sticks() { V::leftJoyInputX = V::leftJoyInputY = V::rightJoyInputX = V::rightJoyInputY = 0; }
    // Holds both sticks with their fingers `l` and `r` UI units right of their centres.
    void Deflect(float l, float r) {
        UiFixture::input().TouchMove(1, Screen({-400 + l, -200}));
        UiFixture::input().TouchMove(2, Screen({400 + r, -200}));
        eng->Step(1);
    }
    ui::Joystick* left = nullptr;
    ui::Joystick* right = nullptr;
    InputTouch* input = nullptr;
};

// The knob with its four icons, dragged by the finger and bound to the controller.
struct Knob : uitest::UiFixture {
    Knob() {
        parent = engine::CreateObject("Emotions");
        parent->transform().SetParent(&rootObject->transform(), false);
        auto* trigger = Make<ui::EventTrigger>("Knob", {0, 0}, {120, 120}, parent, 2);
        knob = &trigger->gameObject();
        knob->AddComponent<ui::DragObject>();
        emotions = knob->AddComponent<EmotionController>();
        for (int i = 0; i < 4; ++i) {
            auto* icon = Make<ui::Widget>("Icon " + std::to_string(i + 1), {0, 0}, {60, 60}, parent);
            emotions->EmotionTween.push_back(icon->gameObject().AddComponent<ui::TweenAlpha>());
        }
        emotions->mainJoyStickAlpha = knob->AddComponent<ui::TweenAlpha>();
        emotions->ParentEmotionTransform = parent;
        trigger->onPress.Add([this] { emotions->onTouched(); });
        trigger->onRelease.Add([this] { emotions->onRelease(); });
        auto* person = engine::CreateObject("person");
        controller = person->AddComponent<NewMoveController>();
        V::driverPerson = person;
        eng->Step(1);
        parent->SetActive(true);  // shown as getting out of a car does
    }
    // Drags the knob from the centre to a UI point and lets it go there.
    void DragAndRelease(Vec2 to) {
        UiFixture::input().TouchBegin(4, Screen({0, 0}));
        eng->Step(1);
        UiFixture::input().TouchMove(4, Screen(to));
        eng->Step(2);
        UiFixture::input().TouchEnd(4);
        eng->Step(1);
    }
    engine::SceneObject* parent = nullptr;
    engine::SceneObject* knob = nullptr;
    EmotionController* emotions = nullptr;
    NewMoveController* controller = nullptr;
};

} // namespace

TEST(InputTouch, CopiesTheSticksOnFootWithADeadZoneOnTheRightOnly) {
    Sticks f;
    EXPECT_EQ(V::inputTouch.get(), f.input);
    EXPECT_FALSE(f.input->enabled()) << "off until the player gets out of a car";
    EXPECT_FALSE(f.left->gameObject().activeSelf());
    f.input->SetEnabled(true);
    f.input->ShowSticks(true);
    V::OutOfCar = true;
    f.UiFixture::input().TouchBegin(1, f.Screen({-400, -200}));
    f.UiFixture::input().TouchBegin(2, f.Screen({400, -200}));
    f.eng->Step(1);
    struct {
        float left, right;  // finger offsets in UI units (radius 100)
        float x, rx;        // V's values
    } cases[] = {{1, 5, 0.01f, 0.05f}, {50, 4.9f, 0.5f, 0}, {-100, -5, -1, -0.05f}, {-0.5f, -4.9f, -0.005f, 0}};
    for (const auto& c : cases) {
        f.Deflect(c.left, c.right);
        EXPECT_NEAR(V::leftJoyInputX, c.x, 1e-4) << c.left;
        EXPECT_NEAR(V::rightJoyInputX, c.rx, 1e-4) << c.right;
        EXPECT_FLOAT_EQ(V::leftJoyInputY, 0);
    }
    // In a car the values keep their last on-foot values.
    V::OutOfCar = false;
    f.Deflect(80, 80);
    EXPECT_NEAR(V::leftJoyInputX, -0.005f, 1e-4);
    EXPECT_FLOAT_EQ(V::rightJoyInputX, 0);
}

TEST(EmotionController, ReleasingOverASectorStartsItsEmotion) {
    struct {
        Vec2 at;
        int emotion;
    } cases[] = {
        {{0, 150}, 1},  {{0, -150}, 2}, {{-150, 0}, 3}, {{150, 0}, 4},   {{500, 10}, 4},
        {{100, 100}, 0}, {{0, 0}, 0},   {{70, 0}, 0},   {{0, -70}, 0},  {{-71, 69}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        Knob f;
        EXPECT_EQ(V::EmotionTransform.get(), f.parent);
        f.DragAndRelease(c.at);
        EXPECT_EQ(f.controller->Input.Emotion, c.emotion);
        // The knob never goes past its reach, and springs back to the centre.
        f.eng->RunFor(2.f);
        EXPECT_EQ(f.knob->transform().localPosition(), engine::Vec3(0));
    }
}

TEST(EmotionController, AnEmotionLastsItsOwnTimeAndANewOneReplacesTheOld) {
    Knob f;
    f.DragAndRelease({150, 0});  // 17 s
    EXPECT_EQ(f.controller->Input.Emotion, 4);
    f.eng->RunFor(1.f);
    f.DragAndRelease({0, -150});  // 3 s
    EXPECT_EQ(f.controller->Input.Emotion, 2);
    f.eng->RunFor(2.8f);
    EXPECT_EQ(f.controller->Input.Emotion, 2);
    f.eng->RunFor(0.3f);
    EXPECT_EQ(f.controller->Input.Emotion, 0) << "the new emotion's 3 s, not the old one's 17";
    f.DragAndRelease({0, 150});  // the jump: 0.8 s
    EXPECT_EQ(f.controller->Input.Emotion, 1);
    f.eng->RunFor(0.85f);
    EXPECT_EQ(f.controller->Input.Emotion, 0);
}

TEST(EmotionController, HighlightsTheIconUnderTheKnobOnceWhileItStaysInItsSector) {
    Knob f;
    f.UiFixture::input().TouchBegin(4, f.Screen({0, 0}));
    f.eng->Step(1);
    f.UiFixture::input().TouchMove(4, f.Screen({0, 120}));
    f.eng->Step(2);
    EXPECT_EQ(f.emotions->Selected, 1);
    auto* jump = f.emotions->EmotionTween[0].get();
    auto* other = f.emotions->EmotionTween[1].get();
    EXPECT_FLOAT_EQ(jump->to, 1.f);
    EXPECT_FLOAT_EQ(other->to, 0.4f);
    f.eng->Step(3);
    const float factor = jump->tweenFactor();
    EXPECT_GT(factor, 0.f);
    // Further along the same sector: the icon's tween goes on rather than starting again.
    f.UiFixture::input().TouchMove(4, f.Screen({10, 160}));
    f.eng->Step(1);
    EXPECT_GT(jump->tweenFactor(), factor);
    f.UiFixture::input().TouchEnd(4);
    f.eng->Step(1);
    EXPECT_FLOAT_EQ(jump->to, 0.f) << "released: every icon fades out";
}
