// Culling in both modes, filing on every transaction, and a finalized world round-tripping
// through both encodings.
#include "engine/core/WorldSystem/kSphereView.h"

#include <gtest/gtest.h>

#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/engine/core/WorldSystem/WorldTestSupport.h"
#include "tests/support/ScribeInMemory.h"

using namespace worldtest;

namespace {

constexpr u32 kVisibleActive = kInstance::ePropertyVisible;

class SphereView : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses();
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
  }
  void TearDown() override { kWorldSystem::destroy(); }
  tRenderable* renderable(tWorld& in, const char* name, const kVectorF3& at, float radius, u32 properties,
                          bool activate = true) {
    tRenderable* r = new (kMemorySystem::getDefaultHeap()) tRenderable(*in.element, name, at, radius, properties);
    if (activate) r->submitActivationTransaction();
    in.db().flush();
    return r;
  }
  std::string render(kWorld& world, u32 required = kVisibleActive, u32 excluded = 0u) {
    log().clear();
    world.render(lookingAlongY(), required, excluded);
    std::string renders;
    for (const std::string& line : log())
      if (line.rfind("render ", 0) == 0) renders += (renders.empty() ? "" : ", ") + line.substr(7);
    log().clear();
    return renders;
  }
  tWorld w;
};

TEST_F(SphereView, UnfinalizedRendersEveryQualifyingInstanceThatPassesTheTest) {
  renderable(w, "moving", kVectorF3(0, 20, 0), 1, kVisibleActive);
  renderable(w, "static", kVectorF3(0, 30, 0), 1, kVisibleActive | kInstance::ePropertyStatic);
  renderable(w, "edge", kVectorF3(0, 100, 0), 2, kVisibleActive);  // crosses the far plane
  renderable(w, "behind", kVectorF3(0, -20, 0), 1, kVisibleActive);
  renderable(w, "hidden", kVectorF3(0, 20, 0), 1, 0u);
  renderable(w, "inactive", kVectorF3(0, 20, 0), 1, kVisibleActive, false);
  renderable(w, "excluded", kVectorF3(0, 20, 0), 1, kVisibleActive | 0x8000u);
  new (kMemorySystem::getDefaultHeap()) tInstance(*w.element, "plain", kTransform(), 1.0f, kVisibleActive);
  w.db().flush();
  EXPECT_EQ(render(*w.world, kVisibleActive, 0x8000u), "static inside, edge crossing, moving inside");
  EXPECT_EQ(w.world->getSphereView().getSingleNodes().getCount(), 1);

  // A static instance keeps the node, and its sphere, it got when it became static.
  tRenderable* mover = renderable(w, "mover", kVectorF3(0, 20, 0), 1, kVisibleActive);
  mover->submitPropertyChangeTransaction(kInstance::ePropertyStatic, true);
  w.db().flush();
  EXPECT_EQ(w.world->getSphereView().getSingleNodes().getCount(), 2);
  mover->submitPropertyChangeTransaction(kInstance::ePropertyStatic, false);
  w.db().flush();
  mover->submitTransformTransaction(kTransform(kVectorF3(0, -40, 0), kQuatF4(0, 0, 0, 1), 1.0f));
  w.db().flush();
  EXPECT_EQ(render(*w.world).find("mover"), std::string::npos);

  // Queries walk only the tree: an unfinalized view selects nothing.
  struct tAll : kABCSpatialQuery {
    keOverlap intersects(const kSphere&) const override { return eOverlapPartial; }
    bool maskInstance(const kInstance&) const override { return true; }
    void onInstanceSelect(kInstance&, keOverlap) override { ++selected; }
    int selected = 0;
  } all;
  w.world->query(all);
  EXPECT_EQ(all.selected, 0);
}

