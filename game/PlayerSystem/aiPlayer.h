#pragma once
// What computer characters ask of a player object, found through getThunk("aiPlayer").
// Only the questions the senses need so far; the player class answers them.
class aiPlayer {
 public:
  virtual bool isPlayerDead() const = 0;
  // False while the player is hidden from enemies (the invisibility cheat).
  virtual bool isPlayerVisibleToEnemies() const = 0;

 protected:
  ~aiPlayer() = default;
};
