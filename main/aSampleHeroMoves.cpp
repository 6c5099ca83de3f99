#include "main/aSampleHeroMoves.h"

#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/HeroSystem/aThrowObjectsComponent.h"
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "platform/os/os.h"

namespace {

struct tWatchedMove {
  const char* state;
  const char* move;
  bool held;  // the object in the hand rather than the hero
};

const tWatchedMove WATCHED_MOVES[] = {
    {"Climb", "takes the wall", false},
    {"Grind", "takes the rail", false},
    {"Carry", "takes the object in hand", true},
};

float turnDegrees(const kQuatF4& a, const kQuatF4& b) {
  const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(d < 1.0f ? d : 1.0f) * kMath::K_RAD_TO_DEG;
}

}  // namespace

const kGameObject* aSampleHeroMoveReport::watched(aStandardHero& hero) const {
  if (!m_watchesHeld) return &hero;
  const aiThrowableObject* held = hero.getThrowObjectsComponent().getCurrentHeldThrowableObject();
  return held != nullptr ? dynamic_cast<const kGameObject*>(held) : nullptr;
}

void aSampleHeroMoveReport::tick(aStandardHero& hero, float dt) {
  const kStateEngineWorkingData* data = hero.getStateEngine() != nullptr ? hero.getStateEngine()->getWorkingData() : nullptr;
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state != nullptr && state->getName() != m_stateName) {
    m_stateName = state->getName();
    for (const tWatchedMove& move : WATCHED_MOVES) {
      if (m_stateName != kToken(move.state)) continue;
      m_move = move.move;
      m_watchesHeld = move.held;
      m_clock = 0.0f;
      m_largestStep = 0.0f;
      m_largestTurn = 0.0f;
    }
  }
  // The step into the watched state's first frame counts: the last frame's place is kept always.
  const kGameObject* object = watched(hero);
  if (m_move != nullptr && object != nullptr && object == m_last) {
    const float step = (object->getPosition() - m_lastPosition).length();
    const float turn = turnDegrees(object->getRotation(), m_lastRotation);
    if (step > m_largestStep) m_largestStep = step;
    if (turn > m_largestTurn) m_largestTurn = turn;
  }
  m_last = object;
  if (object != nullptr) {
    m_lastPosition = object->getPosition();
    m_lastRotation = object->getRotation();
  }
  if (m_move == nullptr) return;
  m_clock += dt;
  if (m_clock + 1e-4f < WINDOW) return;
  OSReport("hero %s: %s moving at most %.2f units and turning at most %.0f degrees a frame\n", hero.getName().str(),
           m_move, static_cast<double>(m_largestStep), static_cast<double>(m_largestTurn));
  m_move = nullptr;
}
