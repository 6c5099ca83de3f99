#include "game/GameEngine/aGameEngine.h"

#include "game/GameEngine/aGameState.h"
#include "platform/os/os.h"

namespace {
aGameEngine::tReportHook g_gameEngineReportHook = nullptr;
void* g_gameEngineReportContext = nullptr;

void gameEngineReport(const char* what, const aGameState& state) {
  if (g_gameEngineReportHook != nullptr) g_gameEngineReportHook(what, state, g_gameEngineReportContext);
}
}  // namespace

void aGameEngine::setReportHook(tReportHook hook, void* context) {
  g_gameEngineReportHook = hook;
  g_gameEngineReportContext = context;
}

aGameEngine::aGameEngine()
    : m_stackChanged(false), m_bootFailed(false), m_forcedAct(), m_states(), m_focusedStates(), m_pinnedStates(), m_pendingDeletes(),
      m_pCurrentState(nullptr), m_hardwareEvents() {}

aGameEngine::~aGameEngine() { release(); }

bool aGameEngine::initialise(const kXmlElement&) { return m_hardwareEvents.initialise(); }

bool aGameEngine::pushState(aGameState* state) {
  if (state == nullptr) return false;
  if (m_states.contains(state)) {
    OSReport("aGameEngine: state %s is already on the stack\n", state->getName().str());
    return false;
  }
  if (m_states.isFull()) {
    OSReport("aGameEngine: the stack holds %d states; state %s is refused and deleted\n", static_cast<int>(MAX_STATES),
             state->getName().str());
    delete state;
    return false;
  }
  // A state popped and pushed again within one frame lives on.
  for (s32 i = 0; i < m_pendingDeletes.getCount(); ++i) {
    if (m_pendingDeletes[i] != state) continue;
    m_pendingDeletes.removeAt(i);
    break;
  }
  m_states.add(state);
  m_stackChanged = true;
  gameEngineReport("push", *state);
  return true;
}

void aGameEngine::popTop() {
  aGameState* top = m_states.getLast();
  if (top == nullptr) return;
  m_states.removeAt(m_states.getCount() - 1);
  m_pendingDeletes.add(top);
  m_stackChanged = true;
  while (aGameState* uncovered = m_states.getLast()) {
    if (!m_pinnedStates.remove(uncovered)) break;
    m_states.removeAt(m_states.getCount() - 1);
    m_pendingDeletes.add(uncovered);
  }
}

void aGameEngine::popState(aGameState& state) {
  if (m_states.getLast() == &state) {
    popTop();
    return;
  }
  if (m_pinnedStates.contains(&state)) return;
  if (!m_pinnedStates.add(&state))
    OSReport("aGameEngine: %d pops wait already; the pop of state %s is dropped\n", static_cast<int>(MAX_STATES),
             state.getName().str());
}

void aGameEngine::popTo(aGameState& state) {
  while (!m_states.isEmpty() && m_states.getLast() != &state) popTop();
}

void aGameEngine::popToBelow(aGameState& state) {
  while (!m_states.isEmpty()) {
    const aGameState* top = m_states.getLast();
    popTop();
    if (top == &state) break;
  }
}

aGameState* aGameEngine::getGameState(const kString& name) const {
  for (s32 i = m_states.getCount() - 1; i >= 0; --i)
    if (m_states[i]->getName() == name) return m_states[i];
  return nullptr;
}

aGameState* aGameEngine::getParentState(aGameState& state) const {
  const s32 index = m_states.indexOf(&state);
  return index > 0 ? m_states[index - 1] : nullptr;
}

bool aGameEngine::shouldTickExclusively() const {
  return m_pCurrentState != nullptr && m_pCurrentState->shouldRenderExclusively();
}

void aGameEngine::tick(float timeStep) {
  if (m_pCurrentState != nullptr) m_pCurrentState->tick(timeStep, *this);
  m_hardwareEvents.tick(timeStep);
  if (m_pCurrentState != nullptr && m_hardwareEvents.hasEvents()) {
    const aHardwareEventManager::aeEventData event = m_hardwareEvents.getHighestPriorityEvent();
    if (event.type != aHardwareEventManager::eEventNone && m_pCurrentState->onHardwareEvent(*this, event))
      m_hardwareEvents.clearHighestPriorityEvent();
  }
  updateFocus();
}

void aGameEngine::deletePending(const tStateList* spared) {
  for (s32 i = 0; i < m_pendingDeletes.getCount();) {
    aGameState* state = m_pendingDeletes[i];
    if (spared != nullptr && spared->contains(state)) {
      ++i;
      continue;
    }
    m_pendingDeletes.removeAt(i);
    // A pop asked again after the state left the stack pinned it; the pin must not outlive
    // the state, or a later state given the same address would be popped with the one above.
    m_pinnedStates.remove(state);
    delete state;
  }
}

void aGameEngine::updateFocus() {
  for (s32 pass = 0; pass < MAX_FOCUS_PASSES && m_stackChanged; ++pass) {
    m_stackChanged = false;
    tStateList focus;
    for (s32 i = m_states.getCount() - 1; i >= 0; --i) {
      focus.add(m_states[i]);
      if (!m_states[i]->isTranslucent()) break;
    }
    const tStateList previous = m_focusedStates;
    for (s32 i = 0; i < previous.getCount(); ++i)
      if (!focus.contains(previous[i])) previous[i]->onDefocus(*this);
    // A state of the new focus that a handler popped just now lives until the next pass,
    // which defocuses it first.
    deletePending(&focus);
    tStateList focused;
    for (s32 i = focus.getCount() - 1; i >= 0; --i) {
      aGameState* state = focus[i];
      if (!previous.contains(state)) {
        if (!m_states.contains(state)) continue;
        gameEngineReport("focus", *state);
        state->onFocus(*this);
      }
      focused.add(state);
    }
    m_focusedStates.clear();
    for (s32 i = focused.getCount() - 1; i >= 0; --i) m_focusedStates.add(focused[i]);
  }
  m_pCurrentState = m_states.getLast();
}

void aGameEngine::render() {
  if (m_pCurrentState != nullptr) m_pCurrentState->render(*this);
}

void aGameEngine::finalise() {
  if (m_pCurrentState != nullptr) m_pCurrentState->finalise(*this);
}

void aGameEngine::release() {
  while (!m_states.isEmpty()) popTop();
  deletePending(nullptr);
  m_focusedStates.clear();
  m_pinnedStates.clear();
  m_pCurrentState = nullptr;
  m_stackChanged = false;
}
