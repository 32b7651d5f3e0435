#pragma once
// A checkbox or radio button. A click flips it; in a group (group != 0) turning
// one on turns the others of the group off, and a click cannot turn off the one
// that is on unless `optionCanBeNone`. Change handlers run only when the value
// changes, whether a click or code changed it; Set(v, false) changes it silently.
// `activeSprite` (a widget's object) shows while on and hides while off.
#include "engine/core/Ref.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Interactive.h"

namespace ui {

class Toggle : public Interactive {
public:
    int group = 0;
    bool optionCanBeNone = false;
    engine::Ref<engine::SceneObject> activeSprite;
    EventList onChange;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void OnDestroy() override;

    bool value() const { return value_; }
    void Set(bool value, bool notify = true);

    // What a player's tap does (when active and enabled); returns whether it acted.
    bool Click();
    void OnClick(const PointerEvent& e) override { Click(); }

private:
    void ShowState();
    bool value_ = false;
};

} // namespace ui
