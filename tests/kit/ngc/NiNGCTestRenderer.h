#pragma once
// A started kit with the development image converter, a MEM1 heap and an initialised console
// renderer for one test, with the video retrace unpaced and OS panics thrown as exceptions.
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/ngc/NiNGCRenderer.h"
#include "kit/renderer/NiDevImageConverter.h"
#include "kit/system/NiMemManager.h"
#include "platform/mem/mem.h"
#include "platform/vi/vi.h"
#include "tests/kit/NiTestAllocator.h"

struct NiNGCPanic : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The calls of one kind the GPU executed since the recording was last cleared.
inline std::vector<GXHostEvent> NiNGCTestEvents(GXHostCall call) {
  GXDrawDone();
  u32 n = 0;
  const GXHostEvent* e = GXHostGetEvents(&n);
  std::vector<GXHostEvent> out;
  for (u32 i = 0; i < n; ++i)
    if (e[i].call == call) out.push_back(e[i]);
  return out;
}

// A default-constructed array from the kit's array allocation, as geometry data takes it.
template <class T>
T* NiNGCTestArray(u32 count) {
  auto* p = static_cast<T*>(NiMemManager::Get()->GetAllocator()->AllocateArray(static_cast<s32>(count), sizeof(T), 32,
                                                                             nullptr, __FILE__, __LINE__));
  for (u32 i = 0; i < count; ++i) new (p + i) T();
  return p;
}

class NiNGCTestRenderer {
 public:
  static constexpr u32 kHeapSize = 1u << 20;

  explicit NiNGCTestRenderer(const GXRenderModeObj* mode = &GXNtsc480IntDf, bool startKit = true)
      : m_bStartedKit(startKit) {
    OSHostResetInterrupts();
    OSHostSetPanicHook([](const char*, int, const char* message) { throw NiNGCPanic(message); });
    GXHostReset();
    VIHostReset();
    VIHostSetPacing(FALSE);
    if (m_bStartedKit) {
      NiStaticDataManager::Init(&m_kOptions);
      // As the display layer does right after the kit has started.
      NiImageConverter::SetImageConverter(new (nullptr, __FILE__, __LINE__) NiDevImageConverter);
    }
    m_pvHeap = std::aligned_alloc(32, kHeapSize);
    s_kOSMemory_MEM1HeapHandle = MEMCreateExpHeapEx(m_pvHeap, kHeapSize, 0);
    m_uiHeapFree = MEMGetTotalFreeSizeForExpHeap(s_kOSMemory_MEM1HeapHandle);
    m_spRenderer = new (nullptr, __FILE__, __LINE__) NiNGCRenderer;
    m_spRenderer->Initialize(640, 480, mode, false, true);
    GXHostSetRecording(TRUE);
    GXHostClearRecording();
  }
  ~NiNGCTestRenderer() {
    m_spRenderer = nullptr;
    MEMDestroyExpHeap(s_kOSMemory_MEM1HeapHandle);
    s_kOSMemory_MEM1HeapHandle = nullptr;
    std::free(m_pvHeap);
    GXHostReset();
    VIHostReset();
    OSHostSetPanicHook(nullptr);
    OSHostResetInterrupts();
    if (m_bStartedKit) NiStaticDataManager::Shutdown();
  }
  NiNGCTestRenderer(const NiNGCTestRenderer&) = delete;
  NiNGCTestRenderer& operator=(const NiNGCTestRenderer&) = delete;

  NiNGCRenderer* operator->() const { return m_spRenderer; }
  NiNGCRenderer* Get() const { return m_spRenderer; }
  // Destroys the renderer now (its FIFO goes back to the heap).
  void Destroy() { m_spRenderer = nullptr; }
  u32 HeapFreeAtStart() const { return m_uiHeapFree; }

  NiTestAllocator m_kAllocator;

 private:
  bool m_bStartedKit;
  NiInitOptions m_kOptions{&m_kAllocator};
  void* m_pvHeap = nullptr;
  u32 m_uiHeapFree = 0;
  NiPointer<NiNGCRenderer> m_spRenderer;
};

// Draws one shape with the states given, seen from (0, 0, 4) down -Z with a 0.8 by 0.6 near
// plane at 1, into the viewport given (by default the tenth of the frame each way at its top
// left); the frame is ended, the GPU idle, and it is not yet displayed.
inline bool NiNGCTestDrawShape(NiNGCTestRenderer& r, NiTriShape* shape, NiPropertyState* properties,
                               NiDynamicEffectState* effects,
                               const NiRect<float>& viewport = NiRect<float>(0.0f, 0.1f, 1.0f, 0.9f)) {
  bool drawn = r->BeginFrame() && r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL) &&
               r->SetCameraData(NiPoint3(0, 0, 4), NiPoint3(0, 0, -1), NiPoint3::UNIT_Y, NiPoint3::UNIT_X,
                                NiFrustum(-0.4f, 0.4f, 0.3f, -0.3f, 1.0f, 100.0f, false), viewport);
  r->SetCurrentPropertyState(properties);
  r->SetCurrentEffectState(effects);
  drawn = drawn && r->RenderShape(shape) && r->EndUsingRenderTargetGroup() && r->EndFrame();
  GXDrawDone();
  r->SetCurrentPropertyState(nullptr);
  r->SetCurrentEffectState(nullptr);
  return drawn;
}

// A material whose ambient and diffuse colours are one colour.
inline NiMaterialPropertyPtr NiNGCTestMaterial(const NiColor& ambientAndDiffuse, const NiColor& emissive,
                                               f32 alpha = 1.0f) {
  NiMaterialPropertyPtr material = new (nullptr, __FILE__, __LINE__) NiMaterialProperty;
  material->SetAmbientColor(ambientAndDiffuse);
  material->SetDiffuseColor(ambientAndDiffuse);
  material->SetEmittance(emissive);
  material->SetAlpha(alpha);
  return material;
}
