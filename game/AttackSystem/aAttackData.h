#pragma once
// One melee or ranged attack as an attack data file describes it, and the shared set of
// attacks a loaded file (with the files it inherits) becomes.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/DamageSystem/aDamageMask.h"

class kXmlElement;

class aMeleeAttackData {
 public:
  static constexpr const char* SECTION_TAG_NAME = "Melee";

  float getRange() const { return m_range; }
  float getRadius() const { return m_radius; }
  float getDamage() const { return m_damage; }
  const kObjectMask& getTargetMask() const { return m_targetMask; }
  const kObjectMask& getImmuneMask() const { return m_immuneMask; }
  const aDamageMask& getDamageMask() const { return m_damageMask; }
  void setRange(float range) { m_range = range; }
  void setRadius(float radius) { m_radius = radius; }
  void setDamage(float damage) { m_damage = damage; }
  void setTargetMask(const kObjectMask& mask) { m_targetMask = mask; }
  void setImmuneMask(const kObjectMask& mask) { m_immuneMask = mask; }
  void setDamageMask(const aDamageMask& mask) { m_damageMask = mask; }

 private:
  float m_range = 10.0f;
  float m_radius = 4.0f;
  float m_damage = 1.0f;
  kObjectMask m_targetMask;
  kObjectMask m_immuneMask;
  aDamageMask m_damageMask;
};

class aRangedAttackData {
 public:
  static constexpr const char* SECTION_TAG_NAME = "Ranged";
  static const kToken NONE_ATTACK_TYPE;
  static const kToken OBJECT_ATTACK_TYPE;
  static const kToken AREA_ATTACK_TYPE;

  const kToken& getAttackType() const { return m_attackType; }
  const kToken& getGameObjectType() const { return m_gameObjectType; }
  const kObjectMask& getTargetMask() const { return m_targetMask; }
  const kObjectMask& getImmuneMask() const { return m_immuneMask; }
  const aDamageMask& getDamageMask() const { return m_damageMask; }
  float getLife() const { return m_life; }
  float getAttackDistance() const { return m_attackDistance; }
  float getSpeed() const { return m_speed; }
  float getDamage() const { return m_damage; }
  float getAccuracy() const { return m_accuracy; }
  // The cosine of half the spread angle.
  float getSpread() const { return m_spread; }
  void setAttackType(const kToken& type) { m_attackType = type; }
  void setGameObjectType(const kToken& type) { m_gameObjectType = type; }
  void setTargetMask(const kObjectMask& mask) { m_targetMask = mask; }
  void setImmuneMask(const kObjectMask& mask) { m_immuneMask = mask; }
  void setDamageMask(const aDamageMask& mask) { m_damageMask = mask; }
  void setLife(float life) { m_life = life; }
  void setAttackDistance(float distance) { m_attackDistance = distance; }
  void setSpeed(float speed) { m_speed = speed; }
  void setDamage(float damage) { m_damage = damage; }
  void setAccuracy(float accuracy) { m_accuracy = accuracy; }
  // Takes the whole spread angle in degrees; keeps the cosine of its half.
  void setSpread(float degrees);
  // A base's stored cosine, unchanged.
  void setSpreadCosine(float cosine) { m_spread = cosine; }

 private:
  kToken m_attackType = NONE_ATTACK_TYPE;
  kToken m_gameObjectType;
  kObjectMask m_targetMask;
  kObjectMask m_immuneMask;
  aDamageMask m_damageMask;
  float m_life = 0.0f;
  float m_attackDistance = 0.0f;
  float m_speed = 0.0f;
  float m_damage = 0.0f;
  float m_accuracy = 0.0f;
  float m_spread = 0.0f;
};

// The attacks of one section of a file and those it inherits, by name; the section's tag
// also names it in messages ("Melee attack number 2 ...").
template <class D>
class aAttackFoundation {
 public:
  typedef ktArrayMap<kToken, D> tAttacks;
  static constexpr const char* SECTION_TAG_NAME = D::SECTION_TAG_NAME;
  virtual ~aAttackFoundation() = default;

  // Reads the section's Attacks list; false with the message on the first bad attack (those
  // read before it stay).
  bool loadXMLData(const kXmlElement* section, kString& error);
  const D* find(const kToken& name) const;
  const tAttacks& getAttacks() const { return m_attacks; }
  const kTokenPath& getPath() const { return m_path; }
  void setPath(const kTokenPath& path) { m_path = path; }

 private:
  tAttacks m_attacks;
  kTokenPath m_path;
};

class aMeleeAttackFoundation : public aAttackFoundation<aMeleeAttackData> {};
class aRangedAttackFoundation : public aAttackFoundation<aRangedAttackData> {};
