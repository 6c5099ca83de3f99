#pragma once
// A placed, invisible list of waypoints for characters to walk, and the walker over it that
// a character's controller owns. The path decides nothing: controllers decide when a
// waypoint counts as reached and what happens there.
#include "engine/core/Math/kColour.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aPath;
class aPathArchetype;

class aPathIterator : public kObject {
 public:
  aPathIterator(const aPath& path, bool circular, s32 count);

  // Clears both flags; true when the position is within tolerance of the destination.
  bool update(const kVectorF3& position);
  void incrementWaypoint();
  // Step, previous and current waypoint all become the index (clamped into the path).
  void setWaypoint(s32 index);
  void setClosestWaypoint(const kVectorF3& position);
  kVectorF3 getDestination() const;
  float getDepartureDelay() const;
  bool atDestination(const kVectorF3& position) const;
  const aPath& getPath() const { return *m_pPath; }
  s32 getCurrentWaypoint() const { return currentWaypoint; }
  bool isEndReached() const { return endReached; }

  // Read and written by the controllers that walk paths.
  s32 direction;
  s32 previousWaypoint;
  bool waypointChanged;

 private:
  const aPath* m_pPath;
  s32 currentWaypoint;
  s32 m_step;  // the walk's position, kept within the cycle
  s32 m_count;
  s32 m_cycleLength;
  bool m_circular;
  bool endReached;
};

class aPath : public kGameObject {
 public:
  struct tWaypoint {
    kVectorF3 position;  // in the path's local space
    float delay;
  };

  static const kFrameworkTypeInfo s_typeinfo;
  // Debug display of every path; nothing in the game sets it.
  static bool s_drawPath;
  static const kToken DDFVALUE_PATH_IS_CIRCULAR;
  static const kToken DDFVALUE_WAYPOINT_DISTANCE_TOLERANCE;
  static const kToken DDFVALUE_WAYPOINT_POSITIONS;
  static const kToken DDFVALUE_WAYPOINT_DELAYS;

  aPath() : m_circular(false) {}
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float seconds) override;

  bool initialise(const kGameObjectRecord& record, const aPathArchetype& archetype, kString& error);
  // A new iterator in the path's heap, owned by the caller until released; null without memory.
  aPathIterator* createIterator() const;
  void releaseIterator(aPathIterator& iterator) const;
  // World positions follow the path object's transform; an index outside the list answers
  // the origin (position), 0 (delay) or a test against the origin (arrival).
  kVectorF3 getWaypointPosition(s32 index) const;
  float getWaypointDelay(s32 index) const;
  bool isCloseEnoughToWaypoint(const kVectorF3& position, s32 index) const;
  s32 getClosestWaypoint(const kVectorF3& position) const;
  s32 getWaypointCount() const { return m_waypoints.getCount(); }
  bool isCircular() const { return m_circular; }
  const kVectorF3& getTolerance() const { return m_tolerance; }
  const kColour& getDebugColour() const { return m_debugColour; }

 private:
  void drawPath() const;

  kVectorF3 m_tolerance;
  kColour m_debugColour;
  ktArray<tWaypoint> m_waypoints;
  bool m_circular;
};

class aPathArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aPathArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aPathArchetype);
