#include "main/aSampleTrap.h"

#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleTrapArchetype)

kGameObject* aSampleTrapArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aSampleTrap>(*this, record, error);
}

void aSampleTrap::onActivate() {
  aBallisticTrap::onActivate();
  m_shootingReported = getIsShooting();
  OSReport("trap %s: active, %s, %s loop of %.1f s, fires %s\n", getName().str(),
           m_shootingReported ? "shooting" : "holding its fire", getLoopFollowsAnimation() ? "animated" : "fixed",
           static_cast<double>(getLengthOfPatternLoop()), getArchetype()->getProjectileName().str());
}

void aSampleTrap::reportShooting() {
  if (getIsShooting() == m_shootingReported) return;
  m_shootingReported = getIsShooting();
  OSReport("trap %s: %s, %s running %d\n", getName().str(), m_shootingReported ? "shooting" : "holding its fire",
           getToggleWhileEvent().str(), static_cast<int>(getToggleEventCount()));
}

// A fixed loop fires when a firing time falls in the tick's stretch of the loop.
void aSampleTrap::tick(float seconds) {
  reportShooting();
  const float from = getPreviousPatternTime();
  const bool fires = getIsShooting() && !getLoopFollowsAnimation() && shouldFireProjectileDuringTimePeriod(from, from + seconds);
  const kTransform spawn = getSpawnTransform();
  aBallisticTrap::tick(seconds);
  if (!fires) return;
  const kVectorF3 at = spawn.getTranslate();
  const kVectorF3 heading = spawn.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  OSReport("trap %s: fires %s from (%.2f, %.2f, %.2f) towards (%.2f, %.2f, %.2f)\n", getName().str(),
           getArchetype()->getProjectileName().str(), static_cast<double>(at.x), static_cast<double>(at.y),
           static_cast<double>(at.z), static_cast<double>(heading.x) + 0.0, static_cast<double>(heading.y) + 0.0,
           static_cast<double>(heading.z) + 0.0);
}
