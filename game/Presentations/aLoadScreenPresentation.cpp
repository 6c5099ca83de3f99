#include "game/Presentations/aLoadScreenPresentation.h"

#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "game/Presentations/aScreenBuild.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"

const kToken aLoadScreenPresentation::cPresentationName("loadScreen");
const kToken aLoadScreenPresentation::cLoadEvent("loadEvent");
const kToken aLoadScreenPresentation::cTipEvent("tipEvent");
const kToken aLoadScreenPresentation::cLoadingAnimationName("loadingAnim");

aLoadScreenPresentation::aLoadScreenPresentation()
    : aBasePresentation(cPresentationName, aScreenBuild::sceneCamera(2000.0f), false) {}

aLoadScreenPresentation::~aLoadScreenPresentation() = default;

bool aLoadScreenPresentation::createPresentation() {
  using namespace aHudBuild;
  kGuiSlide* slide = m_presentation.createSlide(false, kToken());
  if (slide == nullptr) return false;
  aScreenBuild::tDesk desk;
  if (!aScreenBuild::createDesk(m_presentation, *slide, kToken(), desk)) return false;

  // Drawn over the desk: its layer comes after the desk's.
  const kToken overlay = aScreenBuild::addLayer(m_presentation, *slide);
  kGuiGroup* group = aScreenBuild::createTiltedGroup(m_presentation, *slide, kVectorF3(1.0f, 68.0f, 31.0f), -0.71f);
  kGuiModel* gauge = m_presentation.createModel(hudTemplate("LOADING", cLoadingAnimationName), kToken());
  kGuiText* caption = aScreenBuild::createTintedText(
      m_presentation, kString(getTranslationText(LOADING_SCREEN_LOADING)), 1.5f, kColour::CYAN);
  kGuiText* tip = aScreenBuild::createTintedText(
      m_presentation, kString(getTranslationText(LOADING_SCREEN_DEFAULT_TIP)), 1.0f, kColour::WHITE);
  if (overlay.isEmpty() || group == nullptr || gauge == nullptr || caption == nullptr || tip == nullptr) return false;

  gauge->setLocalTranslate(kVectorF3(3.0f, 3.0f, 0.0f));
  gauge->setLocalScale(kVectorF3(0.08f, 0.08f, 0.08f));
  allBlack(*gauge);
  gauge->setTintEmissive(kColour::CYAN);
  gauge->setLayerName(overlay);
  // The gauge stands still between reports.
  insert(*gauge, cInitialState,
         handlers({kGuiEventHandler(cLoadEvent, kGuiActionList(playManually(cLoadingAnimationName),
                                                               copy(kGuiProperties::animTimeFraction(),
                                                                    kGuiParams::propertyValue())))}));
  caption->setLocalTranslate(kVectorF3(-3.0f, 3.0f, 0.0f));
  caption->setLayerName(overlay);
  tip->setLocalTranslate(kVectorF3(-0.5f, 3.0f, -5.0f));
  tip->setTextAlignmentMask(4);
  setManualExtents(*tip, kVectorF3(6.0f, 0.01f, 2.0f));
  tip->setLayerName(overlay);
  insert(*tip, cInitialState,
         handlers({kGuiEventHandler(cTipEvent, kGuiActionList(copy(kGuiProperties::string(),
                                                                   kGuiParams::propertyValue())))}));
  group->addChild(gauge);
  group->addChild(caption);
  group->addChild(tip);
  return true;
}
