#pragma once
// A texture with RGBA8 pixels held on the CPU: read and written by the game,
// uploaded by Apply (a drawing back end uploads when appliedVersion changes).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Texture.h"

namespace engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
    Color ToColor() const;
};

class Texture2D : public Texture {
public:
    // A texture of transparent black pixels.
    Texture2D(int width, int height, std::string name = "");

    // Pixels row by row from the bottom-left corner. Coordinates outside the
    // texture are refused with a log line: GetPixel gives transparent black.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    void SetPixel32(int x, int y, Color32 c);
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    // Needs exactly width * height pixels; anything else is refused with a log line.
    bool SetPixels32(std::vector<Color32> pixels);
    // Every pixel the same colour.
    void Fill(const Color& c);

    // Marks the CPU pixels as uploaded.
    void Apply() { appliedVersion_ = version_; }
    // Changes with every pixel write; appliedVersion() catches up on Apply.
    uint64_t version() const { return version_; }
    uint64_t appliedVersion() const { return appliedVersion_; }
    bool hasUnappliedChanges() const { return version_ != appliedVersion_; }

    static std::shared_ptr<Texture2D> LoadByName(const std::string& name);

private:
    bool InRange(int x, int y, const char* what) const;
    std::vector<Color32> pixels_;
    uint64_t version_ = 0;
    uint64_t appliedVersion_ = 0;
};

} // namespace engine
