// The glow bloom of a frame with 20 glowing squares through the display renderer and the host
// rasteriser (the glow pass, two downsizes, the separable seven-tap blur, the upsize and the
// added composite, then the scene brought to the back buffer), beside OpenCV doing the same
// image work on a 640 x 480 frame (two area downsizes, a separable seven-tap Gaussian, a
// linear upsize and a saturating add). Ratio: throughput (ours / OpenCV).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/common/KitMain.h"
#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiSourceTexture.h"
#include "kit/system/NiMemManager.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"

namespace {

constexpr int kGlowing = 20;

// A square of side 0.5 facing -X at (0, y, z) with a 2 x 2 glow map.
NiTriShape* glowingSquare(float y, float z) {
  const float h = 0.25f;
  const float xyz[12] = {0, y - h, z - h, 0, y + h, z - h, 0, y + h, z + h, 0, y - h, z + h};
  auto* positions = static_cast<NiPoint3*>(
      NiMemManager::Get()->GetAllocator()->AllocateArray(4, sizeof(NiPoint3), 32, nullptr, __FILE__, __LINE__));
  for (int i = 0; i < 4; ++i) positions[i] = NiPoint3(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
  auto* list = static_cast<u16*>(_NiMalloc(14, 32, nullptr, __FILE__, __LINE__));
  const u16 order[6] = {0, 2, 1, 0, 3, 2};
  for (int i = 0; i < 6; ++i) list[i] = order[i];
  auto* data = new (nullptr, __FILE__, __LINE__)
      NiTriShapeData(4, positions, nullptr, nullptr, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, 2, list);
  auto* shape = new (nullptr, __FILE__, __LINE__) NiTriShape(data);
  NiTexture::FormatPrefs prefs;
  NiSourceTexture* texture = NiSourceTexture::Create(
      nullptr, new (nullptr, __FILE__, __LINE__) NiPixelData(2, 2, NiPixelFormat::RGBA32, 1, 1), prefs);
  NiTexturingPropertyPtr texturing = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::GLOW_INDEX,
                    new (nullptr, __FILE__, __LINE__) NiTexturingProperty::Map(
                        texture, 0, NiTexturingProperty::CLAMP_S_CLAMP_T, NiTexturingProperty::FILTER_NEAREST));
  shape->AttachProperty(texturing);
  shape->Update(0.0f);
  return shape;
}

void BM_Bloom_Ours(benchmark::State& state) {
  kOSMemory::get();
  VIHostSetPacing(FALSE);
  kNDLRenderer* renderer = new (nullptr, __FILE__, __LINE__) kNDLRenderer(kMemorySystem::getDefaultHeap());
  renderer->disableEffects(~0u);
  renderer->enableEffects(0x40);
  NiStream stream;
  for (int i = 0; i < kGlowing; ++i)
    stream.InsertObject(glowingSquare(-2.0f + 1.0f * static_cast<float>(i % 5), -1.5f + 1.0f * static_cast<float>(i / 5)));
  auto* data = new (nullptr, __FILE__, __LINE__) kNDLModelData(renderer->getPropertyPool());
  if (!data->load(stream, kTokenPath())) state.SkipWithError("the squares did not load");
  kABCModel* model = renderer->createModel(*data);
  const kCameraParams camera(kVectorF3(-10, 0, 0), kVectorF3(0, 0, 0), kUnitVectorF3(kVectorF3(0, 0, 1)), 1.0f,
                             100.0f, 0.6f, 4.0f / 3.0f, kViewport(0, 1, 0, 1, 0, 1),
                             kCameraParams::PROJECTION_PERSPECTIVE);
  for (auto _ : state) {
    renderer->startFrame();
    renderer->startRender(camera, 0x07, kNDLRenderer::eRenderCollectGlow);
    if (model) renderer->renderModel(*model, false);
    renderer->endRender();
    renderer->renderBloomed();
    GXDrawDone();
    renderer->endFrame();
  }
  if (model) renderer->destroyModel(*model);
  renderer->destroyModelData(*data);
  delete renderer;
  state.SetItemsProcessed(state.iterations());
}

void BM_Bloom_OpenCV(benchmark::State& state) {
  cv::Mat scene(480, 640, CV_8UC3, cv::Scalar(20, 30, 60)), glow(480, 640, CV_8UC3, cv::Scalar(0, 0, 0));
  for (int i = 0; i < kGlowing; ++i)
    cv::rectangle(glow, cv::Rect(120 + 80 * (i % 5), 90 + 80 * (i / 5), 40, 40), cv::Scalar(255, 255, 255), cv::FILLED);
  const cv::Mat kernel = cv::getGaussianKernel(7, 2.0, CV_32F);
  cv::Mat half, quarter, blurred, up, out;
  for (auto _ : state) {
    cv::resize(glow, half, cv::Size(320, 240), 0, 0, cv::INTER_AREA);
    cv::resize(half, quarter, cv::Size(80, 60), 0, 0, cv::INTER_AREA);
    cv::sepFilter2D(quarter, blurred, -1, kernel, kernel);
    cv::resize(blurred, up, cv::Size(640, 480), 0, 0, cv::INTER_LINEAR);
    cv::add(scene, up, out);
    benchmark::DoNotOptimize(out.data);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_Bloom_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bloom_OpenCV)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return qvbench::runKitWithRatios(argc, argv, "Ours", "OpenCV"); }
