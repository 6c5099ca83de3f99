// 2,000 static boxes and 100 moving spheres. A tick moves the spheres (re-filing them), runs
// the pairwise pass, then for each sphere two sweeps, one ray down and one resolved move.
// The same scene runs in Bullet's collision world (btDbvtBroadphase; rayTest,
// convexSweepTest, contactTest) and in ODE's dHashSpace (space collide, rays, one geom
// against the space; ODE has no sweeps). Each narrow-phase pair is timed alone in calls per
// second. After the run the ratio of throughputs (ours / peer) is printed for each pair.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <ode/ode.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollider.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

constexpr int kStatic = 2000;
constexpr int kMoving = 100;
constexpr float kExtent = 1000.0f;  // the boxes lie in a square of this side, centred at 0
constexpr float kRayLength = 50.0f;
constexpr u32 kStaticMask = 1u;
constexpr u32 kActorMask = 2u;

struct tBox {
  kVectorF3 at, extents;
};
struct tBall {
  kVectorF3 at;
  float radius;
};

// One scene, shared by every side: the boxes, the spheres' positions for each of 8 rounds
// and, per round, the two sweep targets of each sphere.
struct tScene {
  std::vector<tBox> boxes;
  std::vector<float> radii;
  std::vector<std::vector<kVectorF3>> rounds, sweepA, sweepB;
  tScene() {
    std::mt19937 rng(20261214u);
    std::uniform_real_distribution<float> pos(-kExtent * 0.5f, kExtent * 0.5f), size(1.0f, 6.0f), height(0.0f, 8.0f),
        step(-6.0f, 6.0f), radius(0.5f, 1.5f);
    for (int i = 0; i < kStatic; ++i)
      boxes.push_back({kVectorF3(pos(rng), pos(rng), height(rng)), kVectorF3(size(rng), size(rng), size(rng))});
    std::vector<kVectorF3> start;
    for (int i = 0; i < kMoving; ++i) {
      // Every other sphere starts on a box, so the pass and the queries find contacts.
      const tBox& b = boxes[static_cast<size_t>(i) * 7];
      start.push_back(i % 2 == 0 ? b.at + kVectorF3(0, 0, b.extents.z) : kVectorF3(pos(rng), pos(rng), height(rng)));
      radii.push_back(radius(rng));
    }
    for (int r = 0; r < 8; ++r) {
      std::vector<kVectorF3> at, a, b;
      for (int i = 0; i < kMoving; ++i) {
        at.push_back(start[static_cast<size_t>(i)] + kVectorF3(step(rng), step(rng), 0.0f) * 0.25f * static_cast<float>(r));
        a.push_back(at.back() + kVectorF3(step(rng), step(rng), 0.0f) * 2.0f);
        b.push_back(at.back() + kVectorF3(0.0f, 0.0f, -10.0f));
      }
      rounds.push_back(at);
      sweepA.push_back(a);
      sweepB.push_back(b);
    }
  }
};

const tScene& scene() {
  static const tScene s_scene;
  return s_scene;
}

int g_contacts = 0;

// ---- ours ----------------------------------------------------------------------------------

class bListener : public kABCCollisionListener {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {
    ++g_contacts;
  }
};

using colltest::sphereGeom;

struct tOurs {
  colltest::tCollisionWorld world;
  kCollisionComponent* collision = &world.collision();
  bListener listener;
  std::vector<kCollisionInstance*> balls;
  int round = 0;

  tOurs() {
    kCollider::initialise();
    for (const tBox& b : scene().boxes) colltest::placeBox(*collision, b.at, b.extents, kStaticMask);
    for (size_t i = 0; i < kMoving; ++i)
      balls.push_back(
          colltest::placeSphere(*collision, scene().rounds[0][i], scene().radii[i], kActorMask, kStaticMask, &listener));
    world.flushSceneDatabase();
  }

