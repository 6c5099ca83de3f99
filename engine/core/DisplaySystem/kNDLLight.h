#pragma once
// The display layer's light behind a kLight handle. Until lights reach the geometry it keeps
// its description and what the light system tells it, and lights nothing.
#include "engine/core/DisplaySystem/kNDLBaseObject.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"

class kNDLLight : public kABCLight, public kNDLBaseObject {
 public:
  explicit kNDLLight(const kLightDesc& desc) : m_desc(desc) {}

  void setPosition(const kVectorF3& position) override { m_position = position; }
  void setDirection(const kVectorF3& direction) override { m_direction = direction; }
  void setStrength(float strength) override { m_desc.setStrength(strength); }
  void setColour(keLightColour which, const kColour& colour) override { m_desc.setColour(which, colour); }
  void setShadowMap(kABCShadowMap& map) override { m_pShadowMap = &map; }
  void removeShadowMap() override { m_pShadowMap = nullptr; }
  void setLightMapped(bool mapped) override { m_lightMapped = mapped; }

  const kLightDesc& getDesc() const { return m_desc; }
  const kVectorF3& getPosition() const { return m_position; }
  const kVectorF3& getDirection() const { return m_direction; }
  bool isLightMapped() const { return m_lightMapped; }

 private:
  kLightDesc m_desc;
  kABCShadowMap* m_pShadowMap = nullptr;
  kVectorF3 m_position = kVectorF3(0.0f, 0.0f, 0.0f);
  kVectorF3 m_direction = kVectorF3(1.0f, 0.0f, 0.0f);
  bool m_lightMapped = false;
};
