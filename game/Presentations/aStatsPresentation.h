#pragma once
// The end-of-level results: the console desk, a panel of titles and values tilted towards the
// camera (story or arcade results, by type), a continue hint, and the menu music while shown.
// The screen computes nothing: its values are placeholders until the owner's one stats event
// carries the formatted values, and an argument missing from it leaves its placeholder. It
// maps no input; the owner reads accept itself.
//
// It carries the save-and-load screen's name: nothing finds or keys screens by name.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/GuiSystem/kGuiObject.h"
#include "game/Presentations/aBasePresentation.h"
#include "platform/types.h"

class kGuiGroup;
class kGuiSlide;
class kGuiText;

class aStatsPresentation : public aBasePresentation {
 public:
  enum eStatsType : s32 {
    eStatsStoryPlatforming = 0,
    eStatsStoryFlying = 1,  // any other story level
    eStatsArcade = 2,
    eStatsArcadeCoop = 3,  // arcade play with two players
  };

  static const kToken cPresentationName;  // "saveAndLoad"
  static const kToken cInitialState;      // "initialState"
  static const kToken cMusicEvent;        // "musicEvent": "enabled" true starts, false stops the music
  static const kToken cStatsEvent;        // "statsEvent": the values, by the argument names below
  static const kToken cDeathsParam;
  static const kToken cPitFallsParam;
  static const kToken cEnemy1Param;
  static const kToken cTimeTakenParam;
  static const kToken cTimeGoalParam;
  static const kToken cCollectsParam;
  static const kToken cBananaParam;  // "false" shows the translated "No" instead of "Yes"
  static const kToken cRankParam;
  static const kToken cUnlockParam;  // "false" hides the new-content line
  static const kToken cScore1Param;
  static const kToken cAccuracy1Param;
  static const kToken cScore2Param;
  static const kToken cEnemy2Param;
  static const kToken cAccuracy2Param;
  static const kTokenPath cAmbientMusicPath;       // "MUSIC/MENU/AMBIENT.wav"
  static const kTokenPath cMusicPath;              // "MUSIC/MENU/NORMAL2.wav"
  static const kToken cConsoleCenterAnimationName;  // "consoleCenterAnim"

  // The story panel's rows that count something the level holds, as flags: each is built only
  // where the level held something of its kind, since a row of a kind the level never had
  // would name nothing of it. The other rows (lives, falls, times) belong to every level.
  enum eHeldRows : u32 {
    eRowEnemies = 1u << 0,
    eRowPuffwicks = 1u << 1,
    eRowBanana = 1u << 2,  // a platforming story's only
    eRowsAll = eRowEnemies | eRowPuffwicks | eRowBanana,
  };

  aStatsPresentation();
  // The layout createPresentation builds, and the held rows (eHeldRows) its story panel has;
  // called before it.
  void initialize(eStatsType type, u32 heldRows = eRowsAll);
  eStatsType getType() const { return m_type; }
  u32 getHeldRows() const { return m_heldRows; }
  bool hasBananaRow() const { return (m_heldRows & eRowBanana) != 0; }
  bool createPresentation() override;

  // A caption: size 1, line height 1.2, cyan, aligned in its cell by the flags, in the layer.
  kGuiText* createTitle(const kString& string, kGuiObject::keAlignmentFlags flags, const kToken& layer);
  // A value: the placeholder until the stats event's argument of that name replaces it.
  kGuiText* createValue(const kString& string, const kToken& argument, const kToken& layer);
  // A yes/no value: reads the string (the translated "Yes") unless the argument is false.
  kGuiText* createBananaValue(const kString& string, const kToken& argument, const kToken& layer);

 private:
  struct tRow {
    const kToken& label;
    const char* placeholder;
    const kToken& argument;
    bool yesNo;
    bool shown = true;
  };
  // A text of the panel: size 1, line height 1.2, cyan, in the layer.
  kGuiText* createPanelText(const kString& string, const kToken& layer);
  // A layout of a label column and a value column, one row each shown; null when out of memory.
  kGuiGroup* createTable(const tRow* rows, s32 count, const kToken& layer);
  void createStoryPanel(kGuiSlide& slide);
  void createArcadePanel(kGuiSlide& slide);
  void createHintSlide();

  eStatsType m_type = eStatsStoryPlatforming;
  u32 m_heldRows = eRowsAll;
};
