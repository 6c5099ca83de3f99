#pragma once
// Overrides of part of one renderable instance's look (geometry flags, material values and
// colours) over the geometries of one of its models selected by a 128-bit mask (all-zero:
// every geometry). While the instance has models the group holds a renderer geometry group
// and passes each override on at once; every override is recorded, and applied again to the
// geometry group built when the instance's models are made again.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kRenderableInstance;

class kRenderGroup : public kObject {
 public:
  kRenderGroup(kRenderableInstance& instance, u32 model, const kGeometryMask& geometry)
      : m_pInstance(&instance), m_model(model), m_geometry(geometry), m_flagsSet(0u), m_flagsCleared(0u) {}

  // A bit is never both forced on and forced off.
  void setGeometryFlags(u32 flags, bool on);
  // One record per value (and per colour), the latest setting kept.
  void setMaterialValue(keMaterialValue which, u8 value);
  void setMaterialColour(keMaterialColour which, const kColour& colour);
  // Passes the restore on and forgets the colour's record, if any.
  void restoreMaterialColour(keMaterialColour which);
  // Sends every recorded override to the geometry group.
  void apply();

  kRenderableInstance& getInstance() const { return *m_pInstance; }
  u32 getModel() const { return m_model; }
  const kGeometryMask& getGeometry() const { return m_geometry; }
  const kGeometryGroup& getGeometryGroup() const { return m_group; }
  void setGeometryGroup(const kGeometryGroup& group) { m_group = group; }
  u32 getFlagsSet() const { return m_flagsSet; }
  u32 getFlagsCleared() const { return m_flagsCleared; }
  s32 getMaterialValueCount() const { return m_values.getCount(); }
  s32 getMaterialColourCount() const { return m_colours.getCount(); }

 private:
  struct tValue {
    keMaterialValue which;
    u8 value;
  };
  struct tColour {
    kColour colour;
    keMaterialColour which;
  };

  kRenderableInstance* m_pInstance;
  u32 m_model;
  kGeometryMask m_geometry;
  kGeometryGroup m_group;
  u32 m_flagsSet;
  u32 m_flagsCleared;
  // Oldest first; replayed newest first.
  ktArray<tValue> m_values;
  ktArray<tColour> m_colours;
};
