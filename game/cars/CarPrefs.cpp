/*
 * Reads and writes one car's stored settings by building the key from family and car number and
 * passing it to engine::Prefs; the caller supplies each default, so a missing key is not written
 * back.
 */
#include "game/cars/CarPrefs.h"

#include "engine/prefs/Prefs.h"

using engine::Prefs;

int CarPrefs::GetInt(const char* family, int carId, int defaultValue) {
    return Prefs::GetInt(Key(family, carId), defaultValue);
}

float CarPrefs::GetFloat(const char* family, int carId, float defaultValue) {
    return Prefs::GetFloat(Key(family, carId), defaultValue);
}

bool CarPrefs::Has(const char* family, int carId) { return Prefs::HasKey(Key(family, carId)); }

void CarPrefs::SetInt(const char* family, int carId, int value) { Prefs::SetInt(Key(family, carId), value); }

float CarPrefs::GearRatio(int gearIndex, int carId, float defaultValue) {
    return Prefs::GetFloat(GearRatioKey(gearIndex, carId), defaultValue);
}
