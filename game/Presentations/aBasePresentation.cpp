#include "game/Presentations/aBasePresentation.h"

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/TranslationSystem/aTranslationSystem.h"

const kToken aBasePresentation::cHideCursorEvent("hideCursorEvent");
const kToken aBasePresentation::cUndefinedLineText("UNDEFINED_LINE_ID");

aBasePresentation::aBasePresentation(const kToken& name, const kCameraParams& camera, bool handleInput)
    : m_presentation(name, camera, kLightDesc()), m_handleInput(handleInput) {}

aBasePresentation::~aBasePresentation() = default;

void aBasePresentation::loadPresentation() { m_presentation.populateAssets(); }

void aBasePresentation::unloadPresentation() { m_presentation.depopulateAssets(); }

bool aBasePresentation::isPresentationLoaded() const { return m_presentation.isPopulated(); }

void aBasePresentation::activate() { m_presentation.activate(); }

bool aBasePresentation::isActive() const { return m_presentation.isActive(); }

void aBasePresentation::tick(float timeStep) {
  // While cheat entry is held the menu hears nothing, so the same inputs can spell a cheat.
  if (m_handleInput && !isCheatEntryHeld()) handleInput();
  m_presentation.tick(timeStep);
}

void aBasePresentation::render() { m_presentation.render(); }

void aBasePresentation::fireEvent(const kGuiEvent& event) {
  if (s_fireEventTrace != nullptr) s_fireEventTrace(*this, event, s_fireEventTraceContext);
  m_presentation.fireEvent(event);
}

void aBasePresentation::registerEventListener(const kToken& event, kiGuiEventListener* listener) {
  m_presentation.registerEventListener(event, listener);
}

kToken aBasePresentation::getTranslationText(const kToken& id) const {
  kToken text;
  const aTranslationSystem* translations = aTranslationSystem::get();
  if (translations != nullptr && translations->getLineText(id, text)) return text;
  return cUndefinedLineText;
}

bool aBasePresentation::createCursorSlide() { return true; }

void aBasePresentation::updateCursor() {}

bool aBasePresentation::isCheatEntryHeld() const {
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr) return false;
  // A filter past the active list asks every controller, as -1 does.
  if (const aiController* controller = controllers->getActiveController(m_controllerFilter))
    return controller->isInputActive(aMenuInputTokens::INPUT_CHEAT_CODE_MODE);
  return controllers->isInputActive(aMenuInputTokens::INPUT_CHEAT_CODE_MODE);
}
