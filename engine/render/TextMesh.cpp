/*
 * Works out a 3D text's size and boldness and keeps enabled texts in RenderRegistry.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh);

// For example, fontSize 20 at characterSize 0.5 gives 0.5 x 20 / 10 = 1 unit; a negative fontSize
// counts as the default too.
float TextMesh::emSize() const { return characterSize * float(fontSize > 0 ? fontSize : kDefaultFontSize) / 10.f; }

bool TextMesh::bold() const {
    // The font name search is case-sensitive: "bold" does not match.
    return fontStyle == Bold || fontStyle == BoldAndItalic || font.find("Bold") != std::string::npos;
}

void TextMesh::Fields(FieldVisitor& f) {
    f("text", text);
    f("color", color);
    f("fontSize", fontSize);
    f("characterSize", characterSize);
    f("anchor", anchor);
    f("font", font);
    f("fontStyle", fontStyle);
}

void TextMesh::OnEnable() { RenderRegistry::Current().Add(this); }
void TextMesh::OnDisable() { RenderRegistry::Current().Remove(this); }

} // namespace engine
