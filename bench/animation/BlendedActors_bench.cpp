// A crowd frame: 30 actors of 60 bones, each cross-fading two looping clips at its own speed,
// advanced and posed (local pose blended, model-space pose derived) every frame through
// kBlendedModel, against a plain baseline that holds the same keys quantised to 16 bits,
// finds each channel's keys by decoding every key time from the start, decodes the two
// keys it needs and interpolates them (glm::mix, glm::slerp), blends the two clips the same
// way and composes the model-space pose. One iteration is one frame (time in microseconds);
// "allocs" counts heap blocks taken after the first frame, which should stay 0.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchDisc.h"
#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kBlendedModel.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "tools/src/devtools/AnimationWriter.h"

#if QV_BENCH_HAVE_GLM
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

namespace {

constexpr int kActors = 30;
constexpr int kBones = 60;
constexpr float kKeyRate = 30.0f;  // keys per second on every channel
constexpr float kFrame = 1.0f / 60.0f;

struct ClipShape {
  const char* name;
  float duration;
  float phase;
};
constexpr ClipShape kClips[2] = {{"walk", 1.0f, 0.0f}, {"run", 0.8f, 1.3f}};

int parentOf(int bone) { return bone == 0 ? -1 : (bone - 1) / 2; }
float actorSpeed(int actor) { return 0.8f + 0.015f * static_cast<float>(actor); }

// The keys of one bone in one clip, as floats: position, rotation (x, y, z, w) and scale.
struct FloatKey {
  float time;
  std::array<float, 3> p;
  std::array<float, 4> q;
  float s;
};

FloatKey keyAt(int clip, int bone, float time) {
  const float a = time * 6.2831853f / kClips[clip].duration + kClips[clip].phase + 0.1f * static_cast<float>(bone);
  const float half = 0.25f * std::sin(a);
  const float nx = 0.6f, ny = 0.8f;  // a unit axis in the x-y plane
  return {time,
          {0.1f * std::sin(a), 0.5f + 0.05f * std::cos(a), 0.02f * std::sin(2.0f * a)},
          {nx * std::sin(half), ny * std::sin(half), 0.0f, std::cos(half)},
          1.0f + 0.05f * std::sin(a)};
}

int keyCount(int clip) { return static_cast<int>(std::lround(kClips[clip].duration * kKeyRate)) + 1; }

// The model and both clips in the dev tools' text form.
std::string animationText() {
  std::string text;
  char line[160];
  for (int b = 0; b < kBones; ++b) {
    std::snprintf(line, sizeof(line), "bone b%d %d 0 0.5 0\n", b, parentOf(b));
    text += line;
  }
  for (int c = 0; c < 2; ++c) {
    std::snprintf(line, sizeof(line), "clip %s %g\n", kClips[c].name, static_cast<double>(kClips[c].duration));
    text += line;
    for (int b = 0; b < kBones; ++b) {
      for (int k = 0; k < keyCount(c); ++k) {
        const FloatKey key = keyAt(c, b, static_cast<float>(k) / kKeyRate);
        std::snprintf(line, sizeof(line), "pos b%d %.6f %.6f %.6f %.6f\nrot b%d %.6f %.6f %.6f %.6f %.6f\n", b,
                      static_cast<double>(key.time), static_cast<double>(key.p[0]), static_cast<double>(key.p[1]),
                      static_cast<double>(key.p[2]), b, static_cast<double>(key.time), static_cast<double>(key.q[0]),
                      static_cast<double>(key.q[1]), static_cast<double>(key.q[2]), static_cast<double>(key.q[3]));
        text += line;
        std::snprintf(line, sizeof(line), "scale b%d %.6f %.6f\n", b, static_cast<double>(key.time),
                      static_cast<double>(key.s));
        text += line;
      }
    }
  }
  return text;
}

u64 heapBlocks() { return static_cast<kHeap*>(kMemorySystem::getDefaultHeap().getHeapPointer())->getMallocCount(); }

void BM_BlendedActors_Quorvel(benchmark::State& state) {
  qvtools::AnimationSet set;
  std::string error;
  std::vector<uint8_t> walk, run;
  if (!qvtools::parseAnimationText(animationText(), set, error) || !qvtools::buildClipFile(set.clips[0], walk, error) ||
      !qvtools::buildClipFile(set.clips[1], run, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  qvbench::tBenchDisc disc("qv_bench_actors",
                           {{"m.kmf", qvtools::buildModelData(set.model)}, {"walk.kaf", walk}, {"run.kaf", run}});
  kAnimationTemplate animationTemplate;
  animationTemplate.setModelFilename(kTokenPath(kString("m.kmf")));
  animationTemplate.addAnimation(kToken("walk"), kTokenPath(kString("walk.kaf")));
  animationTemplate.addAnimation(kToken("run"), kTokenPath(kString("run.kaf")));
  {
    kAnimatedData data(animationTemplate);
    data.load(true);
    if (!disc.ok() || !data.isLoaded() || data.getModelData()->getBoneCount() != kBones) {
      state.SkipWithError("the actors' data does not load");
      return;
    }
    std::vector<std::unique_ptr<kBlendedModel>> actors;
    kAnimatedModel::tListeners none;
    kAnimationParams looping;
    looping.m_loop = true;
    kAnimationParams fade = looping;
    fade.m_blendMode = kAnimationParams::BLEND_CROSS_FADE;
    fade.m_blendTime = -1.0f;  // never ends: the owner holds the weight
    for (int a = 0; a < kActors; ++a) {
      actors.emplace_back(new (kMemorySystem::getDefaultHeap()) kBlendedModel(
          data, kAnimationState(), kAnimationState(), kBlendState(), actorSpeed(a), false));
      kBlendedModel& model = *actors.back();
      model.initialise(0.0f);
      model.playAnimation(0.0f, kToken("walk"), looping);
      model.playAnimation(0.0f, kToken("run"), fade);
      model.m_blend.m_weight = 0.5f;
    }
    float clock = 0.0f;
    auto frame = [&] {
      clock += kFrame;
      for (auto& model : actors) {
        model->update(clock, none);
        model->updateForTransform(0, true);  // asked for a bone: evaluates and derives
      }
    };
    frame();
    const u64 before = heapBlocks();
    for (auto _ : state) {
      frame();
      benchmark::DoNotOptimize(actors.back()->getModelPose()[kBones - 1]);
    }
    state.counters["allocs"] = static_cast<double>(heapBlocks() - before);
    state.SetItemsProcessed(state.iterations() * kActors * kBones);
  }
}
BENCHMARK(BM_BlendedActors_Quorvel)->Unit(benchmark::kMicrosecond);

#if QV_BENCH_HAVE_GLM
// The baseline's clip: per bone, one 16-bit time per key and 16-bit components scaled into
// the clip's ranges (rotations into -1..1).
struct PlainClip {
  float duration;
  float posMin, posMax, scaleMin, scaleMax;
  int keys;
  std::vector<uint16_t> times;      // [bone][key]
  std::vector<uint16_t> positions;  // [bone][key][3]
  std::vector<uint16_t> rotations;  // [bone][key][4]
  std::vector<uint16_t> scales;     // [bone][key]
};

uint16_t quantise(float v, float lo, float hi) {
  const float t = (v - lo) / (hi - lo);
  return static_cast<uint16_t>(std::lround((t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t) * 65535.0f));
}
float decode(uint16_t v, float lo, float hi) { return lo + (hi - lo) * static_cast<float>(v) * (1.0f / 65535.0f); }

PlainClip plainClip(int c) {
  PlainClip clip{kClips[c].duration, -0.2f, 0.6f, 0.9f, 1.1f, keyCount(c), {}, {}, {}, {}};
  for (int b = 0; b < kBones; ++b) {
    for (int k = 0; k < clip.keys; ++k) {
      const FloatKey key = keyAt(c, b, static_cast<float>(k) / kKeyRate);
      clip.times.push_back(quantise(key.time, 0.0f, clip.duration));
      for (float v : key.p) clip.positions.push_back(quantise(v, clip.posMin, clip.posMax));
      for (float v : key.q) clip.rotations.push_back(quantise(v, -1.0f, 1.0f));
      clip.scales.push_back(quantise(key.s, clip.scaleMin, clip.scaleMax));
    }
  }
  return clip;
}

struct PlainPose {
  glm::vec3 p;
  glm::quat q;
  float s;
};

PlainPose samplePlain(const PlainClip& clip, int bone, float position) {
  const int base = bone * clip.keys;
  int hi = 0;
  while (hi < clip.keys - 1 && decode(clip.times[base + hi], 0.0f, clip.duration) < position) ++hi;
  const int lo = hi == 0 ? 0 : hi - 1;
  const float t0 = decode(clip.times[base + lo], 0.0f, clip.duration);
  const float t1 = decode(clip.times[base + hi], 0.0f, clip.duration);
  const float a = t1 > t0 ? glm::clamp((position - t0) / (t1 - t0), 0.0f, 1.0f) : 0.0f;
  auto position3 = [&](int k) {
    const uint16_t* v = &clip.positions[static_cast<size_t>(base + k) * 3];
    return glm::vec3(decode(v[0], clip.posMin, clip.posMax), decode(v[1], clip.posMin, clip.posMax),
                     decode(v[2], clip.posMin, clip.posMax));
  };
  auto rotation = [&](int k) {
    const uint16_t* v = &clip.rotations[static_cast<size_t>(base + k) * 4];
    return glm::normalize(
        glm::quat(decode(v[3], -1, 1), decode(v[0], -1, 1), decode(v[1], -1, 1), decode(v[2], -1, 1)));
  };
  const float s0 = decode(clip.scales[base + lo], clip.scaleMin, clip.scaleMax);
  const float s1 = decode(clip.scales[base + hi], clip.scaleMin, clip.scaleMax);
  return {glm::mix(position3(lo), position3(hi), a), glm::slerp(rotation(lo), rotation(hi), a), glm::mix(s0, s1, a)};
}

void BM_BlendedActors_Glm(benchmark::State& state) {
  const PlainClip clips[2] = {plainClip(0), plainClip(1)};
  std::vector<PlainPose> model(static_cast<size_t>(kActors) * kBones);
  float clock = 0.0f;
  auto frame = [&] {
    clock += kFrame;
    for (int a = 0; a < kActors; ++a) {
      const float t = clock * actorSpeed(a);
      const float walk = std::fmod(t, clips[0].duration), run = std::fmod(t, clips[1].duration);
      PlainPose* pose = &model[static_cast<size_t>(a) * kBones];
      for (int b = 0; b < kBones; ++b) {
        const PlainPose x = samplePlain(clips[0], b, walk), y = samplePlain(clips[1], b, run);
        const PlainPose local{glm::mix(x.p, y.p, 0.5f), glm::slerp(x.q, y.q, 0.5f), glm::mix(x.s, y.s, 0.5f)};
        const int parent = parentOf(b);
        if (parent < 0) {
          pose[b] = local;
          continue;
        }
        const PlainPose& up = pose[parent];
        pose[b] = {up.p + up.q * (local.p * up.s), up.q * local.q, up.s * local.s};
      }
    }
  };
  frame();
  const u64 before = heapBlocks();
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(model.back());
  }
  state.counters["allocs"] = static_cast<double>(heapBlocks() - before);
  state.SetItemsProcessed(state.iterations() * kActors * kBones);
}
BENCHMARK(BM_BlendedActors_Glm)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
