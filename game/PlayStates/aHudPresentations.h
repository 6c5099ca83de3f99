#pragma once
// The three HUD screens. They take no menu input, and until their elements are drawn each
// is one empty slide that still hears the events its HUD component fires.
#include "game/Presentations/aBasePresentation.h"

class aHudPresentation : public aBasePresentation {
 public:
  aHudPresentation();
  bool createPresentation() override;
};

class aSkarrowHudPresentation : public aBasePresentation {
 public:
  aSkarrowHudPresentation();
  bool createPresentation() override;
};

class aArcadeHudPresentation : public aBasePresentation {
 public:
  // Which elements the screen leaves out.
  aArcadeHudPresentation(bool singlePlayer, bool noTimer, bool noHealthBars, bool noLives, bool noScoreBars,
                         bool noCombinedScore);
  bool createPresentation() override;

  bool isSinglePlayer() const { return m_singlePlayer; }
  bool hasTimer() const { return !m_noTimer; }
  bool hasHealthBars() const { return !m_noHealthBars; }
  bool hasLives() const { return !m_noLives; }
  bool hasScoreBars() const { return !m_noScoreBars; }
  bool hasCombinedScore() const { return !m_noCombinedScore; }

 private:
  bool m_singlePlayer;
  bool m_noTimer;
  bool m_noHealthBars;
  bool m_noLives;
  bool m_noScoreBars;
  bool m_noCombinedScore;
};
