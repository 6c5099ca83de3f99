#include "platform/ax/ax.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/ai/ai.h"
#include "platform/os/os.h"
#include "platform/os/osArena.h"

namespace {

// Everything below changes with interrupts disabled; the DMA callback runs that way.
struct AXState {
  bool started = false;
  u32 mode = AX_MODE_STEREO;
  AXUserCallback frameCallback = nullptr;
  AXVPB voices[AX_MAX_VOICES]{};
  u64 acquisitions = 0;
  // Two output blocks in the system area: one plays while the other is mixed.
  s16* output[2] = {nullptr, nullptr};
  u32 nextOutput = 0;
  AXHostBuses buses{};
  u64 frames = 0;
  u32 badVoices = 0;
};

AXState& ax() {
  static AXState state;
  return state;
}

std::atomic<u32> g_axQuits{0};

s16 clamp16(s32 v) { return static_cast<s16>(std::clamp(v, -32768, 32767)); }

void clearVoice(AXVPB& v) {
  const u32 index = v.index;
  v = AXVPB{};
  v.index = index;
}

// A voice's memory for one frame: the bytes from its lowest to its end address.
class VoiceMemory {
 public:
  // False when the voice cannot be read (reported by the caller).
  bool map(const AXPB& pb) {
    const AXPBADDR& a = pb.addr;
    const u32 low = a.loopFlag ? std::min(a.loopAddress, a.currentAddress) : a.currentAddress;
    u64 first = 0, last = 0;
    switch (a.format) {
      case AX_PB_FORMAT_PCM16:
        first = u64(low) * 2;
        last = u64(a.endAddress) * 2 + 1;
        break;
      case AX_PB_FORMAT_PCM8:
        first = low;
        last = a.endAddress;
        break;
      case AX_PB_FORMAT_ADPCM:
        // From the header of the frame the lowest address lies in.
        first = (low & ~15u) / 2;
        last = a.endAddress / 2;
        break;
      default:
        return false;
    }
    if (a.loopFlag && a.loopAddress > a.endAddress) return false;
    if (last >= 0x100000000ull) return false;
    m_first = static_cast<u32>(first);
    m_bytes = static_cast<const u8*>(OSHostPhysicalRange(m_first, static_cast<u32>(last - first + 1)));
    return m_bytes != nullptr;
  }
  u8 byte(u32 physical) const { return m_bytes[physical - m_first]; }
  s16 halfword(u32 physical) const {
    s16 v;
    std::memcpy(&v, m_bytes + (physical - m_first), sizeof v);
    return v;
  }

