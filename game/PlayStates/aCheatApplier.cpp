#include "game/PlayStates/aCheatApplier.h"

const kToken aCheatApplier::AVATAR_MASK("Avatar");
const kToken aCheatApplier::WIREFRAME_MODE_CHEAT_NAME("WireframeMode");

void aCheatApplier::setActiveCheats(const ktArray<kToken>& cheats) {
  m_activeCheats.setCount(0);
  for (s32 i = 0; i < cheats.getCount(); ++i) m_activeCheats.add(cheats[i]);
}

kObjectMask aCheatApplier::getObjectsOfInterest() const { return kObjectMask::getMaskFromToken(AVATAR_MASK); }
