#include "engine/core/DisplaySystem/kNDLRenderer.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

namespace {
constexpr u32 kSupportedEffects = 0x58;
constexpr u32 kBackBufferWidth = 640;
constexpr u32 kBackBufferHeight = 480;
}  // namespace

kABCRenderer* kABCRenderer::createObject() { return new (kMemorySystem::getDefaultHeap()) kNDLRenderer(); }

void kABCRenderer::destroyObject(kABCRenderer& renderer) { delete &renderer; }

kRendererParams kNDLRenderer::getParams() {
  const float aspect = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? 16.0f / 9.0f : 4.0f / 3.0f;
  return kRendererParams(kSupportedEffects, kBackBufferWidth, kBackBufferHeight, aspect);
}

void kNDLRenderer::startFrame() { m_inFrame = true; }

void kNDLRenderer::endFrame() {
  if (!m_inFrame) return;
  m_inFrame = false;
  ++m_frames;
  VIWaitForRetrace();
}

void kNDLRenderer::startRender(const kCameraParams&, u32, u32) {}

void kNDLRenderer::endRender() {}

void kNDLRenderer::renderErrorText(const kString& text, s32, s32, const kColour&) {
  // One complete frame, as on the console.
  VIWaitForRetrace();
  if (text == m_lastErrorText) return;
  m_lastErrorText = text;
  OSReport("[screen] %s\n", text.str());
}
