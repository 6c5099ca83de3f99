#include "engine/core/CollisionSystem/kCollisionComponent.h"

#include "engine/core/CollisionSystem/kCollider.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/WorldSystem/kWorld.h"

const kTypeInfo kCollisionComponent::s_typeinfo = {"kCollisionComponent", &kWorldComponent::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kCollisionComponent)

kCollisionComponent::kCollisionComponent() : m_pView(nullptr) {}

kCollisionComponent::kCollisionComponent(kWorld& world) : kWorldComponent(world), m_pView(nullptr) { createView(); }

kCollisionComponent::~kCollisionComponent() {
  if (m_pView != nullptr && getWorld() != nullptr) getWorld()->removeView(*m_pView);
  delete m_pView;
}

void kCollisionComponent::createView() {
  kWorld* world = getWorld();
  if (world == nullptr || m_pView != nullptr) return;
  m_pView = new (kMemorySystem::whatHeap(this)) kCollisionView();
  if (m_pView == nullptr) return;
  m_pView->initialise(*world, 0.0f);
  world->addView(*m_pView);
}

void kCollisionComponent::scribecall_onPostLoad(kScribe& scribe) {
  kWorldComponent::scribecall_onPostLoad(scribe);
  createView();
}

void kCollisionComponent::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  if (scribe.transcribeRevision("kWorldComponent", 2, 2) == 2) kWorldComponent::transcribe(scribe, 2);
  scribe.transcribeRevision("kCollisionComponent", 1, 1);
}

bool kCollisionComponent::tick(float timeStep) {
  kCollider::s_collideCount = 0;
  kCollider::s_sweepCount = 0;
  kCollider::s_raycastCount = 0;
  return kWorldComponent::tick(timeStep);
}

kABCWorldableSystem* kCollisionComponent::getParentSystem() const { return kCollisionSystem::get(); }

bool kCollisionComponent::collideGeom(const kGeom& geom, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                                      kABCCollisionListener* listener,
                                      ktArray<ktCollisionResult<kContactData>>& results) {
  if (m_pView == nullptr) return !geom.hasShape();
  return m_pView->collideGeom(geom, include, exclude, listener, results);
}

bool kCollisionComponent::sweepGeom(const kGeom& geom, const kVectorF3& target, ktPrimitiveMask<u32> include,
                                    ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener,
                                    ktArray<ktCollisionResult<kSweepData>>& hits,
                                    ktArray<ktCollisionResult<kContactData>>& overlaps) {
  if (m_pView == nullptr) return !geom.hasShape();
  return m_pView->sweepGeom(geom, target, include, exclude, listener, hits, overlaps);
}

bool kCollisionComponent::sweepGeom(const kGeom& geom, const kVectorF3& target, ktPrimitiveMask<u32> include,
                                    ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener, kSweepData& data,
                                    kCollisionInstance*& instance) {
  instance = nullptr;
  ktArray<ktCollisionResult<kSweepData>> hits;
  ktArray<ktCollisionResult<kContactData>> overlaps;
  if (sweepGeom(geom, target, include, exclude, listener, hits, overlaps)) return true;
  if (overlaps.getCount() > 0) {
    data.setNormal(overlaps[0].data.getNormal());
    data.setTime(0.0f);
    instance = overlaps[0].instance;
    return false;
  }
  const ktCollisionResult<kSweepData>* first = nullptr;
  for (const ktCollisionResult<kSweepData>& hit : hits)
    if (first == nullptr || hit.data.getTime() < first->data.getTime()) first = &hit;
  if (first != nullptr) {
    data = first->data;
    instance = first->instance;
  }
  return false;
}

bool kCollisionComponent::raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                                  ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                                  kABCCollisionListener* listener,
                                  ktArray<ktCollisionResult<kRaycastData>>& results) {
  if (m_pView == nullptr) return false;
  return m_pView->raycast(origin, direction, length, include, exclude, listener, results);
}

bool kCollisionComponent::raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                                  ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                                  kABCCollisionListener* listener, kRaycastData& data,
                                  kCollisionInstance*& instance) {
  if (m_pView == nullptr) {
    instance = nullptr;
    return false;
  }
  // Line-of-sight rays are cast by the hundred: the view keeps the nearest hit as it goes
  // instead of listing every hit.
  return m_pView->raycast(origin, direction, length, include, exclude, listener, data, instance);
}

bool kCollisionComponent::moveGeom(kGeom& geom, kVectorF3& target, const kVectorF3& motion,
                                   ktPrimitiveMask<u32> mask, const kVectorF3& damping,
                                   kABCCollisionListener* listener, bool& obstructed) {
  if (m_pView != nullptr) return m_pView->moveGeom(geom, target, motion, mask, damping, listener, obstructed);
  // Nothing to meet without a view: the move is free.
  if (!geom.hasShape()) return true;
  geom.m_centre = target;
  obstructed = false;
  return false;
}

void kCollisionComponent::beginCollide() {
  if (m_pView != nullptr) m_pView->beginCollide();
}

bool kCollisionComponent::collideWorld() { return m_pView == nullptr || m_pView->collideWorld(); }

void kCollisionComponent::endCollide() {
  if (m_pView != nullptr) m_pView->endCollide();
}

kCollisionSphere* kCollisionComponent::loadCollisionSphere(float radius, ktPrimitiveMask<u32> colliderMask,
                                                           ktPrimitiveMask<u32> collidesWithMask) {
  kCollisionSphere* sphere =
      new (kMemorySystem::whatHeap(this)) kCollisionSphere(colliderMask, collidesWithMask, *this);
  if (sphere != nullptr) sphere->loadElement(radius);
  return sphere;
}

kCollisionBox* kCollisionComponent::loadCollisionBox(const kVectorF3& extents, ktPrimitiveMask<u32> colliderMask,
                                                     ktPrimitiveMask<u32> collidesWithMask) {
  kCollisionBox* box = new (kMemorySystem::whatHeap(this)) kCollisionBox(colliderMask, collidesWithMask, *this);
  if (box != nullptr) box->loadElement(extents);
  return box;
}
