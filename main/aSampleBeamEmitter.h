#pragma once
// The sample's beam emitter: a post that casts a beam (its kind's items prefixed "sampleBeam")
// on a timer, sweeping it from side to side about its facing. It owns the beam component, which
// tells it of what its ray meets and hits what it touches while fully on. It reports the beam's
// states, the objects the beam tells it of and the victims the beam touches.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/BeamSystem/aBeamComponent.h"

class aSampleBeamEmitterArchetype;

class aSampleBeamEmitter : public kGameObject, public aiBeamComponentOwner, public kABCCollisionListener {
 public:
  // On for ON_TIME seconds (its fade-in among them) in every PERIOD, from the period's start;
  // the sweep turns SWEEP_ANGLE degrees either side of the facing once every SWEEP_PERIOD.
  static constexpr float PERIOD = 4.0f;
  static constexpr float ON_TIME = 2.5f;
  static constexpr float SWEEP_ANGLE = 30.0f;
  static constexpr float SWEEP_PERIOD = 4.0f;
  static constexpr float HEIGHT = 0.8f;

  aSampleBeamEmitter() = default;

  s32 getThunk(const char* name) const override;
  void tick(float seconds) override;
  void onActivate() override;
  void targetHit(const kCollisionInstance& instance) override;

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);

 private:
  kTransform sweepTransform() const;
  kString objectName(s32 id) const;

  aBeamComponent m_beam;
  kTransform m_base;
  float m_clock = 0.0f;
  s32 m_noticed = -1;
  s32 m_victim = -1;
  aBeamComponent::eBeamState m_stateReported = aBeamComponent::eOff;
};

class aSampleBeamEmitterArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleBeamEmitterArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const aBeamComponentFoundation& getBeam() const { return m_beam; }

 private:
  aBeamComponentFoundation m_beam;
};

K_DECLARE_REGISTER_FACTORY(aSampleBeamEmitterArchetype);
