#pragma once
// The engine's door to drawing: a one-word value wrapping the installed back end. Every
// operation tests the back end first; with none installed it does nothing.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/DisplaySystem/kDebugText.h"
#include "engine/core/DisplaySystem/kRendererParams.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kColour.h"

class kRenderer {
 public:
  explicit kRenderer(kABCRenderer* renderer) : m_pRenderer(renderer) {}

  // Makes the back end when none exists and caches its parameters; whether one exists.
  static bool create();
  static void destroy();
  static kRenderer get() { return kRenderer(s_renderer); }
  static kRenderer invalidHandle() { return kRenderer(nullptr); }
  static const kRendererParams& getParams() { return s_params; }

  bool isValid() const { return m_pRenderer != nullptr; }
  kABCRenderer* getBackEnd() const { return m_pRenderer; }

  // Skipped while the renderer is locked; they set and clear the in-frame flag.
  void startFrame() const;
  void endFrame() const;
  // They set and clear the in-render flag.
  void startRender(const kCameraParams& camera, u32 clearFlags, u32 renderFlags) const;
  void endRender() const;
  void renderBloomed() const;
  void renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) const;
  // Debug texts belong to the renderer's list whether or not a back end exists; null when
  // memory is short. renderDebug hands the visible ones to the back end.
  kDebugText* createDebugText() const { return kDebugText::create(); }
  void destroyDebugText(const kDebugText& text) const { kDebugText::destroy(text); }
  void renderDebug(const kCameraParams& camera) const;
  // ORs effect bits into the enabled set (s_effects, kept whether or not a back end exists).
  void enableEffects(u32 mask) const { s_effects |= mask; }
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

 private:
  kABCRenderer* m_pRenderer;
};
