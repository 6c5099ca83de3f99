#pragma once
// The shared part of every player of one kind: the character items plus the controller-drive
// tables (speed and acceleration scale by drive name), the swap-in effect, two pickup sound
// cues and the big-head cheat's bones and scale. Registered as "aPlayerArchetype", so a DDF
// of type "aPlayer" makes it; a plain player never finishes initialising, as only player
// kinds make controllers.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "game/AvatarSystem/aAvatarArchetype.h"

class aPlayerArchetype : public aAvatarArchetype {
  K_DECLARE_FACTORY(aPlayerArchetype, aAvatarArchetype)
 public:
  typedef ktHashMap<kToken, float, 1, 31> tDriveTable;

  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_DRIVE_SPEEDS;
  static const kToken DDFVALUE_DRIVE_ACCELERATION_SCALES;
  static const kToken DDFVALUE_SWAP_IN_EFFECT;
  static const kToken DDFVALUE_HEALTH_PICKUP_CUE;
  static const kToken DDFVALUE_FUEL_PICKUP_CUE;
  static const kToken DDFVALUE_BIG_HEAD_BONES;
  static const kToken DDFVALUE_BIG_HEAD_SCALE;

  aPlayerArchetype() = default;
  ~aPlayerArchetype() override = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // The character items, then the player's own (readPlayerItems).
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  // A plain aPlayer, which fails with the character's missing-controller message.
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  // The player's items in their fixed order. A missing or mistyped item writes "Could not get
  // item: %s" (replacing earlier text) and leaves its field empty; the error is tested only
  // after the swap-in effect and after each later item, so a missing drive table fails the
  // kind only through the last missing item up to the swap-in effect. A malformed drive
  // entry just ends its table.
  bool readPlayerItems(const kArchetypeRecord& record, kString& error);

  // Fills the table from a list of "name, number" entries: blanks inside and after a name
  // belong to it, a repeated name keeps its last number. False with "Could not get item: %s"
  // for a missing or mistyped item; false with the error untouched at the first malformed
  // entry, the entries before it kept.
  static bool loadHashFloatPairs(tDriveTable& table, const kToken& item, const kArchetypeRecord& record,
                                 kString& error);

  tDriveTable driveSpeeds;
  tDriveTable driveAccelerationScales;
  kToken swapInEffectName;
  kToken healthPickupSoundCue;
  kToken fuelPickupSoundCue;
  ktArray<kToken> bigHeadBoneNames;
  float bigHeadScale = 0.0f;
};

K_DECLARE_REGISTER_FACTORY(aPlayerArchetype);