  void move(int r) {
    for (size_t i = 0; i < balls.size(); ++i)
      balls[i]->submitTransformTransaction(kTransform(scene().rounds[static_cast<size_t>(r)][i], kQuatF4(0, 0, 0, 1), 1.0f));
    world.flushSceneDatabase();
  }
  void pass() {
    collision->beginCollide();
    collision->collideWorld();
    collision->endCollide();
  }
  void sweeps(int r) {
    for (size_t i = 0; i < balls.size(); ++i) {
      const kGeom geom = sphereGeom(scene().rounds[static_cast<size_t>(r)][i], scene().radii[i]);
      for (const auto* targets : {&scene().sweepA, &scene().sweepB}) {
        kSweepData data;
        kCollisionInstance* hit = nullptr;
        collision->sweepGeom(geom, (*targets)[static_cast<size_t>(r)][i], kStaticMask, 0u, &listener, data, hit);
        g_contacts += hit != nullptr;
      }
    }
  }
  void rays(int r) {
    for (size_t i = 0; i < balls.size(); ++i) {
      kRaycastData data;
      kCollisionInstance* hit = nullptr;
      collision->raycast(scene().rounds[static_cast<size_t>(r)][i], kUnitVectorF3(kMathUnitNegativeZ), kRayLength,
                         kStaticMask, 0u, &listener, data, hit);
      g_contacts += hit != nullptr;
    }
  }
  void moves(int r) {
    for (size_t i = 0; i < balls.size(); ++i) {
      kGeom geom = sphereGeom(scene().rounds[static_cast<size_t>(r)][i], scene().radii[i]);
      kVectorF3 target = scene().sweepA[static_cast<size_t>(r)][i];
      bool obstructed = false;
      collision->moveGeom(geom, target, target - geom.getPosition(), kStaticMask, kVectorF3(), &listener, obstructed);
      g_contacts += obstructed;
    }
  }
};

tOurs& ours() {
  static tOurs s_ours;
  return s_ours;
}

// ---- Bullet --------------------------------------------------------------------------------

btVector3 bt(const kVectorF3& v) { return btVector3(v.x, v.y, v.z); }

struct tBullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btCollisionObject*> balls;
  std::vector<btSphereShape*> ballShapes;
  int round = 0;

  btCollisionObject* add(btCollisionShape* shape, const kVectorF3& at, int group, int mask) {
    shapes.emplace_back(shape);
    objects.emplace_back(new btCollisionObject);
    btCollisionObject* object = objects.back().get();
    object->setCollisionShape(shape);
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    world.addCollisionObject(object, group, mask);
    return object;
  }
  tBullet() {
    for (const tBox& b : scene().boxes) add(new btBoxShape(bt(b.extents)), b.at, kStaticMask, kActorMask);
    for (size_t i = 0; i < kMoving; ++i) {
      btSphereShape* shape = new btSphereShape(scene().radii[i]);
      balls.push_back(add(shape, scene().rounds[0][i], kActorMask, kStaticMask));
      ballShapes.push_back(shape);
    }
    world.updateAabbs();
  }

  void move(int r) {
    for (size_t i = 0; i < balls.size(); ++i) {
      balls[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(scene().rounds[static_cast<size_t>(r)][i])));
      world.updateSingleAabb(balls[i]);
    }
  }
  void pass() {
    world.performDiscreteCollisionDetection();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) g_contacts += dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
  }
  void sweeps(int r) {
    for (size_t i = 0; i < balls.size(); ++i) {
      const btVector3 from = bt(scene().rounds[static_cast<size_t>(r)][i]);
      for (const auto* targets : {&scene().sweepA, &scene().sweepB}) {
        const btVector3 to = bt((*targets)[static_cast<size_t>(r)][i]);
        btCollisionWorld::ClosestConvexResultCallback result(from, to);
        result.m_collisionFilterGroup = kActorMask;
        result.m_collisionFilterMask = kStaticMask;
        world.convexSweepTest(ballShapes[i], btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), result);
        g_contacts += result.hasHit();
      }
    }
  }
  void rays(int r) {
    for (size_t i = 0; i < balls.size(); ++i) {
      const btVector3 from = bt(scene().rounds[static_cast<size_t>(r)][i]);
      const btVector3 to = from - btVector3(0, 0, kRayLength);
      btCollisionWorld::ClosestRayResultCallback result(from, to);
      result.m_collisionFilterGroup = kActorMask;
      result.m_collisionFilterMask = kStaticMask;
      world.rayTest(from, to, result);
      g_contacts += result.hasHit();
    }
  }
  struct tCount : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override {
      ++g_contacts;
      return 0;
    }
  };
  void moves(int) {
    for (btCollisionObject* ball : balls) {
      tCount count;
      count.m_collisionFilterGroup = kActorMask;
      count.m_collisionFilterMask = kStaticMask;
      world.contactTest(ball, count);
    }
  }
};

tBullet& bullet() {
  static tBullet s_bullet;
  return s_bullet;
}

// ---- ODE -----------------------------------------------------------------------------------

