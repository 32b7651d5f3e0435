// The screens' buttons as a player sees them: each sprite of the content shows a
// picture the assets have (or a colour chosen for it), and a button's caption stands
// out bright on its dark picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Display.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;  // one pixel a UI unit

// One screenshot, row by row from the bottom left, kW pixels to a row. It must be filled with kW *
// kH pixels before counting, because the indexing uses these constants and not the size of the
// vector.
struct Screen {
    std::vector<Color32> px;
    // Pixels of a box (bottom-left origin) that pass `test`, and their share of the box.
    template <class F> int Count(Vec2 lo, Vec2 hi, F&& test, int* all = nullptr) const {
        // The box is cut to whole pixels and clamped to the screen, with the upper edges left out:
        // x from 10.6 to 13.2 covers columns 10, 11 and 12. A box wholly off the screen counts
        // nothing.
        int n = 0, hit = 0;
        for (int y = std::max(0, int(lo.y)); y < std::min(kH, int(hi.y)); ++y)
            for (int x = std::max(0, int(lo.x)); x < std::min(kW, int(hi.x)); ++x, ++n)
                hit += test(px[size_t(y) * kW + size_t(x)]);
        if (all) *all = n;
        return hit;
    }
    template <class F> double Share(Vec2 lo, Vec2 hi, F&& test) const {
        int n = 0;
        const int hit = Count(lo, hi, test, &n);
        // An empty box gives a share of 0 and no division by zero, so a check for a minimum share
        // fails on it.
        return n ? double(hit) / n : 0;
    }
};

// Takes the weakest channel, so the colour has to be near white: pure yellow has a blue of 0 and
// does not count.
bool Bright(Color32 p) { return std::min({p.r, p.g, p.b}) > 190; }
// Weighs the channels by perceived brightness. Grey 100 is dark and grey 150 is neither dark nor
// bright, so the two tests are not opposites of each other.
bool Dark(Color32 p) { return 0.3 * p.r + 0.59 * p.g + 0.11 * p.b < 110; }

} // namespace

