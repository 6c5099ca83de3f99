#include "game/PromptStates/aPromptComponent.h"

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/Presentations/aBasePresentation.h"

const kToken aPromptComponent::OK_PRESSED_EVENT("okPressedEvent");
const kToken aPromptComponent::CANCEL_PRESSED_EVENT("cancelPressedEvent");
const kToken aPromptComponent::TITLE_EVENT("titleEvent");
const kToken aPromptComponent::BODY_EVENT("bodyEvent");
const kToken aPromptComponent::OK_EVENT("okEvent");
const kToken aPromptComponent::CANCEL_EVENT("cancelEvent");
const kToken aPromptComponent::HIDE_OK_EVENT("hideOkEvent");
const kToken aPromptComponent::HIDE_CANCEL_EVENT("hideCancelEvent");
const kToken aPromptComponent::FOCUS_EVENT("focusEvent");
const kToken aPromptComponent::PROPERTY_VALUE("propertyValue");

aPromptComponent::~aPromptComponent() {
  if (m_pPresentation == nullptr) return;
  if (m_pPresentation->isPresentationLoaded()) m_pPresentation->unloadPresentation();
  delete m_pPresentation;
}

void aPromptComponent::initialise(const kToken& title, const kToken& body, const kToken& ok, const kToken& cancel,
                                  s32 controller) {
  m_title = title;
  m_body = body;
  m_ok = ok;
  m_cancel = cancel;
  if (m_pPresentation == nullptr) {
    m_pPresentation = aPresentationCreators::create(aPresentationCreators::PROMPT_PRESENTATION,
                                                    kMemorySystem::whatHeap(this), 0, false);
    if (m_pPresentation == nullptr) return;
    m_pPresentation->registerEventListener(OK_PRESSED_EVENT, this);
    m_pPresentation->registerEventListener(CANCEL_PRESSED_EVENT, this);
  }
  m_pPresentation->setControllerFilter(controller);
}

void aPromptComponent::setText(const kToken& title, const kToken& body, const kToken& ok, const kToken& cancel) {
  m_title = title;
  m_body = body;
  m_ok = ok;
  m_cancel = cancel;
  setPresentationState();
}

void aPromptComponent::setControllerFilter(s32 controller) {
  if (m_pPresentation != nullptr) m_pPresentation->setControllerFilter(controller);
}

void aPromptComponent::tick(float timeStep, bool& okPressed, bool& cancelPressed) {
  okPressed = m_okPressed;
  cancelPressed = m_cancelPressed;
  m_okPressed = false;
  m_cancelPressed = false;
  if (m_pPresentation == nullptr) return;
  if (!m_presentationStarted) {
    m_pPresentation->createPresentation();
    m_pPresentation->loadPresentation();
    m_presentationStarted = true;
  }
  if (!m_pPresentation->isPresentationLoaded()) return;
  if (!m_pPresentation->isActive()) {
    m_pPresentation->activate();
    setPresentationState();
  }
  m_pPresentation->tick(timeStep);
}

void aPromptComponent::render() {
  if (isLoaded()) m_pPresentation->render();
}

bool aPromptComponent::isLoaded() const {
  return m_pPresentation != nullptr && m_presentationStarted && m_pPresentation->isPresentationLoaded();
}

void aPromptComponent::onEvent(const kGuiEvent& event) {
  if (event.getName() == OK_PRESSED_EVENT) {
    m_okPressed = true;
  } else if (event.getName() == CANCEL_PRESSED_EVENT) {
    m_cancelPressed = true;
  }
}

void aPromptComponent::setPresentationState() {
  if (m_pPresentation == nullptr || !m_pPresentation->isActive()) return;
  const auto text = [this](const kToken& event, const kToken& value) {
    m_pPresentation->fireEvent(kGuiEvent(event, kGuiNamedArgs(PROPERTY_VALUE, kString(value.str()))));
  };
  text(TITLE_EVENT, m_title);
  text(BODY_EVENT, m_body);
  if (m_ok.isEmpty()) {
    m_pPresentation->fireEvent(kGuiEvent(HIDE_OK_EVENT, kGuiNamedArgs()));
  } else {
    text(OK_EVENT, m_ok);
  }
  if (m_cancel.isEmpty()) {
    m_pPresentation->fireEvent(kGuiEvent(HIDE_CANCEL_EVENT, kGuiNamedArgs()));
  } else {
    text(CANCEL_EVENT, m_cancel);
  }
  m_pPresentation->fireEvent(kGuiEvent(FOCUS_EVENT, kGuiNamedArgs()));
}
