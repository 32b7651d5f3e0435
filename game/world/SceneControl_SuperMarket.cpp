// The supermarket's sliding door and its inside, shown when the walking person
// steps in.
#include "engine/core/SceneObject.h"
#include "engine/ui/TweenPosition.h"
#include "game/world/SceneControl.h"

void SceneControl::OpenDoor(bool Open) {
    if (!SuperMarketDoor) return;
    if (Open) SuperMarketDoor->PlayForward();
    else SuperMarketDoor->PlayReverse();
}

void SceneControl::ShowSuperMarketOther() {
    if (SuperMarketFront) SuperMarketFront->SetActive(true);
    if (SuperMarketOther) SuperMarketOther->SetActive(true);
    OpenDoor(true);
}
