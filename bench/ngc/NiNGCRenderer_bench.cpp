// The console renderer's display lists. Compiling: the indexed list of a 10,000-triangle
// shape (positions, normals, colours and one texture set, 16-bit indices), beside a plain loop
// writing the same big-endian bytes into a buffer. A frame of 1,000 unchanged shapes through
// the frame protocol, replaying their compiled lists, beside the same shapes sent as immediate
// indexed triangles each frame; both on the host GPU with recording off and the shapes behind
// the camera, so the time is the CPU's and the GPU's decoding, not rasterising. Kit allocations
// per frame are counted (none once the lists exist). Ratios are throughput, kit over plain.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "kit/system/NiAllocator.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiMemManager.h"
#include "kit/system/NiStaticDataManager.h"
#include "platform/mem/mem.h"
#include "platform/vi/vi.h"

namespace {

class CountingAllocator : public NiStandardAllocator {
 public:
  void* Allocate(u32 size, u32 alignment, const NiMemObject* owner, const char* file, int line) override {
    ++m_uiAllocations;
    return NiStandardAllocator::Allocate(size, alignment, owner, file, line);
  }
  u64 m_uiAllocations = 0;
};

CountingAllocator* g_pkAllocator = nullptr;
NiNGCRenderer* g_pkRenderer = nullptr;

template <class T>
T* Array(u32 count) {
  auto* p = static_cast<T*>(
      NiMemManager::Get()->GetAllocator()->AllocateArray(static_cast<s32>(count), sizeof(T), 32, nullptr, nullptr, 0));
  for (u32 i = 0; i < count; ++i) new (p + i) T();
  return p;
}

// A strip of quads along X, two triangles each, with normals, colours and one texture set.
NiTriShapeData* Mesh(u32 triangles, f32 z) {
  const u32 quads = (triangles + 1) / 2;
  const u32 vertices = 2 * (quads + 1);
  NiPoint3* p = Array<NiPoint3>(vertices);
  NiPoint3* n = Array<NiPoint3>(vertices);
  NiColorA* c = Array<NiColorA>(vertices);
  NiPoint2* t = Array<NiPoint2>(vertices);
  for (u32 i = 0; i < vertices; ++i) {
    p[i] = NiPoint3(static_cast<f32>(i / 2), static_cast<f32>(i % 2), z);
    n[i] = NiPoint3(0, 0, 1);
    c[i] = NiColorA(1, 1, 1, 1);
    t[i] = NiPoint2(static_cast<f32>(i / 2), static_cast<f32>(i % 2));
  }
  auto* list = static_cast<u16*>(_NiMalloc(triangles * 6, 4, nullptr, nullptr, 0));
  for (u32 k = 0; k < triangles; ++k) {
    const u16 base = static_cast<u16>(2 * (k / 2));
    const u16 tri[2][3] = {{base, static_cast<u16>(base + 1), static_cast<u16>(base + 2)},
                           {static_cast<u16>(base + 1), static_cast<u16>(base + 3), static_cast<u16>(base + 2)}};
    for (u32 j = 0; j < 3; ++j) list[3 * k + j] = tri[k % 2][j];
  }
  auto* data = new (nullptr, __FILE__, __LINE__) NiTriShapeData(static_cast<u16>(vertices), p, n, c, t, 1, NiGeometryData::NBT_METHOD_NONE,
                                  static_cast<u16>(triangles), list);
  data->ClearRevisionID();
  return data;
}

void IndexedDescriptors() {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
  GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
}

constexpr u32 kBigTriangles = 10000;
constexpr u32 kIndexBytes = 2 * 4;  // position, normal, colour, one texture set

void BM_Kit_CompileList(benchmark::State& state) {
  NiTriShapePtr shape = new (nullptr, __FILE__, __LINE__) NiTriShape(Mesh(kBigTriangles, 0.0f));
  auto* data = static_cast<NiTriShapeData*>(shape->GetModelData());
  data->SetRendererData(new (nullptr, __FILE__, __LINE__) NiNGCGeometryData);
  NiNGCRenderer::ListFormat format;
  format.color = NiNGCRenderer::ATTR_INDEXED;
  format.textureSets = 1;
  IndexedDescriptors();
  for (auto _ : state) g_pkRenderer->UpdateTriShapeDisplayList(data, format, true, false);
  state.SetItemsProcessed(state.iterations() * kBigTriangles);
}

void BM_Plain_CompileList(benchmark::State& state) {
  NiTriShapeDataPtr data = Mesh(kBigTriangles, 0.0f);
  const u16* triangles = data->GetTriList();
  std::vector<u8> out(3 + kBigTriangles * 3 * kIndexBytes + 32);
  for (auto _ : state) {
    u8* p = out.data();
    *p++ = GX_TRIANGLES;
    *p++ = static_cast<u8>((kBigTriangles * 3) >> 8);
    *p++ = static_cast<u8>(kBigTriangles * 3);
    for (u32 i = 0; i < kBigTriangles * 3; ++i) {
      const u8 hi = static_cast<u8>(triangles[i] >> 8), lo = static_cast<u8>(triangles[i]);
      for (u32 a = 0; a < 4; ++a) {
        *p++ = hi;
        *p++ = lo;
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBigTriangles);
}

constexpr u32 kShapes = 1000;
constexpr u32 kShapeTriangles = 12;

std::vector<NiTriShapePtr> Shapes() {
  std::vector<NiTriShapePtr> shapes;
  for (u32 i = 0; i < kShapes; ++i) {
    NiTriShapePtr shape = new (nullptr, __FILE__, __LINE__) NiTriShape(Mesh(kShapeTriangles, 20.0f));  // behind the camera
    shape->SetTranslate(NiPoint3(static_cast<f32>(i % 32), static_cast<f32>(i / 32), 0));
    shape->Update(0.0f);
    shapes.push_back(shape);
  }
  return shapes;
}

// Runs one frame through the protocol, drawing with the given call per shape.
template <class Draw>
void Frame(const std::vector<NiTriShapePtr>& shapes, Draw draw) {
  NiRenderer* r = g_pkRenderer;
  r->BeginFrame();
  r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
  r->SetCameraData(NiPoint3(0, 0, 10), NiPoint3(0, 0, -1), NiPoint3::UNIT_Y, NiPoint3::UNIT_X,
                   NiFrustum(-0.4f, 0.4f, 0.3f, -0.3f, 1.0f, 100.0f, false), NiRect<float>(0, 1, 1, 0));
  for (const NiTriShapePtr& shape : shapes) draw(shape);
  r->EndUsingRenderTargetGroup();
  r->EndFrame();
  r->DisplayFrame();
}

void BM_Kit_Frame1000Shapes(benchmark::State& state) {
  const std::vector<NiTriShapePtr> shapes = Shapes();
  NiPropertyStatePtr properties = new (nullptr, __FILE__, __LINE__) NiPropertyState;
  g_pkRenderer->SetCurrentPropertyState(properties);
  g_pkRenderer->SetCurrentEffectState(nullptr);
  auto draw = [](NiTriShape* shape) { g_pkRenderer->RenderShape(shape); };
  Frame(shapes, draw);  // compiles the lists
  const u64 before = g_pkAllocator->m_uiAllocations;
  for (auto _ : state) Frame(shapes, draw);
  state.counters["allocs/frame"] =
      static_cast<double>(g_pkAllocator->m_uiAllocations - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kShapes);
  g_pkRenderer->SetCurrentPropertyState(nullptr);
}

void BM_Plain_Frame1000Shapes(benchmark::State& state) {
  const std::vector<NiTriShapePtr> shapes = Shapes();
  // The colours packed once, as the GPU reads them.
  const std::vector<u32> white(2 * (kShapeTriangles / 2 + 1), 0xFFFFFFFFu);
  auto draw = [&white](NiTriShape* shape) {
    auto* data = static_cast<NiTriShapeData*>(shape->GetModelData());
    g_pkRenderer->SetModelTransform(shape->GetWorldTransform());
    GXLoadPosMtxImm(g_pkRenderer->GetModelViewMatrix(), GX_PNMTX0);
    GXLoadNrmMtxImm(g_pkRenderer->GetModelViewMatrix(), GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    IndexedDescriptors();
    const u16 n = data->GetVertexCount();
    GXSetArray(GX_VA_POS, data->GetVertices(), sizeof(NiPoint3), n);
    GXSetArray(GX_VA_NRM, data->GetNormals(), sizeof(NiPoint3), n);
    GXSetArray(GX_VA_CLR0, white.data(), sizeof(u32), n);
    GXSetArray(GX_VA_TEX0, data->GetTextures(), sizeof(NiPoint2), n);
    const u16* triangles = data->GetTriList();
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(kShapeTriangles * 3));
    for (u32 i = 0; i < kShapeTriangles * 3; ++i) {
      GXPosition1x16(triangles[i]);
      GXNormal1x16(triangles[i]);
      GXColor1x16(triangles[i]);
      GXTexCoord1x16(triangles[i]);
    }
    GXEnd();
  };
  for (auto _ : state) Frame(shapes, draw);
  state.SetItemsProcessed(state.iterations() * kShapes);
}

BENCHMARK(BM_Kit_CompileList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_CompileList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kit_Frame1000Shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_Frame1000Shapes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  g_pkAllocator = new CountingAllocator;
  auto* options = new NiInitOptions(g_pkAllocator);
  NiStaticDataManager::Init(options);
  constexpr u32 kHeapSize = 1u << 20;
  void* heap = std::aligned_alloc(32, kHeapSize);
  s_kOSMemory_MEM1HeapHandle = MEMCreateExpHeapEx(heap, kHeapSize, 0);
  VIHostSetPacing(FALSE);
  GXHostSetRecording(FALSE);
  NiPointer<NiNGCRenderer> renderer = new (nullptr, __FILE__, __LINE__) NiNGCRenderer;
  renderer->Initialize(640, 480, &GXNtsc480IntDf, false, true);
  g_pkRenderer = renderer;
  const int result = qvbench::runWithRatios(argc, argv, "Kit", "Plain");
  g_pkRenderer = nullptr;
  renderer = nullptr;
  MEMDestroyExpHeap(s_kOSMemory_MEM1HeapHandle);
  s_kOSMemory_MEM1HeapHandle = nullptr;
  std::free(heap);
  NiStaticDataManager::Shutdown();
  delete options;
  delete g_pkAllocator;
  return result;
}
