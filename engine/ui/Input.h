#pragma once
// A one-line text input. A tap selects it (it then receives typed text; a tap
// anywhere else deselects it); "\b" deletes the last character and "\n" submits
// (the submit handlers run and the input is deselected). At most
// `characterLimit` characters (0: no limit) are kept; longer values set by code
// are cut with a log line. Its `label` shows the value, or `defaultText` while
// the value is empty.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Interactive.h"

namespace ui {

class Label;

class Input : public Interactive {
public:
    int characterLimit = 0;
    std::string defaultText;
    engine::Ref<Label> label;
    EventList onSubmit;
    EventList onChange;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override { ShowValue(); }
    void OnDisable() override;

    const std::string& value() const { return value_; }
    // Runs the change handlers when the value changes.
    void SetValue(std::string value);
    void Submit();

    bool isSelected() const;
    void Select();
    void Deselect();

    void OnClick(const PointerEvent& e) override { Select(); }
    // Engine side: text typed while it is selected.
    void OnText(const std::string& text);

private:
    std::string Limited(std::string value) const;
    void ShowValue();
    std::string value_;
};

} // namespace ui
