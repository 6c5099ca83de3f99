#include "game/PlayStates/aHudPresentations.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"

namespace {
bool createEmptyHudSlide(kGuiPresentation& presentation, const char* name) {
  return presentation.createSlide(false, kToken(name)) != nullptr;
}
}  // namespace

aHudPresentation::aHudPresentation() : aBasePresentation(kToken("hudPresentation"), kCameraParams(), false) {}

bool aHudPresentation::createPresentation() { return createEmptyHudSlide(m_presentation, "hudSlide"); }

aSkarrowHudPresentation::aSkarrowHudPresentation()
    : aBasePresentation(kToken("skarrowHudPresentation"), kCameraParams(), false) {}

bool aSkarrowHudPresentation::createPresentation() { return createEmptyHudSlide(m_presentation, "skarrowHudSlide"); }

aArcadeHudPresentation::aArcadeHudPresentation(bool singlePlayer, bool noTimer, bool noHealthBars, bool noLives,
                                               bool noScoreBars, bool noCombinedScore)
    : aBasePresentation(kToken("arcadeHudPresentation"), kCameraParams(), false),
      m_singlePlayer(singlePlayer),
      m_noTimer(noTimer),
      m_noHealthBars(noHealthBars),
      m_noLives(noLives),
      m_noScoreBars(noScoreBars),
      m_noCombinedScore(noCombinedScore) {}

bool aArcadeHudPresentation::createPresentation() { return createEmptyHudSlide(m_presentation, "arcadeHudSlide"); }
