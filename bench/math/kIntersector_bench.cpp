// The intersector's hot pairs (sphere-sphere, box-sphere, ray-box, ray-sphere and a ray
// against a four-triangle hull) against what a user would pick instead: GLM's own ray
// tests, and the same shape tests written on GLM types with the library square root.
// Every test gets the same 1024 cases, about half of them hits. After the run the ratio of
// calls per second (intersector / peer) is printed for each pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math/kIntersector.h"

#if QV_BENCH_HAVE_GLM
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/intersect.hpp>
#endif

namespace {

constexpr size_t kCases = 1024;

struct Case {
  kVectorF3 a, b;      // centres, or ray origin and box/sphere centre
  kVectorF3 halfExtents;
  kUnitVectorF3 direction;
  kQuatF4 rotation;
  float r1, r2, length;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> s_cases = [] {
    std::mt19937 rng(20240611u);
    std::uniform_real_distribution<float> pos(-3.0f, 3.0f), size(0.3f, 1.5f), angle(-3.1f, 3.1f), unit(-1.0f, 1.0f);
    std::vector<Case> out;
    for (size_t i = 0; i < kCases; ++i) {
      Case c;
      c.a = kVectorF3(pos(rng), pos(rng), pos(rng));
      c.b = kVectorF3(pos(rng), pos(rng), pos(rng)) * 0.5f;
      c.halfExtents = kVectorF3(size(rng), size(rng), size(rng));
      // Aim most rays near the target so that about half of them hit.
      const kVectorF3 aim = c.b + kVectorF3(unit(rng), unit(rng), unit(rng)) * 1.5f - c.a;
      c.direction = aim.getNormalizedAsUnitVector();
      c.rotation = kQuatF4(kAxisAngle<kMathRight>(kVectorF3(unit(rng), unit(rng), unit(rng)).normalized(), angle(rng)));
      c.r1 = size(rng);
      c.r2 = size(rng);
      c.length = 10.0f;
      out.push_back(c);
    }
    return out;
  }();
  return s_cases;
}

const std::vector<kOrthoBasis3>& bases() {
  static const std::vector<kOrthoBasis3> s_bases = [] {
    std::vector<kOrthoBasis3> out;
    for (const Case& c : cases()) out.emplace_back(c.rotation);
    return out;
  }();
  return s_bases;
}

// A regular-ish tetrahedron around the origin, wound as collision data is.
struct Tetra {
  kVectorPF3 points[4] = {kVectorPF3(1, 1, 1), kVectorPF3(1, -1, -1), kVectorPF3(-1, 1, -1), kVectorPF3(-1, -1, 1)};
  kTriangleI3NormalF3 triangles[4];
  Tetra() {
    const uint16_t faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    for (int f = 0; f < 4; ++f) {
      const kVectorF3 p0 = points[faces[f][0]], p1 = points[faces[f][1]], p2 = points[faces[f][2]];
      kVectorF3 n = (p1 - p0).crossed(p2 - p0).normalized();
      uint16_t i1 = faces[f][1], i2 = faces[f][2];
      if (n.dot(p0) < 0.0f) {  // make the stored normal point out, the winding the other way
        n = -n;
      } else {
        std::swap(i1, i2);
      }
      triangles[f] = kTriangleI3NormalF3(faces[f][0], i1, i2, kVectorPF3(n));
    }
  }
};
const Tetra& tetra() {
  static const Tetra s_tetra;
  return s_tetra;
}

template <class F>
void runCases(benchmark::State& state, F&& test) {
  const auto& list = cases();
  const auto& basis = bases();
  size_t hits = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < kCases; ++i) hits += test(list[i], basis[i]) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCases));
  state.counters["hit_rate"] = double(hits) / double(state.iterations() * kCases);
}

void BM_SphereSphere_kIntersector(benchmark::State& state) {
  runCases(state, [](const Case& c, const kOrthoBasis3&) {
    kContactData contact(kMathUndefined);
    const bool hit = kIntersector::SphereSphere(c.a, c.r1 + 1.0f, c.b, c.r2 + 1.0f, contact);
    benchmark::DoNotOptimize(contact);
    return hit;
  });
}

