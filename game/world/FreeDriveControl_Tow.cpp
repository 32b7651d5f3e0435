// The tow truck's platform button of the driving HUD.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "game/cars/CarDatas.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/SpacerMove.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"
#include "game/world/FreeDriveControl.h"

namespace {
std::string ViewId(const engine::SceneObject& car) { return MultiPlayerPosControl::ViewIdOf(car); }
} // namespace

// Each press flips the platform between open and closed, and the parts, the other players and the
// button then follow the new state. Opening also releases a carried car; closing picks nothing up.
// Without a tow truck under the player nothing changes.
void FreeDriveControl::UnloadFromTowCar() {
    if (!V::car) return;
    engine::SceneObject& truck = *V::car;
    auto* cd = truck.GetComponent<CarDatas>();
    if (!cd || !cd->isTowTruck()) return;
    cd->SpacerOpen = !cd->SpacerOpen;
    // Either platform part may be absent, and the one that exists still moves.
    for (SpacerMove* part : {cd->spacerMove1.get(), cd->spacerMove2.get()})
        if (part) part->ExtendSpacer(cd->SpacerOpen);
    const bool online = V::isMultiFree && !V::isPassenger && V::multiPlayer;
    if (online) V::multiPlayer->sendValueStr(MessageCode::TowSpacer, ViewId(truck), cd->SpacerOpen ? "1" : "0");
    if (cd->SpacerOpen && cd->LoadCar) {
        // The load is kept in a local before untowing, so the message below can still name it if
        // the call clears cd->LoadCar.
        engine::SceneObject* load = cd->LoadCar.get();
        PlayerDatas::UnTowCarMultiplayer(&truck, load);
        if (V::multiPlayer) V::multiPlayer->sendValueStr(MessageCode::TowDetach, ViewId(*load), ViewId(truck));
    }
    if (V::menuLelveParent)
        if (ui::Sprite* button = V::menuLelveParent->spacerButton.get()) {
            // Open shows the button turned to 90 degrees in red, closed shows it at -90 in green.
            button->transform().SetLocalEulerAngles({0, 0, cd->SpacerOpen ? 90.f : -90.f});
            button->color = cd->SpacerOpen ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1};
        }
}
