#pragma once
// The THP movie player: one movie at a time, as free functions over one control record.
// Frames stream from the disc into a ring of ten read buffers (reads run on in the disc
// completion callback), decode one at a time into Y, U and V textures, and are drawn as one
// quad that the texture environment converts to RGB. The movie's sound is decoded with its
// picture into a ring of three buffers and mixed into the audio output from the audio DMA
// callback, with a volume that can ramp.
//
// Everything a movie file says is checked before use: the frame rate, component counts and
// types, picture and sound sizes (bounded so that the work memory stays within 32 bits), the
// offsets, sizes and frame count against the file's length, each frame's size against the
// largest and its place against the file's end, each component against its frame and each
// sound block against its component. A frame that can never be read fails its decode, so a
// damaged movie ends instead of waiting for it.
#include "platform/gx/gx.h"
#include "platform/types.h"

struct THPVideoInfo {
  u32 xSize;
  u32 ySize;
  u32 videoType;
};

struct THPAudioInfo {
  u32 sndChannels;
  u32 sndFrequency;
  u32 sndNumSamples;
  u32 sndNumTracks;
};

// THPSimpleDecode's answers.
enum {
  THP_DECODE_OK = 0,
  THP_DECODE_VIDEO_FAILED = 1,
  THP_DECODE_NOT_READ = 2,
  THP_DECODE_AUDIO_BEHIND = 3,
  THP_DECODE_BAD_TRACK = 4,
};

constexpr u32 THP_READ_BUFFERS = 10;
constexpr u32 THP_AUDIO_BUFFERS = 3;
constexpr u32 THP_WORK_AREA_BYTES = 4096;
// Most components a frame may hold.
constexpr u32 THP_MAX_COMPONENTS = 16;
// Largest frame the player reads, and most sound samples per frame.
constexpr u32 THP_MAX_FRAME_BYTES = 16u << 20;
constexpr u32 THP_MAX_AUDIO_SAMPLES = 1u << 16;
// Frame rates the retrace clock can pace. The clock counts in hundredths of frames a second:
// below one hundredth no frame ever falls due. The top is far above any display's retrace
// rate (a faster movie shows one frame a retrace) and keeps the clock's products small.
constexpr f32 THP_MIN_FRAME_RATE = 0.01f;
constexpr f32 THP_MAX_FRAME_RATE = 1000.0f;

// Mode 0: the player owns the audio DMA. Any other: it mixes over another audio system's
// output (mode 1: one that prepares its output one block ahead), which must have installed
// its DMA callback first.
BOOL THPSimpleInit(s32 audioSystem);
BOOL THPSimpleIsInit();
void THPSimpleQuit();
// Opens and checks a movie ("/" between folders); false, with the file closed, on any fault.
BOOL THPSimpleOpen(const char* fileName);
// False while pre-loaded, while the sound plays or while a read runs.
BOOL THPSimpleClose();
// The work memory the open movie needs; 0 when none is open.
u32 THPSimpleCalcNeedMemory();
BOOL THPSimpleSetBuffer(u8* buffer);
// Reads the first frames (ten, or all of a short movie that does not loop), waiting.
BOOL THPSimplePreLoad(s32 loop);
void THPSimpleAudioStart();
void THPSimpleAudioStop();
// Stops the reading and forgets what was read; false while the sound plays.
BOOL THPSimpleLoadStop();
// One of THP_DECODE_*.
s32 THPSimpleDecode(s32 audioTrack);
// The decoded frame's number, or -1 when there is none.
s32 THPSimpleDrawCurrentFrame(const GXRenderModeObj* mode, u32 x, u32 y, u32 width, u32 height);
BOOL THPSimpleGetVideoInfo(THPVideoInfo* info);
BOOL THPSimpleGetAudioInfo(THPAudioInfo* info);
f32 THPSimpleGetFrameRate();
u32 THPSimpleGetTotalFrame();
BOOL THPSimpleSetVolume(s32 volume, s32 time);
s32 THPSimpleGetVolume();

// The drawing calls THPSimpleDrawCurrentFrame makes.
void THPGXYuv2RgbSetup(const GXRenderModeObj* mode);
void THPGXYuv2RgbDraw(u8* y, u8* u, u8* v, s16 x, s16 yPos, s16 textureWidth, s16 textureHeight, s16 width, s16 height);
void THPGXRestore();

// Mixes frames stereo frames of movie sound over input (or silence) into destination.
void MixAudio(s16* destination, const s16* input, u32 frames);
// The gain of volume i: floor(32768 * i^2 / 127^2).
u16 THPSimpleVolumeGain(u32 volume);

// Host-side view of the player for tests.
bool THPSimpleHostIsInitialised();
// Opens that found their file on the disc.
s32 THPSimpleHostFilesFound();
bool THPSimpleHostIsOpen();
bool THPSimpleHostIsPreLoaded();
bool THPSimpleHostIsAudioPlaying();
bool THPSimpleHostReadError();
bool THPSimpleHostReadInProgress();
// Frames read since the last open, and the number held in read buffer i (-1 when invalid).
u32 THPSimpleHostFramesRead();
s32 THPSimpleHostBufferFrame(u32 index);
// Samples left in audio buffer i, and the current volume.
s32 THPSimpleHostAudioSamplesLeft(u32 index);
f32 THPSimpleHostCurrentVolume();
s32 THPSimpleHostDecodedFrame();
