#pragma once
// A placed, non-interactive animated actor that level events animate: it loops one animation,
// plays others once when their events start, changes its loop on loop events, and all of it
// only while its optional activation event runs. It walks by its animations' root motion and
// plays the sound cues its animations tag.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AudioSystem/aAudioSystem.h"

class kAnimatedInstance;
class kElement;

class aDummyArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aDummyArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override { m_audioFoundation.onLoad(); }
  void onDeload() const override { m_audioFoundation.onDeload(); }
  bool initialiseVisualData(const kTokenPath& actorFile, kiGameLevel& level, kString& error);

  kElement* getActorElement() const { return m_pActorElement; }
  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  const kVectorF3& getActorOffset() const { return m_actorOffset; }

 protected:
  kElement* m_pActorElement = nullptr;
  aAudioComponentFoundation m_audioFoundation;
  kVectorF3 m_actorOffset = kVectorF3(0.0f, 0.0f, 0.0f);
};

class aDummy : public kGameObject, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  enum eActivation { WAITING = 0, EVENT_RUNNING = 1, ALWAYS_ACTIVE = 2 };

  ~aDummy() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float dt) override;
  // The dummy's own rule replaces the handler table: only the name and the change count.
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 runningCount,
                           const kMessageVariantArray& args) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionAdvance() override;
  void onAnimationEnd(const kToken& animation) override;

  bool initialise(const kGameObjectRecord& record, const aDummyArchetype& archetype, kString& error);
  kAnimatedInstance* getActorInstance() const { return m_pActorInstance; }
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }
  s32 getActivation() const { return m_activation; }
  const kToken& getLoopAnimation() const { return m_loopAnimation; }
  const kToken& getActorAnimation() const { return m_actorAnimation; }

 private:
  // Registration only: the events reach onEventStatusChange.
  void heardEvent(s32, s32) {}
  void play(const kToken& animation, bool loop);

  kAnimatedInstance* m_pActorInstance = nullptr;
  ktArray<kToken> m_animationEvents;
  ktArray<kToken> m_loopAnimationEvents;
  kToken m_activationEvent;
  kToken m_actorAnimation;
  kToken m_loopAnimation;
  kTransform m_savedTransform;
  aAudioComponent* m_pAudioComponent = nullptr;
  s32 m_activation = WAITING;
};

K_DECLARE_REGISTER_FACTORY(aDummyArchetype);
