#pragma once
// The sample's sentry: an enemy that patrols a path of three waypoints, waiting at each, and
// turns to face the player while it sees it. Close enough, it asks the level's attack
// mediator for a ticket and attacks while it holds one (a swipe within reach, a bolt
// further off), then gives the ticket back and rests; killed, it fades out. Its behaviour lives
// in its enemy base, its controller and its state machine; this kind reports what they do: state
// changes, waypoints reached, awareness gained and lost, notices, the player's attackers,
// tickets given and revoked, its shots, the hits it takes with its health, its death, its
// fade and its voice bone's motion starting and coming to rest.
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/EnemySystem/aEnemy.h"

class aSampleSentry : public aEnemy {
 public:
  aSampleSentry() = default;

  void onActivate() override;
  void tick(float seconds) override;
  // Runs right after the control manager applied the controller's structure.
  void feedValuesIntoStateEngine(float seconds) override;
  void giveAttackTicket() override;
  void revokeAttackTicket() override;
  void performRangedAttack() override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void onDeath() override;

  // Level events it reports: its death's statistics event, the level's death event, its own
  // death event and its raised alarm.
  void event_deathStatistics(s32 instigator, s32 running, s32 attackerId, s32 enemyId);
  void event_reported(s32 instigator, s32 running);

 private:
  void reportStateChange();
  void reportAttackers();
  void reportFade();
  void reportVoiceBone();
  void listenForReportedEvent(const char* name);

  ktArray<kToken> m_reportedEvents;
  // How many of each were running when last looked at.
  ktArray<s32> m_reportedCounts;
  kToken m_stateName;
  kToken m_noticeType;
  s32 m_waypointStamp = -1;
  s32 m_attackersReported = 0;
  bool m_awareReported = false;
  bool m_fadeReported = false;
  bool m_hiddenReported = false;
  bool m_voiceBoneMoving = false;
};

class aSampleSentryArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aSampleSentryArchetype, aEnemyArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<aSampleSentry>(record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSampleSentryArchetype);
