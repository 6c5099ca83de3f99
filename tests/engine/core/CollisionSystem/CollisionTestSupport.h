#pragma once
// A world with its collision component, and helpers that place collision shapes in it
// and make them active as a viewer ring would.
#include <vector>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kWorld.h"

namespace colltest {

// The collision system of the tests, made once and left to the end of the run (the core
// systems replace it where they run).
inline kCollisionSystem& collisionSystem() {
  if (kCollisionSystem::get() == nullptr) ktSingleton<kCollisionSystem>::set(new (kMemorySystem::getDefaultHeap()) kCollisionSystem());
  return *kCollisionSystem::get();
}

// A plain world given its component by the collision system.
class tCollisionWorld : public kWorld {
 public:
  tCollisionWorld() { registerWorldableSystem(collisionSystem()); }
  kCollisionComponent& collision() { return *getWorldComponent<kCollisionSystem>(); }
};

// A unit cube hull (8 corners, 12 outward triangles).
struct tCube {
  kGeom::tVertices vertices;
  kGeom::tTriangles triangles;
  tCube() {
    for (int i = 0; i < 8; ++i)
      vertices.add(kVectorPF3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
    const u16 faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const kVectorPF3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int f = 0; f < 6; ++f) {
      triangles.add(kTriangleI3NormalF3(faces[f][0], faces[f][1], faces[f][2], normals[f]));
      triangles.add(kTriangleI3NormalF3(faces[f][0], faces[f][2], faces[f][3], normals[f]));
    }
  }
  kGeom geom(const kVectorF3& c) const {
    kGeom g;
    g.loadConvexHull(c, kQuatF4(0, 0, 0, 1), vertices, triangles, 1.7320508f, 1.0f);
    return g;
  }
};

inline kTransform at(const kVectorF3& position, float scale = 1.0f) {
  return kTransform(position, kQuatF4(0.0f, 0.0f, 0.0f, 1.0f), scale);
}

// An active instance of the element at the transform (committed by the caller's flush).
inline kCollisionInstance* place(kCollisionElement& element, const kTransform& transform,
                                 kABCCollisionListener* listener = nullptr) {
  kCollisionInstance* instance = static_cast<kCollisionInstance*>(element.createInstance(transform));
  if (instance == nullptr) return nullptr;
  instance->setListener(listener);
  instance->ring(-1, 0);
  return instance;
}

inline kCollisionInstance* placeBox(kCollisionComponent& collision, const kVectorF3& centre,
                                    const kVectorF3& extents, u32 collider, u32 collidesWith = 0u,
                                    kABCCollisionListener* listener = nullptr) {
  kCollisionBox* box = collision.loadCollisionBox(extents, collider, collidesWith);
  return box != nullptr ? place(*box, at(centre), listener) : nullptr;
}

inline kCollisionInstance* placeSphere(kCollisionComponent& collision, const kVectorF3& centre, float radius,
                                       u32 collider, u32 collidesWith = 0u, kABCCollisionListener* listener = nullptr) {
  kCollisionSphere* sphere = collision.loadCollisionSphere(radius, collider, collidesWith);
  return sphere != nullptr ? place(*sphere, at(centre), listener) : nullptr;
}

inline kGeom sphereGeom(const kVectorF3& centre, float radius) {
  kGeom geom;
  geom.m_centre = centre;
  geom.m_radius = radius;
  return geom;
}

// Records the contacts it is told of.
class tListener : public kABCCollisionListener {
 public:
  struct tCall {
    kCollisionInstance* own;
    kCollisionInstance* other;
    kABCCollisionListener* otherListener;
    kContactData contact;
  };
  s32 getThunk(const char*) const override { return -1; }
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override {
    calls.push_back(tCall{&own, &other, otherListener, contact});
  }
  std::vector<tCall> calls;
};

}  // namespace colltest
