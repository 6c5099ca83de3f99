// A finalized world of 10,000 static and 500 moving instances: one flush of the moves, one
// frustum render, and sphere queries, against Bullet's btDbvt doing the same leaf updates,
// frustum culling (six planes) and sphere queries (box walk, then the sphere test). After
// the run the ratio of throughputs (sphere tree / btDbvt) is printed for each pair.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchWorld.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldComponent.h"
#include "engine/core/WorldSystem/kWorldSystem.h"

namespace {

constexpr int kStatic = 10000;
constexpr int kMoving = 500;
constexpr float kExtent = 1000.0f;  // the world is a cube of this side, centred at 0
constexpr int kQueries = 256;
constexpr float kQueryRadius = 30.0f;

int g_rendered = 0;

using qvbench::bElement;
using qvbench::bSystem;

class bInstance : public kRenderableInstance {
 public:
  bInstance(kElement& element, const kVectorF3& at, float radius, u32 properties)
      : kRenderableInstance(element, kTransform(at, kQuatF4(0, 0, 0, 1), 1.0f), radius, properties) {}
  void ring(s32, s32) override {}
  void render(const kFrustum&, bool) override { ++g_rendered; }
  u32 getModelCount() const override { return 0u; }
  kModel getModel(u32) const override { return kModel(); }
};

struct tPlaced {
  kVectorF3 at;
  float radius;
};

// One scene, shared by both sides.
struct tScene {
  std::vector<tPlaced> statics, moving;
  std::vector<kVectorF3> queryCentres;
  std::vector<std::vector<kVectorF3>> moves;  // per round, one target per moving instance
  tScene() {
    std::mt19937 rng(20240917u);
    std::uniform_real_distribution<float> pos(-kExtent * 0.5f, kExtent * 0.5f), size(0.5f, 4.0f), step(-2.0f, 2.0f);
    for (int i = 0; i < kStatic; ++i) statics.push_back({kVectorF3(pos(rng), pos(rng), pos(rng) * 0.1f), size(rng)});
    for (int i = 0; i < kMoving; ++i) moving.push_back({kVectorF3(pos(rng), pos(rng), pos(rng) * 0.1f), size(rng)});
    for (int i = 0; i < kQueries; ++i) queryCentres.push_back(kVectorF3(pos(rng), pos(rng), 0.0f));
    for (int round = 0; round < 8; ++round) {
      std::vector<kVectorF3> targets;
      for (const tPlaced& m : moving) targets.push_back(m.at + kVectorF3(step(rng), step(rng), 0.0f) * static_cast<float>(round));
      moves.push_back(targets);
    }
  }
};

const tScene& scene() {
  static const tScene s_scene;
  return s_scene;
}

// A camera inside the world looking along +Y: 60 degrees, far 400.
kFrustum benchFrustum() {
  kFrustum frustum;
  frustum.initialise(1.0f, 400.0f, 1.0471976f, 1.0f, false);
  frustum.lookAt(kVectorF3(0, -300, 0), kUnitVectorF3(kVectorF3(0, 1, 0)), kUnitVectorF3(kVectorF3(0, 0, 1)));
  return frustum;
}

// ---- the sphere tree ---------------------------------------------------------------------

class bBallQuery : public kABCSpatialQuery {
 public:
  keOverlap intersects(const kSphere& sphere) const override {
    const float reach = sphere.getRadius() + kQueryRadius;
    const float d2 = (sphere.getCentre() - m_centre).squaredLength();
    if (d2 > reach * reach) return eOverlapNone;
    const float inner = kQueryRadius - sphere.getRadius();
    if (inner >= 0.0f && d2 <= inner * inner) return eOverlapInside;
    return eOverlapPartial;
  }
  bool maskInstance(const kInstance&) const override { return true; }
  void onInstanceSelect(kInstance&, keOverlap) override { ++m_selected; }
  kVectorF3 m_centre;
  int m_selected = 0;
};

// A finalized world: the view is read with "Finalized" set, then given a tree of nested
// spheres over an 8 x 8 grid of 4 x 4 cells (the shape a level tool writes), and the static
// instances are filed in it.
struct tOurs {
  kWorld* world = nullptr;
  std::vector<bInstance*> moving;
  int round = 0;

