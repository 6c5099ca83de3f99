#pragma once
// The interface through which characters receive the cheats active in a level. Every
// handler does nothing unless a character class overrides it.
class aiCheatHandler {
 public:
  virtual void setCheatPlayerInvincible(bool) {}
  virtual void setCheatPlayerInvisible(bool) {}
  virtual void setCheatInfiniteDezizerEviFuel(bool) {}
  virtual void setCheatBigHead(bool) {}
  virtual void setCheatPellTuxedo(bool) {}
  virtual void setCheatPellRedFlightSuit(bool) {}
  virtual void setCheatPellPirate(bool) {}
  virtual void setCheatPellCircus(bool) {}
  virtual void setCheatPellMime(bool) {}
  virtual void setCheatSorrelRedFlightSuit(bool) {}
  virtual void setCheatSorrelAirForce(bool) {}
  virtual void setCheatSorrelScout(bool) {}
  virtual void setCheatSorrelNinja(bool) {}
  virtual void setCheatSorrelBumblebee(bool) {}

 protected:
  ~aiCheatHandler() = default;
};
