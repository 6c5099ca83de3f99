#pragma once
// Platforms that carry whatever stands on them along the looping animation of a placed prop
// instance: their child elements hang on the instance's "AnimNode" bone, which is also their
// attachment point, so riders follow it while the platform ticks in the first update group.
// Nothing changes at run time but the held flag of the animation: from "startsPaused", and
// inverted while any instance of the toggle event runs. The Neo form takes its elements from
// its archetype and plays its sound by the tags of its animation.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AudioSystem/aStateDrivenAudioComponent.h"
#include "game/ChildElementSystem/aChildElementComponent.h"

class kPropInstance;

class aMovingPlatformArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aMovingPlatformArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  s32 getUpdateOrder() const override { return 0; }
  void onLoad() const override { m_audioFoundation.onLoad(); }
  void onDeload() const override { m_audioFoundation.onDeload(); }
  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }

 private:
  aAudioComponentFoundation m_audioFoundation;
};

class aMovingPlatformNeoArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aMovingPlatformNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  s32 getUpdateOrder() const override { return 0; }
  void onLoad() const override { m_stateAudioFoundation.onLoad(); }
  void onDeload() const override { m_stateAudioFoundation.onDeload(); }
  const aStateDrivenAudioComponentFoundation& getStateAudioFoundation() const { return m_stateAudioFoundation; }
  const ktArray<kChildElement>& getElementTemplates() const { return m_elementTemplates; }

 protected:
  ktArray<kChildElement> m_elementTemplates;

 private:
  aStateDrivenAudioComponentFoundation m_stateAudioFoundation;
};

// What both platforms share: the prop instance, its elements and the hold.
class aMovingPlatformBase : public kGameObject, public kABCCollisionListener, public aiAlphaProp {
 public:
  static const char* const ERROR_PROP_INSTANCE;
  static const char* const ERROR_NO_ELEMENTS;

  ~aMovingPlatformBase() override;
  s32 getThunk(const char* name) const override;
  void onActivate() override;
  void onAttach(kGameObject& object, kAttachmentPoint& point) override { kGameObject::onAttach(object, point); }
  void onDetach(kGameObject& object, kAttachmentPoint& point) override { kGameObject::onDetach(object, point); }
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void alphaOut() override { m_childElements.getAlphaPropComponent().alphaOut(); }
  void alphaIn() override { m_childElements.getAlphaPropComponent().alphaIn(); }

  // The toggle event's handlers; the platform keeps its own count.
  void event_toggleStart(s32 instance, s32 count);
  void event_toggleEnd(s32 instance, s32 count);

  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  const kToken& getToggleEvent() const { return m_toggleEvent; }
  s32 getRunningToggleCount() const { return m_runningToggleCount; }
  bool startsPaused() const { return m_startsPaused; }
  // The held flag of the prop instance's current animation state.
  bool isHeld() const;
  aChildElementComponent& getChildElements() { return m_childElements; }

 protected:
  // Steps shared by both kinds' initialise: the prop instance (listener: the Neo form's
  // animation listener, added before anything else is set up), the elements on its bone, the
  // hold items. Audio is the caller's, between the elements and the hold items.
  bool takePropInstance(const kGameObjectRecord& record, kiAnimationStateListener* listener, kString& error);
  bool hangElements(const kGameObjectRecord& record, const ktArray<kChildElement>& elements, kString& error);
  bool readHold(const kGameObjectRecord& record, kString& error);
  kAnimationState& currentAnimationState() const;
  void setHeld(bool held);
  // The prop's model goes and comes back with the world's rings, made afresh from its play
  // request: the hold is the platform's, put back on whatever state the prop has now.
  void keepHold();

  aChildElementComponent m_childElements;
  kPropInstance* m_pPropInstance = nullptr;
  kToken m_toggleEvent;
  s32 m_runningToggleCount = 0;
  bool m_startsPaused = false;
  bool m_held = false;
};

class aMovingPlatform : public aMovingPlatformBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  ~aMovingPlatform() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onDeactivate() override { kGameObject::onDeactivate(); }
  bool initialise(const kGameObjectRecord& record, const aMovingPlatformArchetype& archetype, kString& error);
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }

 private:
  aAudioComponent* m_pAudioComponent = nullptr;
};

class aMovingPlatformNeo : public aMovingPlatformBase, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  ~aMovingPlatformNeo() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onActivate() override;
  void onDeactivate() override;
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  void onAnimationStart(const kToken&) override {}
  void onAnimationLoop(const kToken&) override {}
  void onAnimationEnd(const kToken&) override {}
  bool initialise(const kGameObjectRecord& record, const aMovingPlatformNeoArchetype& archetype, kString& error);
  aStateDrivenAudioComponent& getStateAudio() { return m_stateAudio; }

 private:
  aStateDrivenAudioComponent m_stateAudio;
};

K_DECLARE_REGISTER_FACTORY(aMovingPlatformArchetype);
K_DECLARE_REGISTER_FACTORY(aMovingPlatformNeoArchetype);
