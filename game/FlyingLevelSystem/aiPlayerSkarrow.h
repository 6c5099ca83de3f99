#pragma once
// The flying-level player creature as the play states, the flying enemies and the flying
// camera see it, found through its object's getThunk("aiPlayerSkarrow").
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"

class aiPlayerSkarrow {
 public:
  // The creature in the rail frame, as of its last tick.
  virtual const kTransform& getLocalTransform() const = 0;
  virtual const kVectorF3& getLocalVelocity() const = 0;
  // The rail speed the creature started the level with.
  virtual float getCurrentSpeed() const = 0;
  // False once the creature has lost its last life.
  virtual bool getVisible() const = 0;
  virtual const kVectorF3& getLocalReticulePosition() const = 0;
  virtual const kVectorF3& getReticuleVelocity() const = 0;
  virtual float getMaximumLocalSpeed() const = 0;
  virtual void setSinglePlayer(bool singlePlayer) = 0;
  // One life and a tenth of the health from now on.
  virtual void setSuddenDeath() = 0;
  virtual void setCoOp() = 0;

 protected:
  ~aiPlayerSkarrow() = default;
};
