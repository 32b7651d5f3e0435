#pragma once
// A text widget. Its text may carry colour codes (Markup.h), parsed into runs;
// codes that are not valid show as text and are logged once per text. A
// typewriter (Typewriter.h) shows the text character by character through
// visibleCharacters.
#include <string>
#include <vector>

#include "engine/ui/Markup.h"
#include "engine/ui/Widget.h"

namespace ui {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Label : public Widget {
public:
    int fontSize = 20;
    std::string font;
    FontStyle fontStyle = FontStyle::Normal;
    // Off: codes are plain text.
    bool supportEncoding = true;

    void Fields(engine::FieldVisitor& f) override;

    const std::string& text() const { return text_; }
    void SetText(std::string text);

    // The runs of the text: coded runs in their code's colour with the label's
    // alpha, the rest in the label's colour.
    std::vector<TextRun> runs() const;
    // The text without its codes.
    const std::string& processedText() const { return markup().plain; }
    int characterCount() const { return CharacterCount(processedText()); }

    // How many characters of the processed text show; -1 for all.
    int visibleCharacters() const { return visibleCharacters_; }
    void SetVisibleCharacters(int count) { visibleCharacters_ = count < 0 ? -1 : count; }
    std::string visibleText() const;

    const Markup& markup() const;

private:
    std::string text_;
    int visibleCharacters_ = -1;
    mutable Markup markup_;
    mutable std::string parsedText_;
    mutable bool parsed_ = false;
    mutable bool parsedEncoding_ = true;
};

} // namespace ui
