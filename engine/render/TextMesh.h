#pragma once
// 3D text in the world (the garage name sign, name labels, signs, text stickers).
//
// How it is drawn:
//   - The glyphs lie in the object's local x-y plane, reading along +x with +y up, as
//     a camera looking along the object's +z sees them. Seen from the other side the
//     text is turned about its y axis, so it never reads mirrored (a label turned
//     towards the camera reads as well as a sign the camera faces). A negative scale
//     still mirrors it.
//   - A line's em square is characterSize x fontSize / 10 units of the object's local
//     space (fontSize 0 counts as kDefaultFontSize): fontSize 10 at characterSize 1
//     gives lines one unit high. Line breaks ("\n") start new lines.
//   - `anchor` is the point of the text's box that sits at the object's origin; the
//     lines line up on the anchor's side (left, centre or right).
//   - `color` tints the glyphs; its alpha blends them. The text is unlit, depth-tested
//     against other geometry, and drawn among the transparent geometry, farthest first,
//     on the object's layer.
//   - The font is DejaVu Sans; a bold style, or a font name that says "Bold", draws
//     the bold face; an italic style slants the glyphs.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class TextMesh : public Component {
public:
    static constexpr int kDefaultFontSize = 10;

    std::string text;
    Color color = Color::White();
    int fontSize = 0;  // 0: the font's own size
    float characterSize = 1.f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    std::string font;                 // font name; empty: the default font
    enum Style { Normal, Bold, Italic, BoldAndItalic } fontStyle = Normal;

    // The height of a line's em square in the object's local units.
    float emSize() const;
    bool bold() const;
    bool italic() const { return fontStyle == Italic || fontStyle == BoldAndItalic; }

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
