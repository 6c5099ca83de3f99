#include "main/aSampleLevelWatch.h"

#include "engine/core/AssetSystem/kAssetModel.h"
#include "engine/core/AssetSystem/kAssetTexture.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/VisualSystem/kWaterElement.h"
#include "engine/core/VisualSystem/kWaterInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "main/aSampleFlight.h"
#include "main/aSampleObjectArchetype.h"
#include "main/aSampleSound.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aSampleLevelWatch::s_typeinfo = {"aSampleLevelWatch", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aSampleLevelWatchArchetype)

aSampleLevelWatch::~aSampleLevelWatch() {
  if (m_pWatched != nullptr) sampleFlightLevelUnloading(*m_pWatched);
}

namespace {

// The level's first water instance, or null.
const kWaterInstance* levelWater(kGameLevel& level) {
  kWorld* world = level.getWorld();
  if (world == nullptr) return nullptr;
  ktArray<kInstance*> instances;
  world->getInstances(instances);
  for (const kInstance* instance : instances)
    if (instance->isKindOf(kWaterInstance::s_typeinfo)) return static_cast<const kWaterInstance*>(instance);
  return nullptr;
}

// The element's textures and model that have loaded.
int loadedWaterAssets(const kWaterElement& element) {
  int loaded = 0;
  for (u32 i = 0; i < kWaterSetup::TEXTURE_PATHS; ++i) {
    const kAssetTexture* texture = element.getTexture(i);
    if (texture != nullptr && texture->getLoadState() == kAssetBase::eAssetLoaded) ++loaded;
  }
  const kAssetModel* model = element.getModelAsset();
  if (model != nullptr && model->getLoadState() == kAssetBase::eAssetLoaded) ++loaded;
  return loaded;
}

// Each change of the water's activity, with what it holds.
void reportWater(kGameLevel& level, bool& wasActive) {
  const kWaterInstance* water = levelWater(level);
  const bool active = water != nullptr && water->isActive();
  if (active == wasActive) return;
  wasActive = active;
  if (water == nullptr) return;
  const kVectorF3& at = water->getPosition();
  if (!active) {
    OSReport("sample: the water at (%.1f, %.1f) is inactive\n", at.x + 0.0f, at.y + 0.0f);
    return;
  }
  const kElement* element = water->getElement();
  const int assets = element != nullptr && element->typeinfo().isKindOf(kWaterElement::s_typeinfo)
                         ? loadedWaterAssets(*static_cast<const kWaterElement*>(element))
                         : 0;
  OSReport("sample: the water at (%.1f, %.1f) is active: %d assets loaded, %u model, %s\n", at.x + 0.0f, at.y + 0.0f,
           assets, water->getModelCount(), water->getWater().isValid() ? "a water object" : "no water object");
}

}  // namespace

void aSampleLevelWatch::tick(float timeStep) {
  kGameObject::tick(timeStep);
  reportSoundBanks();
  // Ticks during loading and priming come with no time; the watch starts with play.
  if (m_pWatched == nullptr) {
    if (timeStep <= 0.0f) return;
    m_pWatched = dynamic_cast<kGameLevel*>(getGameLevel());
    if (m_pWatched == nullptr) return;
    sampleFlightLevelStarted(*m_pWatched);
  }
  sampleFlightLevelTicked(*m_pWatched, timeStep);
  reportWater(*m_pWatched, m_waterActive);
}

kGameObject* aSampleLevelWatchArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                kString& error) const {
  return aSampleInstantiate<aSampleLevelWatch>(*this, record, error);
}
