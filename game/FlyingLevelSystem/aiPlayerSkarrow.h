#pragma once
// The flying-level player creature as the play states see it, found through its object's
// getThunk("aiPlayerSkarrow").
class aiPlayerSkarrow {
 public:
  virtual void setSinglePlayer(bool singlePlayer) = 0;
  virtual void setCoOp() = 0;
  // One life and full health from now on.
  virtual void setSuddenDeath() = 0;

 protected:
  ~aiPlayerSkarrow() = default;
};
