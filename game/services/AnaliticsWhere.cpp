/*
 * Adds play time to a stored total through a repeating timer.
 */
#include "game/services/AnaliticsWhere.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/prefs/Prefs.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(AnaliticsWhere);

void AnaliticsWhere::Awake() { V::analiticsWhere = this; }

void AnaliticsWhere::Start() {
    InvokeRepeating("CountPlayTime", kPeriodSeconds, kPeriodSeconds, [this] { CountPlayTime(); });
}

void AnaliticsWhere::CountPlayTime() {
    // The mode is checked only at the tick: it credits the full 5 minutes or nothing.
    if (!V::isLevelScene && !V::isFreeDriveMode) return;
    engine::Prefs::SetFloat("AllTimeGamePlay", engine::Prefs::GetFloat("AllTimeGamePlay", 0) + kPeriodSeconds / 60);
}
