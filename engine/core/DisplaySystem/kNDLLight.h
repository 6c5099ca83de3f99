#pragma once
// The display layer's light behind a kLight handle: one kit light of the description's kind
// with its colours, dimmer, attenuation and cone. It follows the light instance that made
// it and joins the effect state of every geometry of the models it lights, so that the kit
// draws those geometries with it. Light and model each let go of the other when destroyed.
#include "engine/core/DisplaySystem/kNDLBaseObject.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/StandardLibrary/kEmptyType.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiObjectNET.h"

class kNDLLight;
class kNDLModel;

// Hung on the kit light so that kit-side code can find the display light.
class kNDLLightExtraData : public NiExtraData {
  NiDeclareRTTI;

 public:
  explicit kNDLLightExtraData(kNDLLight* light) : m_pLight(light) {}
  kNDLLight* getLight() const { return m_pLight; }
  bool IsStreamable() const override { return false; }
  bool IsCloneable() const override { return false; }

 private:
  kNDLLight* m_pLight;
};

class kNDLLight : public kABCLight, public kNDLBaseObject {
 public:
  typedef ktHashMap<kNDLModel*, kEmptyType, 1, 31, 32> tModels;

  // A description of no known type makes no kit light (the renderer then makes no light).
  explicit kNDLLight(const kLightDesc& desc);
  // Leaves every model it still lights.
  ~kNDLLight() override;
  kNDLLight(const kNDLLight&) = delete;
  kNDLLight& operator=(const kNDLLight&) = delete;

  void setPosition(const kVectorF3& position) override;
  void setDirection(const kVectorF3& direction) override;
  void setStrength(float strength) override;
  void setColour(keLightColour which, const kColour& colour) override;
  void setShadowMap(kABCShadowMap& map) override;
  void removeShadowMap() override;
  void setLightMapped(bool mapped) override { m_lightMapped = mapped; }

  // The kit light joins (leaves) the effect state of every geometry of the model.
  void addModel(kNDLModel& model);
  void removeModel(kNDLModel& model);

  NiLight* getKitLight() const { return m_spKitLight; }
  const kVectorF3& getPosition() const { return m_position; }
  const kVectorF3& getDirection() const { return m_direction; }
  float getRadius() const { return m_radius; }
  float getSpotAngle() const { return m_spotAngle; }
  bool isLightMapped() const { return m_lightMapped; }
  kABCShadowMap* getShadowMap() const { return m_pShadowMap; }
  const tModels& getModels() const { return m_models; }

 private:
  void refreshEffectCaches(kNDLModel& model) const;
  void refreshAllEffectCaches() const;
  void updateKitLight();

  NiLightPtr m_spKitLight;
  kABCShadowMap* m_pShadowMap = nullptr;
  kVectorF3 m_position = kVectorF3(0.0f, 0.0f, 0.0f);
  kVectorF3 m_direction = kVectorF3(1.0f, 0.0f, 0.0f);
  float m_radius;
  float m_spotAngle;
  tModels m_models;
  bool m_lightMapped = false;
};
