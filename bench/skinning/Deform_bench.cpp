// CPU skinning of 5,000 vertices by 40 bones (each vertex weighted by two neighbouring bones)
// into positions and normals: the skin instance's Deform beside a plain matrix-palette loop
// written with GLM over the same bones and weights. Vertices per second.
#include <benchmark/benchmark.h>

#include "bench/common/KitMain.h"

#include <cmath>
#include <vector>

#include "kit/main/NiNode.h"
#include "kit/main/NiSkinInstance.h"

#if QV_BENCH_HAVE_GLM
#include <glm/glm.hpp>
#endif

namespace {

constexpr u32 kVertices = 5000;
constexpr u32 kBones = 40;

struct Setup {
  std::vector<NiPoint3> positions, normals;
  std::vector<NiTransform> bones;  // bone world transform composed with its skin-to-bone
  std::vector<u32> firstBone;      // per vertex: bones firstBone and firstBone + 1
  std::vector<f32> firstWeight;

  Setup() {
    for (u32 i = 0; i < kVertices; ++i) {
      const f32 t = static_cast<f32>(i) / kVertices;
      positions.emplace_back(std::cos(t * 40.0f), std::sin(t * 40.0f), t * 10.0f);
      NiPoint3 n(std::cos(t * 40.0f), std::sin(t * 40.0f), 0.1f);
      n.Unitize();
      normals.push_back(n);
      firstBone.push_back(std::min(i * kBones / kVertices, kBones - 2));
      firstWeight.push_back(0.25f + 0.5f * static_cast<f32>(i % 7) / 7.0f);
    }
    for (u32 b = 0; b < kBones; ++b) {
      NiTransform t = NiTransform::IDENTITY;
      const f32 a = 0.05f * b;
      t.m_kRotation = NiMatrix3(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
      t.m_kTranslation = NiPoint3(0.1f * b, 0, 0.25f * b);
      t.m_fScale = 1.0f + 0.01f * b;
      bones.push_back(t);
    }
  }
};

const Setup& Data() {
  static const Setup setup;
  return setup;
}

void BM_Kit_Deform(benchmark::State& state) {
  const Setup& s = Data();
  NiSkinDataPtr data = new (nullptr, __FILE__, __LINE__) NiSkinData;
  data->SetBoneCount(kBones);
  std::vector<std::vector<NiSkinData::BoneData::Weight>> weights(kBones);
  for (u32 i = 0; i < kVertices; ++i) {
    weights[s.firstBone[i]].push_back({static_cast<u16>(i), s.firstWeight[i]});
    weights[s.firstBone[i] + 1].push_back({static_cast<u16>(i), 1.0f - s.firstWeight[i]});
  }
  NiSkinInstancePtr skin = new (nullptr, __FILE__, __LINE__) NiSkinInstance;
  for (u32 b = 0; b < kBones; ++b) {
    data->SetWeightCount(b, static_cast<u16>(weights[b].size()));
    for (u32 w = 0; w < weights[b].size(); ++w) data->GetBoneData()[b].m_pkWeights[w] = weights[b][w];
  }
  skin->SetSkinData(data);
  for (u32 b = 0; b < kBones; ++b) skin->SetBoneTransform(b, s.bones[b]);
  std::vector<NiPoint3> outP(kVertices), outN(kVertices);
  for (auto _ : state) {
    skin->Deform(s.positions.data(), s.normals.data(), kVertices, outP.data(), outN.data(), nullptr, nullptr,
                 sizeof(NiPoint3));
    benchmark::DoNotOptimize(outP.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertices));
}
BENCHMARK(BM_Kit_Deform)->Unit(benchmark::kMicrosecond);

#if QV_BENCH_HAVE_GLM
void BM_Glm_Deform(benchmark::State& state) {
  const Setup& s = Data();
  std::vector<glm::mat4> palette;
  for (const NiTransform& t : s.bones) {
    glm::mat4 m(1.0f);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[c][r] = t.m_kRotation.GetEntry(r, c) * t.m_fScale;
    m[3] = glm::vec4(t.m_kTranslation.x, t.m_kTranslation.y, t.m_kTranslation.z, 1.0f);
    palette.push_back(m);
  }
  std::vector<glm::vec3> positions, normals, outP(kVertices), outN(kVertices);
  for (u32 i = 0; i < kVertices; ++i) {
    positions.emplace_back(s.positions[i].x, s.positions[i].y, s.positions[i].z);
    normals.emplace_back(s.normals[i].x, s.normals[i].y, s.normals[i].z);
  }
  for (auto _ : state) {
    for (u32 i = 0; i < kVertices; ++i) {
      const u32 b = s.firstBone[i];
      const f32 w = s.firstWeight[i];
      const glm::mat4 m = palette[b] * w + palette[b + 1] * (1.0f - w);
      outP[i] = glm::vec3(m * glm::vec4(positions[i], 1.0f));
      outN[i] = glm::mat3(m) * normals[i];
    }
    benchmark::DoNotOptimize(outP.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertices));
}
BENCHMARK(BM_Glm_Deform)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

int main(int argc, char** argv) { return qvbench::runKitWithRatios(argc, argv, "Kit", "Glm"); }
