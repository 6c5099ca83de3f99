#include "game/PlayerSystem/aPlayerArchetype.h"

#include <cstdlib>

#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/PlayerSystem/aPlayer.h"

const kFrameworkTypeInfo aPlayerArchetype::s_typeinfo = {"aPlayerArchetype", &aAvatarArchetype::s_typeinfo};
const kToken aPlayerArchetype::DDFVALUE_DRIVE_SPEEDS("controlDriveMoveSpeedInUnitsPerSecond");
const kToken aPlayerArchetype::DDFVALUE_DRIVE_ACCELERATION_SCALES("controlDriveAccelerationScale");
const kToken aPlayerArchetype::DDFVALUE_SWAP_IN_EFFECT("playerSwapInEffectName");
const kToken aPlayerArchetype::DDFVALUE_HEALTH_PICKUP_CUE("soundCueNamePlayerPickupHealth");
const kToken aPlayerArchetype::DDFVALUE_FUEL_PICKUP_CUE("soundCueNamePlayerPickupDezizerEviFuel");
const kToken aPlayerArchetype::DDFVALUE_BIG_HEAD_BONES("bigHeadCheatBoneNames");
const kToken aPlayerArchetype::DDFVALUE_BIG_HEAD_SCALE("bigHeadCheatScale");

K_IMPLEMENT_REGISTER_FACTORY(aPlayerArchetype)

namespace {

enum ePlayerDriveLex : s32 { PLAYER_DRIVE_LEX_NAME = 1, PLAYER_DRIVE_LEX_COMMA = 2, PLAYER_DRIVE_LEX_NUMBER = 3 };

// A missing or mistyped item leaves the field at its empty value.
template <class T>
void readPlayerItem(const kArchetypeRecord& record, const kToken& name, T& out, kString& error) {
  out = kGameObjectArchetype::getValueFromRecord<T>(record, name, error);
}

}  // namespace

bool aPlayerArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                  kString& error) {
  if (!aAvatarArchetype::initialise(record, manager, level, error)) return false;
  return readPlayerItems(record, error);
}

kGameObject* aPlayerArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aPlayer>(record, error);
}

bool aPlayerArchetype::readPlayerItems(const kArchetypeRecord& record, kString& error) {
  // The tables' own answers are not checked: a malformed entry only shortens its table, and
  // a missing table is caught with the next item's test.
  loadHashFloatPairs(driveSpeeds, DDFVALUE_DRIVE_SPEEDS, record, error);
  loadHashFloatPairs(driveAccelerationScales, DDFVALUE_DRIVE_ACCELERATION_SCALES, record, error);
  readPlayerItem(record, DDFVALUE_SWAP_IN_EFFECT, swapInEffectName, error);
  if (!error.isEmpty()) return false;
  readPlayerItem(record, DDFVALUE_HEALTH_PICKUP_CUE, healthPickupSoundCue, error);
  if (!error.isEmpty()) return false;
  readPlayerItem(record, DDFVALUE_FUEL_PICKUP_CUE, fuelPickupSoundCue, error);
  if (!error.isEmpty()) return false;
  readPlayerItem(record, DDFVALUE_BIG_HEAD_BONES, bigHeadBoneNames, error);
  if (!error.isEmpty()) return false;
  readPlayerItem(record, DDFVALUE_BIG_HEAD_SCALE, bigHeadScale, error);
  return error.isEmpty();
}

bool aPlayerArchetype::loadHashFloatPairs(tDriveTable& table, const kToken& item, const kArchetypeRecord& record,
                                          kString& error) {
  kLexer lexer;
  lexer.registerToken(PLAYER_DRIVE_LEX_NAME, kString(ALPHA_EXP));
  lexer.registerToken(PLAYER_DRIVE_LEX_COMMA, kString(COMMA_EXP));
  lexer.registerToken(PLAYER_DRIVE_LEX_NUMBER, kString(FLOAT_EXP));
  const kDDFVariant* value = record.getVariant(item);
  if (value == nullptr || !value->isType<ktArray<kToken>>()) {
    error = kString::format("Could not get item: %s", item.str());
    return false;
  }
  const ktArray<kToken>& entries = value->get<ktArray<kToken>>();
  for (s32 i = 0; i < entries.getCount(); ++i) {
    lexer.loadString(kString(entries[i].str()));
    if (!lexer.checkToken(PLAYER_DRIVE_LEX_NAME)) return false;
    const kToken name(lexer.getLastMatch().str());
    if (!lexer.checkToken(PLAYER_DRIVE_LEX_COMMA) || !lexer.checkToken(PLAYER_DRIVE_LEX_NUMBER)) return false;
    const float number = static_cast<float>(std::atof(lexer.getLastMatch().str()));
    // An existing name takes the later number; running out of nodes ends the table.
    tDriveTable::iterator node = table.insert(name, number);
    if (node == table.end()) return false;
    node->data() = number;
  }
  return true;
}