// Each case opens its scene in a fresh game, forces the menu visible and takes two pictures of the
// button's middle, with the caption and without it. The difference shows that the bright pixels
// belong to the caption and not to the button's picture.
TEST(ButtonPicture, ACaptionStandsOutBrightOnItsDarkButton) {
    struct Case {
        int scene;
        const char* opener;  // a button pressed first (the level grid is built when its screen opens)
        const char* menu;    // shown (with its panels at full alpha) for the picture
        const char* button;  // its caption is its first label; "/*": the first child wholly on the screen
    } cases[] = {
        {testgame::kMainMenu, nullptr, "UI Root/Menu/Main", "UI Root/Menu/Main/Parking"},
        {testgame::kMainMenu, "UI Root/Menu/Main/Parking", "UI Root/Menu/Level Selection",
         "UI Root/Menu/Level Selection/Levels/*"},
        {testgame::kLevelScene, nullptr, "UI Root/Menus/First", "UI Root/Menus/First/Start"},
        {testgame::kFreeDrive, nullptr, "UI Root/Menus/Get Fuel", "UI Root/Menus/Get Fuel/Window/Content/Close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        testgame::GameFixture game;
        // The size is set before the display opens, so that the screen positions computed below
        // match pixels of the picture.
        game.eng->device().screenWidth = kW;
        game.eng->device().screenHeight = kH;
        ASSERT_TRUE(Display::Get().Open());
        ASSERT_TRUE(game.Enter(c.scene));
        game.eng->RunFor(1.f);
        if (c.opener) {
            SceneObject* opener = game.Find(c.opener);
            ASSERT_TRUE(opener);
            opener->GetComponent<ui::Button>()->Click();
            game.eng->RunFor(0.5f);
        }
        SceneObject* menu = game.Find(c.menu);
        ASSERT_TRUE(menu);
        // Goes from the menu up to the root, because an inactive parent or a panel faded to zero
        // above it would hide the button just as well.
        for (Transform* t = &menu->transform(); t; t = t->parent()) {
            t->gameObject().SetActive(true);
            if (auto* panel = t->gameObject().GetComponent<ui::Panel>()) panel->SetAlpha(1);
        }
        // A sprite's rectangle on the screen.
        auto rect = [](const ui::Sprite& s, Vec2& lo, Vec2& hi) {
            // Starts from an inside-out rectangle that the first corner replaces, then grows it
            // over the rest.
            lo = Vec2(1e9f), hi = Vec2(-1e9f);
            for (const Vec3& corner : s.worldCorners()) {
                const Vec2 p = s.root()->WorldToScreen(corner);
                lo = glm::min(lo, p), hi = glm::max(hi, p);
            }
        };
        Vec2 lo, hi;
        SceneObject* button = nullptr;
        const std::string path = c.button;
        if (path.ends_with("/*")) {
            SceneObject* parent = game.Find(path.substr(0, path.size() - 2));
            ASSERT_TRUE(parent);
            for (Transform* child : parent->transform().children())
                if (auto* s = child->gameObject().GetComponent<ui::Sprite>(); s && !button) {
                    rect(*s, lo, hi);
                    // Cells of the level grid can lie partly or wholly off the screen, where there
                    // are no pixels to count. Once a button is chosen, the condition above skips
                    // the remaining children.
                    if (lo.x >= 0 && lo.y >= 0 && hi.x <= kW && hi.y <= kH) button = &child->gameObject();
                }
        } else {
            button = game.Find(path);
        }
        ASSERT_TRUE(button);
        auto* sprite = button->GetComponent<ui::Sprite>();
        ASSERT_TRUE(sprite);
        ui::Label* caption = nullptr;
        // Keeps the first label found and passes over the later ones.
        for (auto* l : button->GetComponentsInChildren<ui::Label>()) caption = caption ? caption : l;
        ASSERT_TRUE(caption);
        // Needed for a button found by its path, whose rectangle has not been worked out yet.
        rect(*sprite, lo, hi);
        const Vec2 size = hi - lo;
        ASSERT_GT(size.x, 50) << "the button is on the screen at its size";
        ASSERT_TRUE(lo.x >= 0 && lo.y >= 0 && hi.x <= kW && hi.y <= kH) << "the button is on the screen";
        // The button's middle, clear of its outline: a fifth of its width in from each
        // side, 15 % of its height from top and bottom.
        const Vec2 in0 = lo + size * Vec2(0.2f, 0.15f), in1 = hi - size * Vec2(0.2f, 0.15f);
        Screen shot;
        // Steps one frame before reading, so that a change such as the emptied caption is drawn. A
        // failed ASSERT inside leaves just this lambda, not the whole test.
        auto take = [&] {
            int w = 0, h = 0;
            game.eng->Step(1);
            ASSERT_TRUE(Display::Get().ReadScreen(shot.px, w, h));
            // Screen finds a pixel by y * kW + x, so a picture of another width would be read
            // askew.
            ASSERT_EQ(w, kW);
        };
        take();
        EXPECT_GT(shot.Share(in0, in1, Dark), 0.5) << "the button's own picture is dark behind its caption";
        EXPECT_GT(shot.Count(in0, in1, Bright), 60) << "the caption's strokes are bright on it";
        // Blanks the text but leaves the label and the button in place, so the second picture
        // differs by the caption's strokes alone.
        caption->SetText("");
        take();
        EXPECT_LT(shot.Count(in0, in1, Bright), 5) << "and those bright pixels were the caption";
    }
}

// Reads the scene documents as JSON without entering the scenes, so sprites on screens that never
// open by themselves are checked as well.
TEST(ButtonPicture, EverySpriteOfTheScenesShowsAPictureTheAssetsHaveOrAColour) {
    testgame::GameFixture game;
    auto& textures = RenderAssets::Current().textures();
    std::set<std::string> seen;
    const auto dir = game.eng->contentDir();
    // Objects by path from a document's roots (an included document's roots hang
    // below their "parent").
    std::function<void(const nlohmann::json&, const std::string&, const std::string&)> walk =
        [&](const nlohmann::json& o, const std::string& path, const std::string& file) {
            const std::string here = (path.empty() ? "" : path + "/") + o.value("name", "?");
            for (const auto& comp : o.value("components", nlohmann::json::array())) {
                if (comp.value("type", "") != "ui::Sprite") continue;
                seen.insert(here);
                const auto fields = comp.value("fields", nlohmann::json::object());
                // "image" wins over "spriteName". A sprite with neither, or with an empty name,
                // must have a colour of its own.
                const std::string picture = fields.value("image", fields.value("spriteName", ""));
                if (picture.empty())
                    EXPECT_TRUE(fields.contains("color")) << file << ": " << here << " is a plain white box";
                else
                    EXPECT_TRUE(textures.FindNamed(picture)) << file << ": " << here << " shows \"" << picture
                                                             << "\", which the assets do not have";
            }
            // Passes on the path built so far, so a child's entry in seen has its parents' names
            // joined by slashes.
            for (const auto& child : o.value("children", nlohmann::json::array())) walk(child, here, file);
        };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, malformed JSON comes back as a discarded value, and the next
        // line reports it with the file's path.
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << entry.path();
        if (!doc.is_object() || !doc.contains("objects")) continue;
        // A root with "parent" set to "UI Root/Menu" and the name "Main" is recorded as "UI
        // Root/Menu/Main", as if it stood in the including scene.
        for (const auto& root : doc["objects"]) walk(root, root.value("parent", ""), entry.path().filename().string());
    }
    // Guards against an empty pass: if the walk missed the documents or their sprites, none of the
    // checks above would run and the test would still succeed.
    for (const char* path : {"UI Root/Menu/Main/Parking", "UI Root/HUD/Pedals/Throttle", "On Foot HUD/Door",
                             "UI Root/Menu/Exterior Tuning/Placed/Background"})
        EXPECT_TRUE(seen.count(path)) << path << " was looked at";
}
