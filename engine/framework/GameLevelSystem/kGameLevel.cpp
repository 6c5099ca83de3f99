#include "engine/framework/GameLevelSystem/kGameLevel.h"

bool kGameLevel::startPakLoads(keResult& result, kString&) {
  for (kiTextPakOwner* owner : m_pakOwners)
    if (!owner->loadPak(false)) result = eResultFailed;
  return true;
}

bool kGameLevel::waitForPakLoads(keResult& result, kString&) {
  for (kiTextPakOwner* owner : m_pakOwners) {
    if (!owner->isPakLoaded()) {
      result = eResultWaiting;
      return false;
    }
  }
  return true;
}

bool kGameLevel::unloadPaks(keResult&, kString&) {
  for (kiTextPakOwner* owner : m_pakOwners) owner->unloadPak();
  return true;
}
