#pragma once
// A platform that gives way under its riders: the first attach while it is present fades it
// out, then it stays without collision for a while, its visuals fading back in over the last
// tenth of a second before it becomes solid again. Mechanic-effect props stand around it,
// shown only while it is solid. A movable one rides a prop instance's "AnimNode" bone like a
// moving platform and plays that animation's tag sounds.
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "game/PlatformSystem/aMovingPlatform.h"

class kElement;

class aDisappearingPlatformArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aDisappearingPlatformArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  s32 getUpdateOrder() const override { return 0; }
  void onLoad() const override;
  void onDeload() const override;
  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  kElement* getMechanicEffectElement() const { return m_pMechanicEffectElement; }

 protected:
  aAudioComponentFoundation m_audioFoundation;
  kElement* m_pMechanicEffectElement = nullptr;  // the world's animated component's
};

class aDisappearingPlatform : public aMovingPlatformBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static constexpr float FADE_IN_TIME = 0.1f;
  enum : s32 { PHASE_PRESENT = 0, PHASE_FADING_OUT = 1, PHASE_VANISHED = 2 };

  ~aDisappearingPlatform() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onAttach(kGameObject& object, kAttachmentPoint& point) override;
  void onActivate() override { kGameObject::onActivate(); }
  void onDeactivate() override { kGameObject::onDeactivate(); }
  bool initialise(const kGameObjectRecord& record, const aDisappearingPlatformArchetype& archetype, kString& error);
  // The visual children's alpha; the mechanic effects are shown unless alpha is about 0.
  void setAlphaForAllVisuals(float alpha);

  s32 getPhase() const { return m_phase; }
  float getPhaseTimer() const { return m_phaseTimer; }
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }
  const ktArray<kInstanceWithPropertiesBase>& getMechanicEffects() const { return m_mechanicEffects; }

 private:
  ktArray<kInstanceWithPropertiesBase> m_mechanicEffects;
  aAudioComponent* m_pAudioComponent = nullptr;
  s32 m_phase = PHASE_PRESENT;
  float m_phaseTimer = 0.0f;
  float m_fadeOutTime = 0.0f;
  float m_reappearTime = 0.0f;
  float m_fadeInTimer = 0.0f;
};

K_DECLARE_REGISTER_FACTORY(aDisappearingPlatformArchetype);
