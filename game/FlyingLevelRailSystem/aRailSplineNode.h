#pragma once
// The placed markers of a flying level's rail, keyed by "sequenceNumber", and the follower
// object that the rail manager moves along them each frame. The rail logic lives in the
// manager; these objects only carry their numbers, measured distances and transforms.
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aRailSplineNode : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_SEQUENCE_NUMBER;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // The base initialise, then the float "sequenceNumber"; false with the reason in error.
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);

  float getSequenceNumber() const { return m_sequenceNumber; }
  float getDistanceToPrevNode() const { return m_distanceToPrev; }
  float getDistanceToNextNode() const { return m_distanceToNext; }
  void setDistanceToPrevNode(float distance) { m_distanceToPrev = distance; }
  void setDistanceToNextNode(float distance) { m_distanceToNext = distance; }

 private:
  float m_sequenceNumber = 0.0f;
  float m_distanceToPrev = 0.0f;
  float m_distanceToNext = 0.0f;
};

class aRailSplineFollower : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // Takes the rail manager's transform for this frame, then runs the base tick.
  void tick(float frameTime) override;
};

class aRailSplineNodeArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aRailSplineNodeArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

 private:
  float m_sequenceNumber = 0.0f;
};

class aRailSplineFollowerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aRailSplineFollowerArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aRailSplineNodeArchetype);
K_DECLARE_REGISTER_FACTORY(aRailSplineFollowerArchetype);
