#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::InputScript;
using engine::KeyCode;

TEST(InputScript, BadScriptsAreRefusedWithTheStepNamed) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"not json", "not valid JSON"},
        {R"({"events": []})", "\"steps\""},
        {R"([{"do": "jump"}])", "step 1: unknown step \"jump\""},
        {R"([{"do": "wait", "seconds": 1}, {"do": "wait"}])", "step 2: \"wait\" needs \"seconds\""},
        {R"([{"do": "wait", "seconds": -1}])", "0 or more"},
        {R"([{"do": "keyDown", "key": "hyperspace"}])", "names no key"},
        {R"([{"do": "tap", "x": 1, "y": 2, "fingre": 1}])", "has no field \"fingre\""},
        {R"([{"do": "tap", "x": "left", "y": 2}])", "\"x\" must be a number"},
        {R"([{"do": "touchEnd", "x": 5}])", "both \"x\" and \"y\""},
        {R"([{"do": "click"}])", "needs \"path\""},
        {R"([{"do": "touchBegin", "x": 1, "y": 1, "finger": -2}])", "\"finger\""},
        {R"([17])", "must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(InputScript::FromText(c.text, error, "drive.json"), nullptr);
        EXPECT_NE(error.find("drive.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(InputScript, PlaysTimedKeysTouchesAndTilt) {
    testsupport::TestEngine eng;  // 60 frames a second
    std::string error;
    auto script = InputScript::FromText(R"({"steps": [
        {"do": "keyDown", "key": "LeftArrow", "comment": "steer left for half a second"},
        {"do": "wait", "seconds": 0.5},
        {"do": "keyUp", "key": "left"},
        {"do": "tilt", "x": 0.25, "y": 0, "z": -1},
        {"do": "touchBegin", "x": 100, "y": 50},
        {"do": "waitFrames", "frames": 2},
        {"do": "touchEnd", "x": 160, "y": 50}
    ]})", error);
    ASSERT_NE(script, nullptr) << error;
    script->Play();

    eng->Step();  // frame 1
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    eng->Step(29);  // frame 30: 29/60 s later
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_EQ(Input::touchCount(), 0);
    eng->Step();  // frame 31: half a second after the key went down
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_EQ(Input::acceleration().x, 0.25f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
    eng->Step();
    EXPECT_FALSE(script->finished());

    eng->Step();  // frame 33: the two frames have passed; the finger moves
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    eng->Step();  // and lifts
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, engine::Vec2(160, 50));
}

TEST(InputScript, ClicksAWidgetByItsPathAsAPlayerWould) {
    uitest::UiFixture f;
    auto* play = f.Make<ui::Button>("Play", {300, -100}, {200, 80});
    int clicks = 0;
    play->onClick.Add([&] { ++clicks; });

    const auto file = f.eng.dataDir() / "menu.json";
    std::ofstream(file) << R"([
        {"do": "waitFor", "path": "UI Root/Play"},
        {"do": "click", "path": "UI Root/Play"},
        {"do": "waitFrames", "frames": 3},
        {"do": "quit"}])";
    std::string error;
    auto script = InputScript::FromFile(file, error);
    ASSERT_NE(script, nullptr) << error;
    script->Play();
    f.eng->Step(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(f.eng->quitRequested());
    f.eng->Step(3);
    EXPECT_TRUE(f.eng->quitRequested());
    EXPECT_TRUE(script->finished());
}

TEST(InputScript, AStepThatCannotBeDoneStopsTheScript) {
    uitest::UiFixture f;
    std::string error;
    auto clickMissing = InputScript::FromText(R"([{"do": "click", "path": "UI Root/Nowhere"}, {"do": "quit"}])", error);
    ASSERT_NE(clickMissing, nullptr);
    engine::LogCapture log;
    clickMissing->Play();
    f.eng->Step(2);
    EXPECT_TRUE(clickMissing->failed());
    EXPECT_FALSE(clickMissing->finished());
    EXPECT_FALSE(f.eng->quitRequested());
    EXPECT_NE(clickMissing->error().find("step 1"), std::string::npos);
    EXPECT_TRUE(log.Contains("UI Root/Nowhere"));

    auto waitTooLong = InputScript::FromText(R"([{"do": "waitFor", "path": "Garage", "timeout": 0.5}])", error);
    waitTooLong->Play();
    f.eng->RunFor(0.4f);
    EXPECT_FALSE(waitTooLong->failed());
    f.eng->RunFor(0.2f);
    EXPECT_TRUE(waitTooLong->failed());
}

TEST(InputScript, TypesIntoTheInputItClicked) {
    uitest::UiFixture f;
    auto* field = f.Make<ui::Input>("Name", {0, 200}, {300, 50});
    int submits = 0;
    field->onSubmit.Add([&] { ++submits; });
    std::string error;
    auto script = InputScript::FromText(R"([
        {"do": "click", "path": "UI Root/Name"},
        {"do": "waitFrames", "frames": 2},
        {"do": "type", "text": "Bob\n"}])", error);
    ASSERT_NE(script, nullptr) << error;
    script->Play();
    f.eng->Step(4);
    EXPECT_EQ(field->value(), "Bob");
    EXPECT_EQ(submits, 1);
}

} // namespace