struct tOde {
  dSpaceID space;
  std::vector<dGeomID> balls;
  dGeomID ray;
  int round = 0;

  tOde() {
    dInitODE2(0);
    space = dHashSpaceCreate(nullptr);
    dHashSpaceSetLevels(space, 0, 7);  // cells from 1 to 128 units
    for (const tBox& b : scene().boxes) {
      dGeomID box = dCreateBox(space, 2 * b.extents.x, 2 * b.extents.y, 2 * b.extents.z);
      dGeomSetPosition(box, b.at.x, b.at.y, b.at.z);
      dGeomSetCategoryBits(box, kStaticMask);
      dGeomSetCollideBits(box, kActorMask);
    }
    for (size_t i = 0; i < kMoving; ++i) {
      dGeomID ball = dCreateSphere(space, scene().radii[i]);
      const kVectorF3& at = scene().rounds[0][i];
      dGeomSetPosition(ball, at.x, at.y, at.z);
      dGeomSetCategoryBits(ball, kActorMask);
      dGeomSetCollideBits(ball, kStaticMask);
      balls.push_back(ball);
    }
    ray = dCreateRay(nullptr, kRayLength);
    dGeomSetCategoryBits(ray, kActorMask);
    dGeomSetCollideBits(ray, kStaticMask);
  }
  ~tOde() {
    dGeomDestroy(ray);
    dSpaceDestroy(space);
    dCloseODE();
  }

  static void near(void*, dGeomID a, dGeomID b) {
    dContactGeom contacts[4];
    g_contacts += dCollide(a, b, 4, contacts, sizeof(dContactGeom));
  }
  void move(int r) {
    for (size_t i = 0; i < balls.size(); ++i) {
      const kVectorF3& at = scene().rounds[static_cast<size_t>(r)][i];
      dGeomSetPosition(balls[i], at.x, at.y, at.z);
    }
  }
  void pass() { dSpaceCollide(space, nullptr, near); }
  void rays(int r) {
    for (size_t i = 0; i < balls.size(); ++i) {
      const kVectorF3& at = scene().rounds[static_cast<size_t>(r)][i];
      dGeomRaySet(ray, at.x, at.y, at.z, 0, 0, -1);
      dGeomRaySetClosestHit(ray, 1);
      dSpaceCollide2(ray, reinterpret_cast<dGeomID>(space), nullptr, near);
    }
  }
  void moves(int) {
    for (dGeomID ball : balls) dSpaceCollide2(ball, reinterpret_cast<dGeomID>(space), nullptr, near);
  }
};

tOde& ode() {
  static tOde s_ode;
  return s_ode;
}

// ---- the tick and its parts ------------------------------------------------------------------

template <class T>
void runTick(benchmark::State& state, T& side, bool withSweeps) {
  g_contacts = 0;
  for (auto _ : state) {
    const int r = side.round++ & 7;
    side.move(r);
    side.pass();
    if constexpr (requires { side.sweeps(r); })
      if (withSweeps) side.sweeps(r);
    side.rays(r);
    side.moves(r);
  }
  state.counters["contacts/tick"] = benchmark::Counter(g_contacts, benchmark::Counter::kAvgIterations);
}

template <class T>
void runPass(benchmark::State& state, T& side) {
  g_contacts = 0;
  for (auto _ : state) {
    side.move(side.round++ & 7);
    side.pass();
  }
  state.counters["contacts/tick"] = benchmark::Counter(g_contacts, benchmark::Counter::kAvgIterations);
}

template <class T, class F>
void runQueries(benchmark::State& state, T& side, F query, int perTick) {
  g_contacts = 0;
  int r = 0;
  for (auto _ : state) query(side, r++ & 7);
  state.SetItemsProcessed(state.iterations() * perTick);
  state.counters["hits/tick"] = benchmark::Counter(g_contacts, benchmark::Counter::kAvgIterations);
}