void BM_BoxSphere_kIntersector(benchmark::State& state) {
  runCases(state, [](const Case& c, const kOrthoBasis3& basis) {
    kContactData contact(kMathUndefined);
    const bool hit = kIntersector::BoxSphere(c.b, c.halfExtents, basis, c.a, c.r1 + 1.0f, contact);
    benchmark::DoNotOptimize(contact);
    return hit;
  });
}

void BM_RayBox_kIntersector(benchmark::State& state) {
  runCases(state, [](const Case& c, const kOrthoBasis3& basis) {
    kRaycastData result(kMathUndefined);
    const bool hit = kIntersector::RayBox(c.a, c.direction, c.length, c.b, c.halfExtents, basis, result);
    benchmark::DoNotOptimize(result);
    return hit;
  });
}

void BM_RaySphere_kIntersector(benchmark::State& state) {
  runCases(state, [](const Case& c, const kOrthoBasis3&) {
    kRaycastData result(kMathUndefined);
    const bool hit = kIntersector::RaySphere(c.a, c.direction, c.length, c.b, c.r1, result);
    benchmark::DoNotOptimize(result);
    return hit;
  });
}

void BM_RayTriangles_kIntersector(benchmark::State& state) {
  const Tetra& t = tetra();
  runCases(state, [&t](const Case& c, const kOrthoBasis3& basis) {
    kRaycastData result(kMathUndefined);
    const bool hit =
        kIntersector::RayConvexHull(c.a, c.direction, c.length, c.b, t.points, 4, t.triangles, 4, basis, 1.0f, result);
    benchmark::DoNotOptimize(result);
    return hit;
  });
}

BENCHMARK(BM_SphereSphere_kIntersector);
BENCHMARK(BM_BoxSphere_kIntersector);
BENCHMARK(BM_RayBox_kIntersector);
BENCHMARK(BM_RaySphere_kIntersector);
BENCHMARK(BM_RayTriangles_kIntersector);

#if QV_BENCH_HAVE_GLM

glm::vec3 toGlm(const kVectorF3& v) { return glm::vec3(v.x, v.y, v.z); }
glm::mat3 toGlm(const kOrthoBasis3& b) { return glm::mat3(toGlm(b[0]), toGlm(b[1]), toGlm(b[2])); }

struct GlmCase {
  glm::vec3 a, b, halfExtents, direction;
  glm::mat3 axes;  // columns: the box axes
  float r1, r2, length;
};

const std::vector<GlmCase>& glmCases() {
  static const std::vector<GlmCase> s_cases = [] {
    std::vector<GlmCase> out;
    for (size_t i = 0; i < kCases; ++i) {
      const Case& c = cases()[i];
      out.push_back({toGlm(c.a), toGlm(c.b), toGlm(c.halfExtents), toGlm(c.direction), toGlm(bases()[i]), c.r1, c.r2,
                     c.length});
    }
    return out;
  }();
  return s_cases;
}

struct GlmContact {
  glm::vec3 normal;
  float depth;
};

template <class F>
void runGlmCases(benchmark::State& state, F&& test) {
  const auto& list = glmCases();
  size_t hits = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < kCases; ++i) hits += test(list[i]) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCases));
  state.counters["hit_rate"] = double(hits) / double(state.iterations() * kCases);
}

void BM_SphereSphere_Peer(benchmark::State& state) {
  runGlmCases(state, [](const GlmCase& c) {
    const glm::vec3 d = c.a - c.b;
    const float l = glm::length(d);
    GlmContact contact;
    contact.depth = (c.r1 + 1.0f) + (c.r2 + 1.0f) - l;
    if (contact.depth < 0.0f) return false;
    contact.normal = l < 1.1920929e-7f ? glm::vec3(1, 0, 0) : d / l;
    benchmark::DoNotOptimize(contact);
    return true;
  });
}

void BM_BoxSphere_Peer(benchmark::State& state) {
  runGlmCases(state, [](const GlmCase& c) {
    const float radius = c.r1 + 1.0f;
    const glm::vec3 e = glm::max(c.halfExtents, glm::vec3(0.1f));
    const glm::vec3 local = glm::transpose(c.axes) * (c.a - c.b);
    const glm::vec3 q = glm::clamp(local, -e, e);
    GlmContact contact;
    if (q == local) {
      const glm::vec3 depth = e - glm::abs(q);
      int axis = depth.x <= depth.y && depth.x <= depth.z ? 0 : (depth.y <= depth.z ? 1 : 2);
      contact.normal = c.axes[axis] * (q[axis] > 0.0f ? -1.0f : 1.0f);
      contact.depth = depth[axis] + radius;
    } else {
      const glm::vec3 toBox = c.axes * q - (c.a - c.b);
      const float l = glm::length(toBox);
      contact.depth = radius - l;
      if (contact.depth < 0.0f) return false;
      contact.normal = l > 0.0f ? toBox / l : glm::vec3(0);
    }
    benchmark::DoNotOptimize(contact);
    return true;
  });
}

