#pragma once
// The engine's door to drawing: a one-word value wrapping the installed back end. Every
// operation tests the back end first; with none installed creating operations return the
// invalid handle and the rest do nothing. Besides forwarding, the facade keeps the back
// end's parameters, a shared cache of geometry groups, the debug texts and the nesting of
// suspensions.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/DisplaySystem/kDebugText.h"
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/DisplaySystem/kRendererParams.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kRenderer {
 public:
  // A cache key: (model, mask), with the count of users of its group.
  struct kGeometryGroupData {
    kModel model;
    kGeometryMask mask;
    mutable s32 references = 0;

    bool operator==(const kGeometryGroupData& o) const { return model == o.model && mask == o.mask; }
  };

  explicit kRenderer(kABCRenderer* renderer) : m_pRenderer(renderer) {}

  // Makes the back end when none exists and caches its parameters; whether one exists.
  static bool create();
  static void destroy();
  static kRenderer get() { return kRenderer(s_renderer); }
  static kRenderer invalidHandle() { return kRenderer(nullptr); }
  static const kRendererParams& getParams() { return s_params; }
  // Nothing to wait for on this platform.
  static void sync() {}

  bool isValid() const { return m_pRenderer != nullptr; }
  kABCRenderer* getBackEnd() const { return m_pRenderer; }
  kABCRenderer* operator->() const { return m_pRenderer; }

  // Creating operations; the invalid handle without a back end (or without the argument
  // handle they need).
  kModelData createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) const;
  kModelData createModelData(const kGeometryDesc& desc) const;
  kTextureData createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) const;
  kModel createModel(const kModelData& data) const;
  kLight createLight(const kLightDesc& desc) const;
  kProjectedShadow createProjectedShadow(keShadowQuality quality) const;
  kWater createWater() const;
  kScreenTexture createScreenTexture(const kTextureData& texture) const;
  // The matching releases; invalid handles are skipped.
  void destroyModelData(const kModelData& data) const;
  void destroyTextureData(const kTextureData& texture) const;
  void destroyModel(const kModel& model) const;
  void destroyLight(const kLight& light) const;
  void destroyProjectedShadow(const kProjectedShadow& shadow) const;
  void destroyWater(const kWater& water) const;
  void destroyScreenTexture(const kScreenTexture& texture) const;
  void renderModel(const kModel& model, bool whollyInside) const;
  // This frame's fog: a value below 0 counts as 0; near equal to far is fog without a
  // distance range; screenEffect asks for the back end's screen-effect fog.
  void renderFog(const kColour& colour, float value, float nearDistance, float farDistance, bool screenEffect) const;
  void renderScreenTexture(const kScreenTexture& texture) const;

  // One back-end group per (model, mask), shared by count. Destroying a group the cache
  // does not hold does nothing.
  kGeometryGroup createGeometryGroup(const kModel& model, const kGeometryMask& mask) const;
  void destroyGeometryGroup(const kGeometryGroup& group) const;
  // Live entries of the cache.
  static s32 getGeometryGroupCount();

  void debugLine(const kVectorF3& from, const kVectorF3& to, const kColour& colour) const;
  void debugTriangle(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c, const kColour& colour) const;
  // ORs into s_effects (kept whether or not a back end exists) and the back end's set.
  void enableEffects(u32 mask) const;

  // Skipped while the renderer is locked; they set and clear the in-frame flag.
  void startFrame() const;
  void endFrame() const;
  // They set and clear the in-render flag.
  void startRender(const kCameraParams& camera, u32 clearFlags, u32 renderFlags) const;
  void endRender() const;
  void renderBloomed() const;
  // Shows the text at once, in a frame of its own, even in the middle of a frame.
  void renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) const;

  // Debug texts belong to the facade whether or not a back end exists; the invalid handle
  // when memory is short. Destroying frees only a text the list holds.
  kDebugText createDebugText() const;
  void destroyDebugText(const kDebugText& text) const;
  static s32 getDebugTextCount() { return s_texts.getCount(); }
  static kDebugText getDebugText(s32 index);
  // Draws a text once, this frame, as stroke-font line strips (back-buffer pixels, y down).
  void debugText(const kString& text, s32 x, s32 y, float size, const kColour& colour,
                 const ktPrimitiveMask<u32>& alignment) const;
  // Draws every visible debug text, then flushes the back end's debug drawing.
  void renderDebug(const kCameraParams& camera) const;

  // Calls pair up; only the outermost pair reaches the back end.
  void suspendUsage() const;
  void resumeUsage() const;

  static inline kABCRenderer* s_renderer = nullptr;
  static inline kRendererParams s_params;
  static inline u32 s_effects = 0;
  static inline bool s_locked = false;
  static inline bool s_inFrame = false;
  static inline bool s_inRender = false;
  static inline s32 s_suspendCount = 0;
  static inline u32 s_nextOcclusionHandle = 0;

 private:
  static ktArray<kDebugTextData*> s_texts;

  kABCRenderer* m_pRenderer;
};
