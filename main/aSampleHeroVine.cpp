// The sample hero on what carries it: the moving or disappearing platform it stands on (the avatar rides its
// ground object's space) and the swinging vine it holds (attached rigidly at a spring bone,
// sliding down bone by bone). Each change of carrier is told, the spring it slides to, and
// where it stops sliding, and where it is once a second while it is carried, so that runs show
// it following; on a vine, each swing's highest point is told against the point the rope
// swings round.
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/Math/kMath.h"
#include "game/PlatformSystem/aDisappearingPlatform.h"
#include "game/PlatformSystem/aMovingPlatform.h"
#include "game/TarvinGrabbableObjectSystem/aSwingingVine.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "main/aSampleHero.h"
#include "main/aSampleText.h"
#include "platform/os/os.h"

namespace {

bool sampleHeroIsPlatform(const kGameObject& object) {
  const kFrameworkTypeInfo& kind = object.typeinfo();
  return kind.isKindOf(aMovingPlatform::s_typeinfo) || kind.isKindOf(aMovingPlatformNeo::s_typeinfo) ||
         kind.isKindOf(aDisappearingPlatform::s_typeinfo);
}

const aDisappearingPlatform* sampleHeroDisappearingOf(const kGameObject* object) {
  return object != nullptr && object->typeinfo().isKindOf(aDisappearingPlatform::s_typeinfo)
             ? static_cast<const aDisappearingPlatform*>(object)
             : nullptr;
}

const aSwingingVine* sampleHeroVineOf(const kGameObject* object) {
  return object != nullptr && object->typeinfo().isKindOf(aSwingingVine::s_typeinfo)
             ? static_cast<const aSwingingVine*>(object)
             : nullptr;
}

// "spring2 (bone 5)", or the bone's number alone when the prop cannot name it.
kString sampleHeroVineBoneText(const aSwingingVine& vine, s32 bone) {
  const kPropInstance* prop = vine.getPropInstance();
  if (prop != nullptr && bone >= 0 && static_cast<u32>(bone) < prop->getBoneCount())
    return kString::format("%s (bone %d)", prop->getBoneName(static_cast<u32>(bone)).str(), static_cast<int>(bone));
  return kString::format("bone %d", static_cast<int>(bone));
}

// The state machine's flag for the hero still sliding down the vine it holds.
bool sampleHeroVineSliding(kStateEngine* engine) {
  const kStateEngineWorkingData* data = engine != nullptr ? engine->getWorkingData() : nullptr;
  bool sliding = false;
  return data != nullptr && data->getVariable(kToken("swingSlidingDown"), sliding, true) && sliding;
}

// The point the vine's rope swings round: its pinned first mass, raised with the bones by half
// the rope's length above the vine's origin.
kVectorF3 sampleHeroVineHangPoint(const aSwingingVine& vine) {
  const aSwingingVineArchetype& kind = *static_cast<const aSwingingVineArchetype*>(vine.getArchetype());
  const float raise = 0.5f * static_cast<float>(kind.getSpringCount()) * kind.getSpringLength();
  return vine.getPosition() + vine.getRotation().rotated(kVectorF3(0.0f, 0.0f, raise));
}

}  // namespace

void aSampleHero::reportVineSwing(const aSwingingVine& vine, bool attached) {
  // Turns smaller than the margin are the swing's jitter; swings lower than the least are not told.
  constexpr float kTurnMargin = 0.05f;
  constexpr float kLeastSwing = 0.25f;
  tVineSwingReport& s = m_vineSwing;
  const float z = getPosition().z;
  if (attached) {
    s = tVineSwingReport();
    s.low = s.high = z;
    s.highAt = getPosition();
    return;
  }
  if (s.rising) {
    if (z > s.high) {
      s.high = z;
      s.highAt = getPosition();
    } else if (z < s.high - kTurnMargin) {
      if (s.high - s.low >= kLeastSwing) {
        const float below = sampleHeroVineHangPoint(vine).z - s.high;
        OSReport("hero %s: swings up to %s on %s, %.2f %s its hang point\n", getName().str(),
                 sampleVectorText(s.highAt).str(), vine.getName().str(), static_cast<double>(kMath::fabsf(below)),
                 below >= 0.0f ? "below" : "above");
      }
      s.rising = false;
      s.low = z;
    }
  } else if (z < s.low) {
    s.low = z;
  } else if (z > s.low + kTurnMargin) {
    s.rising = true;
    s.high = z;
    s.highAt = getPosition();
  }
}

