#include "main/aSampleSentry.h"

#include <cstdio>

#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/NPCSystem/aNPCController.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleSentryArchetype)

namespace {
const kToken kSentryWaypointReached("WAYPOINT_REACHED");

kString sentryVectorText(const kVectorF3& v) {
  char text[64];
  std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return kString(text);
}
}  // namespace

void aSampleSentry::onActivate() {
  aNPC::onActivate();
  const aNPCController* npc = getNPCController();
  OSReport("sentry %s: active at %s, %s\n", getName().str(), sentryVectorText(getPosition()).str(),
           npc != nullptr && npc->pathIsValid() ? "patrolling its path" : "without a path");
}

void aSampleSentry::tick(float seconds) {
  aNPC::tick(seconds);
  reportStateChange();
}

void aSampleSentry::feedValuesIntoStateEngine(float seconds) {
  aNPC::feedValuesIntoStateEngine(seconds);
  const aNPCController* npc = getNPCController();
  const kStateEngineWorkingData* data = getStateEngine() != nullptr ? getStateEngine()->getWorkingData() : nullptr;
  if (npc == nullptr || data == nullptr) return;
  // An event stays recorded for a while: each is reported once, by the frame it came in.
  const s32 stamp = data->getFrameStamp(kSentryWaypointReached);
  if (stamp >= 0 && stamp != m_waypointStamp) {
    m_waypointStamp = stamp;
    OSReport("sentry %s: waypoint reached at %s\n", getName().str(), sentryVectorText(getPosition()).str());
  }
  if (npc->isAwareOfPlayer() != m_awareReported) {
    m_awareReported = npc->isAwareOfPlayer();
    if (m_awareReported)
      OSReport("sentry %s: aware of the player at %s\n", getName().str(),
               sentryVectorText(npc->getLastSeenPlayerPosition()).str());
    else
      OSReport("sentry %s: lost the player\n", getName().str());
  }
  const aNPCNotification& notice = npc->getActiveNotification();
  const kToken type = notice.isActive() ? notice.getNotificationType() : kToken::EMPTY;
  if (type == m_noticeType) return;
  m_noticeType = type;
  if (notice.isActive())
    OSReport("sentry %s: notice %s at %s\n", getName().str(), type.str(),
             sentryVectorText(notice.getSourcePosition()).str());
  else
    OSReport("sentry %s: notice over\n", getName().str());
}

void aSampleSentry::reportStateChange() {
  const kStateEngineWorkingData* data = getStateEngine() != nullptr ? getStateEngine()->getWorkingData() : nullptr;
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state == nullptr || state->getName() == m_stateName) return;
  const kString at = sentryVectorText(getPosition());
  if (m_stateName.isEmpty())
    OSReport("sentry %s: state %s at %s\n", getName().str(), state->getName().str(), at.str());
  else
    OSReport("sentry %s: state %s -> %s at %s\n", getName().str(), m_stateName.str(), state->getName().str(), at.str());
  m_stateName = state->getName();
}
