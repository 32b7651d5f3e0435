/*
 * Clicks on buttons built from scene JSON are followed into registered C++ methods, and handler
 * lists are put through copying, unknown names and changes made during a call. Loading the scene
 * creates a MenuProbe on one object and buttons on others; a click runs the onClick list, and
 * MenuProbe's fields record what arrived. The JSON refers to components and methods by text name,
 * so the registrations at file scope must have run before a scene is loaded.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Toggle.h"
#include "support/TestEngine.h"

// A game-side component whose methods scene data wires to widgets.
class MenuProbe : public engine::Behaviour {
public:
    int opened = 0;
    std::string lastScreen;
    void ShowGarageMenu() { ++opened; }
    // A null object is recorded as "none", which keeps it apart from the empty string that means
    // no call has come yet.
    void OpenPart(engine::SceneObject* obj) { lastScreen = obj ? obj->name() : "none"; }
};
ENGINE_REGISTER_COMPONENT(MenuProbe);
UI_REGISTER_METHOD(MenuProbe, ShowGarageMenu);
// This method takes an argument, so a lambda unpacks objectArg from the delegate first.
UI_REGISTER_METHOD_FN(MenuProbe, "OpenPart", [](MenuProbe& m, const ui::EventDelegate& d) {
    m.OpenPart(d.objectArg.get());
});

namespace {

using nlohmann::json;

// The second onClick entry names no component, yet OpenPart has to be found on its target. Its
// objectArg points forward, to an object that comes later in the data.
const json kScene = json::parse(R"({"objects": [
  {"name": "Main Camera", "components": [{"type": "MenuProbe"}]},
  {"name": "UI Root", "components": [{"type": "ui::Root"}], "children": [
    {"name": "Garage", "components": [
      {"type": "ui::Widget", "fields": {"width": 200, "height": 80}},
      {"type": "ui::Button", "fields": {"onClick": [
        {"target": "Main Camera", "component": "MenuProbe", "method": "ShowGarageMenu"},
        {"target": "Main Camera", "method": "OpenPart", "objectArg": "UI Root/Tab2"}]}}]},
    {"name": "Tab2", "components": [{"type": "ui::Widget"}]},
    {"name": "Broken", "components": [
      {"type": "ui::Widget"},
      {"type": "ui::Button", "fields": {"onClick": [
        {"target": "Main Camera", "method": "NoSuchMethod"}]}}]}
  ]}]})");

TEST(EventDelegate, SceneDataWiresButtonsToRegisteredMethods) {
    testsupport::TestEngine eng;
    auto* scene = eng->scenes().LoadSceneFromJson(kScene, "Menu", 1, engine::LoadSceneMode::Single);
    ASSERT_NE(scene, nullptr);
    auto* probe = scene->Find("Main Camera")->GetComponent<MenuProbe>();
    auto* garage = scene->Find("UI Root/Garage")->GetComponent<ui::Button>();
    ASSERT_NE(garage, nullptr);

    EXPECT_TRUE(garage->Click());
    EXPECT_EQ(probe->opened, 1);
    EXPECT_EQ(probe->lastScreen, "Tab2");

    // A copy of the button keeps its wiring.
    auto* copy = engine::Instantiate(garage->gameObject(), &scene->Find("UI Root")->transform());
    copy->GetComponent<ui::Button>()->Click();
    // The copy's click lands on the same probe, since the target lies outside the copied object.
    EXPECT_EQ(probe->opened, 2);

    // A method nobody registered is a log line, not a crash.
    engine::LogCapture log;
    scene->Find("UI Root/Broken")->GetComponent<ui::Button>()->Click();
    EXPECT_TRUE(log.Contains("NoSuchMethod"));

    // Handlers from code run after those from data; they can be removed.
    int fromCode = 0;
    const int id = garage->onClick.Add([&] { ++fromCode; });
    garage->Click();
    garage->onClick.Remove(id);
    garage->Click();
    EXPECT_EQ(fromCode, 1);
    // One click at the start, one on the copy and two on either side of the removal make 4.
    EXPECT_EQ(probe->opened, 4);
}

TEST(EventDelegate, AHandlerMayChangeTheListWhileItRuns) {
    testsupport::TestEngine eng;
    auto* obj = engine::CreateObject("Toggle");
    auto* toggle = obj->AddComponent<ui::Toggle>();
    int calls = 0;
    int id = 0;
    // Captured by reference because Add returns the id only after the lambda is built; when the
    // handler runs, id holds its own number.
    id = toggle->onChange.Add([&] {
        ++calls;
        toggle->onChange.Remove(id);
        toggle->onChange.Add([&] { ++calls; });
    });
    toggle->Set(true);
    // A handler added during a call waits for the next change; if it ran in the same pass, calls
    // would be 2 here.
    EXPECT_EQ(calls, 1);
    toggle->Set(false);
    EXPECT_EQ(calls, 2);
}

} // namespace
