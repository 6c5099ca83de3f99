#pragma once
// The game-state stack. Pushes and pops take effect at the next focus update, which runs at
// the end of every tick and repeats (at most MAX_FOCUS_PASSES times) while handlers keep
// changing the stack. A pop asked for a state below the top pins it: it goes together with
// the states above it as soon as a pop uncovers it. The states in focus are the top one and
// those below it down to the first opaque one; only the top state ticks, renders and is
// offered the most urgent hardware event, once a frame.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/GameEngine/aHardwareEventManager.h"
#include "game/GameEngine/aStaticArray.h"

class aGameState;

class aGameEngine {
 public:
  static constexpr s32 MAX_STATES = 32;
  static constexpr s32 MAX_FOCUS_PASSES = 10;
  typedef aStaticArray<aGameState, MAX_STATES> tStateList;

  aGameEngine();
  // Deletes every state still held.
  virtual ~aGameEngine();
  aGameEngine(const aGameEngine&) = delete;
  aGameEngine& operator=(const aGameEngine&) = delete;

  // The boot file's GameEngine element; none of its attributes is read.
  bool initialise(const kXmlElement& element);
  void tick(float timeStep);
  void render();
  void finalise();

  // The stack owns the state from here on. A full stack refuses it: the state is deleted
  // and the refusal reported; false then.
  bool pushState(aGameState* state);
  void popState(aGameState& state);
  // Pops down to the state, which stays.
  void popTo(aGameState& state);
  // Pops the state and every state above it; empties the stack when it is not on it.
  void popToBelow(aGameState& state);

  aGameState* getTop() const { return m_states.getLast(); }
  aGameState* getCurrentState() const { return m_pCurrentState; }
  aGameState* getGameState(const kString& name) const;
  aGameState* getParentState(aGameState& state) const;
  bool shouldTickExclusively() const;
  void setForcedActRef(const kToken& act) { m_forcedAct = act; }
  kToken getForcedActRef() const { return m_forcedAct; }
  // The boot put no state on the stack, or a state of its sequence could not read its data
  // (the reason was reported where it failed); the application then ends the run, when its
  // states are done, with its boot-failure status.
  void setBootFailed() { m_bootFailed = true; }
  bool hasBootFailed() const { return m_bootFailed; }
  // Pops and deletes every state without calling their handlers (shutdown).
  void release();

  // Host diagnostics: receives every push ("push") and every focus ("focus") as it happens.
  // Null removes it.
  typedef void (*tReportHook)(const char* what, const aGameState& state, void* context);
  static void setReportHook(tReportHook hook, void* context);

  const tStateList& getStates() const { return m_states; }
  const tStateList& getFocusedStates() const { return m_focusedStates; }
  aHardwareEventManager& getHardwareEventManager() { return m_hardwareEvents; }

 private:
  void popTop();
  void updateFocus();
  // Deletes the popped states, but those in spared.
  void deletePending(const tStateList* spared);

  bool m_stackChanged;
  bool m_bootFailed;
  kToken m_forcedAct;
  tStateList m_states;
  tStateList m_focusedStates;
  tStateList m_pinnedStates;
  // Grows: states pushed and popped within one frame may outnumber the stack's slots.
  ktArray<aGameState*> m_pendingDeletes;
  aGameState* m_pCurrentState;
  aHardwareEventManager m_hardwareEvents;
};