TEST_F(SphereView, RemovalUnlinksFromWhereverTheInstanceIsFiled) {
  tRenderable* moving = renderable(w, "moving", kVectorF3(0, 20, 0), 1, kVisibleActive);
  tRenderable* fixed = renderable(w, "static", kVectorF3(0, 30, 0), 1, kVisibleActive | kInstance::ePropertyStatic);
  EXPECT_TRUE(moving->m_tSphereTreeList.isLinked());
  EXPECT_TRUE(fixed->m_tSphereTreeList.isLinked());
  moving->submitDestroyTransaction();
  fixed->submitDestroyTransaction();
  w.db().flush();
  EXPECT_TRUE(w.world->getSphereView().getMovingInstances().isEmpty());
  EXPECT_TRUE(w.world->getSphereView().getSingleNodes()[0]->getRenderableInstances().isEmpty());
  EXPECT_EQ(render(*w.world), "");
}

// A world whose sphere view is finalized: saved unfinalized, read back with "Finalized"
// set, then given a tree with its static instances filed by hand.
kWorld* finalizedWorld(tWorld& source) {
  const std::string text = scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) {
    EXPECT_TRUE(kWorldSystem::get()->saveWorld(*source.world, s));
  });
  std::string patched = text;
  const std::string from = "Finalized: 0";
  const size_t at = patched.find(from);
  EXPECT_NE(at, std::string::npos) << text;
  if (at != std::string::npos) patched.replace(at, from.size(), "Finalized: 1");
  kWorld* world = nullptr;
  EXPECT_EQ(scribetest::loadArchive(kScribe::eScribeTextRead, patched,
                                    [&](kScribe& s) { world = kWorldSystem::get()->loadWorld(s); }),
            "");
  if (world == nullptr) return nullptr;
  world->flushSceneDatabase();
  kSphereView& view = world->getSphereView();
  EXPECT_TRUE(view.isFinalized());
  kSphereTreeNode& root = view.getRoot();
  root.setSphere(kSphere(kVectorF3(0, 0, 0), 1000));
  kSphereTreeNode* back = kSphereTreeNode::allocNode();
  back->setSphere(kSphere(kVectorF3(0, -50, 0), 10));
  root.addChild(*back);
  kSphereTreeNode* front = kSphereTreeNode::allocNode();
  front->setSphere(kSphere(kVectorF3(0, 50, 0), 40));
  root.addChild(*front);
  ktArray<kInstance*> instances;
  world->getInstances(instances);
  for (kInstance* i : instances)
    if (i->isStatic()) root.insertInstance(*i);
  return world;
}

std::string describe(const kSphereTreeNode& node) {
  std::string text = "(" + std::to_string(static_cast<int>(node.getSphere().getCentre().y)) + "/" +
                     std::to_string(static_cast<int>(node.getSphere().getRadius()));
  std::vector<std::string> names;
  for (const kInstance& i : node.getRenderableInstances()) names.push_back(nameOf(i));
  for (const kInstance& i : node.getOtherInstances()) names.push_back(nameOf(i) + "*");
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) text += " " + n;
  for (const kSphereTreeNode* c = node.getChildren().getHead(); c != nullptr; c = c->getNextSibling())
    text += " " + describe(*c);
  return text + ")";
}