 private:
  const u8* m_bytes = nullptr;
  u32 m_first = 0;
};

// Decodes the sample at the current address and moves on: past the end a looping voice
// returns to its loop address (an ADPCM voice taking its loop context), a one-shot voice
// stops. Returns 0 once the voice has stopped.
template <u16 Format>
s16 nextSample(AXPB& pb, const VoiceMemory& memory, bool& ended) {
  if (ended) return 0;
  AXPBADDR& a = pb.addr;
  s16 sample = 0;
  if constexpr (Format == AX_PB_FORMAT_PCM16) {
    sample = memory.halfword(a.currentAddress * 2);
  } else if constexpr (Format == AX_PB_FORMAT_PCM8) {
    sample = static_cast<s16>(static_cast<s8>(memory.byte(a.currentAddress)) * 256);
  } else {
    // Each 8-byte frame: a predictor/scale byte (nibbles 0 and 1), then 14 samples.
    if ((a.currentAddress & 15) == 0) {
      pb.adpcm.predScale = memory.byte(a.currentAddress / 2);
      if (a.currentAddress + 2 > a.endAddress) {
        ended = true;
        return 0;
      }
      a.currentAddress += 2;
    }
    const u8 packed = memory.byte(a.currentAddress / 2);
    s32 nibble = (a.currentAddress & 1) ? (packed & 15) : (packed >> 4);
    if (nibble >= 8) nibble -= 16;
    sample = AXHostDecodeAdpcmNibble(pb.adpcm, nibble);
  }
  if (a.currentAddress >= a.endAddress) {
    if (a.loopFlag) {
      a.currentAddress = a.loopAddress;
      if constexpr (Format == AX_PB_FORMAT_ADPCM) {
        pb.adpcm.predScale = pb.adpcmLoop.predScale;
        pb.adpcm.history1 = pb.adpcmLoop.history1;
        pb.adpcm.history2 = pb.adpcmLoop.history2;
      }
    } else {
      ended = true;
    }
  } else {
    ++a.currentAddress;
  }
  return sample;
}

// One frame of a voice's input after rate conversion; the samples after a one-shot end
// without conversion are 0. Works on a copy of the parameter block, so the buses are not
// touched meanwhile.
template <u16 Format>
void render(AXVPB& v, const VoiceMemory& memory, bool& ended, s32* in) {
  AXPB pb = v.pb;
  if (pb.srcType == AX_SRC_TYPE_LINEAR) {
    // A runaway pitch from data must not stall the frame: faster than 16:1 plays at 16:1.
    const u32 ratio = std::min<u32>(pb.src.ratio, AX_SRC_MAX_RATIO);
    u32 fraction = pb.src.fraction;
    s16 last0 = v.srcLast[0], last1 = v.srcLast[1];
    for (u32 i = 0; i < AX_FRAME_SAMPLES; ++i) {
      in[i] = last0 + static_cast<s32>((s64(last1) - last0) * fraction >> 16);
      // Whole input samples first, then the fraction, so a huge ratio cannot overflow it.
      for (u32 step = ratio >> 16; step > 0; --step) {
        last0 = last1;
        last1 = nextSample<Format>(pb, memory, ended);
      }
      fraction += ratio & 0xFFFF;
      if (fraction >= 0x10000) {
        fraction -= 0x10000;
        last0 = last1;
        last1 = nextSample<Format>(pb, memory, ended);
      }
    }
    pb.src.fraction = static_cast<u16>(fraction);
    v.srcLast[0] = last0;
    v.srcLast[1] = last1;
  } else {
    for (u32 i = 0; i < AX_FRAME_SAMPLES; ++i) in[i] = nextSample<Format>(pb, memory, ended);
  }
  v.pb = pb;
}

void stopBadVoice(AXState& s, AXVPB& v, const char* why) {
  v.pb.state = AX_PB_STATE_STOP;
  ++s.badVoices;
  OSReport("AX: voice %u %s; it is stopped\n", v.index, why);
}

// Adds one frame of a running voice to the buses.
void mixVoice(AXState& s, AXVPB& v) {
  AXPB& pb = v.pb;
  if (pb.addr.format != AX_PB_FORMAT_ADPCM && pb.addr.format != AX_PB_FORMAT_PCM16 &&
      pb.addr.format != AX_PB_FORMAT_PCM8) {
    stopBadVoice(s, v, "has an unknown sample format");
    return;
  }
  if (pb.addr.currentAddress > pb.addr.endAddress) {
    pb.state = AX_PB_STATE_STOP;  // already past its end
    return;
  }
  VoiceMemory memory;
  if (!memory.map(pb)) {
    stopBadVoice(s, v, "reads outside memory");
    return;
  }
  bool ended = false;
  s32 in[AX_FRAME_SAMPLES];
  switch (pb.addr.format) {
    case AX_PB_FORMAT_PCM16:
      render<AX_PB_FORMAT_PCM16>(v, memory, ended, in);
      break;
    case AX_PB_FORMAT_PCM8:
      render<AX_PB_FORMAT_PCM8>(v, memory, ended, in);
      break;
    default:
      render<AX_PB_FORMAT_ADPCM>(v, memory, ended, in);
      break;
  }
  // The envelope, then each bus with a level.
  s32 volume = pb.ve.volume;
  if (pb.ve.delta == 0) {
    for (s32& sample : in) sample = sample * volume >> 15;
  } else {
    for (s32& sample : in) {
      sample = static_cast<s32>(s64(sample) * volume >> 15);
      volume = std::clamp(volume + pb.ve.delta, 0, 0xFFFF);
    }
    pb.ve.volume = static_cast<u16>(volume);
  }
  const u16 levels[3] = {pb.mix.left, pb.mix.right, pb.mix.surround};
  s32* buses[3] = {s.buses.left, s.buses.right, s.buses.surround};
  for (u32 b = 0; b < 3; ++b) {
    if (levels[b] == 0) continue;
    const s64 level = levels[b];
    for (u32 i = 0; i < AX_FRAME_SAMPLES; ++i) buses[b][i] += static_cast<s32>(in[i] * level >> 15);
  }
  if (ended) pb.state = AX_PB_STATE_STOP;
}

void mixFrame(AXState& s, s16* out) {
  s.buses = AXHostBuses{};
  for (AXVPB& v : s.voices)
    if (v.priority != 0 && v.pb.state == AX_PB_STATE_RUN) mixVoice(s, v);
  const bool fold = s.mode == AX_MODE_SURROUND;
  for (u32 i = 0; i < AX_FRAME_SAMPLES; ++i) {
    const s32 back = fold ? s.buses.surround[i] / 2 : 0;
    out[i * 2] = clamp16(s.buses.left[i] + back);
    out[i * 2 + 1] = clamp16(s.buses.right[i] + back);
  }
  ++s.frames;
}

// The end of each DMA block: the frame callback, then the next frame into the other buffer.
void axDmaCallback() {
  AXState& s = ax();
  if (!s.started) return;
  if (s.frameCallback) s.frameCallback();
  if (!s.started) return;  // the callback quit the mixer
  s16* out = s.output[s.nextOutput];
  s.nextOutput ^= 1;
  mixFrame(s, out);
  AIInitDMA(OSCachedToPhysical(out), AI_HOST_BLOCK_BYTES);
}

AXVPB* takeVoice(AXState& s, AXVPB& v, u32 priority, AXVoiceCallback callback, u32 userContext) {
  clearVoice(v);
  v.priority = priority;
  v.callback = callback;
  v.userContext = userContext;
  v.acquired = ++s.acquisitions;
  return &v;
}

bool isVoice(const AXState& s, const AXVPB* voice) {
  return voice >= s.voices && voice < s.voices + AX_MAX_VOICES;
}

}  // namespace

