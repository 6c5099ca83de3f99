#pragma once
// A world's collision part: the queries that game code makes against every enabled collision
// instance of the world (contacts, sweeps, rays, resolved moves), the pairwise pass that
// tells the instances' listeners of their contacts, and the sphere and box elements that
// game objects ask for. Its collision view, registered with the world, answers them all.
// Every query returns true when it could not be completed because a shape it met has no data
// yet (callers treat that as no usable answer this frame), false when it ran to its end.
#include "engine/core/CollisionSystem/kCollisionView.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

class kCollisionBox;
class kCollisionInstance;
class kCollisionSphere;

class kCollisionComponent : public kWorldComponent {
  K_DECLARE_FACTORY(kCollisionComponent, kWorldComponent)
 public:
  static const kTypeInfo s_typeinfo;
  static constexpr float SKIN = kCollisionView::SKIN;

  // Made by an archive: the world and the view arrive with the record and its post-load.
  kCollisionComponent();
  explicit kCollisionComponent(kWorld& world);
  ~kCollisionComponent() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kCollisionComponent"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // Clears the narrow-phase counters, then ticks the instances.
  bool tick(float timeStep) override;
  kABCWorldableSystem* getParentSystem() const override;

  bool collideGeom(const kGeom& geom, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                   kABCCollisionListener* listener, ktArray<ktCollisionResult<kContactData>>& results);
  bool sweepGeom(const kGeom& geom, const kVectorF3& target, ktPrimitiveMask<u32> include,
                 ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener,
                 ktArray<ktCollisionResult<kSweepData>>& hits, ktArray<ktCollisionResult<kContactData>>& overlaps);
  // The first overlap at the start (time 0) wins over every swept hit; otherwise the earliest
  // hit (the first gathered on a tie). Without one the instance is null and the data stays.
  bool sweepGeom(const kGeom& geom, const kVectorF3& target, ktPrimitiveMask<u32> include,
                 ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener, kSweepData& data,
                 kCollisionInstance*& instance);
  bool raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length, ktPrimitiveMask<u32> include,
               ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener,
               ktArray<ktCollisionResult<kRaycastData>>& results);
  // The nearest hit; without one the instance is null and the data stays. A query that
  // could not complete leaves both as they were.
  bool raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length, ktPrimitiveMask<u32> include,
               ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener, kRaycastData& data,
               kCollisionInstance*& instance);
  bool moveGeom(kGeom& geom, kVectorF3& target, const kVectorF3& motion, ktPrimitiveMask<u32> mask,
                const kVectorF3& damping, kABCCollisionListener* listener, bool& obstructed);

  // The level's collision pass, run twice a frame after each commit of its objects' moves.
  virtual void beginCollide();
  // True when no contact was found.
  virtual bool collideWorld();
  virtual void endCollide();

  // New elements of this component's world; null when memory ran out.
  kCollisionSphere* loadCollisionSphere(float radius, ktPrimitiveMask<u32> colliderMask,
                                        ktPrimitiveMask<u32> collidesWithMask);
  kCollisionBox* loadCollisionBox(const kVectorF3& extents, ktPrimitiveMask<u32> colliderMask,
                                  ktPrimitiveMask<u32> collidesWithMask);

  kCollisionView* getView() const { return m_pView; }

 private:
  void createView();

  kCollisionView* m_pView;
};

K_DECLARE_REGISTER_FACTORY(kCollisionComponent);
