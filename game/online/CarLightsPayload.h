#pragma once
// The text of the lamp-state message CarLights: the indicator digit, then the
// headlight digit. With no indicator and any headlight on, the first digit is 5
// ("51": near lights only); "00" is all off.
#include <optional>
#include <string>

struct CarLightsPayload {
    int indicators = 0;  // 0 off, 1 left, 2 right, 3 hazard
    int headlights = 0;  // 0 off, 1 near, 2 far, 3 far with horn, 4 and 5 light bar on and off

    static std::string Encode(int indicators, int headlights);
    // Two decimal digits (a text shorter than two characters reads as "00"); an
    // indicator digit 5 means no indicator. Anything else is not a lamp state.
    static std::optional<CarLightsPayload> Decode(const std::string& text);
};
