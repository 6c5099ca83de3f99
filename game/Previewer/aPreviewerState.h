#pragma once
// A development screen made by name from the boot file for looking at the animated
// characters outside a level: lists every archetype whose DDF names an actor file, loads the
// chosen one into a small world of its own (a ground and one light), lists its animations and
// plays the chosen one. Animation tags and console commands "SOUND <cue>" play sound cues.
// The menu is renderer debug text.
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/ConsoleSystem/kABCConsoleReceiver.h"
#include "engine/core/DisplaySystem/kDebugText.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/GameEngine/aXmlGameState.h"

class kActorElement;
class kAnimatedInstance;
class kLightComponent;
class kWorld;

class aPreviewerState : public aXmlGameState, public kiAnimationStateListener, public kABCConsoleReceiver {
 public:
  K_DECLARE_FACTORY(aPreviewerState, aXmlGameState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken CONTROLLER_MENU_UP_STICK;
  static const kToken CONTROLLER_MENU_UP_DPAD;
  static const kToken CONTROLLER_MENU_DOWN_STICK;
  static const kToken CONTROLLER_MENU_DOWN_DPAD;
  static const kToken ACCEPT_BUTTON;
  static const kToken RETURN_BUTTON;
  static constexpr s32 LINE_COUNT = 28;
  static constexpr float DEFAULT_HOVER_HEIGHT = 5.0f;
  // Held frames before the first repeat, and the repeat period after it.
  static constexpr u32 REPEAT_DELAY = 70;
  static constexpr u32 REPEAT_PERIOD = 6;

  enum aeMode { MODE_NONE = 0, MODE_ACTOR_LIST = 1, MODE_ACTOR_LOADING = 2, MODE_ANIMATION_LIST = 3 };

  struct aActor {
    kString name;
    kTokenPath actorFile;
    float hoverHeight = DEFAULT_HOVER_HEIGHT;
    kActorElement* element = nullptr;
  };

  // One frame's menu inputs, from the controllers or a test.
  struct aMenuInput {
    bool downTriggered = false, downActive = false, downReleased = false;
    bool upTriggered = false, upActive = false, upReleased = false;
    bool accept = false, back = false;
  };

  aPreviewerState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aPreviewerState() override;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine&) override {}
  void onDefocus(const aGameEngine&) override {}
  // The menu texts, the actors of the DDF pack and the preview world; false at the first
  // that cannot be made.
  bool initialise(const kXmlElement& entry) override;
  using aXmlGameState::initialise;

  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  void onCommand(const kString& command) override;

  // The menu's work for one frame's inputs (held repeats, selection, window, accept, back).
  void handleInput(const aMenuInput& input);
  // Loads the selected actor's template and places a new instance of its element.
  void useActor();
  void updateMenu();
  // The parameters every preview play uses: looping, a tenth of a second's linear blend.
  static kAnimationParams previewAnimationParams();
  // The frames the repeat counters have counted; shared by every previewer.
  static u32& heldDownFrames();
  static u32& heldUpFrames();

  s32 getMode() const { return m_mode; }
  kWorld* getWorld() const { return m_pWorld; }
  const kDebugText& getTitleText() const { return m_titleText; }
  const kDebugText& getLineText(s32 line) const { return m_lineTexts[line]; }
  const ktArray<aActor>& getActors() const { return m_actors; }
  const ktArray<kToken>& getAnimations() const { return m_animations; }
  s32 getActorSelection() const { return m_actorSelection; }
  s32 getActorFirstRow() const { return m_actorFirstRow; }
  s32 getAnimationSelection() const { return m_animationSelection; }
  s32 getAnimationFirstRow() const { return m_animationFirstRow; }
  kAnimatedInstance* getActorInstance() const { return m_pActorInstance; }

 private:
  bool createMenu();
  bool createActors();
  bool createWorld();
  // Mode 2's wait for the placed instance: its first animation once it is active, back to
  // the actor list when its assets fail.
  void updateLoading();
  void playSelectedAnimation();
  void releaseActorInstance();
  void destroyTexts();

  s32 m_mode = MODE_NONE;
  kWorld* m_pWorld = nullptr;
  kLightComponent* m_pLightComponent = nullptr;
  kDebugText m_titleText;
  ktArray<kDebugText> m_lineTexts;
  ktArray<aActor> m_actors;
  s32 m_actorSelection = 0;
  s32 m_actorFirstRow = 0;
  ktArray<kToken> m_animations;
  s32 m_animationSelection = 0;
  s32 m_animationFirstRow = 0;
  kAnimatedInstance* m_pActorInstance = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aPreviewerState);
