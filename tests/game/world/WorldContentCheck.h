#pragma once
// Checks the free-drive world of a content folder: the build table names every world
// part with its scene file; the free-drive scene loads without errors (every field
// reference resolves); its lanes have the lengths the lane functions, the spawn
// indices, the ambient ranges and the birds' look-ahead need; every junction marker
// names an existing record; side-row points lie beside their mapped main-loop points;
// spawn points stand near their environment's start index; the zone boxes are
// disjoint, on the probe's layer, and cover every lane point; every trigger carries a
// name the trigger handlers know, and every name they need is there; each part scene
// has its required roots and a ground under its lane points. Returns one message per
// fault, none for sound content.
#include <filesystem>
#include <string>
#include <vector>

namespace worldtest {

std::vector<std::string> CheckWorldContent(const std::filesystem::path& contentDir);

} // namespace worldtest