void AXInit() {
  OSHostInterruptScope off;
  AXState& s = ax();
  if (s.started) return;
  if (!s.output[0]) {
    for (s16*& out : s.output) out = static_cast<s16*>(OSHostAllocSystemArea(AI_HOST_BLOCK_BYTES));
    if (!s.output[0] || !s.output[1]) {
      OSReport("AX: no memory for the output buffers\n");
      return;
    }
  }
  for (u32 i = 0; i < AX_MAX_VOICES; ++i) {
    s.voices[i] = AXVPB{};
    s.voices[i].index = i;
  }
  std::memset(s.output[0], 0, AI_HOST_BLOCK_BYTES);
  s.nextOutput = 1;
  s.frameCallback = nullptr;
  s.started = true;
  AIRegisterDMACallback(&axDmaCallback);
  AIInitDMA(OSCachedToPhysical(s.output[0]), AI_HOST_BLOCK_BYTES);
  AIStartDMA();
}

void AXQuit() {
  OSHostInterruptScope off;
  AXState& s = ax();
  if (!s.started) return;
  s.started = false;
  s.frameCallback = nullptr;
  for (AXVPB& v : s.voices) clearVoice(v);
  // A callback chained in front of the mixer's keeps its place; the mixer's own goes.
  const AIDCallback current = AIRegisterDMACallback(nullptr);
  if (current != &axDmaCallback) AIRegisterDMACallback(current);
  else AIStopDMA();
  ++g_axQuits;
}

BOOL AXIsInitialised() {
  OSHostInterruptScope off;
  return ax().started ? TRUE : FALSE;
}

void AXRegisterCallback(AXUserCallback callback) {
  OSHostInterruptScope off;
  ax().frameCallback = callback;
}

void AXSetMode(u32 mode) {
  OSHostInterruptScope off;
  ax().mode = mode;
}

u32 AXGetMode() {
  OSHostInterruptScope off;
  return ax().mode;
}

AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback callback, u32 userContext) {
  OSHostInterruptScope off;
  AXState& s = ax();
  if (!s.started || priority == 0 || priority > AX_PRIORITY_MAX) return nullptr;
  for (AXVPB& v : s.voices)
    if (v.priority == 0 && !v.reserved) return takeVoice(s, v, priority, callback, userContext);
  AXVPB* victim = nullptr;
  for (AXVPB& v : s.voices) {
    if (v.priority == 0 || v.priority >= priority) continue;
    if (!victim || v.priority < victim->priority ||
        (v.priority == victim->priority && v.acquired < victim->acquired))
      victim = &v;
  }
  if (!victim) return nullptr;
  // Out of use while its owner hears of the loss: freeing it there does nothing, and no
  // acquisition made there can take it.
  const AXVoiceCallback dropped = victim->callback;
  victim->priority = 0;
  victim->reserved = true;
  victim->pb.state = AX_PB_STATE_STOP;
  if (dropped) dropped(victim);
  if (!s.started) {
    victim->reserved = false;  // the owner quit the mixer
    return nullptr;
  }
  return takeVoice(s, *victim, priority, callback, userContext);
}

void AXFreeVoice(AXVPB* voice) {
  OSHostInterruptScope off;
  AXState& s = ax();
  if (!isVoice(s, voice) || voice->priority == 0) return;
  clearVoice(*voice);
}

void AXSetVoiceState(AXVPB* voice, u16 state) {
  OSHostInterruptScope off;
  voice->pb.state = state;
}

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr) {
  OSHostInterruptScope off;
  voice->pb.addr = *addr;
}

void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm) {
  OSHostInterruptScope off;
  voice->pb.adpcm = *adpcm;
}

void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop) {
  OSHostInterruptScope off;
  voice->pb.adpcmLoop = *loop;
}

void AXSetVoiceSrcType(AXVPB* voice, u32 type) {
  OSHostInterruptScope off;
  voice->pb.srcType = static_cast<u16>(type);
}

void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src) {
  OSHostInterruptScope off;
  voice->pb.src = *src;
  voice->srcLast[0] = voice->srcLast[1] = 0;
}

void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio) {
  OSHostInterruptScope off;
  const f32 fixed = ratio * 65536.0f;
  voice->pb.src.ratio = fixed >= 4294967040.0f ? 0xFFFFFF00u : fixed > 0.0f ? static_cast<u32>(fixed) : 0u;
}

void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve) {
  OSHostInterruptScope off;
  voice->pb.ve = *ve;
}

void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix) {
  OSHostInterruptScope off;
  voice->pb.mix = *mix;
}

u32 AXHostQuitCount() { return g_axQuits; }

AXUserCallback AXHostGetCallback() {
  OSHostInterruptScope off;
  return ax().frameCallback;
}

u64 AXHostFrameCount() {
  OSHostInterruptScope off;
  return ax().frames;
}

void AXHostGetLastBuses(AXHostBuses* buses) {
  OSHostInterruptScope off;
  *buses = ax().buses;
}

u32 AXHostBadVoiceCount() {
  OSHostInterruptScope off;
  return ax().badVoices;
}
