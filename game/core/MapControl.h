#pragma once
// Places the map icons that do not ride on their objects: other players' online
// cars, the custom map point and the online treasure. Icons farther than
// ClampLenthMax from the player's person are pinned at that radius on the small
// map, so that they show at its edge in their direction.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Texture;
}

class MapControl : public engine::Behaviour {
public:
    std::shared_ptr<engine::Texture> mapTexture;
    float ClampLenthMax = 140;
    engine::Ref<engine::Transform> CustomPointIcon;
    engine::Vec3 customPointPos{0, 0, 0};
    bool showCustomPoint = false;
    engine::Ref<engine::Transform> treasure;
    std::vector<engine::Ref<engine::SceneObject>> texturesForMap;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    // Gives the icon's drawing child its own material with colour `c`, then rescales all icons.
    void CopyAndSetColor(engine::SceneObject& icon, const engine::Color& c);
    void CalcCarIconPos(engine::Transform& tr, engine::Transform& car);
    void CalIconPos(engine::Transform& icon, const engine::Vec3& pos);
    void DrawCars();
    void DrawIcons();

private:
    // `p`, or the point at ClampLenthMax from the person towards it while the small map shows.
    engine::Vec3 Pinned(const engine::Vec3& p, bool& pinned) const;
};
