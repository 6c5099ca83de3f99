#pragma once
// The runtime form of one animation template, shared by every model made from it: the model
// data, one clip per named animation and one texture-swap set per named swap, all loaded
// and unloaded together under a load count and found by name.
#include "engine/core/AnimationSystem/kAnimationData.h"
#include "engine/core/AnimationSystem/kAnimationModelData.h"
#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/AnimationSystem/kTextureSwapData.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

class kAnimatedData : public kObject {
 public:
  // Ordered, so that the owned entries can be walked and destroyed.
  typedef ktHashMap<kToken, kAnimationData*, 1, 31> tAnimationMap;
  typedef ktHashMap<kToken, kTextureSwapData*, 1, 31> tSwapMap;

  explicit kAnimatedData(const kAnimationTemplate& animationTemplate);
  // One unload, then everything still built is destroyed.
  ~kAnimatedData();
  kAnimatedData(const kAnimatedData&) = delete;
  kAnimatedData& operator=(const kAnimatedData&) = delete;

  void load(bool synchronous);
  void unload();
  bool isLoaded();
  kAnimationData* getAnimation(const kToken& name) const;
  kTextureSwapData* getTextureSwap(const kToken& name) const;

  kAnimationModelData* getModelData() const { return m_pModelData; }
  const kAnimationTemplate& getTemplate() const { return m_template; }
  // For the owner to set or read the template while nothing is loaded.
  kAnimationTemplate& getTemplate() { return m_template; }
  s32 getLoadCount() const { return m_loadCount; }
  float getRadius() const { return m_radius; }
  s32 getMaxRing() const { return m_maxRing; }
  bool isRadiusSet() const { return m_radiusSet; }
  bool isMaxRingSet() const { return m_maxRingSet; }
  bool hasErrors() const { return m_errors; }
  bool isLoading() const { return m_loading; }

 private:
  bool parseTemplate();
  void destroyRuntime();
  // Takes over a part's error: a set error ends the load.
  void takeError(bool error);

  kAnimationTemplate m_template;
  kAnimationModelData* m_pModelData;
  tAnimationMap m_animations;
  tSwapMap m_swaps;
  s32 m_loadCount;
  float m_radius;
  s32 m_maxRing;
  bool m_radiusSet : 1;
  bool m_maxRingSet : 1;
  bool m_synchronous : 1;
  bool m_loading : 1;
  bool m_loaded : 1;
  bool m_errors : 1;
};
