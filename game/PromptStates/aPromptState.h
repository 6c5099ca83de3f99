#pragma once
// A prompt that is a game state of its own: pushed over the stack, it shows its texts once
// the screen has loaded, reports a press to its listener (if any) and pops itself on the
// next tick. Opaque and nameless.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "game/GameEngine/aGameState.h"

class aBasePresentation;
class aiPromptListener;

class aPromptState : public aGameState, public kiGuiEventListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aPromptState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aPromptState() override;

  // One button: no identifier, no listener.
  bool initialise(const kToken& title, const kToken& body, const kToken& ok, s32 controller);
  // An empty cancel text shows only the OK button.
  bool initialiseOkCancel(const kToken& id, const kToken& title, const kToken& body, const kToken& ok,
                          const kToken& cancel, aiPromptListener* listener, s32 controller);

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;
  void onEvent(const kGuiEvent& event) override;

  aBasePresentation* getPresentation() const { return m_pPresentation; }
  bool isAnswered() const { return m_answered; }

 private:
  void startLoading();

  aBasePresentation* m_pPresentation = nullptr;  // owned; null when no prompt screen is registered
  kToken m_id;
  kToken m_title;
  kToken m_body;
  kToken m_ok;
  kToken m_cancel;
  aiPromptListener* m_pListener = nullptr;
  bool m_answered = false;
  bool m_loadStarted = false;
};
