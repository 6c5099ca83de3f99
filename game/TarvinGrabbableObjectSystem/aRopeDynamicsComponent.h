#pragma once
// A rope as a chain of point masses joined by damped springs, stepped with semi-implicit
// Euler in its owner's local space: the first mass is pinned at the origin and the chain
// hangs down -Z. Every mass and spring is allocated once at construction; a step allocates
// nothing.
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class aMass {
 public:
  explicit aMass(float mass) : m_mass(mass) {}
  const kVectorF3& getPosition() const { return m_position; }
  const kVectorF3& getVelocity() const { return m_velocity; }
  const kVectorF3& getForce() const { return m_force; }
  float getMass() const { return m_mass; }

  kVectorF3 m_position{0.0f, 0.0f, 0.0f};
  kVectorF3 m_velocity{0.0f, 0.0f, 0.0f};
  kVectorF3 m_force{0.0f, 0.0f, 0.0f};
  const float m_mass;
};

struct aSpring {
  aMass* m_pFirst;   // the upper end
  aMass* m_pSecond;  // the lower end
  float m_springConstant;
  float m_springLength;
  float m_frictionConstant;
};

// A set of masses stepped as clear forces, solve forces, integrate.
class aPhysicalSimulationBase {
 public:
  aPhysicalSimulationBase() = default;
  aPhysicalSimulationBase(const aPhysicalSimulationBase&) = delete;
  aPhysicalSimulationBase& operator=(const aPhysicalSimulationBase&) = delete;

  // Null for an index outside the masses.
  aMass* getMass(s32 index) const { return index >= 0 && index < m_masses.getCount() ? m_masses[index] : nullptr; }
  s32 getMassCount() const { return m_masses.getCount(); }

  virtual void initialise();
  virtual void solve() = 0;
  virtual void simulate(float dt);
  // One step of length dt.
  virtual void operate(float dt);

 protected:
  // Destroyed only through the most derived type, which frees the masses.
  ~aPhysicalSimulationBase() = default;

  ktArray<aMass*> m_masses;
};

class aRopeDynamicsComponent final : public aPhysicalSimulationBase {
 public:
  static constexpr float AIR_FRICTION_CONSTANT_PLAYER = 0.02f;
  static constexpr float AIR_FRICTION_CONSTANT_NO_PLAYER = 0.4f;

  // A count below 1 builds no masses; below 2 no springs.
  aRopeDynamicsComponent(s32 massCount, float mass, float springConstant, float springLength, float frictionConstant,
                         const kVectorF3& gravitation, float airFrictionConstant);
  ~aRopeDynamicsComponent();

  void solve() override;
  // Integrates, then pins the first mass at the origin.
  void simulate(float dt) override;

  void setMassVelocity(s32 index, const kVectorF3& velocity);
  // Adds push x mass to the velocity at once, whatever the step length.
  void applyForceToMass(s32 index, const kVectorF3& push);
  // Back to the straight hanging pose at rest.
  void clearCurrentState();
  // The swing's energy: the motion of every mass below the pinned first one and its height
  // against the gravitation, measured from the pin.
  float getSwingEnergy() const;
  // The swing's energy of the chain held straight and still at the angle, given by its cosine,
  // out from hanging along the gravitation.
  float getSwingEnergyAt(float angleCos) const;
  // How much of the push (0 to 1) the mass at the index can take without the swing's energy
  // passing the given most: all of one that leaves the energy within it or lowers it, none once
  // the energy has reached it, and 0 for an index without a mass.
  float getPushShareWithin(s32 index, const kVectorF3& push, float mostEnergy) const;

  s32 getSpringCount() const { return m_springs.getCount(); }
  const aSpring* getSpring(s32 index) const {
    return index >= 0 && index < m_springs.getCount() ? m_springs[index] : nullptr;
  }
  const kVectorF3& getGravitation() const { return m_gravitation; }
  float getSpringLength() const { return m_springLength; }
  float getAirFrictionConstant() const { return m_airFrictionConstant; }
  void setAirFrictionConstant(float value) { m_airFrictionConstant = value; }

 private:
  kVectorF3 m_gravitation;
  ktArray<aSpring*> m_springs;
  float m_airFrictionConstant;
  float m_springLength;
};
