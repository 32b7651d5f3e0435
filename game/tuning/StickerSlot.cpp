/*
 * Builds the preference keys of stored stickers and reads a slot's placed flag, which counts as
 * free when missing.
 */
#include "game/tuning/StickerSlot.h"

#include "engine/prefs/Prefs.h"

std::string StickerSlot::Key(const char* prefix, int slot, int carId) {
    return std::string(prefix) + std::to_string(slot) + "_" + std::to_string(carId);
}

int StickerSlot::State(int slot, int carId) { return engine::Prefs::GetInt(Key(HasSticker, slot, carId), kFree); }
