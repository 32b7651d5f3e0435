#include "engine/render/TextMesh.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh);

void TextMesh::Fields(FieldVisitor& f) {
    f("text", text);
    f("color", color);
    f("fontSize", fontSize);
    f("characterSize", characterSize);
    f("anchor", anchor);
    f("font", font);
    f("fontStyle", fontStyle);
}

} // namespace engine
