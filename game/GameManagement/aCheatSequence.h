#pragma once
// A short run of direction inputs, oldest first, at most MAX_LENGTH long: both the player's
// recent inputs and a cheat's code.
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class aCheatSequence {
 public:
  enum eCheatInput : s32 {
    eUp = 0,
    eDown = 1,
    eLeft = 2,
    eRight = 3,
    // Switched on by name, never by input; never stored in a sequence.
    eExternalActivation = 4,
  };
  static constexpr s32 MAX_LENGTH = 6;

  // Appends the input, dropping the oldest ones so that only the last MAX_LENGTH stay.
  void addInputToSequence(eCheatInput input);
  void clearSequence() { m_inputs.setCount(0); }
  bool isSequenceEmpty() const { return m_inputs.isEmpty(); }
  s32 getLength() const { return m_inputs.getCount(); }

  // True when cheat, neither sequence being empty, equals the last inputs of this one.
  bool operator==(const aCheatSequence& cheat) const;

 private:
  ktArray<eCheatInput> m_inputs;
};
