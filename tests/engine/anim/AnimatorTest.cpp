// Animator parameters, states, layer weights and events, free-form and declared.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

namespace {
// `fields` decides which kind of animator a test gets: the default empty object declares nothing,
// so parameters come into being when they are set, while declared parameters or states limit what
// is accepted.
Animator* Make(testsupport::TestEngine& eng, json fields = json::object()) {
    // The additional braces matter: nlohmann reads a list of pairs that start with strings as an
    // object, so a one-element array of objects needs a level of its own.
    json doc = {{"objects", {{{"name", "Person"}, {"components", {{{"type", "Animator"}, {"fields", fields}}}}}}}};
    Scene* scene = eng->scenes().LoadSceneFromJson(doc, "anim", 60, LoadSceneMode::Single);
    return scene->Find("Person")->GetComponent<Animator>();
}
} // namespace

TEST(Animator, FreeFormParametersKeepTheTypeOfTheirFirstSet) {
    testsupport::TestEngine eng;
    Animator* a = Make(eng);
    const int isMoving = Animator::StringToHash("IsMoving");
    EXPECT_EQ(isMoving, Animator::StringToHash("IsMoving")) << "the same id every time";

    a->SetBool(isMoving, true);
    a->SetFloat("X", 0.25f);
    a->SetInteger("Y", 3);
    a->SetTrigger("jump");
    EXPECT_TRUE(a->GetBool("IsMoving")) << "an id and its name are one parameter";
    EXPECT_FLOAT_EQ(a->GetFloat("X"), 0.25f);
    EXPECT_EQ(a->GetInteger(Animator::StringToHash("Y")), 3);
    EXPECT_TRUE(a->IsTriggerSet("jump"));
    a->SetTrigger("jump");
    a->ResetTrigger("jump");
    EXPECT_FALSE(a->IsTriggerSet("jump"));
    // The count covers SetTrigger calls and is not lowered by ResetTrigger: two sets and one reset
    // give 2.
    EXPECT_EQ(a->TriggerCount("jump"), 2);

    // Capturing starts after the valid sets, so the two warnings belong to the two writes of the
    // wrong type below, a float to a bool and a bool to an integer. Both old values survive.
    LogCapture log;
    a->SetFloat("IsMoving", 1.f);
    a->SetBool("Y", true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(a->GetBool("IsMoving"));
    EXPECT_EQ(a->GetInteger("Y"), 3);
    EXPECT_EQ(a->GetFloat("never set"), 0.f);
    EXPECT_FALSE(a->GetBool("X")) << "reading with the wrong type gives the default";
}

TEST(Animator, DeclaredParametersAndStatesRefuseOthers) {
    testsupport::TestEngine eng;
    json fields = {{"parameters",
                    {{{"name", "speed"}, {"type", int(AnimatorParameterType::Float)}, {"defaultFloat", 0.5}},
                     {{"name", "state"}, {"type", int(AnimatorParameterType::Int)}, {"defaultInt", 1}},
                     {{"name", "vibrationOn"}, {"type", int(AnimatorParameterType::Bool)}}}},
                   {"states", {"idle1", "idle2", "cheer", "claphands"}},
                   {"defaultState", "idle1"},
                   {"layerWeights", {1, 0}}};
    Animator* a = Make(eng, fields);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
    EXPECT_EQ(a->GetInteger("state"), 1);
    EXPECT_EQ(a->currentState(), "idle1");
    EXPECT_EQ(a->layerCount(), 2);

    // Four warnings are expected, one for each refused call: an undeclared parameter, an unknown
    // state, layer 2 where only 0 and 1 exist, and a weight for layer 5.
    LogCapture log;
    a->SetBool("IsMoving", true);
    EXPECT_FALSE(a->HasParameter("IsMoving"));
    a->CrossFade("dance", 0.1f);
    EXPECT_EQ(a->currentState(), "idle1");
    a->CrossFade("cheer", 0.1f, 2);  // no layer 2
    a->SetLayerWeight(5, 1.f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);

    // The last argument is the normalized start time. No frame runs before the checks, so 0.7 is
    // read back exactly as given.
    a->CrossFade("cheer", 0.1f, 0, 0.7f);
    EXPECT_EQ(a->currentState(), "cheer");
    EXPECT_FLOAT_EQ(a->layerState(0).normalizedTime, 0.7f);
    EXPECT_FLOAT_EQ(a->layerState(0).transitionDuration, 0.1f);
    a->Play("claphands", 1);
    EXPECT_EQ(a->currentState(1), "claphands");
    // Layer 1 was declared with weight 0, so reading 1 proves that the 2 was clamped and not
    // ignored.
    a->SetLayerWeight(1, 2.f);
    a->SetLayerWeight(0, 0.f);
    EXPECT_EQ(a->GetLayerWeight(1), 1.f) << "kept in 0..1";
    EXPECT_EQ(a->GetLayerWeight(0), 1.f) << "the base layer always weighs 1";
}

TEST(Animator, EventsReachTheirHandlers) {
    testsupport::TestEngine eng;
    Animator* a = Make(eng);
    int done = 0;
    a->AddEventHandler("PissingDone", [&] { ++done; });
    // The count is checked with no Step in between, so handlers have to run inside FireEvent.
    a->FireEvent("PissingDone");
    a->FireEvent("CanMove");  // nobody listens: nothing happens
    EXPECT_EQ(done, 1);
}
