#pragma once
// The game's knowledge of its levels and of the player's progress. It reads the levels file
// (plain, or a Hub naming a second levels file), starts a level by pushing a level state
// with that level's options, hears the level's end as the act handler, sequences the story
// levels, works out the completion percentage and the extras unlocked by the collectibles,
// and writes and reads the save record. It lives as long as the game authority.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/SaveSystem/kSink.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aiActHandler.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "platform/types.h"

class aGameEngine;
class aiPresentationServices;

class aGameMediator : public kObject, public aiActHandler {
 public:
  struct tExtraUnlockData {
    s32 threshold;
    kToken name;
  };
  typedef ktLinkedList<kXmlElement*> tStateList;

  struct tLevelData {
    aLevelOptions* options = nullptr;  // owned
    tStateList* introStates = nullptr;  // owned, as are the elements; reverse file order
    tStateList* outroStates = nullptr;
    s32 sequence = -1;
    s32 presence = 0;
    bool saveOnComplete = true;
    float goalTime = 0.0f;
    // Extras that finishing the level unlocks, besides those the collectibles unlock.
    ktArray<kToken> unlocks;
  };

  struct tChapterData {
    kToken name;
    s32 number = -1;
    ktArray<kToken> levels;
  };

  aGameMediator();
  virtual ~aGameMediator();
  aGameMediator(const aGameMediator&) = delete;
  aGameMediator& operator=(const aGameMediator&) = delete;

  // Reads the levels file; false when it (or a Hub's second file) cannot be loaded or lacks
  // a Tier (or a Hub its Levels). A file that cannot be loaded changes nothing.
  bool initialise(const kString& levelsPath, aiPresentationServices* services);
  bool loadLevelsXml(kXmlDocument& document);
  void parseChapter(const kXmlElement& chapter, const kTokenPath& hud, const kTokenPath& inGameMenu);
  // False when the level has no reference and was skipped.
  bool parseLevel(const kXmlElement& level, const ktArray<kToken>& players, const kTokenPath& hud,
                  const kTokenPath& inGameMenu);

  // Pushes a level state for the level; false for an unknown level or no memory.
  bool loadLevel(const kToken& level, const ktArray<kToken>& activeCheats, const bool& anyBeneficial,
                 aGameEngine& engine);
  void setActComplete(const tActCompleteData& data) override;

  void getListOfLevels(ktArray<kToken>& refs, ktArray<s32>& numbers) const;
  void getListOfCompletedLevels(ktArray<kToken>& refs, ktArray<s32>& numbers) const;
  void getNextProgressiveLevel(kToken& level) const;
  void getNextSequentialLevel(kToken& level) const;
  bool isLastLevel() const { return m_currentLevel == m_lastLevel; }
  bool saveAfterCurrentLevelComplete() const;
  void resetLastLevelPlayed();
  void resetAll();
  void getListOfRefsAndFriendlyNames(ktArray<kToken>& refs, ktArray<kToken>& names) const;
  // Share of the story levels completed, rounded up; 0 when there is no story level.
  s32 getPercentageComplete() const;
  bool isStoryLevel(const kToken& level) const { return getSequenceFromRef(level) > 0; }
  s32 getSequenceFromRef(const kToken& level) const;
  s32 getNextNearestSequence(s32 sequence) const;
  void updateNewlyUnlockedExtrasContentOnLevelEnd();
  static void calculateExtrasContentUnlocked(const s32& total, const ktArray<tExtraUnlockData>& table,
                                             ktArray<kToken>& unlocked);

  // The save record, in the sink's direction (writing with a fresh sink). False when the
  // record is refused: its content would not fit size (nothing is written), or (reading) a
  // wrong version or unreadable reference (nothing changes). A stored reference that is no
  // story level of the levels file loads as none.
  bool saveData(kSink& sink, u32 size);
  bool loadData(const unsigned char* bytes, u32 size);

  aGameData& getGameData() { return m_gameData; }
  const aGameData& getGameData() const { return m_gameData; }
  aGamePlayStatistics& getGameplayStatistics() { return m_statistics; }
  const aGamePlayStatistics& getGameplayStatistics() const { return m_statistics; }
  s32 getSaveSlot() const { return m_saveSlot; }
  void setSaveSlot(s32 slot) { m_saveSlot = slot; }
  const kToken& getCurrentLevel() const { return m_currentLevel; }
  const kToken& getLastLevelPlayed() const { return m_lastLevelPlayed; }
  const kToken& getFirstLevel() const { return m_firstLevel; }
  const kToken& getLastLevel() const { return m_lastLevel; }
  bool wasLastLevelCompleted() const { return m_lastLevelCompleted; }
  const ktArray<kToken>* getCurrentPuffwickUnlockedExtras() const { return &m_currentPuffwickExtras; }
  const ktArray<kToken>* getCurrentRedovizuduUnlockedExtras() const { return &m_currentRedovizuduExtras; }
  const ktArray<kToken>* getNewlyUnlockedPuffwickExtras() const { return &m_newPuffwickExtras; }
  const ktArray<kToken>* getNewlyUnlockedRedovizuduExtras() const { return &m_newRedovizuduExtras; }
  void clearNewlyUnlockedPuffwickExtras() { m_newPuffwickExtras.setCount(0); }
  void clearNewlyUnlockedRedovizuduExtras() { m_newRedovizuduExtras.setCount(0); }
  const ktArray<tLevelData>& getLevels() const { return m_levels; }
  const ktArray<tChapterData>& getChapters() const { return m_chapters; }
  // The first level of that reference; null when there is none.
  const tLevelData* findLevel(const kToken& level) const;

 private:
  bool readTiers(const kXmlElement& root, const kTokenPath& hud, const kTokenPath& inGameMenu);
  void clearTables();
  void recalculateUnlocked();
  // The extras the Puffwick total unlocks, then those earned by finishing levels.
  void calculatePuffwickExtras(ktArray<kToken>& unlocked) const;
  // Level references of story levels (in the sequence) that play in story mode. A story-mode
  // level outside the sequence, as an act the command line boots, never counts as completed,
  // so it takes no share of the completion either.
  s32 countStoryLevels(const ktArray<kToken>& refs) const;

  ktArray<tLevelData> m_levels;
  ktArray<tChapterData> m_chapters;
  aGamePlayStatistics m_statistics;
  aGameData m_gameData;
  aiPresentationServices* m_pServices;
  s32 m_saveSlot;
  kToken m_currentLevel;
  kToken m_lastLevelPlayed;
  kToken m_firstLevel;
  kToken m_lastLevel;
  ktArray<kToken> m_currentPuffwickExtras;
  ktArray<kToken> m_currentRedovizuduExtras;
  ktArray<kToken> m_newPuffwickExtras;
  ktArray<kToken> m_newRedovizuduExtras;
  ktArray<tExtraUnlockData> m_extrasUnlocks;
  ktArray<tExtraUnlockData> m_costumeUnlocks;
  bool m_lastLevelCompleted;
};
