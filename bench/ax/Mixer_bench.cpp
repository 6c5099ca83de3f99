// The host's audio mixer beside OpenAL Soft, the mixer a user would pick instead.
// - Mix96Voices10s: 96 looping voices, half of them at 44.1 kHz and half at 22.05 kHz, each a
//   tone of its own encoded as DSP-ADPCM by the dev tool, resampled linearly to 32 kHz and
//   mixed to 16-bit stereo for 10 s of output, in 96-frame blocks through the audio
//   interface's null sink. The peer renders 96 sources of the same decoded samples at the
//   same rates through OpenAL Soft's loopback device at 32 kHz (linear resampler), in blocks
//   of 96 frames too.
// Counter rtf: seconds of output per second of work (the real-time factor).
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/osArena.h"
#include "tools/src/devtools/DspAdpcmEncoder.h"

namespace {

constexpr u32 kVoices = 96;
constexpr u32 kSeconds = 10;
constexpr u32 kBlocks = kSeconds * AX_SAMPLE_RATE / AX_FRAME_SAMPLES + 1;

struct Tone {
  u32 rate;
  qvtools::DspAdpcmSound sound;
};

// One second of a tone per voice, each at its own pitch.
const std::vector<Tone>& tones() {
  static const std::vector<Tone> made = [] {
    std::vector<Tone> out(kVoices);
    for (u32 v = 0; v < kVoices; ++v) {
      out[v].rate = (v & 1) ? 22050 : 44100;
      std::vector<s16> samples(out[v].rate);
      const double hz = 110.0 * std::pow(2.0, v / 24.0);
      for (u32 i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<s16>(std::lround(3000.0 * std::sin(2 * 3.14159265358979 * hz * i / out[v].rate)));
      std::string error;
      qvtools::encodeDspAdpcm(samples, out[v].rate, true, 0, out[v].sound, error);
    }
    return out;
  }();
  return made;
}

void BM_Mix96Voices10s_AX(benchmark::State& state) {
  AIInit(nullptr);
  AXInit();
  AIHostUseNullSink();
  std::vector<void*> memory;
  for (const Tone& tone : tones()) {
    const std::vector<u8> file = qvtools::dspAdpcmFile(tone.sound);
    u8* at = static_cast<u8*>(kMemorySystem::physicalAlloc(static_cast<u32>(file.size()), 0, 32, 1));
    if (at == nullptr) {
      state.SkipWithError("no arena memory for the voices");
      return;
    }
    memory.push_back(at);
    std::memcpy(at, file.data(), file.size());
    const qvtools::DspAdpcmInfo& info = tone.sound.info;
    const u32 base = (OSCachedToPhysical(at) + qvtools::cDspAdpcmHeaderBytes) * 2;
    AXVPB* v = AXAcquireVoice(15, nullptr, 0);
    const AXPBADDR addr{1, 0, base + info.loopStart, base + info.loopEnd, base + info.currentAddress};
    AXSetVoiceAddr(v, &addr);
    AXPBADPCM decoder{};
    std::memcpy(decoder.coefficients, info.coefficients, sizeof decoder.coefficients);
    decoder.predScale = info.predScale;
    AXSetVoiceAdpcm(v, &decoder);
    const AXPBADPCMLOOP loop{info.loopPredScale, info.loopHistory1, info.loopHistory2};
    AXSetVoiceAdpcmLoop(v, &loop);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
    AXSetVoiceSrcRatio(v, tone.rate / 32000.0f);
    const AXPBVE ve{AX_VOLUME_UNITY, 0};
    const AXPBMIX mix{0x2000, 0x2000, 0};
    AXSetVoiceVe(v, &ve);
    AXSetVoiceMix(v, &mix);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
  }
  for (auto _ : state) AIHostRunBlocks(kBlocks);
  state.counters["rtf"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
  if (AIHostGetSinkStats().peak == 0) state.SkipWithError("the mix was silent");
  AXQuit();
  AIReset();
  for (void* p : memory) kMemorySystem::physicalFree(p);
}

void BM_Mix96Voices10s_OpenALSoft(benchmark::State& state) {
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (device == nullptr) {
    state.SkipWithError("no OpenAL Soft loopback device");
    return;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, static_cast<ALCint>(AX_SAMPLE_RATE), ALC_MONO_SOURCES,
                               static_cast<ALCint>(kVoices), 0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr || !alcMakeContextCurrent(context)) {
    state.SkipWithError("no OpenAL Soft context at 32 kHz");
    alcCloseDevice(device);
    return;
  }
  // The linear resampler, as the mixer's.
  ALint resampler = -1;
  if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    for (ALint i = 0; i < count; ++i)
      if (std::string(alGetStringiSOFT(AL_RESAMPLER_NAME_SOFT, i)).find("inear") != std::string::npos) resampler = i;
  }
  std::vector<ALuint> buffers(kVoices), sources(kVoices);
  alGenBuffers(kVoices, buffers.data());
  alGenSources(kVoices, sources.data());
  for (u32 v = 0; v < kVoices; ++v) {
    const Tone& tone = tones()[v];
    alBufferData(buffers[v], AL_FORMAT_MONO16, tone.sound.decoded.data(),
                 static_cast<ALsizei>(tone.sound.decoded.size() * 2), static_cast<ALsizei>(tone.rate));
    alSourcei(sources[v], AL_BUFFER, static_cast<ALint>(buffers[v]));
    alSourcei(sources[v], AL_LOOPING, AL_TRUE);
    alSourcef(sources[v], AL_GAIN, 0.25f);
    if (resampler >= 0) alSourcei(sources[v], AL_SOURCE_RESAMPLER_SOFT, resampler);
  }
  alSourcePlayv(kVoices, sources.data());
  if (alGetError() != AL_NO_ERROR) state.SkipWithError("OpenAL Soft refused the sources");
  std::vector<s16> block(AX_FRAME_SAMPLES * 2);
  for (auto _ : state) {
    for (u32 b = 0; b < kBlocks; ++b) alcRenderSamplesSOFT(device, block.data(), AX_FRAME_SAMPLES);
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["rtf"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
  alSourceStopv(kVoices, sources.data());
  alDeleteSources(kVoices, sources.data());
  alDeleteBuffers(kVoices, buffers.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

BENCHMARK(BM_Mix96Voices10s_AX)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mix96Voices10s_OpenALSoft)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "AX", "OpenALSoft"); }
