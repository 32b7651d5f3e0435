/*
 * Holds a text value within its character limit and mirrors it to a label. Typed text and values
 * set by code both end in SetValue, which detects a change, shows it and then announces it. The
 * selection is not stored here but asked of the UISystem.
 */
#include "engine/ui/Input.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Markup.h"
#include "engine/ui/UISystem.h"

namespace ui {

void Input::Fields(engine::FieldVisitor& f) {
    f("value", value_);
    f("characterLimit", characterLimit);
    f("defaultText", defaultText);
    f("label", label);
    f("onSubmit", onSubmit.delegates);
    f("onChange", onChange.delegates);
}

void Input::Awake() {
    if (characterLimit < 0) {
        engine::Log::Warning("Input \"", gameObject().Path(), "\": character limit ", characterLimit,
                             " is negative; using no limit");
        characterLimit = 0;
    }
    // Cut directly rather than through SetValue, so loading runs no change handlers.
    value_ = Limited(value_);
    ShowValue();
}

void Input::OnDisable() { Deselect(); }

std::string Input::Limited(std::string value) const {
    if (characterLimit <= 0 || CharacterCount(value) <= characterLimit) return value;
    engine::Log::Warning("Input \"", gameObject().Path(), "\": \"", value, "\" is longer than ", characterLimit,
                             " characters; cut");
    return FirstCharacters(value, characterLimit);
}

void Input::ShowValue() {
    if (Label* l = label.get()) l->SetText(value_.empty() ? defaultText : value_);
}

void Input::SetValue(std::string value) {
    value = Limited(std::move(value));
    // Compared after cutting: with a limit of 3 and "abc" held, setting "abcd" changes nothing and
    // fires nothing.
    if (value == value_) return;
    value_ = std::move(value);
    ShowValue();
    onChange.Fire();
}

void Input::Submit() {
    onSubmit.Fire();
    Deselect();
}

bool Input::isSelected() const {
    auto* ui = UISystem::Find();
    return ui && ui->selectedInput() == this;
}

void Input::Select() {
    if (isActiveAndEnabled()) UISystem::Get().Select(this);
}

void Input::Deselect() {
    // Checked first so that disabling one input does not deselect another.
    if (isSelected()) UISystem::Get().Select(nullptr);
}

void Input::OnText(const std::string& text) {
    // Edits go to a copy that is set once at the end, so a batch of typed characters fires at most
    // one change.
    std::string next = value_;
    bool skipping = false;  // the rest of a character past the limit
    for (char c : text) {
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (continuation) {
            if (!skipping) next += c;
            continue;
        }
        skipping = false;
        if (c == '\b') {
            const int n = CharacterCount(next);
            // Removes a whole UTF-8 character, so backspace after "é" takes both of its bytes.
            if (n > 0) next = FirstCharacters(next, n - 1);
        } else if (c == '\n' || c == '\r') {
            // The value is stored before submitting so that submit handlers read it; text after
            // the line break is dropped.
            SetValue(next);
            Submit();
            return;
        } else if (characterLimit > 0 && CharacterCount(next) >= characterLimit) {
            skipping = true;
        } else {
            next += c;
        }
    }
    SetValue(next);
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Input);
