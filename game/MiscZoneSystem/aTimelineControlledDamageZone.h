#pragma once
// Hazards timed by an authored animation: the zone follows its prop's "AnimNode" bone and
// reads the bone's composed scale as the hazard's state (0.3 or less safe, up to 0.95
// warning, up to 1 live; above 1 or not a number keeps the state). Damage is on only while
// live; warning parts fade in while warning and turned-on parts while live. The box follows
// the bone's position and rotation but never scales. The plain zone takes its parts from the
// placement and plays the prop's sound tags; the Neo takes them from the archetype and plays
// a sound state per hazard state.
#include "game/AudioSystem/aStateDrivenAudioComponent.h"
#include "game/ChildElementSystem/aChildElementComponent.h"
#include "game/MiscZoneSystem/aBoneDrivenZone.h"

class aTimelineControlledDamageZoneArchetype;
class aTimelineControlledDamageZoneNeoArchetype;

// The fade speeds both archetypes hold.
struct aTimelineFadeSpeeds {
  // "warningFadeSpeedMultiplier", then "turnedOnFadeSpeedMultiplier".
  bool read(const kArchetypeRecord& record, kString& error);
  float warning = 0.0f;
  float turnedOn = 0.0f;
};

class aTimelineControlledDamageZoneBase : public aBoneDrivenZone {
 public:
  enum eTimelineControlledState { STATE_HAZARDOUS = 0, STATE_WARNING = 1, STATE_SAFE = 2 };
  static const char* const DDFVALUE_WARNING_ELEMENTS;
  static const char* const DDFVALUE_TURNED_ON_ELEMENTS;
  static const char* const ERROR_NO_PROP;

  // The state a composed bone scale gives, or the current one for a scale above 1 or NaN.
  static eTimelineControlledState stateForScale(float scale, eTimelineControlledState current);
  // An alpha moved towards its target by at most the step, never past it.
  static float approach(float alpha, float target, float step);

  void tick(float dt) override;
  // Warning parts first going out, turned-on parts first coming back.
  void alphaOut() override;
  void alphaIn() override;

  eTimelineControlledState getState() const { return m_state; }
  float getWarningAlpha() const { return m_warningAlpha; }
  float getTurnedOnAlpha() const { return m_turnedOnAlpha; }
  float getWarningTarget() const { return m_warningTarget; }
  float getTurnedOnTarget() const { return m_turnedOnTarget; }
  bool hasChildElements() const { return m_hasChildElements; }
  aChildElementComponent& getWarningElements() { return m_warningElements; }
  aChildElementComponent& getTurnedOnElements() { return m_turnedOnElements; }

 protected:
  // The placement's prop, required ("Time line controlled damage zone (%s) has no prop
  // instance, ..." when it names none).
  bool takeProp(const kGameObjectRecord& record, kString& error);
  // One list of parts, invisible at first; radius keeps the largest part radius so far.
  bool hangElements(const kGameObjectRecord& record, aChildElementComponent& component,
                    const ktArray<kChildElement>& elements, float& radius, kString& error);
  // The safe state's damage, so that a zone whose bone starts safe does not hurt.
  void startSafe();
  // Damage and fade targets of the state.
  void applyState(eTimelineControlledState state);
  virtual void enterState(eTimelineControlledState state) = 0;
  virtual void tickSound(float) {}

  aChildElementComponent m_warningElements;
  aChildElementComponent m_turnedOnElements;
  const aTimelineFadeSpeeds* m_pFadeSpeeds = nullptr;
  eTimelineControlledState m_state = STATE_SAFE;
  bool m_hasChildElements = false;
  float m_warningTarget = 0.0f;
  float m_warningAlpha = 0.0f;
  float m_turnedOnTarget = 0.0f;
  float m_turnedOnAlpha = 0.0f;
};

class aTimelineControlledDamageZone : public aTimelineControlledDamageZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aTimelineControlledDamageZone() override;

  bool initialise(const kGameObjectRecord& record, const aTimelineControlledDamageZoneArchetype& archetype,
                  kString& error);
  void onFinalizeTransform(const kTransform& transform) override;
  aAudioComponent* getAudioComponent() const { return m_pAudio; }

 protected:
  void enterState(eTimelineControlledState state) override { applyState(state); }
  void tickSound(float dt) override;

 private:
  aAudioComponent* m_pAudio = nullptr;
};

class aTimelineControlledDamageZoneNeo : public aTimelineControlledDamageZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aTimelineControlledDamageZoneNeoArchetype& archetype,
                  kString& error);
  void onActivate() override;
  void onDeactivate() override;
  // The state's sound, then its damage and fade targets.
  void changeStateOfDamageZone(eTimelineControlledState state);
  aStateDrivenAudioComponent& getStateAudio() { return m_stateAudio; }

 protected:
  void enterState(eTimelineControlledState state) override { changeStateOfDamageZone(state); }
  void tickSound(float dt) override { m_stateAudio.tick(dt); }

 private:
  aStateDrivenAudioComponent m_stateAudio;
};

class aTimelineControlledDamageZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aTimelineControlledDamageZoneArchetype, kGameObjectArchetype)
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
  const aTimelineFadeSpeeds& getFadeSpeeds() const { return m_fadeSpeeds; }

 private:
  aAudioComponentFoundation m_audioFoundation;
  aTimelineFadeSpeeds m_fadeSpeeds;
};

class aTimelineControlledDamageZoneNeoArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aTimelineControlledDamageZoneNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // The loop fade times, the "Safe", "Warning" and "Hazardous" cues, the fade speeds, then
  // "warningElements" and "turnedOnElements".
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  s32 getUpdateOrder() const override { return 0; }
  void onLoad() const override { m_audioFoundation.onLoad(); }
  void onDeload() const override { m_audioFoundation.onDeload(); }
  const aStateDrivenAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  const aTimelineFadeSpeeds& getFadeSpeeds() const { return m_fadeSpeeds; }
  const ktArray<kChildElement>& getWarningElements() const { return m_warningElements; }
  const ktArray<kChildElement>& getTurnedOnElements() const { return m_turnedOnElements; }

 private:
  aStateDrivenAudioComponentFoundation m_audioFoundation;
  aTimelineFadeSpeeds m_fadeSpeeds;
  ktArray<kChildElement> m_warningElements;
  ktArray<kChildElement> m_turnedOnElements;
};

K_DECLARE_REGISTER_FACTORY(aTimelineControlledDamageZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aTimelineControlledDamageZoneNeoArchetype);
