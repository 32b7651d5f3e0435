// Levels of detail: thresholds that fall from level to level, the level drawn at
// a screen height, and bounds around every level's meshes.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace {
// Builds a group from box parts and checks which level it picks and the bounds it works out. Part
// hangs each box under the group's object at a local offset, so the offsets feed straight into the
// group's local bounds.
engine::MeshRenderer* Part(engine::SceneObject& parent, const engine::Vec3& at, const engine::Vec3& size) {
    engine::SceneObject* o = engine::CreateObject("part");
    o->transform().SetParent(&parent.transform(), false);
    o->transform().SetLocalPosition(at);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreateBox(size));
    return o->AddComponent<engine::MeshRenderer>();
}
} // namespace

TEST(LODGroup, LevelsByScreenHeightAndBoundsOverAllLevels) {
    testsupport::TestEngine eng;
    engine::SceneObject* root = engine::CreateObject("rim");
    auto* group = root->AddComponent<engine::LODGroup>();
    std::vector<engine::LOD> lods(2);
    lods[0] = {0.015f, {Part(*root, {0, 0, 0}, {1, 1, 1})}};
    lods[1] = {0.002f, {Part(*root, {0, 0, 2}, {1, 1, 1})}};
    ASSERT_TRUE(group->SetLODs(lods));
    EXPECT_EQ(group->LevelAt(0.5f), 0);
    EXPECT_EQ(group->LevelAt(0.015f), 0);
    EXPECT_EQ(group->LevelAt(0.01f), 1);
    // 0.01 lies between the thresholds 0.015 and 0.002 and picks level 1; 0.001 is below both, so
    // no level is drawn.
    EXPECT_EQ(group->LevelAt(0.001f), -1);
    group->RecalculateBounds();
    // Unit boxes at z = 0 and z = 2 span -0.5 to 2.5: centre 1, longest side 3.
    EXPECT_EQ(group->localReferencePoint(), engine::Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(group->size(), 3);

    engine::LogCapture log;
    // The thresholds now rise from 0.002 to 0.015, so the whole call is refused and the earlier
    // levels stay.
    std::swap(lods[0], lods[1]);
    EXPECT_FALSE(group->SetLODs(lods));
    EXPECT_EQ(group->lodCount(), 2);
    EXPECT_FLOAT_EQ(group->GetLODs()[0].screenRelativeTransitionHeight, 0.015f);
    EXPECT_NE(log.Text().find("levels unchanged"), std::string::npos);
}
