#include "main/aSamplePlatforms.h"

#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/PlatformSystem/aMovingPlatform.h"
#include "game/TarvinGrabbableObjectSystem/aClimbablePole.h"
#include "game/TarvinGrabbableObjectSystem/aClimbableRail.h"
#include "game/TarvinGrabbableObjectSystem/aRopeDynamicsComponent.h"
#include "game/TarvinGrabbableObjectSystem/aSwingingVine.h"
#include "platform/os/os.h"

namespace {
struct tSamplePlatformWatch {
  s32 id;
  bool held;
};
struct tSamplePlatforms {
  kGameLevel* level = nullptr;
  // By id, so that an object destroyed meanwhile is simply not found.
  ktArray<tSamplePlatformWatch> platforms;
  // Vines whose rope is not built yet: they build it on their first active tick.
  ktArray<s32> vinesWithoutRope;
};
tSamplePlatforms g_samplePlatforms;

aMovingPlatformBase* samplePlatformById(kGameLevel& level, s32 id) {
  kGameObjectManager* objects = level.getGameObjectManager();
  kGameObject* object = objects != nullptr ? objects->getGameObject(id) : nullptr;
  if (object == nullptr) return nullptr;
  const kFrameworkTypeInfo& kind = object->typeinfo();
  if (!kind.isKindOf(aMovingPlatform::s_typeinfo) && !kind.isKindOf(aMovingPlatformNeo::s_typeinfo)) return nullptr;
  return static_cast<aMovingPlatformBase*>(object);
}

aSwingingVine* sampleVineById(kGameLevel& level, s32 id) {
  kGameObjectManager* objects = level.getGameObjectManager();
  kGameObject* object = objects != nullptr ? objects->getGameObject(id) : nullptr;
  return object != nullptr && object->typeinfo().isKindOf(aSwingingVine::s_typeinfo) ? static_cast<aSwingingVine*>(object)
                                                                                      : nullptr;
}
}  // namespace

void samplePlatformsLevelStarted(kGameLevel& level) {
  tSamplePlatforms& s = g_samplePlatforms;
  s.level = &level;
  s.platforms.setCount(0);
  s.vinesWithoutRope.setCount(0);
  kGameObjectManager* objects = level.getGameObjectManager();
  const s32 registered = objects != nullptr ? objects->getRegisteredCount() : 0;
  // Placed objects carry their record's id; the walk ends once every registered one was seen.
  for (s32 id = 0, seen = 0; objects != nullptr && seen < registered && id < 100000; ++id) {
    kGameObject* object = objects->getGameObject(id);
    if (object == nullptr) continue;
    ++seen;
    const kVectorF3 at = object->getPosition();
    if (aMovingPlatformBase* platform = samplePlatformById(level, id)) {
      const bool held = platform->isHeld();
      OSReport("sample: platform %s at (%.2f, %.2f, %.2f), %s, toggled while %s runs\n", platform->getName().str(),
               at.x + 0.0f, at.y + 0.0f, at.z + 0.0f, held ? "held" : "moving", platform->getToggleEvent().str());
      s.platforms.add(tSamplePlatformWatch{id, held});
    } else if (object->typeinfo().isKindOf(aClimbablePole::s_typeinfo)) {
      const aClimbablePole& pole = *static_cast<const aClimbablePole*>(object);
      OSReport("sample: pole %s at (%.2f, %.2f, %.2f), %.2f long, climbable from %.2f to %.2f\n",
               pole.getName().str(), at.x + 0.0f, at.y + 0.0f, at.z + 0.0f, static_cast<double>(pole.getPoleLength()),
               static_cast<double>(pole.getBottom()), static_cast<double>(pole.getTop()));
    } else if (object->typeinfo().isKindOf(aClimbableRail::s_typeinfo)) {
      const aClimbableRail& rail = *static_cast<const aClimbableRail*>(object);
      OSReport("sample: climbable rail %s at (%.2f, %.2f, %.2f), %.2f long\n", rail.getName().str(), at.x + 0.0f,
               at.y + 0.0f, at.z + 0.0f, static_cast<double>(rail.getRailLength()));
    } else if (aSwingingVine* vine = sampleVineById(level, id)) {
      const aSwingingVineArchetype& kind = *static_cast<const aSwingingVineArchetype*>(vine->getArchetype());
      OSReport("sample: vine %s at (%.2f, %.2f, %.2f), %d springs of %.2f\n", vine->getName().str(), at.x + 0.0f,
               at.y + 0.0f, at.z + 0.0f, static_cast<int>(kind.getSpringCount()),
               static_cast<double>(kind.getSpringLength()));
      s.vinesWithoutRope.add(id);
    }
  }
}

void samplePlatformsLevelTicked(kGameLevel& level) {
  tSamplePlatforms& s = g_samplePlatforms;
  if (s.level != &level) return;
  for (s32 i = s.vinesWithoutRope.getCount() - 1; i >= 0; --i) {
    aSwingingVine* vine = sampleVineById(level, s.vinesWithoutRope[i]);
    const aRopeDynamicsComponent* rope = vine != nullptr ? vine->getRope() : nullptr;
    if (vine != nullptr && rope == nullptr) continue;
    if (rope != nullptr)
      OSReport("sample: vine %s builds its rope: %d masses, %d grab boxes\n", vine->getName().str(),
               static_cast<int>(rope->getMassCount()), static_cast<int>(vine->getGrabBoxCount()));
    s.vinesWithoutRope.removeAt(i);
  }
  for (s32 i = 0; i < s.platforms.getCount(); ++i) {
    tSamplePlatformWatch& watch = s.platforms[i];
    aMovingPlatformBase* platform = samplePlatformById(level, watch.id);
    if (platform == nullptr) continue;
    const bool held = platform->isHeld();
    if (held == watch.held) continue;
    watch.held = held;
    OSReport("sample: platform %s %s at %.2f s\n", platform->getName().str(), held ? "held" : "released",
             static_cast<double>(level.getQuerySystem().getClock()));
  }
}

void samplePlatformsLevelUnloading(kGameLevel& level) {
  tSamplePlatforms& s = g_samplePlatforms;
  if (s.level != &level) return;
  s.level = nullptr;
  s.platforms.setCount(0);
  s.vinesWithoutRope.setCount(0);
}
