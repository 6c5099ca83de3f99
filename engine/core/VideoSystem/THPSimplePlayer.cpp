#include "engine/core/VideoSystem/THPSimplePlayer.h"

#include <cstring>

#include "engine/core/FileSystem/kiDvdReadFailureHandler.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "platform/ai/ai.h"
#include "platform/bytes.h"
#include "platform/dvd/dvd.h"
#include "platform/mtx/mtx.h"
#include "platform/os/os.h"
#include "platform/os/osArena.h"
#include "platform/thp/thp.h"

namespace {

constexpr u32 kMagic = 0x54485000u;  // "THP\0"
constexpr u32 kVersion = 0x11000u;
constexpr s32 kReadPriority = 2;
constexpr u32 kSoundBufferFrames = 96;
constexpr u32 kSoundBufferBytes = kSoundBufferFrames * 4;
constexpr u32 kComponentVideo = 0;
constexpr u32 kComponentAudio = 1;
constexpr u32 kNoComponent = 0xFF;

struct tReadBuffer {
  u8* ptr;
  s32 frameNumber;
  BOOL valid;
  // Bytes the read delivered: what the frame's components must fit in.
  u32 size;
};

struct tAudioBuffer {
  s16* buffer;
  s16* curPtr;
  s32 validSample;
};

struct tHeader {
  u32 magic;
  u32 version;
  u32 bufSize;
  u32 audioMaxSamples;
  f32 frameRate;
  u32 numFrames;
  u32 firstFrameSize;
  u32 movieDataSize;
  u32 compInfoDataOffsets;
  u32 offsetDataOffsets;
  u32 movieDataOffsets;
  u32 finalFrameDataOffsets;
};

struct tSimpleControl {
  DVDFileInfo fileInfo;
  tHeader header;
  u32 numComponents;
  u8 frameComp[THP_MAX_COMPONENTS];
  THPVideoInfo videoInfo;
  THPAudioInfo audioInfo;
  void* thpWork;
  BOOL open;
  u8 preFetchState;
  u8 audioState;
  u8 loop;
  u8 audioExist;
  u32 curOffset;
  volatile BOOL dvdError;
  volatile BOOL readProgress;
  // The next frame's size or place is impossible: it will never arrive.
  volatile BOOL frameFault;
  s32 nextDecodeIndex;
  s32 readIndex;
  u32 readSize;
  s32 nextFrameNumber;
  f32 curVolume;
  f32 targetVolume;
  f32 deltaVolume;
  s32 rampCount;
  tReadBuffer readBuffer[THP_READ_BUFFERS];
  u8* yImage;
  u8* uImage;
  u8* vImage;
  s32 dispFrame;
  tAudioBuffer audioBuffer[THP_AUDIO_BUFFERS];
  s32 audioDecodeIndex;
  s32 audioOutputIndex;
};

tSimpleControl SimpleControl;
alignas(32) u8 WorkBuffer[64];
BOOL Initialized = FALSE;
s16* SoundBuffer[2] = {nullptr, nullptr};
s32 SoundBufferIndex = 0;
AIDCallback OldAIDCallback = nullptr;
s16* LastAudioBuffer = nullptr;
s16* CurAudioBuffer = nullptr;
s32 AudioSystem = 0;
f32 g_viewport[6];
s32 g_filesFound = 0;
u32 g_framesRead = 0;

struct tVolumeTable {
  u16 gain[128];
  tVolumeTable() {
    for (u32 i = 0; i < 128; ++i) gain[i] = static_cast<u16>(u64(32768) * i * i / (127u * 127u));
  }
};
const tVolumeTable VolumeTable;

u32 pad32(u64 v) { return static_cast<u32>((v + 31) & ~u64(31)); }

bool hasAudio() { return SimpleControl.audioExist != 0; }
u32 lastFrame() { return SimpleControl.header.numFrames - 1; }

// A frame size the read buffers can take; frames fill whole 32-byte disc blocks.
bool frameSizeFits(u32 size) { return size > 0 && size <= SimpleControl.header.bufSize && size % 32 == 0; }

// Whether the next frame can be read: a size the read buffers take, inside the file.
bool nextFrameFits() {
  const tSimpleControl& c = SimpleControl;
  return frameSizeFits(c.readSize) && u64(c.curOffset) + c.readSize <= DVDGetLength(&c.fileInfo);
}

// Waits for the read on the movie's command block, reporting drive problems to the error
// system for as long as they last.
bool waitForRead() {
  for (;;) {
    const s32 status = DVDGetCommandBlockStatus(&SimpleControl.fileInfo.cb);
    switch (status) {
      case DVD_STATE_END: return true;
      case DVD_STATE_BUSY:
      case DVD_STATE_WAITING: continue;
      case DVD_STATE_CANCELED: return false;
      case DVD_STATE_FATAL_ERROR: kiDvdReadFailureHandler::report(); return false;
      default: kiDvdReadFailureHandler::report(); continue;
    }
  }
}

bool readAndWait(void* to, u32 length, u32 offset) {
  if (!DVDReadAsyncPrio(&SimpleControl.fileInfo, to, static_cast<s32>(length), static_cast<s32>(offset), nullptr,
                        kReadPriority))
    return false;
  return waitForRead();
}

void wrapToFirstFrame() {
  SimpleControl.nextFrameNumber = 0;
  SimpleControl.curOffset = SimpleControl.header.movieDataOffsets;
  SimpleControl.readSize = SimpleControl.header.firstFrameSize;
}

void dvdCallback(s32 result, DVDFileInfo*);

// Starts the next streaming read when the ring has room and nothing stops it. Called with
// interrupts disabled or from the disc callback.
void readFrameAsync() {
  tSimpleControl& c = SimpleControl;
  if (c.dvdError || c.readProgress || !c.preFetchState) return;
  if (c.readBuffer[c.readIndex].valid) return;
  if (static_cast<u32>(c.nextFrameNumber) > lastFrame()) {
    if (!c.loop) return;
    wrapToFirstFrame();
  }
  if (!nextFrameFits()) {
    c.dvdError = TRUE;
    c.frameFault = TRUE;
    return;
  }
  c.readProgress = TRUE;
  if (!DVDReadAsyncPrio(&c.fileInfo, c.readBuffer[c.readIndex].ptr, static_cast<s32>(c.readSize),
                        static_cast<s32>(c.curOffset), &dvdCallback, kReadPriority)) {
    c.readProgress = FALSE;
    c.dvdError = TRUE;
  }
}

void dvdCallback(s32 result, DVDFileInfo*) {
  tSimpleControl& c = SimpleControl;
  if (result == DVD_RESULT_FATAL_ERROR) {
    c.dvdError = TRUE;
    c.readProgress = FALSE;
    return;
  }
  if (result == DVD_RESULT_CANCELED) return;
  c.readProgress = FALSE;
  tReadBuffer& buffer = c.readBuffer[c.readIndex];
  buffer.frameNumber = c.nextFrameNumber;
  buffer.valid = TRUE;
  buffer.size = c.readSize;
  ++g_framesRead;
  ++c.nextFrameNumber;
  c.curOffset += c.readSize;
  c.readSize = be32(buffer.ptr);
  c.readIndex = (c.readIndex + 1) % static_cast<s32>(THP_READ_BUFFERS);
  readFrameAsync();
}

void copyOrZero(s16* destination, const s16* input, u32 frames) {
  if (input != nullptr) std::memmove(destination, input, frames * 4);
  else std::memset(destination, 0, frames * 4);
}

s16 clamp16(s32 v) { return static_cast<s16>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

void THPAudioMixCallback() {
  if (AudioSystem == 0) {
    SoundBufferIndex ^= 1;
    AIInitDMA(OSCachedToPhysical(SoundBuffer[SoundBufferIndex]), kSoundBufferBytes);
    MixAudio(SoundBuffer[SoundBufferIndex], nullptr, kSoundBufferFrames);
    DCFlushRange(SoundBuffer[SoundBufferIndex], kSoundBufferBytes);
    return;
  }
  if (AudioSystem == 1) {
    if (LastAudioBuffer != nullptr) CurAudioBuffer = LastAudioBuffer;
    if (OldAIDCallback != nullptr) OldAIDCallback();
    LastAudioBuffer = static_cast<s16*>(OSPhysicalToCached(AIGetDMAStartAddr()));
  } else {
    if (OldAIDCallback != nullptr) OldAIDCallback();
    CurAudioBuffer = static_cast<s16*>(OSPhysicalToCached(AIGetDMAStartAddr()));
  }
  SoundBufferIndex ^= 1;
  AIInitDMA(OSCachedToPhysical(SoundBuffer[SoundBufferIndex]), kSoundBufferBytes);
  if (CurAudioBuffer != nullptr) DCInvalidateRange(CurAudioBuffer, kSoundBufferBytes);
  MixAudio(SoundBuffer[SoundBufferIndex], CurAudioBuffer, kSoundBufferFrames);
  DCFlushRange(SoundBuffer[SoundBufferIndex], kSoundBufferBytes);
}

// Checks the header against what the player can hold and pace and against the file's length
// (disc reads take signed offsets aligned to 4 bytes). The component information must lie
// inside the file, and the frames too, each at least one 32-byte block.
bool checkHeader(const tHeader& h, u32 fileLength) {
  if (h.magic != kMagic || h.version != kVersion) return false;
  // Written so that NaN fails too.
  if (!(h.frameRate >= THP_MIN_FRAME_RATE && h.frameRate <= THP_MAX_FRAME_RATE)) return false;
  if (fileLength > 0x7FFFFFFFu) return false;
  if (h.bufSize == 0 || h.bufSize > THP_MAX_FRAME_BYTES || h.bufSize > fileLength || !frameSizeFits(h.firstFrameSize))
    return false;
  if (h.compInfoDataOffsets % 4 != 0 || u64(h.compInfoDataOffsets) + 4 + THP_MAX_COMPONENTS > fileLength)
    return false;
  if (h.movieDataOffsets % 4 != 0 || u64(h.movieDataOffsets) + h.firstFrameSize > fileLength) return false;
  if (h.numFrames == 0 || h.numFrames > (fileLength - h.movieDataOffsets) / 32) return false;
  return true;
}

}  // namespace

BOOL THPSimpleInit(s32 audioSystem) {
  std::memset(&SimpleControl, 0, sizeof SimpleControl);
  LCEnable();
  if (!THPInit()) return FALSE;
  if (SoundBuffer[0] == nullptr) {
    // The audio interface reads them: they live where it can address them, for good.
    SoundBuffer[0] = static_cast<s16*>(OSHostAllocSystemArea(kSoundBufferBytes));
    SoundBuffer[1] = static_cast<s16*>(OSHostAllocSystemArea(kSoundBufferBytes));
    if (SoundBuffer[0] == nullptr || SoundBuffer[1] == nullptr) return FALSE;
  }
  {
    OSHostInterruptScope off;
    AudioSystem = audioSystem;
    SoundBufferIndex = 0;
    LastAudioBuffer = nullptr;
    CurAudioBuffer = nullptr;
    // Initialising again keeps the callback chained the first time.
    const AIDCallback previous = AIRegisterDMACallback(&THPAudioMixCallback);
    if (previous != &THPAudioMixCallback) OldAIDCallback = previous;
    if (OldAIDCallback == nullptr && audioSystem != 0) {
      AIRegisterDMACallback(nullptr);
      return FALSE;
    }
  }
  if (audioSystem == 0) {
    std::memset(SoundBuffer[0], 0, kSoundBufferBytes);
    std::memset(SoundBuffer[1], 0, kSoundBufferBytes);
    DCFlushRange(SoundBuffer[0], kSoundBufferBytes);
    DCFlushRange(SoundBuffer[1], kSoundBufferBytes);
    AIInitDMA(OSCachedToPhysical(SoundBuffer[0]), kSoundBufferBytes);
    AIStartDMA();
  }
  Initialized = TRUE;
  return TRUE;
}

BOOL THPSimpleIsInit() { return Initialized; }

void THPSimpleQuit() {
  LCDisable();
  {
    OSHostInterruptScope off;
    // Our callback goes whether or not there was one before it.
    const AIDCallback current = AIRegisterDMACallback(OldAIDCallback);
    if (current != &THPAudioMixCallback) AIRegisterDMACallback(current);
    // Without another system behind it, the DMA the player started stops with it.
    else if (Initialized && AudioSystem == 0) AIStopDMA();
    OldAIDCallback = nullptr;
  }
  Initialized = FALSE;
}

BOOL THPSimpleOpen(const char* fileName) {
  tSimpleControl& c = SimpleControl;
  if (!Initialized || c.open || fileName == nullptr) return FALSE;
  std::memset(&c.videoInfo, 0, sizeof c.videoInfo);
  std::memset(&c.audioInfo, 0, sizeof c.audioInfo);
  c.audioExist = 0;
  if (!DVDOpen(fileName, &c.fileInfo)) return FALSE;
  ++g_filesFound;
  auto fail = [] {
    DVDClose(&SimpleControl.fileInfo);
    return FALSE;
  };
  if (!readAndWait(WorkBuffer, 64, 0)) return fail();
  u32 words[12];
  for (u32 i = 0; i < 12; ++i) words[i] = be32(WorkBuffer + 4 * i);
  std::memcpy(&c.header, words, sizeof c.header);
  if (!checkHeader(c.header, DVDGetLength(&c.fileInfo))) return fail();

  if (!readAndWait(WorkBuffer, 32, c.header.compInfoDataOffsets)) return fail();
  c.numComponents = be32(WorkBuffer);
  if (c.numComponents == 0 || c.numComponents > THP_MAX_COMPONENTS) return fail();
  std::memcpy(c.frameComp, WorkBuffer + 4, THP_MAX_COMPONENTS);
  u64 recordOffset = u64(c.header.compInfoDataOffsets) + 4 + THP_MAX_COMPONENTS;
  bool video = false;
  for (u32 i = 0; i < c.numComponents; ++i) {
    const u32 type = c.frameComp[i];
    const u32 recordBytes = type == kComponentVideo ? 12 : 16;
    if ((type != kComponentVideo && type != kComponentAudio) || (type == kComponentVideo && video) ||
        (type == kComponentAudio && c.audioExist) || recordOffset + recordBytes > DVDGetLength(&c.fileInfo))
      return fail();
    if (!readAndWait(WorkBuffer, 32, static_cast<u32>(recordOffset))) return fail();
    if (type == kComponentVideo) {
      c.videoInfo = {be32(WorkBuffer), be32(WorkBuffer + 4), be32(WorkBuffer + 8)};
      video = true;
    } else {
      c.audioInfo = {be32(WorkBuffer), be32(WorkBuffer + 4), be32(WorkBuffer + 8), be32(WorkBuffer + 12)};
      c.audioExist = 1;
    }
    recordOffset += recordBytes;
  }
  // Every picture needs a video component the decoder can fill; sound needs one or two
  // channels, a track, and frames of bounded length.
  if (!video || !THPVideoSizeIsDecodable(c.videoInfo.xSize, c.videoInfo.ySize)) return fail();
  if (c.audioExist && (c.audioInfo.sndChannels < 1 || c.audioInfo.sndChannels > 2 || c.audioInfo.sndNumTracks == 0 ||
                       c.header.audioMaxSamples > THP_MAX_AUDIO_SAMPLES))
    return fail();

  c.curOffset = c.header.movieDataOffsets;
  c.readSize = c.header.firstFrameSize;
  c.readIndex = 0;
  c.nextFrameNumber = 0;
  c.dvdError = FALSE;
  c.readProgress = FALSE;
  c.frameFault = FALSE;
  c.nextDecodeIndex = 0;
  c.audioDecodeIndex = 0;
  c.audioOutputIndex = 0;
  c.dispFrame = -1;
  c.preFetchState = 0;
  c.audioState = 0;
  c.loop = 0;
  c.open = TRUE;
  c.curVolume = 127.0f;
  c.targetVolume = 127.0f;
  c.rampCount = 0;
  g_framesRead = 0;
  return TRUE;
}

BOOL THPSimpleClose() {
  tSimpleControl& c = SimpleControl;
  if (!c.open || c.preFetchState) return FALSE;
  if (!hasAudio()) c.audioState = 0;
  if (c.audioState || c.readProgress) return FALSE;
  c.open = FALSE;
  DVDClose(&c.fileInfo);
  return TRUE;
}

u32 THPSimpleCalcNeedMemory() {
  const tSimpleControl& c = SimpleControl;
  if (!c.open) return 0;
  const u64 luma = u64(c.videoInfo.xSize) * c.videoInfo.ySize;
  u64 size = pad32(luma) + 2 * u64(pad32(luma / 4)) + THP_READ_BUFFERS * u64(pad32(c.header.bufSize));
  if (hasAudio()) size += THP_AUDIO_BUFFERS * u64(pad32(u64(c.header.audioMaxSamples) * 4));
  size += THP_WORK_AREA_BYTES;
  // Bounded at open: pictures of at most 1024 x 1024, frames of 16 MB, 65536 samples.
  return size <= 0xFFFFFFFFu ? static_cast<u32>(size) : 0;
}

BOOL THPSimpleSetBuffer(u8* buffer) {
  tSimpleControl& c = SimpleControl;
  if (!c.open || c.preFetchState) return TRUE;
  if (c.audioState || buffer == nullptr) return FALSE;
  const u32 luma = c.videoInfo.xSize * c.videoInfo.ySize;
  u8* p = buffer;
  c.yImage = p;
  p += pad32(luma);
  c.uImage = p;
  p += pad32(luma / 4);
  c.vImage = p;
  p += pad32(luma / 4);
  DCInvalidateRange(c.yImage, luma);
  DCInvalidateRange(c.uImage, luma / 4);
  DCInvalidateRange(c.vImage, luma / 4);
  for (tReadBuffer& r : c.readBuffer) {
    r.ptr = p;
    r.valid = FALSE;
    r.frameNumber = -1;
    r.size = 0;
    p += pad32(c.header.bufSize);
  }
  for (tAudioBuffer& a : c.audioBuffer) {
    if (hasAudio()) {
      a.buffer = reinterpret_cast<s16*>(p);
      p += pad32(u64(c.header.audioMaxSamples) * 4);
    } else {
      a.buffer = nullptr;
    }
    a.curPtr = a.buffer;
    a.validSample = 0;
  }
  c.thpWork = p;
  return TRUE;
}

BOOL THPSimplePreLoad(s32 loop) {
  tSimpleControl& c = SimpleControl;
  if (!c.open || c.preFetchState || c.yImage == nullptr) return FALSE;
  u32 count = THP_READ_BUFFERS;
  if (loop == 0 && c.header.numFrames < THP_READ_BUFFERS) count = c.header.numFrames;
  for (u32 i = 0; i < count; ++i) {
    tReadBuffer& buffer = c.readBuffer[c.readIndex];
    if (!nextFrameFits() || !readAndWait(buffer.ptr, c.readSize, c.curOffset)) {
      c.dvdError = TRUE;
      return FALSE;
    }
    buffer.size = c.readSize;
    c.curOffset += c.readSize;
    c.readSize = be32(buffer.ptr);
    buffer.valid = TRUE;
    buffer.frameNumber = c.nextFrameNumber;
    ++g_framesRead;
    c.readIndex = (c.readIndex + 1) % static_cast<s32>(THP_READ_BUFFERS);
    ++c.nextFrameNumber;
    if (static_cast<u32>(c.nextFrameNumber) > lastFrame() && loop != 0) wrapToFirstFrame();
  }
  c.loop = static_cast<u8>(loop != 0);
  c.preFetchState = 1;
  return TRUE;
}

void THPSimpleAudioStart() { SimpleControl.audioState = 1; }
void THPSimpleAudioStop() { SimpleControl.audioState = 0; }

BOOL THPSimpleLoadStop() {
  tSimpleControl& c = SimpleControl;
  if (!c.open || c.audioState) return FALSE;
  c.preFetchState = 0;
  if (c.readProgress) DVDCancel(&c.fileInfo.cb);
  c.readProgress = FALSE;
  for (tReadBuffer& r : c.readBuffer) r.valid = FALSE;
  for (tAudioBuffer& a : c.audioBuffer) a.validSample = 0;
  c.dispFrame = -1;
  c.curOffset = c.header.movieDataOffsets;
  c.readSize = c.header.firstFrameSize;
  c.readIndex = 0;
  c.nextFrameNumber = 0;
  c.nextDecodeIndex = 0;
  c.audioDecodeIndex = 0;
  c.audioOutputIndex = 0;
  c.dvdError = FALSE;
  c.frameFault = FALSE;
  c.curVolume = c.targetVolume;
  c.rampCount = 0;
  return TRUE;
}

s32 THPSimpleDecode(s32 audioTrack) {
  tSimpleControl& c = SimpleControl;
  if (!c.open || c.yImage == nullptr) return THP_DECODE_NOT_READ;
  tReadBuffer& buffer = c.readBuffer[c.nextDecodeIndex];
  // A frame that can never be read fails as a picture that cannot be decoded would.
  if (!buffer.valid) return c.frameFault ? THP_DECODE_VIDEO_FAILED : THP_DECODE_NOT_READ;
  if (hasAudio()) {
    if (audioTrack < 0 || static_cast<u32>(audioTrack) >= c.audioInfo.sndNumTracks) return THP_DECODE_BAD_TRACK;
    if (c.audioBuffer[c.audioDecodeIndex].validSample != 0) return THP_DECODE_AUDIO_BEHIND;
  }
  // The component sizes follow the next and previous frame sizes; each component must lie
  // inside the bytes read for this frame.
  const u64 frameBytes = buffer.size;
  const u64 tableEnd = 8 + 4 * u64(c.numComponents);
  if (tableEnd > frameBytes) return THP_DECODE_VIDEO_FAILED;
  u64 at = tableEnd;
  s32 audioSamples = -1;
  for (u32 i = 0; i < c.numComponents; ++i) {
    const u32 size = be32(buffer.ptr + 8 + 4 * i);
    const u8* data = buffer.ptr + at;
    if (c.frameComp[i] == kComponentVideo) {
      if (at + size > frameBytes) return THP_DECODE_VIDEO_FAILED;
      if (THPVideoDecode(data, size, c.yImage, c.uImage, c.vImage, c.videoInfo.xSize, c.videoInfo.ySize, c.thpWork) != 0)
        return THP_DECODE_VIDEO_FAILED;
      c.dispFrame = buffer.frameNumber;
      at += size;
    } else {
      // One block per track, each of the component's size.
      const u64 all = u64(size) * c.audioInfo.sndNumTracks;
      if (at + all > frameBytes) return THP_DECODE_VIDEO_FAILED;
      tAudioBuffer& audio = c.audioBuffer[c.audioDecodeIndex];
      audioSamples = THPAudioDecode(audio.buffer, data + u64(size) * static_cast<u32>(audioTrack), size,
                                    c.audioInfo.sndChannels, c.header.audioMaxSamples);
      if (audioSamples < 0) return THP_DECODE_VIDEO_FAILED;
      at += all;
    }
  }
  if (audioSamples >= 0) {
    OSHostInterruptScope off;
    tAudioBuffer& audio = c.audioBuffer[c.audioDecodeIndex];
    audio.validSample = audioSamples;
    audio.curPtr = audio.buffer;
    c.audioDecodeIndex = (c.audioDecodeIndex + 1) % static_cast<s32>(THP_AUDIO_BUFFERS);
  }
  buffer.valid = FALSE;
  c.nextDecodeIndex = (c.nextDecodeIndex + 1) % static_cast<s32>(THP_READ_BUFFERS);
  {
    OSHostInterruptScope off;
    readFrameAsync();
  }
  return THP_DECODE_OK;
}

s32 THPSimpleDrawCurrentFrame(const GXRenderModeObj* mode, u32 x, u32 y, u32 width, u32 height) {
  const tSimpleControl& c = SimpleControl;
  if (!c.open || c.dispFrame < 0 || mode == nullptr) return -1;
  THPGXYuv2RgbSetup(mode);
  THPGXYuv2RgbDraw(c.yImage, c.uImage, c.vImage, static_cast<s16>(x), static_cast<s16>(y),
                   static_cast<s16>(c.videoInfo.xSize), static_cast<s16>(c.videoInfo.ySize), static_cast<s16>(width),
                   static_cast<s16>(height));
  THPGXRestore();
  return c.dispFrame;
}

BOOL THPSimpleGetVideoInfo(THPVideoInfo* info) {
  if (!SimpleControl.open || info == nullptr) return FALSE;
  *info = SimpleControl.videoInfo;
  return TRUE;
}

BOOL THPSimpleGetAudioInfo(THPAudioInfo* info) {
  if (!SimpleControl.open || info == nullptr) return FALSE;
  *info = SimpleControl.audioInfo;
  return TRUE;
}

f32 THPSimpleGetFrameRate() { return SimpleControl.open ? SimpleControl.header.frameRate : 0.0f; }
u32 THPSimpleGetTotalFrame() { return SimpleControl.open ? SimpleControl.header.numFrames : 0; }

BOOL THPSimpleSetVolume(s32 volume, s32 time) {
  tSimpleControl& c = SimpleControl;
  if (!c.open || !hasAudio()) return FALSE;
  const s32 perMillisecond = AIGetDSPSampleRate() != 0 ? 48 : 32;
  volume = volume < 0 ? 0 : (volume > 127 ? 127 : volume);
  time = time < 0 ? 0 : (time > 60000 ? 60000 : time);
  OSHostInterruptScope off;
  c.targetVolume = static_cast<f32>(volume);
  if (time > 0) {
    c.rampCount = perMillisecond * time;
    c.deltaVolume = (c.targetVolume - c.curVolume) / static_cast<f32>(c.rampCount);
  } else {
    c.rampCount = 0;
    c.curVolume = c.targetVolume;
  }
  return TRUE;
}

s32 THPSimpleGetVolume() { return SimpleControl.open ? static_cast<s32>(SimpleControl.curVolume) : -1; }

u16 THPSimpleVolumeGain(u32 volume) { return volume < 128 ? VolumeTable.gain[volume] : 0; }

void MixAudio(s16* destination, const s16* input, u32 frames) {
  tSimpleControl& c = SimpleControl;
  if (!c.open || !c.audioState || !hasAudio()) {
    copyOrZero(destination, input, frames);
    return;
  }
  while (frames > 0) {
    tAudioBuffer& audio = c.audioBuffer[c.audioOutputIndex];
    if (audio.validSample <= 0) {
      copyOrZero(destination, input, frames);
      return;
    }
    const u32 k = static_cast<u32>(audio.validSample) < frames ? static_cast<u32>(audio.validSample) : frames;
    for (u32 i = 0; i < k; ++i) {
      if (c.rampCount > 0) {
        --c.rampCount;
        c.curVolume += c.deltaVolume;
      } else {
        c.curVolume = c.targetVolume;
      }
      s32 index = static_cast<s32>(c.curVolume);
      index = index < 0 ? 0 : (index > 127 ? 127 : index);
      const s32 gain = VolumeTable.gain[index];
      for (u32 ch = 0; ch < 2; ++ch) {
        const s32 movie = (gain * audio.curPtr[ch]) >> 15;
        destination[ch] = clamp16(input != nullptr ? input[ch] + movie : movie);
      }
      destination += 2;
      if (input != nullptr) input += 2;
      audio.curPtr += 2;
    }
    audio.validSample -= static_cast<s32>(k);
    frames -= k;
    if (audio.validSample == 0) c.audioOutputIndex = (c.audioOutputIndex + 1) % static_cast<s32>(THP_AUDIO_BUFFERS);
  }
}

void THPGXYuv2RgbSetup(const GXRenderModeObj* mode) {
  const f32 width = mode->fbWidth;
  const f32 height = mode->efbHeight;
  GXSetCullMode(GX_CULL_BACK);
  GXGetViewportv(g_viewport);
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  f32 projection[4][4];
  C_MTXOrtho(projection, 0.0f, height, 0.0f, width, 0.0f, -1.0f);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);
  GXSetViewport(0.0f, 0.0f, width, height, 0.0f, 1.0f);
  GXSetScissor(0, 0, mode->fbWidth, mode->efbHeight);
  f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXSetZMode(GX_ENABLE, GX_ALWAYS, GX_DISABLE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetColorUpdate(GX_ENABLE);
  GXSetAlphaUpdate(GX_DISABLE);
  GXSetDispCopyGamma(GX_GM_1_0);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZCompLoc(GX_FALSE);
  GXSetNumChans(0);
  GXSetNumTexGens(2);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXInvalidateTexAll();
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_U16, 0);

