#include "game/TarvinGrabbableObjectSystem/aRopeDynamicsComponent.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

void aPhysicalSimulationBase::initialise() {
  for (aMass* mass : m_masses) mass->m_force = kVectorF3(0.0f, 0.0f, 0.0f);
}

void aPhysicalSimulationBase::simulate(float dt) {
  for (aMass* mass : m_masses) {
    mass->m_velocity += (mass->m_force / mass->m_mass) * dt;
    mass->m_position += mass->m_velocity * dt;
  }
}

void aPhysicalSimulationBase::operate(float dt) {
  initialise();
  solve();
  simulate(dt);
}

aRopeDynamicsComponent::aRopeDynamicsComponent(s32 massCount, float mass, float springConstant, float springLength,
                                               float frictionConstant, const kVectorF3& gravitation,
                                               float airFrictionConstant)
    : m_gravitation(gravitation), m_airFrictionConstant(airFrictionConstant), m_springLength(springLength) {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  if (massCount > 0) m_masses.reserve(massCount);
  for (s32 i = 0; i < massCount; ++i) {
    aMass* m = new (heap) aMass(mass);
    if (m == nullptr) break;
    m->m_position = kVectorF3(0.0f, 0.0f, -static_cast<float>(i) * springLength);
    m_masses.add(m);
  }
  const s32 built = m_masses.getCount();
  if (built > 1) m_springs.reserve(built - 1);
  for (s32 i = 0; i + 1 < built; ++i) {
    aSpring* spring = new (heap) aSpring{m_masses[i], m_masses[i + 1], springConstant, springLength, frictionConstant};
    if (spring == nullptr) break;
    m_springs.add(spring);
  }
}

aRopeDynamicsComponent::~aRopeDynamicsComponent() {
  for (aSpring* spring : m_springs) delete spring;
  m_springs.clear();
  for (aMass* mass : m_masses) delete mass;
  m_masses.clear();
}

void aRopeDynamicsComponent::solve() {
  for (aSpring* spring : m_springs) {
    aMass& a = *spring->m_pFirst;
    aMass& b = *spring->m_pSecond;
    const kVectorF3 d = a.m_position - b.m_position;
    const float r = d.length();
    kVectorF3 force(0.0f, 0.0f, 0.0f);
    // Coincident ends have no direction to pull along: only the damping acts.
    if (r > kMath::K_EPSILON) force += -(d / r) * (r - spring->m_springLength) * spring->m_springConstant;
    force += -(a.m_velocity - b.m_velocity) * spring->m_frictionConstant;
    a.m_force += force;
    b.m_force += -force;
  }
  for (aMass* mass : m_masses) {
    mass->m_force += m_gravitation * mass->m_mass;
    mass->m_force += -mass->m_velocity * m_airFrictionConstant;
  }
}

void aRopeDynamicsComponent::simulate(float dt) {
  aPhysicalSimulationBase::simulate(dt);
  // The velocity of the pinned mass stays as integrated: it still damps the first spring.
  if (aMass* top = getMass(0)) top->m_position = kVectorF3(0.0f, 0.0f, 0.0f);
}

void aRopeDynamicsComponent::setMassVelocity(s32 index, const kVectorF3& velocity) {
  if (aMass* mass = getMass(index)) mass->m_velocity = velocity;
}

void aRopeDynamicsComponent::applyForceToMass(s32 index, const kVectorF3& push) {
  if (aMass* mass = getMass(index)) mass->m_velocity += push * mass->m_mass;
}

void aRopeDynamicsComponent::clearCurrentState() {
  for (s32 i = 0; i < m_masses.getCount(); ++i) {
    aMass& mass = *m_masses[i];
    mass.m_position = kVectorF3(0.0f, 0.0f, -static_cast<float>(i) * m_springLength);
    mass.m_velocity = kVectorF3(0.0f, 0.0f, 0.0f);
    mass.m_force = kVectorF3(0.0f, 0.0f, 0.0f);
  }
}

float aRopeDynamicsComponent::getSwingEnergy() const {
  float energy = 0.0f;
  for (s32 i = 1; i < m_masses.getCount(); ++i) {
    const aMass& mass = *m_masses[i];
    energy += mass.m_mass * (0.5f * mass.m_velocity.squaredLength() - m_gravitation.dot(mass.m_position));
  }
  return energy;
}

float aRopeDynamicsComponent::getSwingEnergyAt(float angleCos) const {
  float reach = 0.0f;
  for (s32 i = 1; i < m_masses.getCount(); ++i) reach += m_masses[i]->m_mass * static_cast<float>(i) * m_springLength;
  return -m_gravitation.length() * angleCos * reach;
}

float aRopeDynamicsComponent::getPushShareWithin(s32 index, const kVectorF3& push, float mostEnergy) const {
  const aMass* mass = getMass(index);
  if (mass == nullptr) return 0.0f;
  // A share s of the push changes the energy by a s^2 + b s: the push adds push x mass to the
  // velocity (applyForceToMass).
  const kVectorF3 step = push * mass->m_mass;
  const float a = 0.5f * mass->m_mass * step.squaredLength();
  const float b = mass->m_mass * mass->m_velocity.dot(step);
  // The pinned mass's velocity moves nothing, so it counts for no energy.
  if (index == 0 || a + b <= 0.0f) return 1.0f;
  const float room = mostEnergy - getSwingEnergy();
  if (room <= 0.0f) return 0.0f;
  if (a + b <= room) return 1.0f;
  // The positive root of a s^2 + b s = room, which lies below 1 here.
  return kMath::clamp((-b + kMath::sqrt(b * b + 4.0f * a * room)) / (2.0f * a), 0.0f, 1.0f);
}
