#pragma once
// The sample's sentry: a computer character that patrols a path of three waypoints, waiting
// at each, and turns to face the player while it sees it. Its behaviour lives in its state
// machine and its NPC controller; this kind only reports what they do: its state changes,
// the waypoints its controller reaches, awareness of the player gained and lost, and the
// notice of where the player was last seen.
#include "game/NPCSystem/aNPC.h"

class aSampleSentry : public aNPC {
 public:
  aSampleSentry() = default;

  void onActivate() override;
  void tick(float seconds) override;
  // Runs right after the control manager applied the controller's structure.
  void feedValuesIntoStateEngine(float seconds) override;

 private:
  void reportStateChange();

  kToken m_stateName;
  kToken m_noticeType;
  s32 m_waypointStamp = -1;
  bool m_awareReported = false;
};

class aSampleSentryArchetype : public aNPCArchetype {
  K_DECLARE_FACTORY(aSampleSentryArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<aSampleSentry>(record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSampleSentryArchetype);
