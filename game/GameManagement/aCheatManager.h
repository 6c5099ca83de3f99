#pragma once
// The cheats read from the cheats file, matched against the player's recent direction
// inputs, and the names of those activated. Activating a cheat switches off the others of its
// group. The activated list lasts for the program's run; it is never saved.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/GameManagement/aCheatSequence.h"

class kXmlElement;

class aCheatManager {
 public:
  // The group of a cheat that belongs to none.
  static const kToken INVALID_GROUP;

  // Empties the cheat table and reads the file's Cheats element; false when the file cannot
  // be loaded or has none. Cheats with a bad sequence or without "beneficial" are dropped.
  // The activated list is not touched.
  bool parseCheats(const kString& path);
  // Parses a sequence text ("UP, DOWN, LEFT, RIGHT", or ending in "EXTERNAL_ACTIVATION") and
  // appends the cheat; an unknown word drops it, and so does an empty sequence without
  // external activation.
  void parseSequence(const kToken& name, const kString& sequence, const kToken& group, const bool& beneficial);

  // Activates the first cheat, in file order, whose code ends the entered inputs; false
  // when none does.
  bool parseCheatSequence(const aCheatSequence& entered);

  // Replaces the array's contents with the activated names, in order of activation.
  void getActivatedCheats(ktArray<kToken>& names) const;
  // Appends (without emptying the array) each activated name once for every beneficial cheat
  // of that name.
  void getBeneficialActivatedCheats(ktArray<kToken>& names) const;
  // Replaces the array's contents with every cheat's name in file order.
  void getAllPossibleCheats(ktArray<kToken>& names) const;

  // Activates a cheat by name (the way externally activated ones come on); its group is not
  // touched. An unknown name is ignored.
  void turnOnSpecificCheat(const kToken& name);
  // Deactivates every cheat of the group; nothing for INVALID_GROUP.
  void deactivateGroup(const kToken& group);
  void clearCheats() { m_activatedCheats.setCount(0); }

 private:
  struct tCheat {
    kToken name;
    aCheatSequence sequence;
    kToken group;
    bool externalActivation = false;
    bool beneficial = false;
  };

  void parseCheat(const kXmlElement& element);
  bool isActivated(const kToken& name) const { return m_activatedCheats.find(name) != m_activatedCheats.end(); }

  ktArray<kToken> m_activatedCheats;
  ktArray<tCheat> m_cheats;
};
