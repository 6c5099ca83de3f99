#pragma once
// Damage zones that only hurt: the box follows a placed prop's "AnimNode" bone when the
// placement names a prop, and solid child parts ("MovingSolid", "Platform") ride with it and
// fade for the camera. The plain zone takes its parts from the placement and plays the prop's
// sound tags; the Neo takes its parts from the archetype and switches state-driven sound by
// the tags "Stationary1", "Movement1", "Stationary2" and "Movement2".
#include "game/AudioSystem/aStateDrivenAudioComponent.h"
#include "game/ChildElementSystem/aChildElementComponent.h"
#include "game/MiscZoneSystem/aBoneDrivenZone.h"

class aSimpleDamageZoneArchetype;
class aSimpleDamageZoneNeoArchetype;

// The logic both simple zones share.
class aSimpleDamageZoneBase : public aBoneDrivenZone {
 public:
  static const char* const DDFVALUE_ELEMENTS;

  void tick(float dt) override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;
  void alphaOut() override { m_childElements.getAlphaPropComponent().alphaOut(); }
  void alphaIn() override { m_childElements.getAlphaPropComponent().alphaIn(); }

  aChildElementComponent& getChildElements() { return m_childElements; }
  bool hasChildElements() const { return m_hasChildElements; }

 protected:
  // The prop named by the placement (none when the value is not a prop).
  bool takeProp(const kGameObjectRecord& record, kiAnimationStateListener* listener, kString& error);
  // Parts hung on the bone at the zone's transform, which widen the activation radius.
  bool hangElements(const kGameObjectRecord& record, const ktArray<kChildElement>& elements, kString& error);
  virtual void tickSound(float) {}
  virtual void resetSound() {}

  aChildElementComponent m_childElements;
  bool m_hasChildElements = false;
};

class aSimpleDamageZone : public aSimpleDamageZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // Hands the audio component back (its loops fading over half a second).
  ~aSimpleDamageZone() override;

  bool initialise(const kGameObjectRecord& record, const aSimpleDamageZoneArchetype& archetype, kString& error);
  void onFinalizeTransform(const kTransform& transform) override;
  aAudioComponent* getAudioComponent() const { return m_pAudio; }

 protected:
  void tickSound(float dt) override;

 private:
  aAudioComponent* m_pAudio = nullptr;
};

class aSimpleDamageZoneNeo : public aSimpleDamageZoneBase, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  bool initialise(const kGameObjectRecord& record, const aSimpleDamageZoneNeoArchetype& archetype, kString& error);
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  // The four movement tags switch the sound state; others change nothing.
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  aStateDrivenAudioComponent& getStateAudio() { return m_stateAudio; }

 protected:
  void tickSound(float dt) override { m_stateAudio.tick(dt); }
  void resetSound() override { m_stateAudio.processResetMessage(false); }

 private:
  aStateDrivenAudioComponent m_stateAudio;
};

class aSimpleDamageZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSimpleDamageZoneArchetype, kGameObjectArchetype)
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

class aSimpleDamageZoneNeoArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSimpleDamageZoneNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // The loop fade times, the four movement states' cues, then "visualAndCollisionElements".
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  s32 getUpdateOrder() const override { return 0; }
  void onLoad() const override { m_audioFoundation.onLoad(); }
  void onDeload() const override { m_audioFoundation.onDeload(); }
  const aStateDrivenAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  const ktArray<kChildElement>& getElements() const { return m_elements; }

 private:
  aStateDrivenAudioComponentFoundation m_audioFoundation;
  ktArray<kChildElement> m_elements;
};

K_DECLARE_REGISTER_FACTORY(aSimpleDamageZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aSimpleDamageZoneNeoArchetype);
