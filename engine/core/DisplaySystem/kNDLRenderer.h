#pragma once
// The console's display renderer. Headless on the host: frames are counted and paced by the
// virtual video retrace, nothing is drawn, and error texts are reported once each time the
// text shown changes, so a headless run still shows what the player would read.
#include "engine/core/DisplaySystem/kABCRenderer.h"

class kNDLRenderer : public kABCRenderer {
 public:
  kNDLRenderer() = default;
  ~kNDLRenderer() override = default;

  kRendererParams getParams() override;
  void startFrame() override;
  void endFrame() override;
  void startRender(const kCameraParams& camera, u32 clearFlags, u32 renderFlags) override;
  void endRender() override;
  void renderBloomed() override {}
  void renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) override;
  void suspendUsage() override {}
  void resumeUsage() override {}

  u32 getFrameCount() const { return m_frames; }

 private:
  u32 m_frames = 0;
  bool m_inFrame = false;
  kString m_lastErrorText;
};
