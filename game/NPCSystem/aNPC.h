#pragma once
// The base of every computer character: an avatar whose state machine acts through the
// "se_" callbacks below, fed by an NPC controller. It fades out after its state machine
// kills it, may wait for revivers, spawns objects at death and plays looping sounds.
#include "engine/framework/AuralNotificationSystem/kiAuralNotificationListener.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/NPCSystem/aiNPC.h"
#include "game/NPCSystem/aiRevivable.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"

class aNPCController;

class aNPCArchetype : public aAvatarArchetype {
  K_DECLARE_FACTORY(aNPCArchetype, aAvatarArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  // The empty cue: no looping sound.
  static const kToken NO_LOOPING_SOUND_CUE_NAME;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const kToken& getIdleLoopingSoundCueName() const { return idleLoopingSoundCueName; }
  const kToken& getEngagedLoopingSoundCueName() const { return engagedLoopingSoundCueName; }
  float getNotificationExaminationDistance() const { return notificationExaminationDistance; }
  float getDeathFadeOutTime() const { return deathFadeOutTime; }
  bool isTypeRevivable() const { return typeIsRevivable; }

 protected:
  // The five NPC items, in order; false at the first missing one.
  bool readNPCItems(const kArchetypeRecord& record, kString& error);

  kToken idleLoopingSoundCueName;
  kToken engagedLoopingSoundCueName;
  float notificationExaminationDistance = 1.0f;
  float deathFadeOutTime = 1.0f;
  bool typeIsRevivable = false;
};

class aNPC : public aAvatar, public aiNPC, public aiRevivable, public aiSpawnedChild, public kiAuralNotificationListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aNPC() = default;
  ~aNPC() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float seconds) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionAdvance() override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  bool createController(const kGameObjectRecord& record, kString& error) override;
  void onDeath() override;

  // Derived kinds hand over their own controller, or none.
  void setController(aNPCController* npcController, const aControllerCommandStructure& commands);
  void setPatrolPath(const kToken& name);
  void destroySelf();

  // ---- interfaces ---------------------------------------------------------------------------
  bool isEnemyDead() const override { return isDead(); }
  bool canBeRevived() const override;
  void waitForRevival(const kGameObject&) override { ++revivalWaitCount; }
  void cancelWaitForRevival(const kGameObject& reviver) override;
  kVectorF3 getRevivablePosition() const override { return getPosition(); }
  void revive() override;
  void handleAuralNotification(const kAuralNotification& notification, float distanceSq) override;
  kVectorF3 getListenerPosition() const override { return getPosition(); }
  void setCreator(s32) override { spawnedByCreator = true; }
  void overrideConstraint(kiConstraint* constraint) override;
  void overrideActivationRadius(float radius) override { setActivationRadius(radius); }

  // ---- state-machine callbacks ------------------------------------------------------------
  void message_setPatrolPath(const kToken& name) { setPatrolPath(name); }
  void se_killMe();
  void se_setConstraintStatus(bool on) { setConstraintEnabled(on); }
  void se_turnToFaceFocus(const kToken& focus);
  void se_snapToFaceFocus(const kToken& focus);
  void se_driftToNextWaypoint(bool on);
  void se_spawnObjectsOnDeath();
  void se_setClosestWaypoint();
  void se_setAutoAim(bool on);
  void se_clearNotifications();
  void se_avoidObstruction();
  void se_stopAvoidingObstruction();
  void controller_playLoopingSound(bool engaged);
  void death_defaultNPCHandler() {}

  aNPCController* getNPCController() const { return controller; }
  const aNPCArchetype* getNPCArchetype() const;
  float getDeathFadeTimer() const { return deathFadeTimer; }
  s32 getRevivalWaitCount() const { return revivalWaitCount; }
  bool isKillRequested() const { return killRequested; }
  bool isSpawnedByCreator() const { return spawnedByCreator; }
  const ktArray<kToken>& getObjectsToSpawnOnDeath() const { return objectsToSpawnOnDeath; }
  // The alpha the character shows (0 while hidden) and whether its visuals are hidden.
  u8 getAlpha();
  bool isHidden();

 protected:
  void hideAndStartDestruction();
  void removalStep();
  void stopLoopingSound();

  aNPCController* controller = nullptr;
  ktArray<kToken> objectsToSpawnOnDeath;
  float deathFadeTimer = 0.0f;
  s32 revivalWaitCount = 0;
  bool killRequested = false;
  bool spawnedByCreator = false;
};

K_DECLARE_REGISTER_FACTORY(aNPCArchetype);