  GXSetNumTevStages(4);
  const GXTevStageID s0 = GX_TEVSTAGE0;
  const GXTevStageID s1 = static_cast<GXTevStageID>(1);
  const GXTevStageID s2 = static_cast<GXTevStageID>(2);
  const GXTevStageID s3 = static_cast<GXTevStageID>(3);
  // Stage 0: C0 + K0 x U (alpha A0 - K0.a x U).
  GXSetTevOrder(s0, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
  GXSetTevColorIn(s0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_C0);
  GXSetTevColorOp(s0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_DISABLE, GX_TEVPREV);
  GXSetTevAlphaIn(s0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_A0);
  GXSetTevAlphaOp(s0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_DISABLE, GX_TEVPREV);
  GXSetTevKColorSel(s0, GX_TEV_KCSEL_K0);
  GXSetTevKAlphaSel(s0, GX_TEV_KASEL_K0_A);
  GXSetTevSwapMode(s0, GX_TEV_SWAP0, GX_TEV_SWAP0);
  // Stage 1: (previous + K1 x V) x 2 (alpha previous - K1.a x V).
  GXSetTevOrder(s1, GX_TEXCOORD1, GX_TEXMAP2, GX_COLOR_NULL);
  GXSetTevColorIn(s1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
  GXSetTevColorOp(s1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_DISABLE, GX_TEVPREV);
  GXSetTevAlphaIn(s1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV);
  GXSetTevAlphaOp(s1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_DISABLE, GX_TEVPREV);
  GXSetTevKColorSel(s1, GX_TEV_KCSEL_K1);
  GXSetTevKAlphaSel(s1, GX_TEV_KASEL_K1_A);
  GXSetTevSwapMode(s1, GX_TEV_SWAP0, GX_TEV_SWAP0);
  // Stage 2: previous + Y, clamped.
  GXSetTevOrder(s2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevColorIn(s2, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
  GXSetTevColorOp(s2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_ENABLE, GX_TEVPREV);
  GXSetTevAlphaIn(s2, GX_CA_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
  GXSetTevAlphaOp(s2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_ENABLE, GX_TEVPREV);
  GXSetTevSwapMode(s2, GX_TEV_SWAP0, GX_TEV_SWAP0);
  // Stage 3: (1 - K2) x previous alpha + K2 x previous colour.
  GXSetTevOrder(s3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevColorIn(s3, GX_CC_APREV, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
  GXSetTevColorOp(s3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_ENABLE, GX_TEVPREV);
  GXSetTevAlphaIn(s3, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
  GXSetTevAlphaOp(s3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_ENABLE, GX_TEVPREV);
  GXSetTevKColorSel(s3, GX_TEV_KCSEL_K2);
  GXSetTevSwapMode(s3, GX_TEV_SWAP0, GX_TEV_SWAP0);
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  GXSetTevColorS10(GX_TEVREG0, GXColorS10{-90, 0, -114, 135});
  GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, 226, 88});
  GXSetTevKColor(GX_KCOLOR1, GXColor{179, 0, 0, 182});
  GXSetTevKColor(GX_KCOLOR2, GXColor{255, 0, 255, 128});
}

void THPGXYuv2RgbDraw(u8* y, u8* u, u8* v, s16 x, s16 yPos, s16 textureWidth, s16 textureHeight, s16 width,
                      s16 height) {
  GXTexObj textures[3];
  u8* images[3] = {y, u, v};
  for (u32 i = 0; i < 3; ++i) {
    const u16 w = static_cast<u16>(i == 0 ? textureWidth : textureWidth / 2);
    const u16 h = static_cast<u16>(i == 0 ? textureHeight : textureHeight / 2);
    GXInitTexObj(&textures[i], images[i], w, h, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&textures[i], GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&textures[i], static_cast<GXTexMapID>(i));
  }
  GXBegin(GX_QUADS, GX_VTXFMT7, 4);
  GXPosition3s16(x, yPos, 0);
  GXTexCoord2u16(0, 0);
  GXPosition3s16(static_cast<s16>(x + width), yPos, 0);
  GXTexCoord2u16(1, 0);
  GXPosition3s16(static_cast<s16>(x + width), static_cast<s16>(yPos + height), 0);
  GXTexCoord2u16(1, 1);
  GXPosition3s16(x, static_cast<s16>(yPos + height), 0);
  GXTexCoord2u16(0, 1);
  GXEnd();
}

void THPGXRestore() {
  if (NiNGCRenderer* renderer = NiNGCRenderer::GetRenderer()) renderer->RestoreStates();
  GXSetViewport(g_viewport[0], g_viewport[1], g_viewport[2], g_viewport[3], g_viewport[4], g_viewport[5]);
  GXSetNumTexGens(1);
  GXSetNumChans(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  for (u32 s = 0; s < 4; ++s) GXSetTevSwapMode(static_cast<GXTevStageID>(s), GX_TEV_SWAP0, GX_TEV_SWAP0);
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
}

bool THPSimpleHostIsInitialised() { return Initialized != FALSE; }
s32 THPSimpleHostFilesFound() { return g_filesFound; }
bool THPSimpleHostIsOpen() { return SimpleControl.open != FALSE; }
bool THPSimpleHostIsAudioPlaying() { return SimpleControl.audioState != 0; }
bool THPSimpleHostIsPreLoaded() { return SimpleControl.preFetchState != 0; }
bool THPSimpleHostReadError() { return SimpleControl.dvdError != FALSE; }
bool THPSimpleHostReadInProgress() { return SimpleControl.readProgress != FALSE; }
u32 THPSimpleHostFramesRead() { return g_framesRead; }
s32 THPSimpleHostBufferFrame(u32 index) {
  if (index >= THP_READ_BUFFERS) return -1;
  const tReadBuffer& r = SimpleControl.readBuffer[index];
  return r.valid ? r.frameNumber : -1;
}
s32 THPSimpleHostAudioSamplesLeft(u32 index) {
  return index < THP_AUDIO_BUFFERS ? SimpleControl.audioBuffer[index].validSample : 0;
}
f32 THPSimpleHostCurrentVolume() { return SimpleControl.curVolume; }
s32 THPSimpleHostDecodedFrame() { return SimpleControl.dispFrame; }