void BM_RayBox_Peer(benchmark::State& state) {
  // Slab test of the ray in the box frame, entry face normal in world space.
  runGlmCases(state, [](const GlmCase& c) {
    const glm::mat3 toLocal = glm::transpose(c.axes);
    const glm::vec3 o = toLocal * (c.a - c.b), d = toLocal * c.direction;
    float tMin = 0.0f, tMax = c.length;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(d[i]) < 1e-8f) {
        if (o[i] < -c.halfExtents[i] || o[i] > c.halfExtents[i]) return false;
        continue;
      }
      const float inv = 1.0f / d[i];
      float t1 = (-c.halfExtents[i] - o[i]) * inv, t2 = (c.halfExtents[i] - o[i]) * inv;
      float s = -1.0f;
      if (t1 > t2) {
        std::swap(t1, t2);
        s = 1.0f;
      }
      if (t1 > tMin) {
        tMin = t1;
        axis = i;
        sign = s;
      }
      tMax = std::min(tMax, t2);
      if (tMin > tMax) return false;
    }
    GlmContact hit{axis < 0 ? -c.direction : c.axes[axis] * sign, tMin};
    benchmark::DoNotOptimize(hit);
    return true;
  });
}

void BM_RaySphere_Peer(benchmark::State& state) {
  runGlmCases(state, [](const GlmCase& c) {
    glm::vec3 position, normal;
    if (!glm::intersectRaySphere(c.a, c.direction, c.b, c.r1, position, normal)) return false;
    const float distance = glm::dot(position - c.a, c.direction);
    benchmark::DoNotOptimize(normal);
    return distance <= c.length;
  });
}

void BM_RayTriangles_Peer(benchmark::State& state) {
  // The nearest of GLM's ray-triangle hits over the same four (moved and turned) faces.
  const Tetra& t = tetra();
  runGlmCases(state, [&t](const GlmCase& c) {
    float best = c.length;
    int bestFace = -1;
    for (int f = 0; f < 4; ++f) {
      const kTriangleI3NormalF3& tri = t.triangles[f];
      const glm::vec3 p0 = c.b + c.axes * toGlm(t.points[tri.i1]);
      const glm::vec3 p1 = c.b + c.axes * toGlm(t.points[tri.i2]);
      const glm::vec3 p2 = c.b + c.axes * toGlm(t.points[tri.i3]);
      glm::vec2 barycentric;
      float distance;
      if (glm::intersectRayTriangle(c.a, c.direction, p0, p1, p2, barycentric, distance) && distance <= best) {
        best = distance;
        bestFace = f;
      }
    }
    if (bestFace < 0) return false;
    const glm::vec3 normal = c.axes * toGlm(t.triangles[bestFace].getNormal());
    benchmark::DoNotOptimize(normal);
    return true;
  });
}

BENCHMARK(BM_SphereSphere_Peer);
BENCHMARK(BM_BoxSphere_Peer);
BENCHMARK(BM_RayBox_Peer);
BENCHMARK(BM_RaySphere_Peer);
BENCHMARK(BM_RayTriangles_Peer);

#endif

// Console output as usual, then one line per pair: intersector calls/s over the peer's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) m_rates[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, rate] : m_rates) {
      const std::string suffix = "_kIntersector";
      if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      const std::string pair = name.substr(0, name.size() - suffix.size());
      const auto peer = m_rates.find(pair + "_Peer");
      if (peer == m_rates.end() || peer->second <= 0.0) continue;
      std::printf("%-20s %8.1f M calls/s vs peer %8.1f M calls/s  ratio %.2f\n", pair.c_str() + 3, rate / 1e6,
                  peer->second / 1e6, rate / peer->second);
    }
  }

 private:
  std::map<std::string, double> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
