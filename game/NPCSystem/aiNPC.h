#pragma once
// What other objects ask of a computer-controlled character through getThunk("aiNPC").
class aiNPC {
 public:
  virtual ~aiNPC() = default;
  virtual bool isEnemyDead() const = 0;
};
