#pragma once
// The HUD components: each sits between a play state and the HUD screen it owns, reads
// what the players' HUD interfaces and the gameplay statistics report every frame, and
// fires a GUI event into the screen only when a value differs from what it sent last.
// The level load state loads and activates the screen; until it is active ticks do
// nothing.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/MemorySystem/kObject.h"
#include "game/PlayerSystem/aiPlayerHud.h"
#include "platform/types.h"

class aBasePresentation;
class aGamePlayStatistics;
class kGuiNamedArgs;

// What a HUD asks of the play state's players; the player manager answers it.
class aiHudPlayers {
 public:
  // The HUD interface of the logical player at the index, or null.
  virtual const aiPlayerHud* getPlayerHud(s32 index) const = 0;
  // One HUD per player entry.
  virtual s32 getPlayerHudCount() const = 0;

 protected:
  ~aiHudPlayers() = default;
};

class aHudComponent : public kObject {
 public:
  static const kToken cFadeInEvent;   // "fadeInEvent"
  static const kToken cFadeOutEvent;  // "fadeOutEvent"
  static const kToken cCollectsEvent;
  static const kToken cMaxCollectsEvent;
  static const kToken cShowCollectsEvent;
  static const kToken cTutEvent;
  static const kToken cHideTutEvent;
  // The seconds the play states fade the HUD in and out over.
  static constexpr float cDefaultFadeTime = 0.75f;

  aHudComponent() = default;
  // Components are destroyed through this base; unloads and destroys the screen.
  virtual ~aHudComponent();
  aHudComponent(const aHudComponent&) = delete;
  aHudComponent& operator=(const aHudComponent&) = delete;

  // Keeps both, and widens reticles for a 16:9 screen. The derived versions create their
  // screen first.
  virtual bool initialise(const aiHudPlayers& players, const aGamePlayStatistics& statistics);
  virtual void tick(float timeStep);
  virtual void setText(const kToken& text);
  virtual void setFlashText(const kToken& text);
  virtual void setHintText(const kToken& text);
  virtual void setTutText(const kToken& text);
  virtual void fadeIn(float duration);
  virtual void fadeOut(float duration);
  virtual void onLevelProgressionBacktrack();
  virtual void onLevelComplete();
  virtual void toggleCollects();
  virtual void unload();

  void render();
  // Used by the level load state in this order; a component without a screen loads at once.
  bool beginAsyncLoad();
  bool updateAsyncLoad(float timeStep);
  bool finishAsyncLoad();

  const aiHudPlayers* getPlayerManager() const { return m_pPlayerManager; }
  aBasePresentation* getPresentation() const { return m_pPresentation; }
  const aGamePlayStatistics* getStatistics() const { return m_pStatistics; }
  void setVisibility(bool visible) { m_visible = visible; }
  bool isVisible() const { return m_visible; }
  bool isLevelCompleted() const { return m_levelCompleted; }
  float getHorizontalScale() const { return m_horizontalScale; }

  // current / maximum, 0 when the maximum is 0 or less.
  static float healthRatio(const aiPlayerHud& hud);
  static bool floatChanged(float value, float last);

 protected:
  // Takes ownership of a screen made from the component's heap and builds it.
  void adoptPresentation(aBasePresentation* presentation);
  // Whether a tick may read the players: a screen that is active and (when asked) the
  // statistics.
  bool canTick(bool needsStatistics) const;
  // Fires into the screen, when there is one.
  void fire(const kToken& event, const kGuiNamedArgs& arguments);
  void fire(const kToken& event);
  void fireFloat(const kToken& event, const kToken& name, float value);
  void fireText(const kToken& event, const kString& text);
  // "visible", "screenX" and "screenY" of a reticle at normalised (x, y).
  void setReticleArguments(kGuiNamedArgs& arguments, float x, float y, bool shown) const;
  void fireCollects(s32 collected, s32 spawned);
  // The token's text through the tutorial mark-up.
  static kString markedUp(const kToken& text);

  float m_horizontalScale = 1.0f;
  aBasePresentation* m_pPresentation = nullptr;  // owned
  const aiHudPlayers* m_pPlayerManager = nullptr;
  const aGamePlayStatistics* m_pStatistics = nullptr;
  bool m_visible = true;
  bool m_levelCompleted = false;
};

