#pragma once
// A subset of one model's geometries, chosen by a 128-bit mask (bit j, geometry j; no bit
// set, every geometry), on which overrides act. Overrides reach the property states of the
// sharing classes the group covers, which the model keeps in the group's state list.
#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/DisplaySystem/kNDLPropertyState.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kNDLModel;

class kNDLGeometryGroup : public kABCGeometryGroup, public kNDLBaseObject {
 public:
  // Registers with the model, which then rebuilds its sharing classes.
  kNDLGeometryGroup(kNDLModel& model, const kGeometryMask& mask);
  // Unregisters; the model must still exist.
  ~kNDLGeometryGroup() override;
  kNDLGeometryGroup(const kNDLGeometryGroup&) = delete;
  kNDLGeometryGroup& operator=(const kNDLGeometryGroup&) = delete;

  void setGeometryFlags(u32 flags, bool on) override;
  void restoreGeometryFlags(u32 flags);
  void setMaterialValue(keMaterialValue which, u8 value) override;
  void restoreMaterialValue(keMaterialValue which);
  void setMaterialColour(keMaterialColour which, const kColour& colour) override;
  void restoreMaterialColour(keMaterialColour which) override;
  void setTextureTransformMode(keTextureMap map, keTextureTransformMode mode) override;
  void setTextureTransform(keTextureMap map, const kTextureTransform& transform);
  void setTextureTransform(keTextureMap map, keTextureTransformType type, float value) override;
  // Texture data of another back end is ignored.
  void swapTexture(kABCTextureData& texture, const ktPrimitiveMask<u32>& maps) override;
  void restoreTexture(const ktPrimitiveMask<u32>& maps) override;

  // The model went first: the group selects nothing from now on.
  void detach() {
    m_pModel = nullptr;
    m_states.clear();
  }
  // Null once detached.
  kNDLModel* getModel() const { return m_pModel; }
  const kGeometryMask& getMask() const { return m_mask; }
  // Filled by the model's rebuild.
  ktArray<kNDLPropertyState*>& getStates() { return m_states; }
  const ktArray<kNDLPropertyState*>& getStates() const { return m_states; }

 private:
  kNDLModel* m_pModel;
  kGeometryMask m_mask;
  ktArray<kNDLPropertyState*> m_states;
};
