// Trail objects at the trail node of the projectile's model: the node's model-space transform
// composed with the instance's world transform, and the projectile's own transform when the
// model lacks the node (looked up again at each trail object).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/game/ProjectileSystem/ProjectileTestSupport.h"

namespace {

using namespace projtest;

// An animated instance that borrows a model the test owns.
class tTrailModelInstance : public kAnimatedInstance {
 public:
  tTrailModelInstance(const kTransform& transform, kAnimatedModel* model)
      : kAnimatedInstance(plainElement(), transform, 1.0f, 0u) {
    m_pModel = model;
  }
  ~tTrailModelInstance() override { m_pModel = nullptr; }
};

class ProjectileTrailTest : public ProjectileFixture {
 protected:
  void SetUp() override {
    ProjectileFixture::SetUp();
    // The tip stands one unit along x from the root and stays there.
    ASSERT_NO_FATAL_FAILURE(playing.start("bone root -1 0 0 0\nbone tip 0 1 0 0\n"
                                          "clip fly 2\npos tip 0 1 0 0\npos tip 2 1 0 0\n",
                                          "bolt.kmf", "fly"));
    owner.add("Tipped", "inherits Bolt;\noverride string trailEffect = \"Flash\";\noverride float trailFrequency = 0.0;\n"
                        "override string trailNode = \"tip\";\n");
    owner.add("Nosed", "inherits Tipped;\noverride string trailNode = \"nose\";\n");
  }
  void TearDown() override {
    playing.stop();
    ProjectileFixture::TearDown();
  }

  qvtest::PlayingModel playing;
  std::unique_ptr<kAnimatedModel>& model = playing.model;
};

void expectAt(const kVectorF3& got, const kVectorF3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(ProjectileTrailTest, TrailObjectsStartAtTheTrailNodeOrTheProjectileWithoutIt) {
  begin({{"thing", objtest::at(5.0f, 6.0f, 7.0f)}});
  Target* thing = target("thing");
  // The model stands at (1, 2, 3), turned a quarter about z and twice the size: the tip's
  // unit along x lands two units along y.
  const float half = 0.70710678f;
  const kTransform placed(kVectorF3(1.0f, 2.0f, 3.0f), kQuatF4(0.0f, 0.0f, half, half), 2.0f);
  struct tCase {
    const char* kind;
    u32 node;
    kVectorF3 at;
  };
  const tCase cases[] = {
      {"Tipped", 1u, kVectorF3(1.0f, 4.0f, 3.0f)},
      // A node the model lacks: the trail starts where the projectile is.
      {"Nosed", aProjectileComponent::NO_TRAIL_NODE, kVectorF3(5.0f, 6.0f, 7.0f)},
  };
  for (const tCase& c : cases) {
    const auto* archetype = dynamic_cast<const aProjectileBaseArchetype*>(manager.loadArchetype(kToken(c.kind)));
    ASSERT_NE(archetype, nullptr) << c.kind;
    kGameObjectRecord* record = place(c.kind, c.kind, nextId++);
    tTrailModelInstance instance(placed, model.get());
    kString error;
    aProjectileComponent flight;
    ASSERT_TRUE(flight.initialise(*thing, *record, archetype->getProjectileFoundationComponent(), instance, error))
        << error.str();
    EXPECT_EQ(flight.getTrailNodeIndex(), aProjectileComponent::NO_TRAIL_NODE) << c.kind;  // looked up when needed
    for (int tick = 0; tick < 2; ++tick) {
      TargetArchetype::lastMade = nullptr;
      flight.doTrailEffect(0.1f);
      ASSERT_NE(TargetArchetype::lastMade, nullptr) << c.kind;
      expectAt(TargetArchetype::lastMade->getPosition(), c.at, std::string(c.kind) + " tick " + std::to_string(tick));
      EXPECT_EQ(flight.getTrailNodeIndex(), c.node) << c.kind;
    }
  }
}

}  // namespace
