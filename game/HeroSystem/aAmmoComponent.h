#pragma once
// The ranged weapon's ammunition: up to four types, each naming the projectile it fires, what
// a shot needs, the cool-down after it and whether holding the trigger keeps firing, plus one
// count with a limit. The types are read once per hero kind; the count lives with each hero.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kArchetypeRecord;

class aAmmoComponentFoundation {
 public:
  static constexpr s32 MAX_AMMO_TYPES = 4;
  static const kToken DDFVALUE_DEFAULT_AMMO_LIMIT;
  static const kToken DDFVALUE_AMMO_TYPES_NAMES;
  static const kToken DDFVALUE_AMMO_TYPES_PROJECTILE_NAMES;
  static const kToken DDFVALUE_AMMO_TYPES_USAGE_COSTS;
  static const kToken DDFVALUE_AMMO_TYPES_COOLDOWN_PERIODS;
  static const kToken DDFVALUE_AMMO_TYPES_AUTOMATIC_FIRE;

  struct tAmmoTypeFoundationData {
    kToken name;
    kToken projectileName;
    s32 usageCost = 0;
    float coolDownPeriod = 0.0f;
    bool automaticFire = false;
  };

  aAmmoComponentFoundation() = default;
  virtual ~aAmmoComponentFoundation() = default;

  bool initialise(const kArchetypeRecord& record, kString& error);
  bool loadAmmoTypesFromDDF(const kArchetypeRecord& record, kString& error);

  s32 getAmmoTypesCount() const { return m_ammoTypes.getCount(); }
  // The empty token outside the types.
  kToken getAmmoTypeName(s32 type) const;
  kToken getAmmoTypeProjectileName(s32 type) const;
  // Null outside the types.
  const tAmmoTypeFoundationData* getAmmoType(s32 type) const;
  s32 getDefaultAmmoLimit() const { return m_defaultAmmoLimit; }

 private:
  ktArray<tAmmoTypeFoundationData> m_ammoTypes;
  s32 m_defaultAmmoLimit = 0;
};

class aAmmoComponent {
 public:
  aAmmoComponent() = default;
  virtual ~aAmmoComponent() = default;

  // Keeps the foundation and takes its limit; the count is set by the reset that follows.
  bool initialise(const aAmmoComponentFoundation& foundation, kString& error);
  void processResetMessage(bool);

  bool hasEnoughAmmoToFireWeapon(s32 type) const;
  // The type's projectile and cool-down when a shot is possible; the outputs stay as they are
  // otherwise. The count is left alone: a shot costs nothing.
  void useAmmo(s32 type, kToken& projectileName, float& coolDown) const;
  bool canChangeToAmmoType(s32 type) const;

  s32 getAmmoTypesCount() const { return m_pFoundation != nullptr ? m_pFoundation->getAmmoTypesCount() : 0; }
  s32 getAmmoCount() const { return m_ammoCount; }
  s32 getAmmoLimit() const { return m_ammoLimit; }
  // Writes the empty token outside the types.
  void getAmmoName(s32 type, kToken& name) const;
  bool isAmmoAutomaticFire(s32 type) const;
  // Up to the limit; a negative amount lowers the count.
  void addAmmo(s32 amount);

 private:
  s32 m_ammoCount = 0;
  s32 m_ammoLimit = 0;
  const aAmmoComponentFoundation* m_pFoundation = nullptr;
};
