#include "game/PlayStates/aComponentLoadProgressBar.h"

#include "engine/core/Foundation/kString.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiStringConverter.h"
#include "engine/core/Math/kMath.h"
#include "game/TranslationSystem/aTranslationSystem.h"

const char* const aComponentLoadProgressBar::cLoadTextToken = "load_text_%d";

void aComponentLoadProgressBar::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  createPresentation();
  loadPresentation();
}

void aComponentLoadProgressBar::progressSet(float progress) {
  kGuiNamedArgs arguments;
  arguments.setArgumentValue(kGuiParams::propertyValue(), progress);
  fireEvent(kGuiEvent(cLoadEvent, arguments));
}

kToken aComponentLoadProgressBar::tipTextId(s32 number) {
  // The remainder first: the magnitude of the most negative number does not fit.
  s32 remainder = number % TIP_COUNT;
  if (remainder < 0) remainder = -remainder;
  return kToken(kString::format("load_text_%d", static_cast<int>(remainder + 1)));
}

bool aComponentLoadProgressBar::isLoaded() const {
  // A screen not yet built has nothing to load and would count as loaded.
  return m_initialized && isPresentationLoaded();
}

void aComponentLoadProgressBar::tick(float timeStep) {
  if (!isLoaded()) return;
  if (!isActive()) {
    activate();
    const kToken id = tipTextId(kMath::randS32());
    kToken text;
    const aTranslationSystem* translations = aTranslationSystem::get();
    if (translations != nullptr && translations->getLineText(id, text)) {
      kGuiNamedArgs arguments;
      arguments.setArgumentValue(kGuiParams::propertyValue(), text);
      fireEvent(kGuiEvent(cTipEvent, arguments));
    }
  }
  aBasePresentation::tick(timeStep);
}

void aComponentLoadProgressBar::render() {
  if (isLoaded()) aBasePresentation::render();
}