// The story HUD: health with a low-health pulse, flutter-eye fuel, one reticle,
// collectibles, speech, tutorial and hint text.
class aStoryHudComponent : public aHudComponent {
 public:
  static const kToken cHealthEvent;
  static const kToken cHealthPulseEvent;
  static const kToken cFuelEvent;
  static const kToken cReticleEvent;
  static const kToken cShowReticleEvent;
  static const kToken cShowNonReticleEvent;
  static const kToken cShowSpeechEvent;
  static const kToken cTextSpeechEvent;
  static const kToken cHintEvent;
  static const kToken cHideHintEvent;
  // At or below this health ratio the health bar pulses.
  static constexpr float cLowHealthRatio = 0.35f;

  bool initialise(const aiHudPlayers& players, const aGamePlayStatistics& statistics) override;
  void tick(float timeStep) override;
  void setText(const kToken& text) override;
  void setHintText(const kToken& text) override;
  void setTutText(const kToken& text) override;
  void fadeIn(float duration) override;
  void fadeOut(float duration) override;
  // The collectible counter is sent again on the next tick; hint, tutorial text and
  // speech are hidden.
  void onLevelProgressionBacktrack() override;
  void toggleCollects() override;

 private:
  float m_lastHealthRatio = -1.0f;
  float m_lastFuelRatio = -1.0f;
  float m_lastReticleX = -1.0f;
  float m_lastReticleY = -1.0f;
  s32 m_lastCollected = -1;
  kColour m_lastReticleColour;
  bool m_fuelShown : 1 = false;
  bool m_nonReticleShown : 1 = false;
};

// The flying-level HUD: creature health, reticle, target lock, collectibles, tutorial text.
class aFlyingHudComponent : public aHudComponent {
 public:
  static const kToken cSkarrowHealthEvent;
  static const kToken cReticleUpdateEvent;
  static const kToken cLockOnEvent;
  static const kToken cLockOffEvent;

  bool initialise(const aiHudPlayers& players, const aGamePlayStatistics& statistics) override;
  void tick(float timeStep) override;
  void setTutText(const kToken& text) override;
  void fadeIn(float duration) override;
  void fadeOut(float duration) override;
  void toggleCollects() override;

 private:
  float m_lastHealthRatio = -1.0f;
  float m_lastReticleX = -1.0f;
  float m_lastReticleY = -1.0f;
  s32 m_lastCollected = 0;
  bool m_collectsSent = false;  // the counter has had a count, not the placeholder
  bool m_reticleShown : 1 = false;
  bool m_lockedOn : 1 = false;
};

// The arcade HUD: for one or two players health, multiplier, lives, score, reticle and
// target lock, plus the combined score, the timer text and flash text.
class aArcadeHudComponent : public aHudComponent {
 public:
  static constexpr s32 cMaxPlayers = 2;
  static const kToken cTimeEvent;
  static const kToken cFlashTextEvent;
  static const kToken cCombinedScoreEvent;
  static const kToken cLife1;  // "life1"
  static const kToken cLife2;
  static const kToken cLife3;

  // Which elements the HUD leaves out; handed on to the screen in the same order.
  aArcadeHudComponent(bool singlePlayer, bool noTimer, bool noHealthBars, bool noLives, bool noScoreBars,
                      bool noCombinedScore);

  bool initialise(const aiHudPlayers& players, const aGamePlayStatistics& statistics) override;
  void tick(float timeStep) override;
  void setText(const kToken& text) override;
  void setFlashText(const kToken& text) override;
  void fadeIn(float duration) override;
  void fadeOut(float duration) override;

  // "%010d" of a score sum, which two scores cannot overflow.
  static kString formatScore(s64 score);

 private:
  float m_healthRatio[cMaxPlayers] = {-1.0f, -1.0f};
  s32 m_multiplier[cMaxPlayers] = {-1, -1};
  bool m_lockedOn[cMaxPlayers] = {false, false};
  s32 m_score[cMaxPlayers] = {0, 0};
  float m_reticleX[cMaxPlayers] = {-1.0f, -1.0f};
  float m_reticleY[cMaxPlayers] = {-1.0f, -1.0f};
  s32 m_lives[cMaxPlayers] = {0, 0};
  bool m_reticleShown[cMaxPlayers] = {false, false};
  bool m_singlePlayer : 1;
  bool m_noTimer : 1;
  bool m_noHealthBars : 1;
  bool m_noLives : 1;
  bool m_noScoreBars : 1;
  bool m_noCombinedScore : 1;
};
