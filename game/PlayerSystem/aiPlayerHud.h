#pragma once
// What the HUD shows of a player, found through getThunk("aiPlayerHud").
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class aiPlayerHud {
 public:
  enum eReticleType : s32 { RETICLE_DEFAULT = 0, RETICLE_NONE = 1 };

  virtual s32 getThunk(const char* name) const = 0;
  virtual const kToken& getName() const = 0;
  virtual bool hasGameActiveState() const = 0;
  virtual bool hasHealth() const = 0;
  virtual void getHealthData(float& health, float& maxHealth) const = 0;
  virtual bool showDezizerEviFuelRatio() const = 0;
  virtual bool isDezizerEviCurrentlyLifting() const = 0;
  virtual float getDezizerEviFuelRatio() const = 0;
  virtual kVectorF3 getPlayerLocation() const = 0;
  // Fractions of the screen; -1 and -1 when there is no reticle to show.
  virtual void getReticleScreenPosition(float& x, float& y) const = 0;
  virtual void getReticleBaseColour(kColour& colour) const = 0;
  virtual void getReticleType(eReticleType& type) const = 0;
  virtual void getLives(s32& lives) const = 0;
  virtual void getScore(s32& score) const = 0;
  virtual void getMultiplier(s32& multiplier) const = 0;
  virtual bool hasCurrentTarget() const = 0;

 protected:
  ~aiPlayerHud() = default;
};
