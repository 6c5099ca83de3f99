#include "game/PlayStates/aPlayWorkingData.h"

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/PlayerSystem/aiPlayerHud.h"

namespace {
template <class I>
I* playWorkingInterfaceOf(kGameObject* object, const char* name) {
  return object != nullptr ? object->getInterface<I>(name) : nullptr;
}
}  // namespace

aiPlayer* aPlayWorkingData::getLogicalPlayer(s32 number) {
  return playWorkingInterfaceOf<aiPlayer>(m_level.getLogicalPlayer(number), "aiPlayer");
}

const aiPlayer* aPlayWorkingData::getLogicalPlayer(s32 number) const {
  return playWorkingInterfaceOf<aiPlayer>(m_level.getLogicalPlayer(number), "aiPlayer");
}

aiPlayer* aPlayWorkingData::getActualPlayerObject(s32 number) {
  return playWorkingInterfaceOf<aiPlayer>(m_level.getActualPlayerObject(number), "aiPlayer");
}

const aiPlayer* aPlayWorkingData::getActualPlayerObject(s32 number) const {
  return playWorkingInterfaceOf<aiPlayer>(m_level.getActualPlayerObject(number), "aiPlayer");
}

const aiPlayerHud* aPlayWorkingData::getLogicalPlayerHud(s32 number) const {
  return playWorkingInterfaceOf<aiPlayerHud>(m_level.getLogicalPlayer(number), "aiPlayerHud");
}
