#pragma once
// A car lift: a platform moving between `DownPos` and `UpPos` at `speed` on the
// action button, frozen wherever it is while a car stands in the test box under it
// (a move asked for meanwhile keeps its direction and starts once the box is free).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
} // namespace engine

class CarLifter : public engine::Behaviour {
public:
    static constexpr int kCarLayer = 31;
    static constexpr float kStopWithin = 0.01f;    // m
    static constexpr float kSoundWithin = 0.1f;    // m
    static inline const engine::Vec3 kTestBox{2, 0.3f, 1};  // half extents, m

    engine::Vec3 UpPos{0}, DownPos{0};
    engine::Vec3 target{0};
    float speed = 1.f;
    bool Lifting = false;
    std::shared_ptr<engine::AudioClip> clip;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<engine::Transform> raycastPos, box;
    bool CarUnder = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void ChangeMoveDirection();
    void setUpPos(bool isSLow);
    void setDownPos(bool isSLow);
    // Timed call by name: the button's label and the occupancy test.
    void LabelStep();
    const char* Label() const { return Lifting ? "Down" : "Lift"; }
};
