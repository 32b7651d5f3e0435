#pragma once
// 3D text in the world (the garage name sign, the in-car gear and speed displays).
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 0;  // 0: the font's own size
    float characterSize = 1.f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    std::string font;                 // font name; empty: the default font
    enum Style { Normal, Bold, Italic, BoldAndItalic } fontStyle = Normal;

    void Fields(FieldVisitor& f) override;
};

} // namespace engine
