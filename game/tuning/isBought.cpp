/*
 * Refreshes a shop item button in one pass: the item number comes from the button's own object,
 * and the button keeps its look until updateStat is called again.
 */
#include "game/tuning/isBought.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Sprite.h"
#include "game/core/V.h"
#include "game/tuning/TuningItem.h"
#include "game/tuning/TuningColors.h"

ENGINE_REGISTER_COMPONENT(isBought);

void isBought::Fields(engine::FieldVisitor& f) { f("requireTurbo", requireTurbo); }

void isBought::updateStat() {
    const int n = TuningItem::NumberOf(&gameObject());
    // Without requireTurbo the active state is left untouched.
    if (requireTurbo) gameObject().SetActive(TuningItem::AnyTurboInstalled(V::carId));
    TuningColors::TintItem(gameObject(), TuningItem::IsBought(n, V::carId) ? TuningColors::kBought
                                                                            : TuningColors::kNotBought);
}
