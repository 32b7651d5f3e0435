#pragma once
// PNG files of RGBA8 pixels (rows from the bottom-left corner, as the engine holds
// them). Written at compression level 1: a picture costs a fraction of the default's time.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<Color32>& pixels,
              std::string& error);
bool ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<Color32>& pixels,
             std::string& error);

} // namespace engine
