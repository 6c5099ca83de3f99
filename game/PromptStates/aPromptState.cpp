#include "game/PromptStates/aPromptState.h"

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/PromptStates/aPromptComponent.h"
#include "game/PromptStates/aiPromptListener.h"

const kFrameworkTypeInfo aPromptState::s_typeinfo = {"aPromptState", nullptr};

namespace {
const kToken kDefocusEvent("defocusEvent");
}  // namespace

aPromptState::~aPromptState() {
  if (m_pPresentation == nullptr) return;
  if (m_pPresentation->isPresentationLoaded()) m_pPresentation->unloadPresentation();
  delete m_pPresentation;
}

bool aPromptState::initialise(const kToken& title, const kToken& body, const kToken& ok, s32 controller) {
  return initialiseOkCancel(kToken(), title, body, ok, kToken(), nullptr, controller);
}

bool aPromptState::initialiseOkCancel(const kToken& id, const kToken& title, const kToken& body, const kToken& ok,
                                      const kToken& cancel, aiPromptListener* listener, s32 controller) {
  m_id = id;
  m_title = title;
  m_body = body;
  m_ok = ok;
  m_cancel = cancel;
  m_pListener = listener;
  if (m_pPresentation == nullptr) {
    m_pPresentation = aPresentationCreators::create(aPresentationCreators::PROMPT_PRESENTATION,
                                                    kMemorySystem::whatHeap(this), 0, false);
    if (m_pPresentation == nullptr) return true;
    m_pPresentation->createPresentation();
    m_pPresentation->registerEventListener(aPromptComponent::OK_PRESSED_EVENT, this);
    m_pPresentation->registerEventListener(aPromptComponent::CANCEL_PRESSED_EVENT, this);
  }
  m_pPresentation->setControllerFilter(controller);
  return true;
}

void aPromptState::startLoading() {
  if (m_pPresentation == nullptr || m_loadStarted) return;
  m_pPresentation->loadPresentation();
  m_loadStarted = true;
}

void aPromptState::onFocus(aGameEngine&) { startLoading(); }

void aPromptState::onDefocus(const aGameEngine&) {
  if (m_pPresentation != nullptr && m_pPresentation->isActive())
    m_pPresentation->fireEvent(kGuiEvent(kDefocusEvent, kGuiNamedArgs()));
}

void aPromptState::tick(float timeStep, aGameEngine& engine) {
  // Without a prompt screen nobody can answer: the prompt goes as if acknowledged.
  if (m_pPresentation == nullptr) {
    engine.popState(*this);
    return;
  }
  startLoading();
  if (!m_pPresentation->isPresentationLoaded()) return;
  if (!m_pPresentation->isActive()) {
    m_pPresentation->activate();
    const auto text = [this](const kToken& event, const kToken& value) {
      m_pPresentation->fireEvent(
          kGuiEvent(event, kGuiNamedArgs(aPromptComponent::PROPERTY_VALUE, kString(value.str()))));
    };
    text(aPromptComponent::TITLE_EVENT, m_title);
    text(aPromptComponent::BODY_EVENT, m_body);
    text(aPromptComponent::OK_EVENT, m_ok);
    if (m_cancel.isEmpty()) {
      m_pPresentation->fireEvent(kGuiEvent(aPromptComponent::HIDE_CANCEL_EVENT, kGuiNamedArgs()));
    } else {
      text(aPromptComponent::CANCEL_EVENT, m_cancel);
    }
    m_pPresentation->fireEvent(kGuiEvent(aPromptComponent::FOCUS_EVENT, kGuiNamedArgs()));
  }
  if (m_answered) {
    engine.popState(*this);
  } else {
    m_pPresentation->tick(timeStep);
  }
}

void aPromptState::render(const aGameEngine& engine) {
  renderStateBelow(engine);
  if (m_pPresentation != nullptr && m_pPresentation->isPresentationLoaded()) m_pPresentation->render();
}

void aPromptState::onEvent(const kGuiEvent& event) {
  if (event.getName() == aPromptComponent::OK_PRESSED_EVENT) {
    m_answered = true;
    if (m_pListener != nullptr) m_pListener->onPromptOk(m_id);
  } else if (event.getName() == aPromptComponent::CANCEL_PRESSED_EVENT) {
    m_answered = true;
    if (m_pListener != nullptr) m_pListener->onPromptCancel(m_id);
  }
}
