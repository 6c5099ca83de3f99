#pragma once
// What the renderer draws for debugging at the end of a frame's scene: screen-space line
// strips (the facade's stroke-font texts end here), kit objects and shapes. Only the line
// sets are filled on this console; every list empties when drawn.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kNDLBaseObject.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kVectorF2.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiTriBasedGeom.h"

class kNDLRenderer;

class kNDLDebug : public kNDLBaseObject {
 public:
  struct tLineSet {
    ktBuffer<kVectorF2, 16> points;
    kColour colour;
  };

  kNDLDebug();
  ~kNDLDebug();
  kNDLDebug(const kNDLDebug&) = delete;
  kNDLDebug& operator=(const kNDLDebug&) = delete;

  // Queues a copy of the point list (polylines, each a header whose x is its point count).
  void debugLines(const ktBuffer<kVectorF2, 16>& points, const kColour& colour);
  // Draws shapes nearest first, then the objects, then the line sets, and empties the lists.
  void render(kNDLRenderer& renderer, const kCameraParams& camera);

  const ktArray<tLineSet*>& getLineSets() const { return m_lineSets; }
  const ktArray<NiPointer<NiTriShape>>& getShapes() const { return m_shapes; }
  const ktArray<NiPointer<NiGeometry>>& getObjects() const { return m_objects; }
  NiDynamicEffectState* getEffectState() const { return m_spEffectState; }

 private:
  void clear();

  ktArray<NiPointer<NiGeometry>> m_objects;
  ktArray<tLineSet*> m_lineSets;
  ktArray<NiPointer<NiTriShape>> m_shapes;
  NiDynamicEffectStatePtr m_spEffectState;
  NiPointer<NiDynamicEffect> m_spLight;
};
