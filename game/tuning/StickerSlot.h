#pragma once
// The stored form of one placed sticker of a car: one preference key per field,
// each the field prefix, the slot number, "_" and the car number
// ("HasSticker_3_17"). Vector fields are three float keys (".X", ".Y", ".Z"),
// colour fields four (".r", ".g", ".b", ".a"). A slot is placed when its
// "HasSticker_" key holds 1 and free when it is missing or holds -1; any other
// value is neither.
#include <string>

struct StickerSlot {
    static constexpr const char* HasSticker = "HasSticker_";        // int
    static constexpr const char* Position = "position_";            // vector
    static constexpr const char* Euler = "euler_";                  // vector
    static constexpr const char* Scale = "scale_";                  // vector
    static constexpr const char* Color = "color_";                  // colour
    static constexpr const char* StickerIndex = "stickerIndex_";    // int
    static constexpr const char* IsText = "isText_";                // int
    static constexpr const char* Text = "text_";                    // string
    static constexpr const char* Font = "font_";                    // int
    static constexpr const char* Italic = "italic_";                // int
    static constexpr const char* Bold = "bold_";                    // int
    static constexpr const char* FlipX = "flipX_";                  // int
    static constexpr const char* XAngle = "xAngle_";                // float
    static constexpr const char* YAngle = "yAngle_";                // float
    static constexpr const char* PositionIcon = "position_icon_";   // vector
    static constexpr const char* ScaleQuadEuler = "scaleQuadEuler_";  // vector

    static constexpr int kPlaced = 1;
    static constexpr int kFree = -1;

    // The key of one field of slot `slot` of car `carId`.
    static std::string Key(const char* prefix, int slot, int carId);
    // The slot's placed flag as stored (kFree when missing).
    static int State(int slot, int carId);
    static bool IsPlaced(int slot, int carId) { return State(slot, carId) == kPlaced; }
    static bool IsFree(int slot, int carId) { return State(slot, carId) == kFree; }
};
