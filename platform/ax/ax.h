#pragma once
// Host stand-in for the console's audio mixer: 96 voices that play DSP-ADPCM, 16-bit or
// 8-bit PCM from memory with loop points, at a rate ratio (none or linear interpolation),
// with a volume envelope and front-left, front-right and surround levels, mixed in software
// at 32 kHz in frames of 96 samples (3 ms). The mixer feeds the audio interface (platform/ai):
// AXInit installs its DMA callback, which at each block boundary runs the frame callback,
// mixes one frame into the next of its two output buffers and points the DMA at it.
//
// Addresses are 32-bit physical addresses (OSCachedToPhysical) in sample units: bytes for
// 8-bit PCM, halfwords for 16-bit PCM and nibbles for DSP-ADPCM. A voice whose range leaves
// the memory arenas is stopped with a report. Every call may be made with interrupts
// enabled or disabled; callbacks run with interrupts disabled.
#include "platform/types.h"

enum { AX_MODE_STEREO = 0, AX_MODE_SURROUND = 1 };

constexpr u32 AX_MAX_VOICES = 96;
constexpr u32 AX_SAMPLE_RATE = 32000;
constexpr u32 AX_FRAME_SAMPLES = 96;
// Voice priorities run from 1 to AX_PRIORITY_MAX (the highest).
constexpr u32 AX_PRIORITY_MAX = 31;

enum { AX_PB_STATE_STOP = 0, AX_PB_STATE_RUN = 1 };
enum { AX_PB_FORMAT_ADPCM = 0x00, AX_PB_FORMAT_PCM16 = 0x0A, AX_PB_FORMAT_PCM8 = 0x19 };
enum { AX_SRC_TYPE_NONE = 0, AX_SRC_TYPE_LINEAR = 1 };
// 0x8000 is unity for every volume.
constexpr u16 AX_VOLUME_UNITY = 0x8000;

// Where a voice reads: loop, inclusive end and current address, in sample units.
struct AXPBADDR {
  u16 loopFlag;
  u16 format;
  u32 loopAddress;
  u32 endAddress;
  u32 currentAddress;
};

// DSP-ADPCM decoder state: eight coefficient pairs, the gain (unused), the predictor and
// scale in force, and the last two decoded samples.
struct AXPBADPCM {
  s16 coefficients[16];
  u16 gain;
  u16 predScale;
  s16 history1;
  s16 history2;
};

// One DSP-ADPCM sample from its signed nibble (-8..7) under the state's predictor and scale;
// the history moves on. The movie decoder shares it.
inline s16 AXHostDecodeAdpcmNibble(AXPBADPCM& state, s32 nibble) {
  const u32 predictor = (state.predScale >> 4) & 7;
  const s64 scale = s64(1) << (state.predScale & 15);
  const s64 value = ((s64(nibble) * scale) << 11) + 1024 + s64(state.coefficients[predictor * 2]) * state.history1 +
                    s64(state.coefficients[predictor * 2 + 1]) * state.history2;
  const s64 shifted = value >> 11;
  const s16 sample = static_cast<s16>(shifted < -32768 ? -32768 : (shifted > 32767 ? 32767 : shifted));
  state.history2 = state.history1;
  state.history1 = sample;
  return sample;
}

// The decoder state that replaces the running one when a looping voice returns to its loop
// address.
struct AXPBADPCMLOOP {
  u16 predScale;
  s16 history1;
  s16 history2;
};

// Rate conversion: input samples per output sample as 16.16 fixed point (ratios above
// AX_SRC_MAX_RATIO play at that ratio), and the fraction of the current input sample already
// played.
constexpr u32 AX_SRC_MAX_RATIO = 16u << 16;
struct AXPBSRC {
  u32 ratio;
  u16 fraction;
};

// Volume envelope: the volume and its change per output sample.
struct AXPBVE {
  u16 volume;
  s16 delta;
};

// Levels of the three buses.
struct AXPBMIX {
  u16 left;
  u16 right;
  u16 surround;
};

// The mixer's view of a voice.
struct AXPB {
  u16 state;  // AX_PB_STATE_*; the mixer sets STOP once a one-shot voice passes its end
  u16 srcType;
  AXPBADDR addr;
  AXPBADPCM adpcm;
  AXPBADPCMLOOP adpcmLoop;
  AXPBSRC src;
  AXPBVE ve;
  AXPBMIX mix;
};

typedef void (*AXUserCallback)();
// Told that the mixer has taken the voice away (given the voice).
typedef void (*AXVoiceCallback)(void* voice);

struct _AXVPB {
  u32 index;        // slot, 0 to AX_MAX_VOICES - 1
  u32 userContext;  // the acquirer's word
  u32 priority;     // 0 while the slot is free
  AXVoiceCallback callback;
  AXPB pb;
  // Mixer-private.
  u64 acquired;      // acquisition order: the oldest of equal priority is taken first
  bool reserved;     // being handed to a new owner (its drop callback is running)
  s16 srcLast[2];    // the two input samples the linear interpolation lies between
};
typedef _AXVPB AXVPB;

void AXInit();
// Stops the mixer, frees every voice (without drop callbacks), forgets the frame callback
// and stops the DMA it started; a mixer not started is left alone.
void AXQuit();
// Whether AXInit has run since start-up or the last AXQuit.
BOOL AXIsInitialised();
// The function run once per audio frame, before that frame is mixed (null: none).
void AXRegisterCallback(AXUserCallback callback);
void AXSetMode(u32 mode);
u32 AXGetMode();

// A free voice, or else the voice of lowest priority below the request (the oldest among
// equals), whose drop callback runs inside this call; null when neither exists or the
// mixer is not started. The voice comes stopped, with everything but its slot zero.
AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback callback, u32 userContext);
// A voice already free (or being handed over) is left alone.
void AXFreeVoice(AXVPB* voice);
void AXSetVoiceState(AXVPB* voice, u16 state);
void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
void AXSetVoiceSrcType(AXVPB* voice, u32 type);
// Also clears the interpolation's input samples.
void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src);
// Input samples per output sample.
void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio);
void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve);
void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix);

// ---- Host-only ----------------------------------------------------------------------------
// Calls of AXQuit that stopped a started mixer (tests check the shutdown path).
u32 AXHostQuitCount();
AXUserCallback AXHostGetCallback();
// Frames mixed since start-up.
u64 AXHostFrameCount();
// The three buses of the last frame mixed, before clamping.
struct AXHostBuses {
  s32 left[AX_FRAME_SAMPLES];
  s32 right[AX_FRAME_SAMPLES];
  s32 surround[AX_FRAME_SAMPLES];
};
void AXHostGetLastBuses(AXHostBuses* buses);
// Voices stopped since start-up because their range left memory or their format or loop
// was unusable.
u32 AXHostBadVoiceCount();
