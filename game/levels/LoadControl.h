#pragma once
// The cargo of a level scene: up to three groups of loose pieces, each on its own
// carrier, placed on the car or its trailer by the level controller. When it starts
// it records every piece's local pose and hides all groups.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/scene/FieldVisitor.h"

// One cargo group: its pieces.
struct LoadChilds {
    std::vector<engine::Ref<engine::Transform>> childs;
    void Fields(engine::FieldVisitor& f) { f("childs", childs); }
};

class LoadControl : public engine::Behaviour {
public:
    static constexpr int kMaxGroups = 3;
    static constexpr int kMaxPieces = 15;

    std::vector<LoadChilds> loads;
    std::vector<engine::Ref<engine::SceneObject>> parentsOfLoads;
    std::vector<engine::Vec3> parentPostionsInital, eulerInitial;
    std::vector<std::vector<engine::Vec3>> loadsInitPositions, loadsEulerAngles;
    int usingIndex = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    // Places group `indexLoad` on `parent`, held still; released 0.5 s later unless `MakeKinimatic`.
    void ResetPostion(int indexLoad, engine::Transform* parent, bool MakeKinimatic);
    void DisableLoad();
    void ResetParentBack();
    void resetKinimatic();
    // The cargo was lost: the level fails with "Load Lost!".
    void onLevelFail();

    // Whether the scene data keeps to three groups of fifteen pieces with a carrier
    // and a pose each; the message names what is wrong.
    bool Valid(std::string* why = nullptr) const;

private:
    void ReturnPiece(int group, int piece, bool kinematic);
    bool valid_ = false;
};