  tOurs() {
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    registerFactory_kWorld();
    registerFactory_kSphereView();
    {
      kWorld empty;
      ktArray<char> buffer;
      {
        kScribe out(kTokenPath(), kScribe::eScribeTextWrite);
        out.setBuffer(buffer);
        kWorldSystem::get()->saveWorld(empty, out);
      }
      std::string text(buffer.getRaw(), static_cast<size_t>(buffer.getCount()));
      const size_t at = text.find("Finalized: 0");
      if (at != std::string::npos) text.replace(at, 12, "Finalized: 1");
      kScribe in(static_cast<s32>(text.size()), text.data(), kScribe::eScribeTextRead);
      world = kWorldSystem::get()->loadWorld(in);
    }
    world->registerWorldableSystem(bSystem::get());
    kWorldComponent& component = *world->getComponentOf(bSystem::get());
    bElement* element = new (kMemorySystem::getDefaultHeap()) bElement(component);

    kSphereTreeNode& root = world->getSphereView().getRoot();
    root.setSphere(kSphere(kVectorF3(0, 0, 0), kExtent));
    const float big = kExtent / 8.0f;
    for (int gx = 0; gx < 8; ++gx) {
      for (int gy = 0; gy < 8; ++gy) {
        const kVectorF3 centre(-kExtent * 0.5f + big * (static_cast<float>(gx) + 0.5f),
                               -kExtent * 0.5f + big * (static_cast<float>(gy) + 0.5f), 0.0f);
        kSphereTreeNode* node = kSphereTreeNode::allocNode();
        node->setSphere(kSphere(centre, big * 0.75f + 60.0f));
        const float small = big / 4.0f;
        for (int sx = 0; sx < 4; ++sx) {
          for (int sy = 0; sy < 4; ++sy) {
            kSphereTreeNode* leaf = kSphereTreeNode::allocNode();
            const kVectorF3 c(centre.x - big * 0.5f + small * (static_cast<float>(sx) + 0.5f),
                              centre.y - big * 0.5f + small * (static_cast<float>(sy) + 0.5f), 0.0f);
            leaf->setSphere(kSphere(c, small * 0.75f + 55.0f));
            node->addChild(*leaf);
          }
        }
        root.addChild(*node);
      }
    }
    const u32 visible = kInstance::ePropertyVisible;
    for (const tPlaced& p : scene().statics) {
      bInstance* i = new (kMemorySystem::getDefaultHeap()) bInstance(*element, p.at, p.radius, visible | kInstance::ePropertyStatic);
      i->submitActivationTransaction();
    }
    for (const tPlaced& p : scene().moving) {
      bInstance* i = new (kMemorySystem::getDefaultHeap()) bInstance(*element, p.at, p.radius, visible);
      i->submitActivationTransaction();
      moving.push_back(i);
    }
    world->flushSceneDatabase();
    ktArray<kInstance*> all;
    world->getInstances(all);
    for (kInstance* i : all)
      if (i->isStatic()) root.insertInstance(*i);
  }
  ~tOurs() {
    kWorldSystem::get()->releaseWorld(*world);
    kWorldSystem::destroy();
  }
};

tOurs& ours() {
  static tOurs s_ours;
  return s_ours;
}

void BM_FlushMoves_SphereTree(benchmark::State& state) {
  tOurs& o = ours();
  for (auto _ : state) {
    const std::vector<kVectorF3>& targets = scene().moves[static_cast<size_t>(o.round++ & 7)];
    for (size_t i = 0; i < o.moving.size(); ++i)
      o.moving[i]->submitTransformTransaction(kTransform(targets[i], kQuatF4(0, 0, 0, 1), 1.0f));
    o.world->flushSceneDatabase();
  }
  state.SetItemsProcessed(state.iterations() * kMoving);
}

void BM_FrustumRender_SphereTree(benchmark::State& state) {
  tOurs& o = ours();
  const kFrustum frustum = benchFrustum();
  for (auto _ : state) {
    g_rendered = 0;
    o.world->render(frustum, kInstance::ePropertyVisible, 0u);
    benchmark::DoNotOptimize(g_rendered);
  }
  state.counters["drawn"] = g_rendered;
}

void BM_SphereQueries_SphereTree(benchmark::State& state) {
  tOurs& o = ours();
  bBallQuery query;
  for (auto _ : state) {
    query.m_selected = 0;
    for (const kVectorF3& c : scene().queryCentres) {
      query.m_centre = c;
      o.world->query(query);
    }
    benchmark::DoNotOptimize(query.m_selected);
  }
  state.counters["selected"] = query.m_selected;
  state.SetItemsProcessed(state.iterations() * kQueries);
}

// ---- the peer ------------------------------------------------------------------------------

struct tLeaf {
  btVector3 centre;
  btScalar radius;
};

struct tPeer {
  btDbvt tree;
  std::vector<tLeaf> leaves;
  std::vector<btDbvtNode*> moving;
  int round = 0;

