#pragma once
// One full-screen movie on the game-state stack. It starts the movie whenever it gains
// focus, keeps the home-button menu and the archive's background loading off while it is
// in focus, and pops itself when the movie ends or the player skips it (after the skip
// delay, when skipping is allowed). A movie that cannot start pops the state at its first
// tick. The state holds at most one stream at a time and never leaves one playing.
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "game/GameEngine/aXmlGameState.h"

class aFMVState : public aXmlGameState {
 public:
  K_DECLARE_FACTORY(aFMVState, aXmlGameState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken XML_ATTR_FILE;
  static const kToken XML_ATTR_ALLOW_SKIP;
  static const kToken XML_ATTR_SKIP_DELAY;
  static const kToken SKIP_BUTTON1;
  static const kToken SKIP_BUTTON2;
  static constexpr float DEFAULT_SKIP_DELAY = 1.5f;

  aFMVState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aFMVState() override;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;
  bool shouldRenderExclusively() override { return true; }

  // The entry's file (required), allowSkip (default true) and skipDelay (seconds, 1.5).
  bool initialise(const kXmlElement& entry) override;
  using aXmlGameState::initialise;
  // The movie, for a state made in code.
  void initialise(const kTokenPath& path) { m_videoPath = path; }

  // "MENUSKIP" or "START" on an active controller (on any, or A or 2 on any remote, while
  // none is active), once the delay has run out and skipping is allowed.
  bool inputTriggeredSkip() const;

  const kTokenPath& getVideoPath() const { return m_videoPath; }
  kVideoStreamHandle getStream() const { return m_stream; }
  float getSkipDelay() const { return m_skipDelay; }
  bool getAllowSkip() const { return m_allowSkip; }

 private:
  void stopStream();

  kTokenPath m_videoPath;
  kVideoStreamHandle m_stream;
  float m_skipDelay;
  bool m_allowSkip;
};

K_DECLARE_REGISTER_FACTORY(aFMVState);
