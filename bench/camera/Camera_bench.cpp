// Camera mappings and visual culling. worldToScreen and screenToWorld over 1,000,000 points
// against GLM's project and unProject with the same camera's view and projection matrices.
// Culling: a frame of 10,000 visual instances with four boxes each (the models' oriented
// boxes in world space), every box tested against the frustum's six planes as the visual
// instances' render does, against the same test written on GLM types. After the run the
// ratio of throughputs (ours / GLM) is printed for each pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/VisualSystem/kVisualInstance.h"

#if QV_BENCH_HAVE_GLM
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#endif

namespace {

constexpr size_t kPoints = 1000000;
constexpr size_t kInstances = 10000;
constexpr size_t kBoxesPerInstance = 4;

kCameraParams camera() {
  kCameraParams params(kVectorF3(10.0f, -50.0f, 20.0f), kVectorF3(0.0f, 0.0f, 0.0f), kUnitVectorF3(kVectorF3(0, 0, 1)),
                       1.0f, 500.0f, 0.8f, 4.0f / 3.0f, kViewport::FULLSCREEN, kCameraParams::PROJECTION_PERSPECTIVE);
  return params;
}

// Points spread around the camera's view, most of them inside it.
const std::vector<kVectorF3>& worldPoints() {
  static const std::vector<kVectorF3> s_points = [] {
    std::mt19937 rng(31u);
    std::uniform_real_distribution<float> spread(-60.0f, 60.0f);
    std::vector<kVectorF3> out(kPoints);
    for (kVectorF3& p : out) p = kVectorF3(spread(rng), spread(rng) + 40.0f, spread(rng) * 0.5f);
    return out;
  }();
  return s_points;
}

const std::vector<kVectorF3>& screenPoints() {
  static const std::vector<kVectorF3> s_points = [] {
    std::mt19937 rng(32u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), depth(0.0f, 1.0f);
    std::vector<kVectorF3> out(kPoints);
    for (kVectorF3& p : out) p = kVectorF3(unit(rng), unit(rng), depth(rng));
    return out;
  }();
  return s_points;
}

void BM_WorldToScreen_Ours(benchmark::State& state) {
  const kCameraParams params = camera();
  const std::vector<kVectorF3>& points = worldPoints();
  for (auto _ : state) {
    int accepted = 0;
    kVectorF3 screen;
    for (const kVectorF3& p : points) accepted += params.worldToScreen(p, screen) ? 1 : 0;
    benchmark::DoNotOptimize(accepted);
    benchmark::DoNotOptimize(screen);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}

void BM_ScreenToWorld_Ours(benchmark::State& state) {
  const kCameraParams params = camera();
  const std::vector<kVectorF3>& points = screenPoints();
  for (auto _ : state) {
    kVectorF3 sum;
    for (const kVectorF3& p : points) sum += params.screenToWorld(p);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}

// The boxes of one frame: centres across and beyond the view, rotated, a few units big.
const std::vector<kOBB>& boxes() {
  static const std::vector<kOBB> s_boxes = [] {
    std::mt19937 rng(33u);
    std::uniform_real_distribution<float> spread(-300.0f, 300.0f), size(0.5f, 4.0f), angle(-3.1f, 3.1f), unit(-1, 1);
    std::vector<kOBB> out;
    for (size_t i = 0; i < kInstances * kBoxesPerInstance; ++i) {
      const kVectorF3 axis = kVectorF3(unit(rng), unit(rng), unit(rng) + 2.0f).normalized();
      const kQuatF4 rotation(kAxisAngle<kMathRight>(axis, angle(rng)));
      out.emplace_back(kVectorF3(spread(rng), spread(rng) + 200.0f, spread(rng) * 0.2f), kOrthoBasis3(rotation),
                       kVectorF3(size(rng), size(rng), size(rng)));
    }
    return out;
  }();
  return s_boxes;
}

kFrustum frustum() {
  kFrustum f;
  camera().getFrustum(f);
  return f;
}

void BM_CullVisualInstances_Ours(benchmark::State& state) {
  const kFrustum f = frustum();
  const std::vector<kOBB>& all = boxes();
  for (auto _ : state) {
    int drawn = 0;
    for (const kOBB& box : all) drawn += kVisualInstance::isOutside(box, f) ? 0 : 1;
    benchmark::DoNotOptimize(drawn);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kInstances));
}

BENCHMARK(BM_WorldToScreen_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenToWorld_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CullVisualInstances_Ours)->Unit(benchmark::kMicrosecond);

#if QV_BENCH_HAVE_GLM

glm::vec3 toGlm(const kVectorF3& v) { return glm::vec3(v.x, v.y, v.z); }

struct GlmCamera {
  glm::mat4 view, projection;
  glm::vec4 viewport{-1.0f, -1.0f, 2.0f, 2.0f};  // window coordinates from -1 to 1, as ours
};

GlmCamera glmCamera() {
  const kCameraParams params = camera();
  GlmCamera c;
  const glm::vec3 eye = toGlm(params.getPosition());
  c.view = glm::lookAt(eye, eye + toGlm(params.getDirection().getReinterpretedAsVectorF3()),
                       toGlm(params.getUp().getReinterpretedAsVectorF3()));
  c.projection = glm::perspective(params.getFovVerticalRad(), params.getAspectRatio(), params.getNear(), params.getFar());
  return c;
}

void BM_WorldToScreen_Glm(benchmark::State& state) {
  const GlmCamera c = glmCamera();
  std::vector<glm::vec3> points;
  for (const kVectorF3& p : worldPoints()) points.push_back(toGlm(p));
  for (auto _ : state) {
    int accepted = 0;
    glm::vec3 screen(0.0f);
    for (const glm::vec3& p : points) {
      screen = glm::project(p, c.view, c.projection, c.viewport);
      accepted += screen.z >= 0.0f && screen.z <= 1.0f ? 1 : 0;
    }
    benchmark::DoNotOptimize(accepted);
    benchmark::DoNotOptimize(screen);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}

void BM_ScreenToWorld_Glm(benchmark::State& state) {
  const GlmCamera c = glmCamera();
  std::vector<glm::vec3> points;
  for (const kVectorF3& p : screenPoints()) points.push_back(toGlm(p));
  for (auto _ : state) {
    glm::vec3 sum(0.0f);
    for (const glm::vec3& p : points) sum += glm::unProject(p, c.view, c.projection, c.viewport);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}

struct GlmBox {
  glm::vec3 centre, half;
  glm::mat3 axes;
};

void BM_CullVisualInstances_Glm(benchmark::State& state) {
  const kFrustum f = frustum();
  glm::vec4 planes[kFrustum::PLANE_COUNT];
  for (int p = 0; p < kFrustum::PLANE_COUNT; ++p) {
    const kPlane& plane = f.getPlane(static_cast<kFrustum::keFrustumPlane>(p));
    planes[p] = glm::vec4(toGlm(plane.getNormal().getReinterpretedAsVectorF3()), plane.getDistance());
  }
  std::vector<GlmBox> all;
  for (const kOBB& box : boxes())
    all.push_back({toGlm(box.getCentre()), toGlm(box.getHalfExtents()),
                   glm::mat3(toGlm(box.getAxes()[0]), toGlm(box.getAxes()[1]), toGlm(box.getAxes()[2]))});
  for (auto _ : state) {
    int drawn = 0;
    for (const GlmBox& box : all) {
      bool outside = false;
      for (const glm::vec4& plane : planes) {
        const glm::vec3 n(plane);
        const float s = glm::dot(n, box.centre) - plane.w;
        const float r = glm::dot(glm::abs(n * box.axes), box.half);
        if (!(s < r)) {
          outside = true;
          break;
        }
      }
      drawn += outside ? 0 : 1;
    }
    benchmark::DoNotOptimize(drawn);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kInstances));
}

BENCHMARK(BM_WorldToScreen_Glm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenToWorld_Glm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CullVisualInstances_Glm)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Ours", "Glm"); }