  static btDbvtVolume volumeOf(const btVector3& c, btScalar r) {
    return btDbvtVolume::FromCR(c, r);
  }
  tPeer() {
    leaves.reserve(kStatic + kMoving);
    for (const tPlaced& p : scene().statics) leaves.push_back({btVector3(p.at.x, p.at.y, p.at.z), p.radius});
    for (const tPlaced& p : scene().moving) leaves.push_back({btVector3(p.at.x, p.at.y, p.at.z), p.radius});
    for (size_t i = 0; i < leaves.size(); ++i) {
      btDbvtNode* node = tree.insert(volumeOf(leaves[i].centre, leaves[i].radius), &leaves[i]);
      if (i >= static_cast<size_t>(kStatic)) moving.push_back(node);
    }
    tree.optimizeTopDown();
  }
};

tPeer& peer() {
  static tPeer s_peer;
  return s_peer;
}

void BM_FlushMoves_Bullet(benchmark::State& state) {
  tPeer& p = peer();
  for (auto _ : state) {
    const std::vector<kVectorF3>& targets = scene().moves[static_cast<size_t>(p.round++ & 7)];
    for (size_t i = 0; i < p.moving.size(); ++i) {
      tLeaf& leaf = *static_cast<tLeaf*>(p.moving[i]->data);
      leaf.centre = btVector3(targets[i].x, targets[i].y, targets[i].z);
      btDbvtVolume volume = tPeer::volumeOf(leaf.centre, leaf.radius);
      p.tree.update(p.moving[i], volume);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMoving);
}

struct tCountLeaves : btDbvt::ICollide {
  void Process(const btDbvtNode*) override { ++count; }
  int count = 0;
};

void BM_FrustumRender_Bullet(benchmark::State& state) {
  tPeer& p = peer();
  kFrustum frustum = benchFrustum();
  btVector3 normals[6];
  btScalar offsets[6];
  for (int i = 0; i < 6; ++i) {
    // Bullet keeps what lies on the positive side of each plane: inward normals.
    const kPlane& plane = frustum.getPlane(static_cast<kFrustum::keFrustumPlane>(i));
    const kVectorF3& n = plane.getNormal();
    normals[i] = btVector3(-n.x, -n.y, -n.z);
    offsets[i] = plane.getDistance();
  }
  tCountLeaves drawn;
  for (auto _ : state) {
    drawn.count = 0;
    btDbvt::collideKDOP(p.tree.m_root, normals, offsets, 6, drawn);
    benchmark::DoNotOptimize(drawn.count);
  }
  state.counters["drawn"] = drawn.count;
}

struct tSphereLeaves : btDbvt::ICollide {
  void Process(const btDbvtNode* node) override {
    const tLeaf& leaf = *static_cast<const tLeaf*>(node->data);
    const btScalar reach = leaf.radius + kQueryRadius;
    if ((leaf.centre - centre).length2() <= reach * reach) ++selected;
  }
  btVector3 centre;
  int selected = 0;
};

void BM_SphereQueries_Bullet(benchmark::State& state) {
  tPeer& p = peer();
  tSphereLeaves query;
  for (auto _ : state) {
    query.selected = 0;
    for (const kVectorF3& c : scene().queryCentres) {
      query.centre = btVector3(c.x, c.y, c.z);
      p.tree.collideTV(p.tree.m_root, btDbvtVolume::FromCR(query.centre, kQueryRadius), query);
    }
    benchmark::DoNotOptimize(query.selected);
  }
  state.counters["selected"] = query.selected;
  state.SetItemsProcessed(state.iterations() * kQueries);
}

BENCHMARK(BM_FlushMoves_SphereTree);
BENCHMARK(BM_FlushMoves_Bullet);
BENCHMARK(BM_FrustumRender_SphereTree);
BENCHMARK(BM_FrustumRender_Bullet);
BENCHMARK(BM_SphereQueries_SphereTree);
BENCHMARK(BM_SphereQueries_Bullet);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "SphereTree", "Bullet"); }
