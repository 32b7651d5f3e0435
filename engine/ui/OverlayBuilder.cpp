#include "engine/ui/OverlayBuilder.h"

#include <algorithm>
#include <tuple>

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"

namespace ui {

namespace {

// The part of a quad a fill amount shows (straight fills; radial ones show whole).
void Fill(const BasicSprite& s, std::array<engine::Vec2, 4>& c, engine::Vec4& uv) {
    const float f = s.fillAmount();
    if (f >= 1.f) return;
    auto lerp = [](engine::Vec2 a, engine::Vec2 b, float t) { return a + (b - a) * t; };
    if (s.fillDirection == FillDirection::Horizontal) {
        if (s.invert) {
            c[0] = lerp(c[3], c[0], f), c[1] = lerp(c[2], c[1], f);
            uv.x += uv.z * (1 - f);
        } else {
            c[3] = lerp(c[0], c[3], f), c[2] = lerp(c[1], c[2], f);
        }
        uv.z *= f;
    } else if (s.fillDirection == FillDirection::Vertical) {
        if (s.invert) {
            c[0] = lerp(c[1], c[0], f), c[3] = lerp(c[2], c[3], f);
            uv.y += uv.w * (1 - f);
        } else {
            c[1] = lerp(c[0], c[1], f), c[2] = lerp(c[3], c[2], f);
        }
        uv.w *= f;
    }
}

void FlipUv(Flip flip, engine::Vec4& uv) {
    if (flip == Flip::Horizontally || flip == Flip::Both) uv.x += uv.z, uv.z = -uv.z;
    if (flip == Flip::Vertically || flip == Flip::Both) uv.y += uv.w, uv.w = -uv.w;
}

// Nine quads of a picture with a border: corners at their own size, edges
// stretched one way, the middle both ways. Borders that do not fit the widget
// shrink in proportion. `pixelsPerUnit`: screen pixels per UI unit of the widget.
void Sliced(const engine::OverlayQuad& whole, const engine::Texture& pic, Flip flip, float pixelsPerUnit,
            engine::Overlay& out) {
    const auto& c = whole.corners;
    const engine::Vec2 ex = c[3] - c[0], ey = c[1] - c[0];
    const float W = glm::length(ex), H = glm::length(ey);
    if (W <= 0 || H <= 0) return;
    engine::Vec4 b = pic.spriteBorder;  // left, bottom, right, top in texels
    if (flip == Flip::Horizontally || flip == Flip::Both) std::swap(b.x, b.z);
    if (flip == Flip::Vertically || flip == Flip::Both) std::swap(b.y, b.w);
    const float pixelsPerTexel = pixelsPerUnit / pic.spritePixelsPerUnit;
    float l = b.x * pixelsPerTexel, r = b.z * pixelsPerTexel, bo = b.y * pixelsPerTexel, t = b.w * pixelsPerTexel;
    if (l + r > W) {
        const float k = W / (l + r);
        l *= k, r *= k;
    }
    if (bo + t > H) {
        const float k = H / (bo + t);
        bo *= k, t *= k;
    }
    // Cuts across and up, on the screen (0..1 of the quad) and in the picture (0..1 of the uv rect).
    const float xs[4] = {0, l / W, 1 - r / W, 1}, ys[4] = {0, bo / H, 1 - t / H, 1};
    const float tw = float(pic.width()), th = float(pic.height());
    const float us[4] = {0, b.x / tw, 1 - b.z / tw, 1}, vs[4] = {0, b.y / th, 1 - b.w / th, 1};
    const engine::Vec4& uv = whole.uv;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            engine::OverlayItem item;
            item.quad = whole;
            auto at = [&](float x, float y) { return c[0] + ex * x + ey * y; };
            item.quad.corners = {at(xs[i], ys[j]), at(xs[i], ys[j + 1]), at(xs[i + 1], ys[j + 1]), at(xs[i + 1], ys[j])};
            item.quad.uv = {uv.x + uv.z * us[i], uv.y + uv.w * vs[j], uv.z * (us[i + 1] - us[i]),
                            uv.w * (vs[j + 1] - vs[j])};
            out.items.push_back(std::move(item));
        }
}

} // namespace

