#pragma once
// The controller of every ground enemy: an NPC controller that engages the player it
// perceives. While engaged, an "engaged" sensor replaces the NPC's "sight" sensor, the enemy
// is registered as an attacker with the level's attack mediator, and the play state is told.
// It may also raise a level event (the alarm) at the first change of awareness after a full
// reset, and reports each arrival at the end of its patrol path as a command.
#include "game/NPCSystem/aNPCController.h"

class kEventManager;
class kMediator;
class kiMediatedAttacker;

class aEnemyController : public aNPCController {
 public:
  static const kToken ENGAGED_SENSE;

  aEnemyController() = default;
  ~aEnemyController() override;

  // The NPC controller's keys, the engaged sensor's (only with a sense component) and
  // "raisesAlarmEvent"; false with "Could not get item: %s" at the first missing one.
  bool initialise(const kGameObjectRecord& record, aControllerCommandStructure& commands, kString& error);
  void onPostCreate(const kGameObjectManager& manager, kiGameLevel& level, kCollisionComponent* collision,
                    kABCCollisionListener& listener, float radius) override;
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override;
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  void onActivate() override { aNPCController::onActivate(); }
  void onDeactivate() override;

  virtual void onEngageTarget();
  virtual void onDisengageTarget();

  // The engaged player's object id, -1 when not engaged.
  s32 getEngagedTarget() const { return engagedTarget; }
  const kToken& getRaiseAlarmEvent() const { return raiseAlarmEvent; }
  bool isAlarmRaised() const { return alarmRaised; }
  // The patrol path named by the placed object, which a combat rush returns to.
  const kToken& getOwnPatrolPathName() const { return patrolPathName; }

 protected:
  void onAwareOfPlayer(const aSenseRecord* record, aControllerCommandStructure& commands) override;
  void whileAwareOfPlayer(const aSenseRecord* record, aControllerCommandStructure& commands) override {
    aNPCController::whileAwareOfPlayer(record, commands);
  }
  void onPlayerLost(aControllerCommandStructure& commands) override;
  void playerAwarenessChanged() override;
  void onOwnerDeath(aControllerCommandStructure& commands) override;

  // The owning enemy's attacker interface, when the enemy can still be found.
  kiMediatedAttacker* findOwnerAttacker() const;
  kGameObject* findObject(s32 id) const;
  kMediator* getMediator() const;
  void deregisterOwner();
  void resetEngagement(bool partial);
  void setEngagedSensorEnabled(bool enabled);

  kEventManager* eventManager = nullptr;
  kToken raiseAlarmEvent;
  bool alarmRaised = false;
  s32 engagedTarget = -1;
};