// The whole tick (ODE without its missing sweeps is timed in the parts only).
void BM_Tick_Ours(benchmark::State& state) { runTick(state, ours(), true); }
void BM_Tick_Bullet(benchmark::State& state) { runTick(state, bullet(), true); }
void BM_TickWithoutSweeps_Ours(benchmark::State& state) { runTick(state, ours(), false); }
void BM_TickWithoutSweeps_Bullet(benchmark::State& state) { runTick(state, bullet(), false); }
void BM_TickWithoutSweeps_ODE(benchmark::State& state) { runTick(state, ode(), false); }
void BM_MoveAndPass_Ours(benchmark::State& state) { runPass(state, ours()); }
void BM_MoveAndPass_Bullet(benchmark::State& state) { runPass(state, bullet()); }
void BM_MoveAndPass_ODE(benchmark::State& state) { runPass(state, ode()); }
void BM_Sweeps_Ours(benchmark::State& state) {
  runQueries(state, ours(), [](tOurs& s, int r) { s.sweeps(r); }, 2 * kMoving);
}
void BM_Sweeps_Bullet(benchmark::State& state) {
  runQueries(state, bullet(), [](tBullet& s, int r) { s.sweeps(r); }, 2 * kMoving);
}
void BM_Rays_Ours(benchmark::State& state) {
  runQueries(state, ours(), [](tOurs& s, int r) { s.rays(r); }, kMoving);
}
void BM_Rays_Bullet(benchmark::State& state) {
  runQueries(state, bullet(), [](tBullet& s, int r) { s.rays(r); }, kMoving);
}
void BM_Rays_ODE(benchmark::State& state) {
  runQueries(state, ode(), [](tOde& s, int r) { s.rays(r); }, kMoving);
}
// Our resolved move against a contact query of one shape against the world.
void BM_MoveGeom_Ours(benchmark::State& state) {
  runQueries(state, ours(), [](tOurs& s, int r) { s.moves(r); }, kMoving);
}
void BM_MoveGeom_Bullet(benchmark::State& state) {
  runQueries(state, bullet(), [](tBullet& s, int r) { s.moves(r); }, kMoving);
}
void BM_MoveGeom_ODE(benchmark::State& state) {
  runQueries(state, ode(), [](tOde& s, int r) { s.moves(r); }, kMoving);
}

BENCHMARK(BM_Tick_Ours);
BENCHMARK(BM_Tick_Bullet);
BENCHMARK(BM_TickWithoutSweeps_Ours);
BENCHMARK(BM_TickWithoutSweeps_Bullet);
BENCHMARK(BM_TickWithoutSweeps_ODE);
BENCHMARK(BM_MoveAndPass_Ours);
BENCHMARK(BM_MoveAndPass_Bullet);
BENCHMARK(BM_MoveAndPass_ODE);
BENCHMARK(BM_Sweeps_Ours);
BENCHMARK(BM_Sweeps_Bullet);
BENCHMARK(BM_Rays_Ours);
BENCHMARK(BM_Rays_Bullet);
BENCHMARK(BM_Rays_ODE);
BENCHMARK(BM_MoveGeom_Ours);
BENCHMARK(BM_MoveGeom_Bullet);
BENCHMARK(BM_MoveGeom_ODE);

// ---- narrow-phase pairs ----------------------------------------------------------------------

// Overlapping pairs, one per shape pair: a unit sphere or box at the origin against a
// sphere, a box (half-size 1) or a cube hull (half-size 1) 1.5 units along x and a little up.
const kVectorF3 kOffset(1.5f, 0.2f, 0.3f);

// Our cube hull, and the same cube in ODE's form: a plane per face (normal, distance 1) and
// each face's corners as a polygon, counter-clockwise seen from outside.
struct tCubeHull : colltest::tCube {
  std::vector<dReal> planes, points;
  std::vector<unsigned int> polygons;
  tCubeHull() {
    for (u32 i = 0; i < vertices.getCount(); ++i)
      for (float c : {vertices[i].x, vertices[i].y, vertices[i].z}) points.push_back(c);
    for (u32 t = 0; t < triangles.getCount(); t += 2) {
      const kTriangleI3NormalF3& a = triangles[t];
      const kTriangleI3NormalF3& b = triangles[t + 1];
      for (float c : {a.normal.x, a.normal.y, a.normal.z, 1.0f}) planes.push_back(c);
      for (unsigned int k : {4u, unsigned(b.i3), unsigned(b.i2), unsigned(a.i2), unsigned(a.i1)}) polygons.push_back(k);
    }
  }
};

const tCubeHull& cubeHull() {
  static const tCubeHull s_hull;
  return s_hull;
}

enum tShape { eSphere, eBox, eHull };

