// Activation changes made from inside OnEnable/OnDisable.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

// The count changes before the optional action runs, so a SetActive made inside the action finds
// this hook already counted, and the nested hook calls keep the balance right.
struct Toggler : Behaviour {
    int balance = 0;  // OnEnable minus OnDisable: 1 while enabled, 0 while disabled
    std::function<void(Toggler&)> onEnable, onDisable;
    void OnEnable() override {
        ++balance;
        if (onEnable) onEnable(*this);
    }
    void OnDisable() override {
        --balance;
        if (onDisable) onDisable(*this);
    }
};

} // namespace

TEST(Activation, SetActiveFromInsideOnEnableOrOnDisable) {
    struct Case {
        const char* name;
        bool startActive;
        bool reactivateInOnDisable;  // else: deactivate in OnEnable
        bool expectActive;
    } cases[] = {
        {"deactivate, first component re-activates in OnDisable", true, true, true},
        {"activate, first component deactivates in OnEnable", false, false, false},
    };
    for (auto& c : cases) {
        testsupport::TestEngine eng;
        auto* o = CreateObject("o");
        o->SetActive(c.startActive);
        auto* first = o->AddComponent<Toggler>();
        auto* second = o->AddComponent<Toggler>();
        eng->Step(1);
        // Limits the action to the first hook call. The exchange sets the flag before the nested
        // SetActive runs, so hooks set off by that call cannot repeat it.
        bool once = false;
        if (c.reactivateInOnDisable)
            first->onDisable = [&once](Toggler& t) {
                if (!std::exchange(once, true)) t.gameObject().SetActive(true);
            };
        else
            first->onEnable = [&once](Toggler& t) {
                if (!std::exchange(once, true)) t.gameObject().SetActive(false);
            };
        // The hook undoes this change while it is still in progress, so the object ends where it
        // began: in the first row true goes to false here and back to true in OnDisable.
        o->SetActive(!c.startActive);
        EXPECT_EQ(o->activeInHierarchy(), c.expectActive) << c.name;
        // A balance, unlike a call log, accepts either outcome for the second component: a matched
        // pair of hooks or none at all.
        const int expected = c.expectActive ? 1 : 0;
        EXPECT_EQ(first->balance, expected) << c.name;
        EXPECT_EQ(second->balance, expected) << c.name << ": hooks match the object's final state";
    }
}
