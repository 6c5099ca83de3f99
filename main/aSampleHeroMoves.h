#pragma once
// How smoothly the sample hero takes hold: for half a second after its state machine enters a
// state that puts it on a wall or a rail, or a small object in its hand, the largest step and
// turn of the hero (or of the object) between two frames, told once the half second is over.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"

class aStandardHero;
class kGameObject;

class aSampleHeroMoveReport {
 public:
  static constexpr float WINDOW = 0.5f;

  void tick(aStandardHero& hero, float dt);

 private:
  // What is watched this tick: the hero, or the object in its hand (null for none).
  const kGameObject* watched(aStandardHero& hero) const;

  kToken m_stateName;
  const char* m_move = nullptr;  // the move being watched, null between moves
  bool m_watchesHeld = false;
  float m_clock = 0.0f;
  float m_largestStep = 0.0f;
  float m_largestTurn = 0.0f;  // degrees
  const kGameObject* m_last = nullptr;
  kVectorF3 m_lastPosition;
  kQuatF4 m_lastRotation;
};
