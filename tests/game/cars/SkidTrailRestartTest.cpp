// A skid trail whose previous section sits in the very ring slot its next section
// takes: the predecessor is gone, so the trail starts afresh there and the quad
// after it is as wide as a mark.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/driving/Skidmarks.h"

TEST(SkidTrailRestart, PredecessorInTheSlotBeingTakenStartsANewTrail) {
    testsupport::TestEngine eng(0.02f);
    assembly::EnterScene(assembly::PlainScene());
    engine::SceneObject* o = engine::CreateObject("marks");
    o->AddComponent<engine::MeshFilter>();
    Skidmarks& m = *o->AddComponent<Skidmarks>();
    m.maxMarks = 2;  // two wheels take turns: each wheel's last section is always two back
    const engine::Vec3 up{0, 1, 0};
    const int a = m.AddSkidMark({0, 0, 0}, up, 0.5f, -1);
    m.AddSkidMark({10, 0, 0}, up, 0.5f, -1);
    const int c = m.AddSkidMark({0, 0, 1}, up, 0.5f, a);  // takes a's slot
    const int d = m.AddSkidMark({0, 0, 2}, up, 0.5f, c);
    ASSERT_EQ(c, 2);
    ASSERT_EQ(d, 3);
    EXPECT_EQ(m.Section(c)->LastIndex, -1);
    EXPECT_EQ(m.Section(d)->LastIndex, c);
    m.UpdateSkidmarksMesh();
    ASSERT_EQ(m.quadCount(), 1);
    // Travel along +z: the trail's new first section gets edges 0.275 m apart across it.
    const auto& v = m.mesh()->vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(glm::distance(v[0], engine::Vec3(-0.1375f, 0.02f, 1)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(v[1], engine::Vec3(0.1375f, 0.02f, 1)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(v[2], engine::Vec3(-0.1375f, 0.02f, 2)), 0, 1e-5f);
}
