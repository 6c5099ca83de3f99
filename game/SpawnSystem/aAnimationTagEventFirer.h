#pragma once
// Lets an animator drive level events and cues from a placed prop's timeline: tags
// "STARTEVENT name" and "ENDEVENT name" start and end the named level event with the firer as
// instigator, "PLAYSOUND cue" plays the cue. A toggle event inverts whether it fires while
// any instance of it runs.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AudioSystem/aAudioSystem.h"

class kPropInstance;
class kSoundInstance;

class aAnimationTagEventFirerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aAnimationTagEventFirerArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // The base's items, then the sound element the firers play their cues through.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  const aAudioComponentFoundation& getSound() const { return m_sound; }

 private:
  aAudioComponentFoundation m_sound;
};

class aAnimationTagEventFirer : public kGameObject, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_PROP_INSTANCE;

  aAnimationTagEventFirer() = default;
  // Lets go of what creation made: the prop's listener slot and binding, the sound instance.
  ~aAnimationTagEventFirer() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  // The placed "propInstance", the sound instance, "toggleWhileEvent" and
  // "startsNotFiringEvents".
  bool initialise(const kGameObjectRecord& record, const aAnimationTagEventFirerArchetype& archetype, kString& error);
  void onActivate() override;
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;

  void event_toggleStart(s32 instigator, s32 running);
  void event_toggleEnd(s32 instigator, s32 running);

  bool isFiring() const { return m_firing; }
  s32 getToggleCount() const { return m_toggleCount; }
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  kSoundInstance* getSoundInstance() const { return m_pSoundInstance; }

 private:
  kPropInstance* m_pPropInstance = nullptr;
  kSoundInstance* m_pSoundInstance = nullptr;
  kToken m_toggleEvent;
  s32 m_toggleCount = 0;
  bool m_firing = false;
  bool m_startsNotFiringEvents = false;
};

K_DECLARE_REGISTER_FACTORY(aAnimationTagEventFirerArchetype);
