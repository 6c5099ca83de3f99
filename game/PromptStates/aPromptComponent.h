#pragma once
// A prompt embedded in a state or component, which polls it every frame for OK and Cancel
// presses. The screen is made and loaded on the first tick and shown the texts once it is
// active; a press made in one frame is reported by the next tick, once.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "platform/types.h"

class aBasePresentation;

class aPromptComponent : public kiGuiEventListener {
 public:
  static const kToken OK_PRESSED_EVENT;      // "okPressedEvent"
  static const kToken CANCEL_PRESSED_EVENT;  // "cancelPressedEvent"
  static const kToken TITLE_EVENT;
  static const kToken BODY_EVENT;
  static const kToken OK_EVENT;
  static const kToken CANCEL_EVENT;
  static const kToken HIDE_OK_EVENT;
  static const kToken HIDE_CANCEL_EVENT;
  static const kToken FOCUS_EVENT;
  static const kToken PROPERTY_VALUE;  // "propertyValue"

  aPromptComponent() = default;
  ~aPromptComponent() override;
  aPromptComponent(const aPromptComponent&) = delete;
  aPromptComponent& operator=(const aPromptComponent&) = delete;

  // Keeps the texts and the controller (-1 any) and listens for the two presses. Makes the
  // screen (by kind) but does not build it.
  void initialise(const kToken& title, const kToken& body, const kToken& ok, const kToken& cancel, s32 controller);
  // Keeps the texts and shows them at once on an active screen.
  void setText(const kToken& title, const kToken& body, const kToken& ok, const kToken& cancel);
  void setControllerFilter(s32 controller);
  // Reports and clears the presses, then runs the screen.
  void tick(float timeStep, bool& okPressed, bool& cancelPressed);
  void render();
  bool isLoaded() const;
  void onEvent(const kGuiEvent& event) override;

  aBasePresentation* getPresentation() const { return m_pPresentation; }

 private:
  void setPresentationState();

  aBasePresentation* m_pPresentation = nullptr;  // owned; null when no prompt screen is registered
  kToken m_title;
  kToken m_body;
  kToken m_ok;
  kToken m_cancel;
  bool m_okPressed = false;
  bool m_cancelPressed = false;
  bool m_presentationStarted = false;
};
