#pragma once
// Places the level's players: one game object per player entry at the current checkpoint's
// spawn positions, controllers handed out, preferences applied. It answers the play state's
// and the HUD's questions about the players, starts the level's back-track a while after a
// player's death and sends every player back to the last reached checkpoint. It keeps no
// list of its own: the level knows its players.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/PlayStates/aHudComponent.h"
#include "platform/types.h"

class aCheckpoint;
class aGameEngine;
class aGameState;
class aPlayOptions;
class aPlayWorkingData;
class kGameObject;

class aPlayerManager : public aiHudPlayers {
 public:
  static const kToken LEVELEVENT_BACKTRACK_LEVEL;  // "levelEvent_backtrackLevel"
  static const kToken FUNCNAME_MESSAGE_TELEPORT;   // "message_teleport"
  // Seconds from a player's death to the back-track event.
  static constexpr float DEATH_DELAY = 3.0f;

  aPlayerManager() = default;
  virtual ~aPlayerManager() = default;
  aPlayerManager(const aPlayerManager&) = delete;
  aPlayerManager& operator=(const aPlayerManager&) = delete;

  // Keeps the options and the working data (the state is not kept). Always true.
  bool initialise(aPlayOptions& options, aPlayWorkingData& workingData, const aGameState& state);

  // Creates one object per player entry, each named after its archetype, player i at spawn
  // position i of checkpoint i (or of the list's last checkpoint), turned from -Y onto that
  // checkpoint's face direction; at the origin, unturned, without a checkpoint. False when
  // not initialised or an object cannot be made (those made so far stay in the level).
  bool setupPlayers(aCheckpoint* checkpoint);
  bool setupPlayers(const ktArray<aCheckpoint*>& checkpoints);
  // Gives controller i to each actual player object i not yet human-controlled.
  void initialisePlayerPresence();
  void initialiseCamera() {}
  // The first entry's invert flags go to the camera manager; rumble and invert X to each
  // logical player that has a controller.
  void applyPlayerPreferences();

  // The death countdown: the tick that brings it to 0 starts the back-track event, except in
  // single-player arcade.
  void tick(float timeStep, aGameEngine& engine);
  // Starts (or restarts) the death countdown.
  void onPlayerDeath();
  void checkpointReached(const aCheckpoint&) {}
  // Sends each actual player object "message_teleport" with its spawn position and the face
  // direction of the last reached checkpoint, or of the level start checkpoint.
  void teleportPlayerToLastReachedCheckpoint();

  // The level's logical player (logical true) or actual player object at the index, or null.
  kGameObject* getPlayerAsGameObject(bool logical, s32 index) const;
  // That object's position, or the origin.
  kVectorF3 getPlayerPos(bool logical, s32 index) const;
  const aiPlayerHud* getPlayerHud(s32 index) const override;
  s32 getPlayerHudCount() const override;

  float getDeathCountdown() const { return m_deathCountdown; }
  // The shortest-arc turn of (0, -1, 0) onto the direction; a half turn about Z when the
  // direction is (nearly) opposite.
  static kQuatF4 rotationFacing(const kVectorF3& direction);

 private:
  aPlayOptions* m_pPlayOptions = nullptr;
  aPlayWorkingData* m_pWorkingData = nullptr;
  float m_deathCountdown = 0.0f;
};
