/*
 * Turns a text into coloured runs and plain text for drawing and counting. Both come from
 * markup(), which parses on demand and caches the result.
 */
#include "engine/ui/Label.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace ui {

void Label::Fields(engine::FieldVisitor& f) {
    Widget::Fields(f);
    f("text", text_);
    f("fontSize", fontSize);
    f("font", font);
    f("fontStyle", fontStyle);
    f("supportEncoding", supportEncoding);
}

void Label::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    markup();  // parse now, so that bad codes are reported when the text is set
}

const Markup& Label::markup() const {
    // The text and the encoding flag are compared here because Fields and outside code can change
    // them without telling the cache.
    if (parsed_ && parsedText_ == text_ && parsedEncoding_ == supportEncoding) return markup_;
    parsed_ = true;
    parsedText_ = text_;
    parsedEncoding_ = supportEncoding;
    if (supportEncoding) {
        markup_ = ParseMarkup(text_);
    } else {
        markup_ = Markup{};
        markup_.plain = text_;
        if (!text_.empty()) markup_.runs.push_back({text_});
    }
    // Reached only after a fresh parse, so repeated reads do not log again.
    for (const auto& p : markup_.problems)
        engine::Log::Warning("Label \"", gameObject().Path(), "\": ", p, " shown as text in \"", text_, "\"");
    return markup_;
}

std::vector<TextRun> Label::runs() const {
    std::vector<TextRun> out = markup().runs;
    for (auto& r : out) {
        // A code carries no alpha, so coded runs take the label's and fade along with it.
        if (r.hasColor) r.color.a = color.a;
        else r.color = color;
    }
    return out;
}

std::string Label::visibleText() const {
    if (visibleCharacters_ < 0) return processedText();
    // Counts in the text without codes, so a code uses up none of the visible characters.
    return FirstCharacters(processedText(), visibleCharacters_);
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Label);
