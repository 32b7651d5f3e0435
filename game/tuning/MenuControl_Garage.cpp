// The garage side of the main menu that the tuning screens rely on: opening the
// garage, the not-enough-money screen, the back button of the tuning screens, the
// car panel, and the UI bindings of every tuning handler of MenuControl.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"
#include "game/cars/SetCar.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/HornItem.h"
#include "game/tuning/setText.h"

namespace {

// These numbers are arguments for OpenMenu and share one numbering with the other screens of the
// class, such as 10 for the exterior and 5 for the performance shop. A changed screen order has to
// be followed in each of those places.
constexpr int kGarageScreen = 2;
constexpr int kNotEnoughMoneyScreen = 13;

} // namespace

// Methods without parameters are bound directly. Those that need an argument, or a fixed number,
// go through a small function that receives the event delegate and makes the call.
UI_REGISTER_METHOD(MenuControl, ShowGarageMenu);
UI_REGISTER_METHOD(MenuControl, Back);
UI_REGISTER_METHOD(MenuControl, ShowTuningMenu);
// Check works on the pressed item, so the binding hands over the object stored in the delegate.
// The reference is unwrapped with get() and may be null, which Check tolerates by returning at
// once.
UI_REGISTER_METHOD_FN(MenuControl, "Check", [](MenuControl& m, const ui::EventDelegate& d) { m.Check(d.objectArg.get()); });
// One binding serves every screen, since the screen number comes from the delegate's integer
// argument.
UI_REGISTER_METHOD_FN(MenuControl, "OpenMenu", [](MenuControl& m, const ui::EventDelegate& d) { m.OpenMenu(d.intArg); });
// The gear number is part of the bound name and the delegate is ignored: a control bound to
// SetGear3 calls SetGear(3). Gears count from 1 here, and the final drive has its own method.
// Another gear needs another binding.
UI_REGISTER_METHOD_FN(MenuControl, "SetGear1", [](MenuControl& m, const ui::EventDelegate&) { m.SetGear(1); });
UI_REGISTER_METHOD_FN(MenuControl, "SetGear2", [](MenuControl& m, const ui::EventDelegate&) { m.SetGear(2); });
UI_REGISTER_METHOD_FN(MenuControl, "SetGear3", [](MenuControl& m, const ui::EventDelegate&) { m.SetGear(3); });
UI_REGISTER_METHOD_FN(MenuControl, "SetGear4", [](MenuControl& m, const ui::EventDelegate&) { m.SetGear(4); });
UI_REGISTER_METHOD_FN(MenuControl, "SetGear5", [](MenuControl& m, const ui::EventDelegate&) { m.SetGear(5); });
UI_REGISTER_METHOD_FN(MenuControl, "SetGear6", [](MenuControl& m, const ui::EventDelegate&) { m.SetGear(6); });
UI_REGISTER_METHOD_FN(MenuControl, "SetGear7", [](MenuControl& m, const ui::EventDelegate&) { m.SetGear(7); });
UI_REGISTER_METHOD_FN(MenuControl, "SetGear8", [](MenuControl& m, const ui::EventDelegate&) { m.SetGear(8); });
UI_REGISTER_METHOD(MenuControl, SetGearFinal);
UI_REGISTER_METHOD(MenuControl, SetSuspensionTravelFront);
UI_REGISTER_METHOD(MenuControl, SetSuspensionTravelRear);
UI_REGISTER_METHOD(MenuControl, SetSuspensionStiffnessFront);
UI_REGISTER_METHOD(MenuControl, SetSuspensionStiffnessRear);
UI_REGISTER_METHOD(MenuControl, SetSuspensionInclineFront);
UI_REGISTER_METHOD(MenuControl, SetSuspensionInclineRear);
UI_REGISTER_METHOD(MenuControl, SetSuspensionOffsetFront);
UI_REGISTER_METHOD(MenuControl, SetSuspensionOffsetRear);
UI_REGISTER_METHOD(MenuControl, SetSteeringMaxAngle);
UI_REGISTER_METHOD(MenuControl, SetDrivingWheel);
UI_REGISTER_METHOD(MenuControl, UpdateTogle);
UI_REGISTER_METHOD(MenuControl, ResetDefault);
UI_REGISTER_METHOD(MenuControl, ResetDefaultSuspention);
// Same pattern as the gears, but counted from 0, so the eleven bindings cover 0 to 10. The number
// in the name and the one passed to HideElements have to agree, as the compiler cannot compare a
// string with an argument.
UI_REGISTER_METHOD_FN(MenuControl, "Hide0", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(0); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide1", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(1); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide2", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(2); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide3", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(3); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide4", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(4); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide5", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(5); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide6", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(6); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide7", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(7); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide8", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(8); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide9", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(9); });
UI_REGISTER_METHOD_FN(MenuControl, "Hide10", [](MenuControl& m, const ui::EventDelegate&) { m.HideElements(10); });
UI_REGISTER_METHOD(MenuControl, ShowAll);
// Takes its object from the delegate as Check does. The name is a plain string here, so renaming
// the method would leave the string as it is.
UI_REGISTER_METHOD_FN(MenuControl, "show_menu_suspention",
                      [](MenuControl& m, const ui::EventDelegate& d) { m.show_menu_suspention(d.objectArg.get()); });
// Only the first step of opening the exterior screen is bound. ShowExteriorMenu2 is left out
// because it expects the paint-box question to be settled already.
UI_REGISTER_METHOD(MenuControl, ShowExteriorMenu);
UI_REGISTER_METHOD(MenuControl, ShowWillRow);
UI_REGISTER_METHOD(MenuControl, ResetColorPicker);

// Hands each tuning field to the visitor together with its name. The visitor knows a field by that
// string alone, so a renamed member can keep its old string, while a changed string looks like a
// different field. A new field that the visitor should reach needs its own line here.
void MenuControl::TuningFields(engine::FieldVisitor& f) {
    f("engines", engines);
    f("others", others);
    f("buyButton", buyButton);
    f("SelectedItem", SelectedItem);
    // May still be empty after the visit: ShowTuningMenu and Check then look the component up on
    // this same object and keep it.
    f("sT", sT);
    f("car", car);
    f("dr", dr);
    f("carDynamics", carDynamics);
    f("axles", axles);
    f("MB", MB);
    f("coff", coff);
    f("coff_suspention", coff_suspention);
    f("gears", gears);
    f("labels", labels);
    f("sBars", sBars);
    f("sLabels", sLabels);
    f("steeringLabel", steeringLabel);
    f("Forhide", Forhide);
    f("ABS", ABS);
    f("TCS", TCS);
    f("ESP", ESP);
    f("awd", awd);
    f("rwd", rwd);
    f("fwd", fwd);
    f("tunning_menu", tunning_menu);
    f("labels3", labels3);
    f("StickersRow", StickersRow);
    f("WheelsRow", WheelsRow);
    f("colorPicker", colorPicker);
    // Decides the path in ShowExteriorMenu: when set, the part is just switched on and no scene
    // load starts.
    f("paintBoxLoaded", paintBoxLoaded);
    f("garage", garage);
    f("CarChar", CarChar);
    f("loadingSign", loadingSign);
    f("ambientColor", ambientColor);
    f("tempTarget", tempTarget);
}

// The current horn is refreshed before the screen opens, and skipped when there is no horn item.
void MenuControl::ShowGarageMenu() {
    ShowOnlyGarage();
    if (V::HornItem) V::HornItem->UpdateCurrentHorn();
    OpenMenu(kGarageScreen);
}

// The screen opens even when its label cannot be found; only the text is then left as it was.
void MenuControl::ShowNotEnoughMoney() {
    OpenMenu(kNotEnoughMoneyScreen);
    if (V::menuLelveParent && V::menuLelveParent->notEnoughMoney) V::menuLelveParent->notEnoughMoney->SetText("Not Enough Money");
}

// Shows the car panel first and then refreshes its texts. Each part is optional, but the money
// update runs in any case.
void MenuControl::AfterSetCarChar() {
    if (CarChar) CarChar->SetActive(true);
    if (V::setText) V::setText->Label_set();
    PlayerDatas::UpdateMoney(0);
}