kGeom ourGeom(tShape shape, const kVectorF3& at) {
  kGeom geom = sphereGeom(at, 1.0f);
  if (shape == eBox) {
    geom.m_extents = kVectorF3(1, 1, 1);
    geom.m_radius = geom.m_extents.length();
    geom.m_type = kGeom::eBox;
  } else if (shape == eHull) {
    geom.loadConvexHull(at, kQuatF4(0, 0, 0, 1), cubeHull().vertices, cubeHull().triangles, 1.7320508f, 1.0f);
  }
  return geom;
}

void ourPair(benchmark::State& state, tShape a, tShape b) {
  kCollider::initialise();
  const kGeom ga = ourGeom(a, kVectorF3()), gb = ourGeom(b, kOffset);
  int hits = 0;
  for (auto _ : state) {
    kContactData contact;
    hits += kCollider::collide(ga, gb, contact);
    benchmark::DoNotOptimize(contact);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit"] = hits > 0;
}

btCollisionShape* bulletShape(tShape shape) {
  if (shape == eSphere) return new btSphereShape(1.0f);
  if (shape == eBox) return new btBoxShape(btVector3(1, 1, 1));
  btConvexHullShape* hull = new btConvexHullShape;
  for (u32 i = 0; i < cubeHull().vertices.getCount(); ++i) {
    const kVectorPF3& v = cubeHull().vertices[i];
    hull->addPoint(btVector3(v.x, v.y, v.z), false);
  }
  hull->recalcLocalAabb();
  return hull;
}

void bulletPair(benchmark::State& state, tShape a, tShape b) {
  tBullet& side = bullet();  // its dispatcher and configuration; the objects are not in its world
  std::unique_ptr<btCollisionShape> sa(bulletShape(a)), sb(bulletShape(b));
  btCollisionObject oa, ob;
  oa.setCollisionShape(sa.get());
  ob.setCollisionShape(sb.get());
  ob.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(kOffset)));
  btCollisionObjectWrapper wa(nullptr, sa.get(), &oa, oa.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wb(nullptr, sb.get(), &ob, ob.getWorldTransform(), -1, -1);
  btCollisionAlgorithm* algorithm = side.dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
  btManifoldResult result(&wa, &wb);
  btDispatcherInfo info;
  int hits = 0;
  for (auto _ : state) {
    algorithm->processCollision(&wa, &wb, info, &result);
    hits += result.getPersistentManifold() != nullptr && result.getPersistentManifold()->getNumContacts() > 0;
  }
  algorithm->~btCollisionAlgorithm();
  side.dispatcher.freeCollisionAlgorithm(algorithm);
  state.SetItemsProcessed(state.iterations());
  state.counters["hit"] = hits > 0;
}

dGeomID odeGeom(tShape shape) {
  if (shape == eSphere) return dCreateSphere(nullptr, 1.0);
  if (shape == eBox) return dCreateBox(nullptr, 2, 2, 2);
  const tCubeHull& h = cubeHull();
  return dCreateConvex(nullptr, h.planes.data(), 6, h.points.data(), 8, h.polygons.data());
}

void odePair(benchmark::State& state, tShape a, tShape b) {
  ode();  // ODE initialised
  dGeomID ga = odeGeom(a), gb = odeGeom(b);
  dGeomSetPosition(gb, kOffset.x, kOffset.y, kOffset.z);
  int hits = 0;
  for (auto _ : state) {
    dContactGeom contacts[4];
    hits += dCollide(ga, gb, 4, contacts, sizeof(dContactGeom)) > 0;
    benchmark::DoNotOptimize(contacts);
  }
  dGeomDestroy(ga);
  dGeomDestroy(gb);
  state.SetItemsProcessed(state.iterations());
  state.counters["hit"] = hits > 0;
}

#define QV_PAIR(NAME, A, B)                                                           \
  void BM_##NAME##_Ours(benchmark::State& state) { ourPair(state, A, B); }           \
  void BM_##NAME##_Bullet(benchmark::State& state) { bulletPair(state, A, B); }      \
  void BM_##NAME##_ODE(benchmark::State& state) { odePair(state, A, B); }            \
  BENCHMARK(BM_##NAME##_Ours);                                                       \
  BENCHMARK(BM_##NAME##_Bullet);                                                     \
  BENCHMARK(BM_##NAME##_ODE);

QV_PAIR(PairSphereSphere, eSphere, eSphere)
QV_PAIR(PairSphereBox, eSphere, eBox)
QV_PAIR(PairBoxBox, eBox, eBox)
QV_PAIR(PairSphereHull, eSphere, eHull)
QV_PAIR(PairBoxHull, eBox, eHull)

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Ours", {"Bullet", "ODE"}); }
