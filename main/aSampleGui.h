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
//
// A second after the dialog button is pressed the state goes on through the game's own
// screens, one page each, set up as their owners set them up: a prompt with OK and Cancel and
// one with OK only (each left on its answer), the load state's dialogs (slots relabelled with
// a hint; slot 2 pressed brings the question, OK the wait), the in-game menu of a two-player
// level opened by the first player (left when it resumes), and the results screen in its four
// layouts with sample values and its music.
#include "engine/core/Foundation/kString.h"
#include "game/GameEngine/aXmlGameState.h"

class aBasePresentation;
class aSampleGuiListener;
class kGuiEvent;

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

  // What the page's screen fires back, after the listener has printed it.
  void onHeard(const kGuiEvent& event);

 private:
  // The page's screen made, listened to, built and loaded.
  bool openPage();
  // Its owner's set-up, once it is active.
  void setUpPage();
  // The load state's dialog: title, body, buttons, then the group that shows it.
  void showDialog(const kToken& group, const kToken& title, const kString& body, const kToken& ok,
                  const kToken& cancel);
  void fire(const kToken& event, const kToken& argument = kToken(), const kString& value = kString());

  aBasePresentation* m_pScreen = nullptr;
  aSampleGuiListener* m_pListener = nullptr;
  bool m_focused = false;
  s32 m_page = 0;
  float m_pageTime = 0.0f;
  // When the page is left, in the page's seconds; negative while it stays.
  float m_leaveAt = -1.0f;
};

K_DECLARE_REGISTER_FACTORY(aSampleScreensState);

// Registers the state's factory.
void registerSampleScreens();
