#include "engine/core/DisplaySystem/kNDLRenderer.h"

#include "engine/core/DisplaySystem/kNDLAllocator.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "kit/renderer/NiDevImageConverter.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiStaticDataManager.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

namespace {
constexpr u32 kSupportedEffects = kRendererParams::eEffectProjectedShadows |
                                   kRendererParams::eEffectProjectedShadowBlur | kRendererParams::eEffectGlowBloom;
constexpr u32 kBackBufferWidth = 640;
constexpr u32 kBackBufferHeight = 480;

// The kit's allocator and start-up options, alive from createObject to destroyObject.
kNDLAllocator* g_pAllocator = nullptr;
NiInitOptions* g_pOptions = nullptr;
}  // namespace

kABCRenderer* kABCRenderer::createObject() {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  // The heap's own storage as owner hint places the kit objects below in that heap.
  const NiMemObject* owner = static_cast<const NiMemObject*>(heap.getHeapPointer());
  g_pAllocator = new kNDLAllocator();
  g_pOptions = new NiInitOptions(g_pAllocator);
  NiStaticDataManager::Init(g_pOptions);
  NiImageConverter::SetImageConverter(new (owner, __FILE__, __LINE__) NiDevImageConverter);
  return new (owner, __FILE__, __LINE__) kNDLRenderer(heap);
}

void kABCRenderer::destroyObject(kABCRenderer& renderer) {
  delete &renderer;
  // A back end installed by hand (a test's) did not start the kit.
  if (g_pOptions == nullptr) return;
  NiStaticDataManager::Shutdown();
  delete g_pOptions;
  g_pOptions = nullptr;
  delete g_pAllocator;
  g_pAllocator = nullptr;
}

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
  if (text == m_lastErrorText) return;
  m_lastErrorText = text;
  OSReport("[screen] %s\n", text.str() != nullptr ? text.str() : "");
}
