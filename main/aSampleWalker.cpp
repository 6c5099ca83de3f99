#include "main/aSampleWalker.h"

#include <cstdio>

#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/NPCSystem/aNPCController.h"
#include "main/aSampleText.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleWalkerArchetype)

namespace {
const kToken kWalkerWaypointReached("WAYPOINT_REACHED");
const kToken kWalkerObstructed("OBSTRUCTED");

const aAvoidanceComponent::aAvoidanceData* walkerDetour(const aNPCController* npc) {
  const aAvoidanceComponent* avoidance = npc != nullptr ? npc->getAvoidance() : nullptr;
  return avoidance != nullptr && avoidance->isAvoiding() ? avoidance->getCurrentDetour() : nullptr;
}
}  // namespace

void aSampleWalker::onActivate() {
  aNPC::onActivate();
  const aNPCController* npc = getNPCController();
  OSReport("walker %s: active at %s, %s, %s\n", getName().str(), sampleVectorText(getPosition()).str(),
           npc != nullptr && npc->pathIsValid() ? "patrolling its path" : "without a path",
           npc != nullptr && npc->getAvoidance() != nullptr ? "avoiding obstacles" : "without avoidance");
}

// Runs right after the control manager applied the controller's drift towards the waypoint.
void aSampleWalker::steerToDetour() {
  const aAvoidanceComponent::aAvoidanceData* detour = walkerDetour(getNPCController());
  if (detour == nullptr) return;
  kVectorF3 towards = detour->point - getPosition();
  towards.z = 0.0f;
  const float distance = towards.length();
  if (distance < 1.0e-3f) return;
  aMovementComponent& movement = getMovementComponent();
  movement.setForce(towards * (movement.getForce().length() / distance));
}

void aSampleWalker::feedValuesIntoStateEngine(float seconds) {
  aNPC::feedValuesIntoStateEngine(seconds);
  steerToDetour();
  const kStateEngineWorkingData* data = getStateEngine() != nullptr ? getStateEngine()->getWorkingData() : nullptr;
  if (data == nullptr) return;
  // An event stays recorded for a while: each is reported once, by the frame it came in.
  const s32 waypoint = data->getFrameStamp(kWalkerWaypointReached);
  if (waypoint >= 0 && waypoint != m_waypointStamp) {
    m_waypointStamp = waypoint;
    OSReport("walker %s: waypoint reached at %s\n", getName().str(), sampleVectorText(getPosition()).str());
  }
  const s32 obstructed = data->getFrameStamp(kWalkerObstructed);
  if (obstructed >= 0 && obstructed != m_obstructedStamp) {
    m_obstructedStamp = obstructed;
    OSReport("walker %s: obstructed at %s\n", getName().str(), sampleVectorText(getPosition()).str());
  }
  reportAvoidance();
}

// Each new detour (the newest changes or another is stored) and the end of avoidance.
void aSampleWalker::reportAvoidance() {
  const aNPCController* npc = getNPCController();
  const aAvoidanceComponent* avoidance = npc != nullptr ? npc->getAvoidance() : nullptr;
  if (avoidance == nullptr) return;
  const bool avoiding = avoidance->isAvoiding();
  const aAvoidanceComponent::aAvoidanceData* detour = avoiding ? avoidance->getCurrentDetour() : nullptr;
  const s32 count = avoidance->getDetours().getCount();
  if (detour != nullptr && (!m_avoidingReported || count != m_detoursReported || detour->point != m_detourReported)) {
    OSReport("walker %s: detour to %s (%d kept), flags %ld, from %s\n", getName().str(),
             sampleVectorText(detour->point).str(), static_cast<int>(count), detour->flags,
             sampleVectorText(getPosition()).str());
    m_detourReported = detour->point;
  }
  m_detoursReported = count;
  if (m_avoidingReported && !avoiding)
    OSReport("walker %s: avoidance over at %s after %.1f s\n", getName().str(), sampleVectorText(getPosition()).str(),
             static_cast<double>(avoidance->getDetourTime()));
  m_avoidingReported = avoiding;
}
