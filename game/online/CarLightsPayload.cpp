/*
 * Packs two lamp states into a short text and reads them back, with a stand-alone mark for
 * headlights without an indicator.
 */
#include "game/online/CarLightsPayload.h"

namespace {
constexpr int kNoIndicatorWithLights = 5;
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

std::string CarLightsPayload::Encode(int indicators, int headlights) {
    // Encode(0, 1) gives "51", Encode(2, 1) gives "21" and Encode(0, 0) gives "00". A value above
    // 9 makes a longer text, which Decode refuses.
    const int first = indicators == 0 && headlights != 0 ? kNoIndicatorWithLights : indicators;
    return std::to_string(first) + std::to_string(headlights);
}

std::optional<CarLightsPayload> CarLightsPayload::Decode(const std::string& text) {
    if (text.size() < 2) return CarLightsPayload{0, 0};
    if (text.size() != 2 || !IsDigit(text[0]) || !IsDigit(text[1])) return std::nullopt;
    int indicators = text[0] - '0';
    // The sender writes 5 for "no indicator" whenever a headlight is on.
    if (indicators == kNoIndicatorWithLights) indicators = 0;
    return CarLightsPayload{indicators, text[1] - '0'};
}
