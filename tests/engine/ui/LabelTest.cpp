/*
 * Bracket codes in label text are checked as they become coloured runs, as a label merges those
 * runs with its own colour, and as a typewriter reveals the result. ParseMarkup turns text into
 * runs, plain text and a list of problems; Label and Typewriter are then judged by what they show.
 * The fixture runs 60 frames a second, so at 60 characters a second the number of frames equals
 * the number of characters typed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/Markup.h"
#include "engine/ui/Typewriter.h"
#include "UiFixture.h"

namespace {

using engine::Color;
using ui::TextRun;

// Channels are hex bytes over 255, as in the codes: [99ff00] gives red 153 / 255 = 0.6 and full
// green.
const Color kGreen{0x99 / 255.f, 1.f, 0.f, 1.f};
const Color kRed{1.f, 0.f, 0.f, 1.f};
const Color kOrange{0xF4 / 255.f, 0xFA / 255.f, 0x58 / 255.f, 1.f};

TextRun Plain(std::string t) { return {std::move(t)}; }
// The true marks a run whose colour came from a code; Plain leaves it at its default.
TextRun Colored(std::string t, Color c) { return {std::move(t), true, c}; }

// Each row holds a text, its runs in order, the text without its valid codes, and the number of
// problems. In "[ff0000]a[-][-]b" the first [-] closes the red; the second has nothing to close,
// so it joins the following text as "[-]b" and counts as one problem.
TEST(LabelMarkup, ColourCodesParseIntoRuns) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
        const char* plain;
        size_t problems;
    } cases[] = {
        {"", {}, "", 0},
        {"plain", {Plain("plain")}, "plain", 0},
        {"[99ff00]+10 000![-] paid", {Colored("+10 000!", kGreen), Plain(" paid")}, "+10 000! paid", 0},
        {"[F4FA58]upper[-]", {Colored("upper", kOrange)}, "upper", 0},
        // Colours nest: "[-]" returns to the colour outside.
        {"[99ff00]a[ff0000]b[-]c[-]d", {Colored("a", kGreen), Colored("b", kRed), Colored("c", kGreen), Plain("d")},
         "abcd", 0},
        // A colour left open runs to the end.
        {"x[ff0000]open", {Plain("x"), Colored("open", kRed)}, "xopen", 0},
        // Unbalanced and malformed codes show as text.
        {"x[-]y", {Plain("x[-]y")}, "x[-]y", 1},
        {"[ff0000]a[-][-]b", {Colored("a", kRed), Plain("[-]b")}, "a[-]b", 1},
        {"[12345g]bad", {Plain("[12345g]bad")}, "[12345g]bad", 1},
        {"[ff0000 no close", {Plain("[ff0000 no close")}, "[ff0000 no close", 1},
        {"[/u]x", {Plain("[/u]x")}, "[/u]x", 1},
        // Brackets that are no code are plain text, without a report.
        {"Level [2] of [10]", {Plain("Level [2] of [10]")}, "Level [2] of [10]", 0},
        {"[ff00]short", {Plain("[ff00]short")}, "[ff00]short", 0},
        {"[[ff0000]x[-]]", {Plain("["), Colored("x", kRed), Plain("]")}, "[x]", 0},
        {"[u]under[/u] not", {TextRun{"under", false, Color{1, 1, 1, 1}, true}, Plain(" not")}, "under not", 0},
    };
    for (const auto& c : cases) {
        // The checks are shared by all rows, so a failure has to say which text it came from.
        SCOPED_TRACE(c.text);
        const ui::Markup m = ui::ParseMarkup(c.text);
        EXPECT_EQ(m.runs, c.runs);
        EXPECT_EQ(m.plain, c.plain);
        // Only the number of problems is compared, so their wording can change without touching
        // the table.
        EXPECT_EQ(m.problems.size(), c.problems);
    }
}

TEST(Label, RunsTakeTheLabelColourAndBadCodesAreLoggedOncePerText) {
    uitest::UiFixture f;
    auto* label = f.Make<ui::Label>("Message", {0, 0});
    label->color = {0.2f, 0.4f, 0.6f, 0.5f};
    engine::LogCapture log;
    // The first [-] closes the green. The second has nothing left to close, so it is the one bad
    // code and stays in the shown text.
    label->SetText("[99ff00]Saved[-] x[-]");
    label->SetText("[99ff00]Saved[-] x[-]");  // the same text again: no second line
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("UI Root/Message"));

    const auto runs = label->runs();
    // Stops the test on a wrong count, so the indexing below cannot run past the end.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Saved");
    EXPECT_EQ(runs[0].color, (Color{kGreen.r, kGreen.g, kGreen.b, 0.5f}));  // code colour, label alpha
    EXPECT_EQ(runs[1].text, " x[-]");
    EXPECT_EQ(runs[1].color, label->color);
    EXPECT_EQ(label->processedText(), "Saved x[-]");

    // The switch takes effect on the next read, without another SetText.
    label->supportEncoding = false;
    EXPECT_EQ(label->processedText(), "[99ff00]Saved[-] x[-]");
}

TEST(Typewriter, TypesOnlyWhenRestartedAndCanRestart) {
    uitest::UiFixture f;  // 60 frames per second
    auto* label = f.Make<ui::Label>("Message", {0, 0});
    auto* tw = label->gameObject().AddComponent<ui::Typewriter>();
    int finished = 0;
    tw->onFinished.Add([&] { ++finished; });

    label->SetText("[ff0000]Hello[-] world");  // 11 characters; codes are not typed
    f.eng->Step();
    EXPECT_EQ(label->visibleText(), "Hello world");  // no restart: all at once

    tw->Restart(60);  // one character per frame
    EXPECT_EQ(label->visibleText(), "");
    f.eng->Step(5);
    EXPECT_EQ(label->visibleText(), "Hello");
    // No speed is given, and two frames still type two characters: the earlier 60 is kept.
    tw->Restart();  // from the beginning again
    f.eng->Step(2);
    EXPECT_EQ(label->visibleText(), "He");
    EXPECT_EQ(finished, 0);
    // Nine of the 11 characters are left, so typing ends well within 20 frames, and the spare
    // frames must not fire onFinished again.
    f.eng->Step(20);
    // -1 stands for the whole text; it is not a count of 11.
    EXPECT_EQ(label->visibleCharacters(), -1);
    EXPECT_FALSE(tw->isActive());
    EXPECT_EQ(finished, 1);

    // Typing runs on real time: a stopped game does not hold it.
    engine::Time::SetTimeScale(0);
    tw->Restart(60);
    f.eng->Step(3);
    EXPECT_EQ(label->visibleText(), "Hel");
}

// In UTF-8 "ü" and "ß" take two bytes each, so this text has 5 characters in 7 bytes. Three frames
// must show "Grü", which is 4 bytes; typing by bytes would cut the "ü" in half.
TEST(Typewriter, UnicodeTextIsTypedByCharacter) {
    uitest::UiFixture f;
    auto* label = f.Make<ui::Label>("Message", {0, 0});
    auto* tw = label->gameObject().AddComponent<ui::Typewriter>();
    label->SetText("Grüße");
    tw->Restart(60);
    f.eng->Step(3);
    EXPECT_EQ(label->visibleText(), "Grü");
    EXPECT_EQ(label->characterCount(), 5);
}

} // namespace
