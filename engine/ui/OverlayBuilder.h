#pragma once
// Turns the visible widgets of the UI roots into the screen's overlay, in the order
// touches find them (panel depth, then widget depth, then later in the tree on top),
// lowest first: sprites and texture widgets as quads (a sprite that names no picture
// as a rectangle of its colour, one whose picture is unknown not at all, one whose
// picture has a border as nine quads), labels as text in their runs' colours, every
// one at the alpha of its panels and parents.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Overlay.h"

namespace ui {

class Root;

class OverlayBuilder {
public:
    static void Build(const std::vector<engine::Ref<Root>>& roots, engine::Overlay& out);
};

} // namespace ui
