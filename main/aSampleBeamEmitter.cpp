#include "main/aSampleBeamEmitter.h"

#include <cmath>
#include <cstdio>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "main/aSampleObjectArchetype.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleBeamEmitterArchetype)

namespace {
const char* beamStateName(aBeamComponent::eBeamState state) {
  switch (state) {
    case aBeamComponent::eFadingIn:
      return "fading in";
    case aBeamComponent::eOn:
      return "on";
    case aBeamComponent::eFadingOut:
      return "fading out";
    case aBeamComponent::eOff:
      return "off";
  }
  return "?";
}

// The game object behind a collision instance, when its listener is one.
const kGameObject* beamInstanceObject(const kCollisionInstance& instance) {
  kABCCollisionListener* listener = instance.getListener();
  return listener != nullptr && listener->getThunk("kABCCollisionListener") >= 0 ? dynamic_cast<kGameObject*>(listener)
                                                                                  : nullptr;
}
}  // namespace

bool aSampleBeamEmitterArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                             kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  return m_beam.initialise(record, kToken("sampleBeam"), level, error);
}

kGameObject* aSampleBeamEmitterArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aSampleInstantiate<aSampleBeamEmitter>(*this, record, error);
}

s32 aSampleBeamEmitter::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("aiBeamComponentOwner")) return aInterfaceThunk<aiBeamComponentOwner>(*this);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  return kGameObject::getThunk(name);
}

bool aSampleBeamEmitter::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                    kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kGameObjectManager* manager = getGameObjectManager();
  if (manager == nullptr) {
    error = "the beam emitter has no object manager";
    return false;
  }
  m_base = record.getTransform();
  m_base.setTranslate(m_base.getTranslate() + kVectorF3(0.0f, 0.0f, HEIGHT));
  const auto& kind = static_cast<const aSampleBeamEmitterArchetype&>(archetype);
  return m_beam.initialise(*this, this, kind.getBeam(), *manager, getID(), sweepTransform(), error);
}

void aSampleBeamEmitter::onActivate() {
  kGameObject::onActivate();
  const kVectorF3 at = m_base.getTranslate();
  OSReport("beam %s: active at (%.2f, %.2f, %.2f), %s\n", getName().str(), static_cast<double>(at.x),
           static_cast<double>(at.y), static_cast<double>(at.z), beamStateName(m_beam.getState()));
}

kTransform aSampleBeamEmitter::sweepTransform() const {
  const float turn = SWEEP_ANGLE * kMath::K_PI / 180.0f * std::sin(2.0f * kMath::K_PI * m_clock / SWEEP_PERIOD);
  kTransform sweep = m_base;
  sweep.setRotate(m_base.getRotate() * kQuatF4(0.0f, 0.0f, std::sin(turn * 0.5f), std::cos(turn * 0.5f)));
  return sweep;
}

kString aSampleBeamEmitter::objectName(s32 id) const {
  const kGameObjectManager* manager = getGameObjectManager();
  const kGameObject* object = manager != nullptr ? manager->getGameObject(id) : nullptr;
  if (object != nullptr && !object->getName().isEmpty()) return kString(object->getName().str());
  char text[16];
  std::snprintf(text, sizeof(text), "%d", static_cast<int>(id));
  return kString(text);
}

void aSampleBeamEmitter::tick(float seconds) {
  kGameObject::tick(seconds);
  const float before = std::fmod(m_clock, PERIOD);
  m_clock += seconds;
  const float now = std::fmod(m_clock, PERIOD);
  // The period's start (the first tick among them) turns the beam on, ON_TIME into it off.
  if (before == 0.0f || now < before) m_beam.startBeam();
  if (before < ON_TIME && now >= ON_TIME) m_beam.stopBeam();
  m_beam.onFinalizeTransform(sweepTransform());
  m_beam.tick(seconds);
  if (m_beam.getState() != m_stateReported) {
    m_stateReported = m_beam.getState();
    OSReport("beam %s: %s, alpha %.2f, length %.2f\n", getName().str(), beamStateName(m_stateReported),
             static_cast<double>(m_beam.getAlpha()), static_cast<double>(m_beam.getLength()));
  }
  if (m_beam.getVictimId() != m_victim) {
    m_victim = m_beam.getVictimId();
    if (m_victim >= 0)
      OSReport("beam %s: touches %s on %s at %.2f\n", getName().str(), objectName(m_victim).str(),
               m_beam.getVictimPartName().isEmpty() ? "no body part" : m_beam.getVictimPartName().str(),
               static_cast<double>(m_beam.getHitDistance()));
    else
      OSReport("beam %s: touches nothing\n", getName().str());
  }
}

// Told on every ray that meets something in the notify mask: reported when what it meets changes.
void aSampleBeamEmitter::targetHit(const kCollisionInstance& instance) {
  const kGameObject* object = beamInstanceObject(instance);
  const s32 id = object != nullptr ? object->getID() : -1;
  if (id == m_noticed) return;
  m_noticed = id;
  OSReport("beam %s: told of a hit on %s\n", getName().str(), id >= 0 ? objectName(id).str() : "the world");
}
