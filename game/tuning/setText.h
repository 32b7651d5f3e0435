#pragma once
// The performance shop's texts and purchases, on the main-menu controller object:
// a tap on an item previews its effect as a coloured comparison of the car's live
// values; the buy button applies the previewed item to the live car, stores the
// new values in the car's keys, marks the item bought and installed and takes the
// money. It also writes the garage's stats text of the current car.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}
namespace ui {
class Label;
}
class Drivetrain;
class Axles;
class MenuControl;
class SetCar;

class setText : public engine::Behaviour {
public:
    // Colour tags of the text markup.
    std::string white = "[ffffff]";
    std::string green = "[99ff00]";
    std::string end_color = "[-]";
    std::string red = "[ff0000]";
    std::string orange = "[F4FA58]";

    // The previewed values of the chosen item; 0 means no change.
    float hpInput = 0;
    float torqueInput = 0;
    float maxPowerRpmInptut = 0;
    float maxTorqueRPMInput = 0;
    float maxRpmInput = 0;
    float EngineMassInput = 0;
    float FGInput = 0;
    float RGInput = 0;
    float brakeInput = 0;
    float shiftTimeInput = 0;
    float CdInput = 0;
    int gearsInput = 0;
    std::string TDR;
    float price = 0;
    // The item last previewed; 0 when none is waiting for the buy button.
    int itemIndex = 0;

    engine::Ref<Drivetrain> drivetrain;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<Axles> axles;
    engine::Ref<MenuControl> menuControl;
    engine::Ref<SetCar> setCar;
    // Two labels that always show the same text.
    std::vector<engine::Ref<ui::Label>> Label;

    // The stats strings of the last rebuild.
    std::string hp, hpRev, torque, torqueRev, FrontGrip, RearGrip, Cd, DrivingWheel, brake, shiftTime;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    // A tap on an item button previews it; the buy button (named "0") applies.
    void update_label(engine::SceneObject* parent);
    // The installed marks for an applied item, by its exclusive group.
    void SetItem(int itemIndex);
    // Clears the installed marks of the turbo stages and power kits, then refreshes the list.
    void newEngine();
    bool IsSetItem(int itemIndex) const;
    // The coloured difference of a previewed value against the current one.
    std::string chooseColor(float input, float org) const;
    // Rebuilds the stats text of the current car.
    void Label_set();
    void setAllZero();
    // Takes the current car's rigid body, drivetrain and axles (kept when there is no car).
    void initialize();

    // The comparison text of the current preview (what both labels show after a preview).
    std::string ComparisonText() const;
    // The drive name of a drivetrain: "RWD", "FWD", "AWD" or "XWD".
    static std::string DriveName(const Drivetrain& d);
    // A number in its shortest decimal form ("165", "265.2", "0.1").
    static std::string Shortest(float v);

private:
    void Preview(int n);
    void Apply();
    void ShowOnLabels(const std::string& text);
};
