#include "engine/core/Application/kTessericSystems.h"
#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/SoundSystem/kSoundComponent.h"
#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/VisualSystem/kVisualElement.h"
#include "engine/core/VisualSystem/kVisualInstance.h"
#include "engine/core/VisualSystem/kVisualSetup.h"
#include "engine/core/VisualSystem/kWaterElement.h"
#include "engine/core/VisualSystem/kWaterInstance.h"
#include "engine/core/VisualSystem/kWaterSetup.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kLightMap.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "engine/core/WorldSystem/kWorld.h"

// The world, animation, collision, light, sound and visual classes register their factories
// here, each through its registerFactory_ function.
void registerTessericClasses() {
  registerFactory_kWorld();
  registerFactory_kPebble();
  registerFactory_kViewerSetup();
  registerFactory_kWorldAnimatedComponent();
  // Animated elements hold their template, inline ones with their data.
  registerFactory_kAnimationTemplate();
  registerFactory_kAnimationTemplateData();
  registerFactory_kActorElement();
  registerFactory_kPropElement();
  registerFactory_kActorInstance();
  registerFactory_kPropInstance();
  registerFactory_kLightComponent();
  registerFactory_kSoundComponent();
  registerFactory_kVisualComponent();
  // Visual elements are read from world archives with their setups and ring assets.
  registerFactory_kVisualElement();
  registerFactory_kVisualInstance();
  registerFactory_kVisualSetup();
  registerFactory_kRingAssets();
  // Water elements are read with their setups.
  registerFactory_kWaterElement();
  registerFactory_kWaterInstance();
  registerFactory_kWaterSetup();
  registerFactory_kElement();
  registerFactory_kInstance();
  registerFactory_kLightMap();
  registerFactory_kSubLightMap();
  registerFactory_kLightElement();
  registerFactory_kLightInstance();
  registerFactory_kSoundElement();
  registerFactory_kSoundInstance();
  registerFactory_kCollisionComponent();
  registerFactory_kCollisionElement();
  registerFactory_kCollisionSphere();
  registerFactory_kCollisionBox();
  registerFactory_kCollisionConvexHull();
  registerFactory_kCollisionInstance();
}
