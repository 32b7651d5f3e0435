/*
 * Splits a text with colour and underline codes into runs of one style, in a single pass.
 * Characters gather in a pending piece, which Flush closes with the current style whenever a code
 * changes that style. A bracket that is no valid code stays in the text, so nothing typed is lost.
 * The helpers at the end count and cut by UTF-8 character, not by byte.
 */
#include "engine/ui/Markup.h"

#include <cctype>

namespace ui {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsHex6(std::string_view s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (HexDigit(c) < 0) return false;
    return true;
}

engine::Color ColorFromHex6(std::string_view s) {
    // "80" gives 8 * 16 + 0 = 128, so about 0.502. Digits must have passed IsHex6, since HexDigit
    // returns -1 for others.
    auto byte = [&s](size_t i) { return float(HexDigit(s[i]) * 16 + HexDigit(s[i + 1])) / 255.f; };
    return {byte(0), byte(2), byte(4), 1.f};
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Markup Run() {
        size_t i = 0;
        while (i < text_.size()) {
            // Bracket returns an index past i in each case, so the loop ends.
            if (text_[i] == '[') i = Bracket(i);
            else Append(text_[i++]);
        }
        Flush();
        return std::move(out_);
    }

private:
    // Handles a "[" at i; returns where to go on.
    size_t Bracket(size_t i) {
        const size_t close = text_.find(']', i + 1);
        if (close == std::string_view::npos) {
            // substr stops at the end of the text, so a shorter tail fails the length test in
            // IsHex6.
            if (IsHex6(text_.substr(i + 1, 6))) Problem("colour code without \"]\"", text_.substr(i, 7));
            Append('[');
            return i + 1;
        }
        const std::string_view inside = text_.substr(i + 1, close - i - 1);
        const std::string_view whole = text_.substr(i, close - i + 1);
        if (inside == "-") {
            if (colors_.empty()) return AsText(i, "\"[-]\" with no colour open", whole);
            // Text gathered so far belongs to the old colour, so it is closed before the stack
            // changes.
            Flush();
            colors_.pop_back();
            return close + 1;
        }
        if (inside == "u") {
            Flush();
            underline_ = true;
            return close + 1;
        }
        if (inside == "/u") {
            if (!underline_) return AsText(i, "\"[/u]\" with no underline open", whole);
            Flush();
            underline_ = false;
            return close + 1;
        }
        if (IsHex6(inside)) {
            Flush();
            colors_.push_back(ColorFromHex6(inside));
            return close + 1;
        }
        if (inside.size() == 6) return AsText(i, "malformed colour code", whole);
        // Only the "[" is taken as text and scanning goes on right behind it, so in "[a[ff0000]b"
        // the inner code still works.
        Append('[');
        return i + 1;
    }

    size_t AsText(size_t i, const char* what, std::string_view whole) {
        Problem(what, whole);
        Append('[');
        return i + 1;
    }

    void Problem(const char* what, std::string_view code) {
        out_.problems.push_back(std::string(what) + " " + std::string(code));
    }

    void Append(char c) {
        // Both strings grow together, so the runs joined end to end equal the plain text.
        current_ += c;
        out_.plain += c;
    }

    void Flush() {
        if (current_.empty()) return;
        TextRun run;
        run.text = std::move(current_);
        // A moved-from string has no guaranteed content, so it is emptied before reuse.
        current_.clear();
        run.hasColor = !colors_.empty();
        if (run.hasColor) run.color = colors_.back();
        run.underline = underline_;
        if (!out_.runs.empty()) {
            auto& last = out_.runs.back();
            // Codes around nothing would split equal text: "a[u][/u]b" becomes one run "ab" here.
            if (last.hasColor == run.hasColor && last.color == run.color && last.underline == run.underline) {
                last.text += run.text;
                return;
            }
        }
        out_.runs.push_back(std::move(run));
    }

    std::string_view text_;
    Markup out_;
    std::string current_;
    std::vector<engine::Color> colors_;
    bool underline_ = false;
};

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

Markup ParseMarkup(std::string_view text) { return Parser(text).Run(); }

int CharacterCount(std::string_view text) {
    int n = 0;
    for (char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string FirstCharacters(std::string_view text, int count) {
    if (count <= 0) return {};
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(text[i])) {
            // Cuts where the next character starts, so the last one kept has all its bytes: one
            // character of "é1" is two bytes.
            if (seen == count) return std::string(text.substr(0, i));
            ++seen;
        }
    }
    return std::string(text);
}

} // namespace ui