TEST_F(SphereView, FinalizedViewsCullNodesAndRoundTripInBothEncodings) {
  renderable(w, "s-front", kVectorF3(0, 60, 0), 1, kVisibleActive | kInstance::ePropertyStatic);
  renderable(w, "s-edge", kVectorF3(-60, 50, 0), 1, kVisibleActive | kInstance::ePropertyStatic);
  renderable(w, "s-back", kVectorF3(0, -50, 0), 1, kVisibleActive | kInstance::ePropertyStatic);
  renderable(w, "m-front", kVectorF3(0, 20, 0), 1, kVisibleActive);
  renderable(w, "m-behind", kVectorF3(0, -20, 0), 1, kVisibleActive);
  new (kMemorySystem::getDefaultHeap())
      tInstance(*w.element, "s-other", kTransform(kVectorF3(0, 50, 0), kQuatF4(0, 0, 0, 1), 1.0f), 1.0f,
                kInstance::ePropertyStatic);
  w.db().flush();

  kWorld* world = finalizedWorld(w);
  ASSERT_NE(world, nullptr);
  // Loaded instances start inactive: activate them all.
  ktArray<kInstance*> instances;
  world->getInstances(instances);
  ASSERT_EQ(instances.getCount(), 6);
  for (kInstance* i : instances) i->submitActivationTransaction();
  world->flushSceneDatabase();
  const std::string shape = describe(world->getSphereView().getRoot());
  EXPECT_EQ(shape, "(0/1000 m-behind s-edge (50/40 m-front s-front s-other*) (-50/10 s-back))");
  // The static instances of a visible node go without a test of their own (s-edge lies
  // outside the frustum); moving ones are tested one by one (m-behind is culled).
  EXPECT_EQ(render(*world), "s-edge crossing, s-front crossing, m-front inside");

  // A static instance inserted at run time into a finalized view is never filed.
  tElement* element = dynamic_cast<tElement*>(world->getSceneDatabase().getElementList()[0]);
  ASSERT_NE(element, nullptr);
  tRenderable* late = new (kMemorySystem::getDefaultHeap())
      tRenderable(*element, "late", kVectorF3(0, 20, 0), 1, kVisibleActive | kInstance::ePropertyStatic);
  late->submitActivationTransaction();
  world->flushSceneDatabase();
  EXPECT_FALSE(late->m_tSphereTreeList.isLinked());
  late->submitDestroyTransaction();
  world->flushSceneDatabase();

  for (auto mode : {kScribe::eScribeTextWrite, kScribe::eScribeBinaryWrite}) {
    const std::string bytes = scribetest::saveArchive(mode, [&](kScribe& s) {
      EXPECT_TRUE(kWorldSystem::get()->saveWorld(*world, s));
    });
    kWorld* loaded = nullptr;
    const kScribe::keScribeMode read =
        mode == kScribe::eScribeTextWrite ? kScribe::eScribeTextRead : kScribe::eScribeBinaryRead;
    EXPECT_EQ(scribetest::loadArchive(read, bytes, [&](kScribe& s) { loaded = kWorldSystem::get()->loadWorld(s); }), "");
    ASSERT_NE(loaded, nullptr);
    loaded->flushSceneDatabase();
    EXPECT_TRUE(loaded->getSphereView().isFinalized());
    // The same tree and static instances per node; moving instances are filed again.
    EXPECT_EQ(describe(loaded->getSphereView().getRoot()), shape) << mode;
    kWorldSystem::get()->releaseWorld(*loaded);
  }
  kWorldSystem::get()->releaseWorld(*world);
}

TEST_F(SphereView, DamagedViewRecordsFailTheWorld) {
  renderable(w, "s", kVectorF3(0, 60, 0), 1, kVisibleActive | kInstance::ePropertyStatic);
  const std::string text = scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) {
    EXPECT_TRUE(kWorldSystem::get()->saveWorld(*w.world, s));
  });
  auto replaced = [&](const std::string& from, const std::string& to, const std::string& after = "") {
    std::string t = text;
    const size_t at = t.find(from, t.find(after));
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a revision other than 1", replaced("kSphereView Version: 1", "kSphereView Version: 2")},
      {"counts that do not match the tree", replaced("Item: 0", "Item: 5")},
      {"a negative array count", replaced("Count: 1", "Count: -1", "InstanceCounts")},
      {"truncated", text.substr(0, text.size() / 2)},
  };
  for (const auto& t : cases) {
    kWorld* loaded = nullptr;
    EXPECT_NE(scribetest::loadArchive(kScribe::eScribeTextRead, t.text,
                                      [&](kScribe& s) { loaded = kWorldSystem::get()->loadWorld(s); }),
              "")
        << t.what;
    // A failure found by the post-load steps comes after loadWorld has returned the world:
    // the caller sees the failed archive and releases it.
    if (loaded != nullptr) kWorldSystem::get()->releaseWorld(*loaded);
    EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0) << t.what;
  }
}

}  // namespace
