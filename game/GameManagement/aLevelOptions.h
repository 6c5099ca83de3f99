#pragma once
// One level's options as the levels file gives them, with the cheats active at its start.
// Owned by the game mediator's level table, handed by reference to the level state.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/PlayStates/aAudioData.h"
#include "game/PlayStates/aPlayerData.h"
#include "platform/types.h"

class aLevelOptions : public kObject {
 public:
  enum ePlayMode : s32 { ePlayModeStory = 0, ePlayModeArcade = 1, ePlayModeArcadeCoop = 2 };
  static const kToken DEFAULT_GAME_TYPE;

  aLevelOptions() = default;
  virtual ~aLevelOptions() = default;
  aLevelOptions(const aLevelOptions&) = delete;
  aLevelOptions& operator=(const aLevelOptions&) = delete;

  kToken reference;
  kToken friendlyName;
  kTokenPath worldPath;
  kTokenPath skyPath;
  kTokenPath hudPath;
  kTokenPath inGameMenuPath;
  s32 playMode = ePlayModeStory;
  ktArray<kToken> activeCheats;
  aPlayerData players;
  aAudioData audioData;
  bool profile = false;
  bool anyBeneficialCheatActive = false;
  kToken gameType = DEFAULT_GAME_TYPE;
};
