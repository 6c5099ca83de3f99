#pragma once
// A placed, static polyline the hero grinds along. Each segment gets an invisible collision
// box reaching the collision width beyond its ends, so touching it reports the rail; the rail
// answers the rider's questions and keeps no state about riders.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/GrindableRailSystem/aiGrindableRail.h"

class kCollisionComponent;
class kCollisionInstance;
class aGrindableRailArchetype;

class aGrindableRail : public kGameObject, public kABCCollisionListener, public aiGrindableRail {
 public:
  struct tSegment {
    kVectorF3 start;
    kVectorF3 end;
  };
  // What riders ask of a segment every frame, worked out once.
  struct tSegmentShape {
    kVectorF3 direction;  // normalised, zero for a segment of no length
    float length;
  };

  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_GRIND_RAIL_POINTS;
  static const kToken DDFVALUE_PLAYER_DETECTION_COLLISION_WIDTH;

  aGrindableRail() = default;
  ~aGrindableRail() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}

  bool initialise(const kGameObjectRecord& record, const aGrindableRailArchetype& archetype, kString& error);
  bool createGrindRailCollision(float width);

  void getStartingGrindRailData(const kVectorF3& point, const kVectorF3& unused, s32& segment, kVectorF3& position,
                                float& along, eGrindingMoveDirection& direction, float& toEnd) override;
  kVectorF3 advancePositionAlongRail(eGrindingMoveDirection direction, s32& segment, float& along,
                                     kVectorF3& segmentDirection, bool& reachedEnd, float distance) override;
  kVectorF3 getPlayerFacingDirection(eGrindingMoveDirection direction, s32 segment) const override;
  tSegment findClosestSegmentToPoint(const kVectorF3& point) const;

  const ktArray<tSegment>& getSegments() const { return m_segments; }
  const ktArray<kVectorF3>& getPoints() const { return m_points; }
  const ktArray<kCollisionInstance*>& getCollisionInstances() const { return m_collisionInstances; }

 private:
  ktArray<tSegment> m_segments;
  ktArray<kVectorF3> m_points;  // world space, fixed at initialisation
  ktArray<kCollisionInstance*> m_collisionInstances;
  ktArray<tSegmentShape> m_shapes;  // one per segment
  const aGrindableRailArchetype* m_pRailArchetype = nullptr;
};

class aGrindableRailArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aGrindableRailArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kCollisionComponent* getCollisionComponent() const { return m_pCollisionComponent; }

 private:
  kCollisionComponent* m_pCollisionComponent = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aGrindableRailArchetype);
