/*
 * Keeps an on/off value, shows it through the alpha of another widget, and enforces one choice per
 * group. Toggles find each other through the UI system, where they are listed from Awake until
 * OnDestroy. Clicks pass Click's checks first, while code calling Set skips them.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"

namespace ui {

void Toggle::Fields(engine::FieldVisitor& f) {
    f("value", value_);
    f("group", group);
    f("optionCanBeNone", optionCanBeNone);
    f("activeSprite", activeSprite);
    f("onChange", onChange.delegates);
}

void Toggle::Awake() {
    UISystem::Get().AddToggle(this);
    ShowState();
}

void Toggle::OnDestroy() {
    if (auto* ui = UISystem::Find()) ui->RemoveToggle(this);
}

void Toggle::ShowState() {
    if (auto* obj = activeSprite.get())
        if (auto* w = obj->GetComponent<Widget>()) w->SetAlpha(value_ ? 1.f : 0.f);
}

void Toggle::Set(bool value, bool notify) {
    if (value == value_) return;
    // The others go off first, so their handlers run while this toggle still reads off. Turning
    // off never reaches this loop, so the calls do not cascade.
    if (value && group != 0)
        for (Toggle* other : UISystem::Get().TogglesInGroup(group))
            if (other != this) other->Set(false, notify);
    value_ = value;
    ShowState();
    if (notify) onChange.Fire();
}

bool Toggle::Click() {
    if (!isActiveAndEnabled()) return false;
    if (value_ && group != 0 && !optionCanBeNone) return false;
    Set(!value_);
    return true;
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Toggle);
