#pragma once
// The sample's walker: a computer character that walks its patrol path and steps round what
// stands in its way. Its controller's avoidance component sweeps ahead of it; when it meets an
// obstacle the state machine answers "OBSTRUCTED" with "se_avoidObstruction", and until the way
// is clear the walker heads for the newest detour instead of its waypoint. It reports its
// activation, waypoints reached, each obstruction, each detour and the end of avoidance.
#include "game/NPCSystem/aNPC.h"

class aSampleWalker : public aNPC {
 public:
  aSampleWalker() = default;

  void onActivate() override;
  void feedValuesIntoStateEngine(float seconds) override;


 private:
  // While avoiding, the drift towards the waypoint turns towards the newest detour at the same
  // speed.
  void steerToDetour();
  void reportAvoidance();

  kVectorF3 m_detourReported;
  s32 m_waypointStamp = -1;
  s32 m_obstructedStamp = -1;
  s32 m_detoursReported = 0;
  bool m_avoidingReported = false;
};

class aSampleWalkerArchetype : public aNPCArchetype {
  K_DECLARE_FACTORY(aSampleWalkerArchetype, aNPCArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<aSampleWalker>(record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSampleWalkerArchetype);
