#pragma once
// The three HUD screens: story, arcade and flying level. Each builds its tree once, on an
// orthographic camera where one unit is one back-buffer pixel, and afterwards only reacts to
// the events its HUD component fires into it. They take no menu input and fire nothing back.
#include "engine/core/Foundation/kToken.h"
#include "game/Presentations/aBasePresentation.h"

class kGuiLayout;
class kGuiSlide;

class aHudPresentation : public aBasePresentation {
 public:
  static const kToken cPresentationName;  // "hud"
  static const kToken cHealthEvent;
  static const kToken cHealthPulseEvent;
  static const kToken cFadeInEvent;
  static const kToken cFadeOutEvent;
  static const kToken cReticuleEvent;  // "reticleEvent"
  static const kToken cShowReticuleEvent;
  static const kToken cShowNonReticuleEvent;
  static const kToken cFuelEvent;
  static const kToken cCollectsEvent;
  static const kToken cMaxCollectsEvent;
  static const kToken cShowCollectsEvent;
  static const kToken cShowSpeechEvent;
  static const kToken cTextSpeechEvent;
  static const kToken cTutEvent;
  static const kToken cHideTutEvent;
  static const kToken cHintEvent;
  static const kToken cHideHintEvent;
  static const kToken cVisibleEvent;

  aHudPresentation();
  bool createPresentation() override;
};

class aSkarrowHudPresentation : public aBasePresentation {
 public:
  static const kToken cPresentationName;  // "skarrowHud"
  static const kToken cFadeInEvent;
  static const kToken cFadeOutEvent;
  static const kToken cHealthEvent;   // "skarrowHealthEvent"
  static const kToken cReticleEvent;  // "reticleUpdateEvent"
  static const kToken cLockOnEvent;
  static const kToken cLockOffEvent;
  static const kToken cCollectsEvent;
  static const kToken cMaxCollectsEvent;
  static const kToken cShowCollectsEvent;
  static const kToken cTutEvent;
  static const kToken cHideTutEvent;

  aSkarrowHudPresentation();
  bool createPresentation() override;
};

class aArcadeHudPresentation : public aBasePresentation {
 public:
  static const kToken cPresentationName;  // "arcadeHud"
  static const kToken cFadeInEvent;
  static const kToken cFadeOutEvent;
  static const kToken cP1HealthEvent;
  static const kToken cP2HealthEvent;
  static const kToken cP1ReticleEvent;
  static const kToken cP2ReticleEvent;
  static const kToken cP1LockOnEvent;
  static const kToken cP2LockOnEvent;
  static const kToken cP1LockOffEvent;
  static const kToken cP2LockOffEvent;
  static const kToken cP1ScoreEvent;
  static const kToken cP2ScoreEvent;
  static const kToken cP1MultiplierEvent;
  static const kToken cP2MultiplierEvent;
  static const kToken cP1LifeEvent;
  static const kToken cP2LifeEvent;
  static const kToken cTimeEvent;
  static const kToken cFlashTextEvent;
  static const kToken cCombinedScoreEvent;
  static const kToken cLife1;  // "life1"
  static const kToken cLife2;
  static const kToken cLife3;

  // Which elements the screen leaves out.
  aArcadeHudPresentation(bool singlePlayer, bool hideTimer, bool hideHealthBars, bool hideLives, bool hideScoreBars,
                         bool hideCombinedScore);
  bool createPresentation() override;

  bool isSinglePlayer() const { return m_singlePlayer; }
  bool hasTimer() const { return !m_hideTimer; }
  bool hasHealthBars() const { return !m_hideHealthBars; }
  bool hasLives() const { return !m_hideLives; }
  bool hasScoreBars() const { return !m_hideScoreBars; }
  bool hasCombinedScore() const { return !m_hideCombinedScore; }

  // The builders createPresentation calls, in this order and under the flags.
  void createReticules();
  void createHealthBars(kGuiLayout* layout);
  void createScoreBars(kGuiLayout* layout);
  void createTimer(kGuiLayout* layout);
  void createCombinedScore(kGuiLayout* layout);
  void createMultipliers(kGuiLayout* layout);
  void createFlashText(kGuiSlide* slide);

 private:
  bool m_singlePlayer : 1;
  bool m_hideTimer : 1;
  bool m_hideHealthBars : 1;
  bool m_hideLives : 1;
  bool m_hideScoreBars : 1;
  bool m_hideCombinedScore : 1;
};
