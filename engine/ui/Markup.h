#pragma once
// The colour codes of label texts:
//   "[rrggbb]" (six hexadecimal digits, either case) starts a colour,
//   "[-]" ends the colour started last (colours nest), "[u]" ... "[/u]" underlines.
// A colour left open runs to the end of the text. Anything else in brackets is
// text, and so are a "[-]" with no colour open and a "[/u]" with no underline
// (those two, a six-character group that is not hexadecimal and a "[" + six
// digits without its "]" are reported as problems: they are meant as codes).
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace ui {

struct TextRun {
    std::string text;
    bool hasColor = false;         // false: the label's own colour
    engine::Color color{1, 1, 1, 1};
    bool underline = false;
    bool operator==(const TextRun&) const = default;
};

struct Markup {
    std::vector<TextRun> runs;
    std::string plain;                 // the text without its codes
    std::vector<std::string> problems; // codes that were shown as text
};

Markup ParseMarkup(std::string_view text);

// Number of characters (UTF-8 code points) of a text.
int CharacterCount(std::string_view text);
// The first `count` characters of a text.
std::string FirstCharacters(std::string_view text, int count);

} // namespace ui
