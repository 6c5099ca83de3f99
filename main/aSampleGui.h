#pragma once
// The sample screens state, made by name from the boot file's "Sample Screens" sequence. It
// owns the sample's menu screen as every screen's owner does: it follows controller 0 (filter
// 0), builds and loads the screen when it is made, activates it the first frame it is loaded
// and fires the event that shows the dialog button with its label, then ticks and draws it.
// While it has focus the remotes' pointers are on and the screen takes menu input; losing
// focus hides the cursor. A listener prints every event the screen fires back.
//
// The screen holds the standard controls: square and wide buttons side by side (the square
// one starts focused), a check button and a slider under them, a dialog button at the bottom,
// every label from the front end's text keys, and the pointer cursor over them all.
#include "game/GameEngine/aXmlGameState.h"

class aSampleGuiScreen;
class aSampleGuiListener;

class aSampleScreensState : public aXmlGameState {
 public:
  K_DECLARE_FACTORY(aSampleScreensState, aXmlGameState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aSampleScreensState();
  ~aSampleScreensState() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kXmlElement& entry) override;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;

 private:
  aSampleGuiScreen* m_pScreen = nullptr;
  aSampleGuiListener* m_pListener = nullptr;
  bool m_focused = false;
};

K_DECLARE_REGISTER_FACTORY(aSampleScreensState);

// Registers the state's factory.
void registerSampleScreens();
