// The sample hero's traversal: its jump's rise and what the traversal reports.
//
// The hero's jumps are carried by their clips' root motion through the animation drive; the
// sample figure has no jump clip, so while the hero's jumping flag is up this stands in for
// one: it feeds the animation drive a rise that is quick off the ground and slows to nothing
// at the top, holds gravity off while it rises, and shortens the body's pull to the ground so
// that the rise is not snapped back down (the full pull returns when the flag drops).
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "main/aSampleHero.h"
#include "platform/os/os.h"

namespace {

constexpr float kSampleHeroJumpRiseHeight = 1.5f;
constexpr float kSampleHeroJumpRiseTime = 0.3f;
// The pull to the ground while jumping: enough to land, too little to hold a rise down.
constexpr float kSampleHeroJumpSnapDistance = 0.05f;

// The height risen t seconds into the rise.
float sampleHeroJumpRiseAt(float t) {
  const float u = kMath::clamp(t / kSampleHeroJumpRiseTime, 0.0f, 1.0f);
  return kSampleHeroJumpRiseHeight * (1.0f - (1.0f - u) * (1.0f - u));
}

kString sampleHeroTraversalVectorText(const kVectorF3& v) {
  return kString::format("(%.2f, %.2f, %.2f)", static_cast<double>(v.x) + 0.0, static_cast<double>(v.y) + 0.0,
                         static_cast<double>(v.z) + 0.0);
}

}  // namespace

void aSampleHero::doMovement(float dt) {
  driveJumpRise(dt);
  aStandardHero::doMovement(dt);
}

void aSampleHero::driveJumpRise(float dt) {
  kDynamicsBody* body = getBody();
  kTransform delta;
  if (body != nullptr && flags.jumping) {
    if (m_jumpSnapDistance < 0.0f) {
      m_jumpSnapDistance = body->getSnapDistance();
      body->setSnapDistance(kSampleHeroJumpSnapDistance);
      m_jumpRiseClock = 0.0f;
      m_jumpRiseDone = false;
    }
    if (!m_jumpRiseDone) {
      const float before = sampleHeroJumpRiseAt(m_jumpRiseClock);
      m_jumpRiseClock += dt;
      delta.setTranslate(kVectorF3(0.0f, 0.0f, sampleHeroJumpRiseAt(m_jumpRiseClock) - before));
      // Gravity waits for the top.
      body->setFallSpeed(0.0f);
      m_jumpRiseDone = m_jumpRiseClock >= kSampleHeroJumpRiseTime;
    }
  } else if (m_jumpSnapDistance >= 0.0f) {
    if (body != nullptr) body->setSnapDistance(m_jumpSnapDistance);
    m_jumpSnapDistance = -1.0f;
    m_jumpRiseClock = -1.0f;
    m_jumpRiseDone = false;
  }
  visualsComponent.setAnimationDriveDelta(delta);
}

void aSampleHero::reportTraversal() {
  const char* name = getName().str();
  const kString at = sampleHeroTraversalVectorText(getPosition());
  if (flags.jumping != m_jumpingReported) {
    m_jumpingReported = flags.jumping;
    m_jumpTopReported = false;
    OSReport("hero %s: %s at %s\n", name, m_jumpingReported ? "jumps" : "jump over", at.str());
  }
  if (m_jumpingReported && m_jumpRiseDone && !m_jumpTopReported) {
    m_jumpTopReported = true;
    OSReport("hero %s: jump top at %s\n", name, at.str());
  }
}
