#pragma once
// Weapon trails: ribbons that show how bones of the hero's weapon turned over the last few
// frames. Each trace keeps a fixed ring of bone transforms, growing by one a frame while it
// is the active one and eroding by one a frame otherwise, and rewrites its own dynamic
// geometry in place every frame: one ring of outline vertices per sample, oldest first.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "game/TraceSystem/aTraceComponentFoundation.h"

class kElement;
class kGeometryInstance;
class kGeometrySetup;
class kiGameLevel;
class kWorld;

class aTraceComponentData {
 public:
  aTraceComponentData() = default;
  ~aTraceComponentData() { release(); }
  aTraceComponentData(const aTraceComponentData&) = delete;
  aTraceComponentData& operator=(const aTraceComponentData&) = delete;

  bool initialise(kWorld& world, const kToken& name, const kTransform& transform, s32 segmentCount, s32 outlineLength,
                  float alpha, const kColour& emittance, const kTokenPath& texture, const kTokenPath& glowTexture,
                  float radius, keAlphaBlendSrcMode srcMode, keAlphaBlendDestMode dstMode);
  void release();

  void setTraceActive(bool active) { m_active = active; }
  bool getTraceActive() const { return m_active; }
  // Only while active; never allocates.
  void addTraceTransform(const kTransform& transform);
  // The oldest sample goes.
  void erodeTraceTransform();
  void updateTransform(const kTransform& transform);
  void updateGeometry(const ktArray<kVectorF3>& outline, const kTransform& inverseOwner);
  // The ring vertices for the current samples, relative to the owner (N·L of them; false when
  // fewer than two samples are held or the buffer cannot be sized).
  bool buildVertices(const ktArray<kVectorF3>& outline, const kTransform& inverseOwner,
                     ktBuffer<kVectorF3, 16>& out) const;

  const kToken& getName() const { return m_name; }
  s32 getFilled() const { return m_filled; }
  s32 getHead() const { return m_head; }
  s32 getSegmentCount() const { return m_samples.getCount(); }
  const kTransform& getSample(s32 slot) const { return m_samples[slot]; }
  kElement* getElement() const { return m_pElement; }
  kGeometryInstance* getInstance() const { return m_pInstance; }
  bool isShown() const { return m_shown; }

  // The mesh of a trail of N rings of L outline vertices, all at the origin, with its texture
  // coordinates and triangles; the material is left to the caller.
  static void describeRings(s32 segmentCount, s32 outlineLength, kGeometrySetup& setup);

 private:
  void show(bool on);

  kElement* m_pElement = nullptr;
  kGeometryInstance* m_pInstance = nullptr;
  ktArray<kTransform> m_samples;
  kToken m_name;
  s32 m_filled = 0;
  s32 m_head = 0;
  s32 m_outlineLength = 0;
  bool m_active = false;
  bool m_shown = false;
};

class aTraceComponent {
 public:
  aTraceComponent() = default;
  ~aTraceComponent() { release(); }
  aTraceComponent(const aTraceComponent&) = delete;
  aTraceComponent& operator=(const aTraceComponent&) = delete;

  bool initialise(const kTransform& transform, const aTraceComponentFoundation& foundation, kiGameLevel& level);
  void release();

  s32 traceCountGet() const { return m_traces.getCount(); }
  void setCurrentTrace(const kToken& name);
  bool getTraceActive(s32 trace) const;
  void addTraceTransform(s32 trace, const kTransform& transform);
  void erodeTraceTransform(s32 trace);
  void update(const kTransform& owner, const aTraceComponentFoundation& foundation);

  void setEnabled(bool on) { m_enabled = on; }
  bool isEnabled() const { return m_enabled; }
  // Null outside the traces.
  aTraceComponentData* getTrace(s32 trace) const;

  // The inverse of the owner's transform; a scale of 0 counts as 1.
  static kTransform inverseOwnerTransform(const kTransform& owner);

 private:
  ktArray<aTraceComponentData*> m_traces;
  bool m_enabled = false;
};