void aSampleHero::reportRideAndVine(float dt) {
  const char* name = getName().str();
  kGameObject* carrier = getAttachee();
  const s32 carrierId = carrier != nullptr ? carrier->getID() : -1;
  const kString at = sampleVectorText(getPosition());
  if (carrierId != m_carrierId) {
    kGameObjectManager* objects = getGameObjectManager();
    const kGameObject* before = objects != nullptr && m_carrierId >= 0 ? objects->getGameObject(m_carrierId) : nullptr;
    const aDisappearingPlatform* gone = sampleHeroDisappearingOf(before);
    if (gone != nullptr && gone->getPhase() == aDisappearingPlatform::PHASE_VANISHED)
      OSReport("hero %s: falls from %s, %s gone from under it\n", name, at.str(), gone->getName().str());
    else if (before != nullptr && sampleHeroIsPlatform(*before))
      OSReport("hero %s: steps off %s at %s\n", name, before->getName().str(), at.str());
    else if (const aSwingingVine* vine = sampleHeroVineOf(before))
      OSReport("hero %s: lets go of %s at %s\n", name, vine->getName().str(), at.str());
    m_carrierId = carrierId;
    m_vineBoneReported = -1;
    m_vineSlidingReported = sampleHeroVineSliding(getStateEngine());
    m_rideClock = 0.0f;
    if (const aDisappearingPlatform* platform = sampleHeroDisappearingOf(carrier)) m_carrierPhase = platform->getPhase();
    if (carrier != nullptr && sampleHeroIsPlatform(*carrier)) {
      OSReport("hero %s: rides %s at %s\n", name, carrier->getName().str(), at.str());
    } else if (const aSwingingVine* vine = sampleHeroVineOf(carrier)) {
      m_vineBoneReported = vine->getPlayerBone();
      OSReport("hero %s: attached to %s at %s, at %s\n", name, vine->getName().str(),
               sampleHeroVineBoneText(*vine, m_vineBoneReported).str(), at.str());
      OSReport("hero %s: %s hangs from %s\n", name, vine->getName().str(),
               sampleVectorText(sampleHeroVineHangPoint(*vine)).str());
      reportVineSwing(*vine, true);
    }
    return;
  }
  if (carrier == nullptr) return;
  if (const aDisappearingPlatform* platform = sampleHeroDisappearingOf(carrier)) {
    // The platform fades once it is stood on, then loses its collision and the hero falls.
    if (platform->getPhase() != m_carrierPhase) {
      m_carrierPhase = platform->getPhase();
      if (m_carrierPhase == aDisappearingPlatform::PHASE_FADING_OUT)
        OSReport("hero %s: %s fades under it at %s\n", name, platform->getName().str(), at.str());
      else if (m_carrierPhase == aDisappearingPlatform::PHASE_VANISHED)
        OSReport("hero %s: %s loses its collision, the hero falls from %s\n", name, platform->getName().str(),
                 at.str());
    }
  }
  if (const aSwingingVine* vine = sampleHeroVineOf(carrier)) {
    if (vine->getPlayerBone() != m_vineBoneReported) {
      m_vineBoneReported = vine->getPlayerBone();
      OSReport("hero %s: slides to %s at %s\n", name, sampleHeroVineBoneText(*vine, m_vineBoneReported).str(),
               at.str());
    }
    // The sliding flag drops once the holding point can go no lower.
    const bool sliding = sampleHeroVineSliding(getStateEngine());
    if (m_vineSlidingReported && !sliding)
      OSReport("hero %s: stops sliding at %s at %s\n", name, sampleHeroVineBoneText(*vine, m_vineBoneReported).str(),
               at.str());
    m_vineSlidingReported = sliding;
    reportVineSwing(*vine, false);
  }
  m_rideClock += dt;
  if (m_rideClock < 1.0f) return;
  m_rideClock -= 1.0f;
  OSReport("hero %s: on %s at %s\n", name, carrier->getName().str(), at.str());
}