void OverlayBuilder::Build(const std::vector<engine::Ref<Root>>& roots, engine::Overlay& out) {
    struct Entry {
        std::tuple<int, int, int, int> key;
        Widget* widget;
        Root* root;
    };
    std::vector<Entry> entries;
    int rootIndex = 0;
    for (auto& ref : roots) {
        Root* r = ref.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        int index = 0;
        for (auto* w : r->gameObject().GetComponentsInChildren<Widget>()) {
            ++index;
            if (!w->isVisible()) continue;
            entries.push_back({{Panel::DepthOf(w->gameObject()), w->depth, rootIndex, index}, w, r});
        }
        ++rootIndex;
    }
    std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.key < b.key; });
    for (auto& e : entries) {
        Widget* w = e.widget;
        const float alpha = w->finalAlpha();
        const auto world = w->worldCorners();
        std::array<engine::Vec2, 4> corners;
        for (size_t i = 0; i < 4; ++i) corners[i] = e.root->WorldToScreen(world[i]);
        if (auto* label = dynamic_cast<Label*>(w)) {
            engine::OverlayItem item;
            item.kind = engine::OverlayItem::Kind::Text;
            auto& t = item.text;
            int left = label->visibleCharacters() < 0 ? -1 : label->visibleCharacters();
            for (const auto& run : label->runs()) {
                if (left == 0) break;
                engine::OverlayTextRun r;
                r.text = left < 0 ? run.text : FirstCharacters(run.text, left);
                if (left > 0) left = std::max(0, left - CharacterCount(r.text));
                r.color = run.hasColor ? run.color : label->color;
                r.color.a = alpha;  // the label's own alpha is part of its final alpha
                r.underline = run.underline;
                t.runs.push_back(std::move(r));
            }
            if (t.runs.empty()) continue;
            t.center = (corners[0] + corners[2]) * 0.5f;
            t.pixelSize = float(label->fontSize) * e.root->pixelScale() * label->transform().lossyScale().y /
                          std::max(1e-6f, e.root->transform().lossyScale().y);
            t.bold = label->fontStyle == FontStyle::Bold || label->fontStyle == FontStyle::BoldAndItalic;
            t.boxSize = {glm::length(corners[3] - corners[0]), glm::length(corners[1] - corners[0])};
            out.items.push_back(std::move(item));
            continue;
        }
        auto* sprite = dynamic_cast<BasicSprite*>(w);
        if (!sprite) continue;
        engine::OverlayItem item;
        auto& q = item.quad;
        q.color = w->color;
        q.color.a = alpha;
        if (auto* s = dynamic_cast<Sprite*>(sprite)) {
            q.texture = s->picture();
            // A sprite that names a picture the assets do not have draws nothing; one that
            // names none is a plain rectangle of its colour.
            if (!q.texture && (s->namesPicture() || !s->atlas.empty())) continue;
            if (q.texture && q.texture->hasSpriteBorder()) {
                // Screen pixels per UI unit, taken before the fill shortens the quad.
                const float pixelsPerUnit = glm::length(corners[3] - corners[0]) / std::max(1e-6f, w->width);
                FlipUv(sprite->flip, q.uv);
                // A straight fill shortens the quad and keeps the whole picture, so that
                // the rounded end moves with the value instead of being cut off.
                engine::Vec4 cutUv = q.uv;
                Fill(*sprite, corners, cutUv);
                q.corners = corners;
                Sliced(q, *q.texture, sprite->flip, pixelsPerUnit, out);
                continue;
            }
        } else if (auto* tex = dynamic_cast<Texture*>(sprite)) {
            q.texture = tex->mainTexture.get();
            q.uv = tex->uvRect;
            if (!q.texture) continue;  // a texture widget without its texture shows nothing
        }
        FlipUv(sprite->flip, q.uv);
        Fill(*sprite, corners, q.uv);
        q.corners = corners;
        out.items.push_back(std::move(item));
    }
}

} // namespace ui
