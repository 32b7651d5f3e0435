// The advertising component of the scene, set up at every scene start and when
// the settings screen opens.
#include "engine/core/SceneObject.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/services/AdsControl.h"

void MainController::SetAdsControl() { V::adsControl = gameObject().GetOrAddComponent<AdsControl>(); }
