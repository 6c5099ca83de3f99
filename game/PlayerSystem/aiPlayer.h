#pragma once
// What play states, zones, cameras and computer characters ask of a player object, found
// through getThunk("aiPlayer"). The player class answers every question; the defaults here
// are the answers of an object that is only ever looked at by the senses.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"
#include "platform/types.h"

class aiController;

class aiPlayer {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void assignController(aiController*) {}
  virtual aiController* getAssignedController() const { return nullptr; }
  virtual aiController* relinquishController() { return nullptr; }
  virtual bool hasPrimaryController() const { return false; }
  virtual bool isPlayerDead() const = 0;
  virtual bool isPlayerHumanControlled() const { return false; }
  // False while the player is hidden from enemies (the invisibility cheat).
  virtual bool isPlayerVisibleToEnemies() const = 0;
  virtual void setPlayerInvertXCameraPreference(bool) {}
  virtual void setControllerEnabled(bool) {}
  virtual void spawnTeleportEffect() {}
  virtual kVectorF3Spherical getFirstPersonRotation() const { return kVectorF3Spherical(); }
  virtual kVectorF3 getFirstPersonPosition() const { return kVectorF3(); }
  virtual bool isInFirstPersonMode() const { return false; }
  virtual void onFirstPersonCameraReady() {}
  virtual void onThirdPersonCameraReady() {}
  virtual void onInGameMenuActivate() {}
  virtual void onInGameMenuDeactivate() {}
  virtual bool isPlayerHoldingObject() const { return false; }
  virtual void setPlayerSkin(const kToken&) {}
  virtual float getPlayerHealth() const { return 0.0f; }
  virtual float getPlayerMaxHealth() const { return 0.0f; }
  virtual bool isPlayerMoving() const { return false; }
  virtual bool isPlayerJumping() const { return false; }
  virtual bool isAttachedToClimbableRail() const { return false; }
  virtual void setFlyCameraEnabled(bool) {}
  virtual bool isFlyCameraEnabled() const { return false; }

 protected:
  ~aiPlayer() = default;
};
