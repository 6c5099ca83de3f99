#pragma once
// The level's sphere queries and the clock they refresh by; ticked by the level each frame.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/CollisionSystem/ktCollisionResult.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kSphereQuery;
class kWorld;

class kQuerySystem : public kObject {
 public:
  kQuerySystem() : m_pWorld(nullptr), m_clock(0.0) {}
  // Queries still made are deleted with the system.
  virtual ~kQuerySystem();
  kQuerySystem(const kQuerySystem&) = delete;
  kQuerySystem& operator=(const kQuerySystem&) = delete;

  void initialise(kWorld* world) { m_pWorld = world; }
  void tick(float timeStep) { m_clock += timeStep; }
  // A query over the world's collision shapes, from the heap that holds the system; null
  // when memory ran out.
  kSphereQuery* createSphereQuery();
  // Removes the query from the list and deletes it.
  void releaseSphereQuery(kSphereQuery& query);

  typedef ktArray<ktCollisionResult<kContactData>> tContacts;
  // The contact list a refreshing query fills, emptied and kept between refreshes so that
  // its storage is reused; null while another refresh holds it.
  tContacts* takeContactScratch();
  void returnContactScratch(tContacts& contacts);

  float getClock() const { return static_cast<float>(m_clock); }
  kWorld* getWorld() const { return m_pWorld; }
  s32 getQueryCount() const { return m_queries.getCount(); }

 private:
  ktArray<kSphereQuery*> m_queries;
  tContacts m_contactScratch;
  bool m_contactScratchTaken = false;
  kWorld* m_pWorld;
  // Summed in double: a float sum of frame steps drifts by hours and stalls past 2^18 s.
  double m_clock;
};
