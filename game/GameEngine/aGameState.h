#pragma once
// The base of every screen or mode on the game-state stack: its name, whether the state
// below keeps focus (translucent), its named message handlers and, per controller slot,
// whether a low-battery reminder was already shown. The stack owns a state from its push
// and deletes it after its pop.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kFrameworkTypeInfo.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "game/GameEngine/aHardwareEventManager.h"

class aGameEngine;
class aiPromptListener;

class aGameState : public kObject, public kiMessageHandler {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken UNDEFINED_LINE_ID_WARNING;

  aGameState();
  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual ~aGameState();
  aGameState(const aGameState&) = delete;
  aGameState& operator=(const aGameState&) = delete;

  // Only the stack's current state is ticked and rendered.
  virtual void tick(float timeStep, aGameEngine& engine) = 0;
  virtual void render(const aGameEngine& engine) = 0;
  virtual void finalise(const aGameEngine&) {}
  virtual void onFocus(aGameEngine& engine) = 0;
  virtual void onDefocus(const aGameEngine& engine) = 0;
  // True when the event was handled and leaves the queue.
  virtual bool onHardwareEvent(aGameEngine&, aHardwareEventManager::aeEventData) { return false; }
  // A prompt state with one button pushed over this one, made on the heap that holds it.
  virtual void displayPrompt(aGameEngine& engine, const kToken& title, const kToken& body, const kToken& ok,
                             s32 controller);
  // The same with two buttons; the listener (may be null) hears the answer with the id.
  virtual void displayPromptOkCancel(aGameEngine& engine, const kToken& id, const kToken& title, const kToken& body,
                                     const kToken& ok, const kToken& cancel, aiPromptListener* listener,
                                     s32 controller);
  // Whether an overlay may draw this state under itself.
  virtual bool isReadyToRender() { return false; }
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override;
  // True while the state draws the whole frame alone (a full-screen video).
  virtual bool shouldRenderExclusively() { return false; }

  // Stores the name and the flag and sizes the battery flags to the controller slots.
  void initialise(const kToken& name, bool translucent);
  void registerMessage(const kToken& name, const ktMessageFunc& func);
  bool onSignInChange(aGameEngine&, s32) { return true; }
  // A sign-in change seen by a state over the menus: pops the stack down to and including the
  // state named "MAINMENU"; false (not handled) when there is none.
  bool leaveToMainMenuOnSignInChange(aGameEngine& engine, s32 controller);
  // Pushes the controller-unplugged warning for the port; false when it cannot be made.
  bool onControllerDisconnect(aGameEngine& engine, s32 controller);
  // Pushes the low-battery reminder once per controller; false (the event stays queued) when
  // it was shown already or cannot be made.
  bool onBatteryLevelLow(aGameEngine& engine, s32 controller);
  void resetBatteryLevelLowDisplayedStates();
  // The line's text in the current language, or UNDEFINED_LINE_ID when no translation
  // file defines the id.
  kToken getTranslationText(const kToken& id) const;

  // One frame with nothing but (optionally) the visible debug texts: the renderer's pass
  // with default camera parameters, marked as in render.
  static void renderEmptyFrame(bool withDebugTexts);
  // A translated line used as a format with one value: the first conversion is filled (a
  // number into %d, %i, %u or %s; a text into %s), "%%" gives "%", and every other "%" is
  // kept as it stands, so a translation cannot read arguments that were never passed.
  static kString fillFormat(const kToken& format, s32 number);
  static kString fillFormat(const kToken& format, const kString& text);

  const kToken& getName() const { return m_name; }
  bool isTranslucent() const { return m_translucent; }

 protected:
  // What an overlay draws first: the state below when it is ready to render, otherwise an
  // empty frame.
  void renderStateBelow(const aGameEngine& engine);
  // The reminder flag of a controller slot; false outside the slots.
  bool isBatteryWarningShown(s32 controller) const;
  void setBatteryWarningShown(s32 controller);

 private:
  bool m_translucent;
  kToken m_name;
  kMessageComponent m_messages;
  ktArray<bool> m_batteryWarningsShown;
};
