#include "game/GameManagement/aCheatSequence.h"

void aCheatSequence::addInputToSequence(eCheatInput input) {
  if (input == eExternalActivation) return;
  while (m_inputs.getCount() > MAX_LENGTH - 1) m_inputs.removeAt(0);
  m_inputs.add(input);
}

bool aCheatSequence::operator==(const aCheatSequence& cheat) const {
  const s32 length = cheat.m_inputs.getCount();
  const s32 start = m_inputs.getCount() - length;
  if (m_inputs.isEmpty() || length == 0 || start < 0) return false;
  for (s32 i = 0; i < length; ++i)
    if (m_inputs[start + i] != cheat.m_inputs[i]) return false;
  return true;
}
