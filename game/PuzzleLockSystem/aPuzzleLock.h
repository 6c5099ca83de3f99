#pragma once
// A lock that opens by itself for an actor carrying a key of its type: the key is consumed,
// the locked pieces give way to the unlocked ones, the unlock event starts and a sound plays,
// and all of it holds across checkpoints. The plain lock takes its pieces and key type from
// its placement and plays one cue; the Neo lock takes them from its archetype and keeps a
// looping sound per state.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/DDFSystem/kChildElement.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "game/AudioSystem/aStateDrivenAudioComponent.h"
#include "game/ChildElementSystem/aChildElementComponent.h"

class aiThrowableObject;
class kSoundElement;
class kSoundInstance;

class aPuzzleLockArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aPuzzleLockArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  // The actionable keys, "onUnlockSoundCueName", then a sound element of the level's world.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;

  const aActionableArchetypeComponent& getActionableArchetypeComponent() const { return m_actionable; }
  kSoundElement* getSoundElement() const { return m_sound.getSoundElement(); }
  const kToken& getUnlockSoundCueName() const { return m_unlockSoundCueName; }

 private:
  aActionableArchetypeComponent m_actionable;
  aAudioComponentFoundation m_sound;
  kToken m_unlockSoundCueName;
};

class aPuzzleLockNeoArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aPuzzleLockNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken SOUND_STATE_LOCKED;
  static const kToken SOUND_STATE_UNLOCKED;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  // The actionable keys, the two sound states' cues, "lockedElements", "unlockedElements" and
  // "keyTypeNeeded".
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override { m_audio.onLoad(); }
  void onDeload() const override { m_audio.onDeload(); }

  const aActionableArchetypeComponent& getActionableArchetypeComponent() const { return m_actionable; }
  const aStateDrivenAudioComponentFoundation& getAudioFoundation() const { return m_audio; }
  const ktArray<kChildElement>& getLockedElements() const { return m_lockedElements; }
  const ktArray<kChildElement>& getUnlockedElements() const { return m_unlockedElements; }
  const kToken& getKeyTypeNeeded() const { return m_keyTypeNeeded; }

 private:
  aActionableArchetypeComponent m_actionable;
  aStateDrivenAudioComponentFoundation m_audio;
  ktArray<kChildElement> m_lockedElements;
  ktArray<kChildElement> m_unlockedElements;
  kToken m_keyTypeNeeded;
};

class aPuzzleLock : public kGameObject, public aiActionable, public kABCCollisionListener, public aiAlphaProp {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_SOUND_INSTANCE;

  aPuzzleLock() = default;
  // Its sound instance goes if it was made; the parts let go of their own.
  ~aPuzzleLock() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  // ---- aiActionable -----------------------------------------------------------------------------
  // Unlocks, consuming the key the actor carries.
  void onAction(kGameObject& actor) override;
  // Only while locked, for an actor whose key holder has the needed type.
  bool shouldAllowAction(kGameObject& actor) const override;
  void onEnteredActionableRadius(kGameObject&) override {}
  void onExitedActionableRadius(kGameObject&) override {}
  void showActionableIndicator(bool show) override { m_actionable.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() override { return m_actionable.getActionablePoint(); }
  bool isAutomaticallyActioned() override { return true; }

  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void alphaOut() override;
  void alphaIn() override;

  bool initialise(const kGameObjectRecord& record, const aPuzzleLockArchetype& archetype, kString& error);

  bool isUnlocked() const { return m_unlocked; }
  bool isRecordedUnlocked() const { return m_recordedUnlocked; }
  const kToken& getUnlockEvent() const { return m_unlockEvent; }
  const kToken& getKeyTypeNeeded() const { return m_keyTypeNeeded; }
  aChildElementComponent& getLockedElements() { return m_lockedElements; }
  aChildElementComponent& getUnlockedElements() { return m_unlockedElements; }
  aActionableComponent& getActionableComponent() { return m_actionable; }
  kSoundInstance* getSoundInstance() const { return m_pSoundInstance; }

 protected:
  // The steps both kinds share, up to and with the actionable part.
  bool setUpParts(const kGameObjectRecord& record, const aActionableArchetypeComponent& actionable,
                  const ktArray<kChildElement>& locked, const ktArray<kChildElement>& unlocked, kString& error);
  // Locked pieces shown and solid, or the unlocked ones.
  void showState(bool unlocked);
  void startUnlockEvent();
  // The Neo lock's differences: it sets the carried object down, then tells the actor to let go.
  virtual void setHeldObjectDown(aiThrowableObject&) {}
  virtual void tellActorToLetGo(kGameObject&) {}
  virtual void onUnlocked();
  virtual void onBackTrackSound() {}

  aChildElementComponent m_lockedElements;
  aChildElementComponent m_unlockedElements;
  aActionableComponent m_actionable;
  kSoundInstance* m_pSoundInstance = nullptr;
  kToken m_unlockSoundCueName;
  kToken m_unlockEvent;
  kToken m_keyTypeNeeded;
  bool m_unlocked = false;
  bool m_recordedUnlocked = false;
};

class aPuzzleLockNeo : public aPuzzleLock {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken MESSAGE_DETACH_THROWABLE_OBJECT;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float dt) override;
  void onActivate() override;
  void onDeactivate() override;

  bool initialise(const kGameObjectRecord& record, const aPuzzleLockNeoArchetype& archetype, kString& error);

  aStateDrivenAudioComponent& getAudioComponent() { return m_audio; }

 protected:
  void setHeldObjectDown(aiThrowableObject& held) override;
  void tellActorToLetGo(kGameObject& actor) override;
  void onUnlocked() override;
  void onBackTrackSound() override { m_audio.processResetMessage(false); }

 private:
  aStateDrivenAudioComponent m_audio;
};

K_DECLARE_REGISTER_FACTORY(aPuzzleLockArchetype);
K_DECLARE_REGISTER_FACTORY(aPuzzleLockNeoArchetype);
