#include "engine/core/VideoSystem/kThpStream.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "platform/floatcast.h"
#include "platform/vi/vi.h"

namespace {

// Movies are laid out for a 480-line screen and kept at their width in pixels.
constexpr float kAuthoredLines = 480.0f;

// The kit renderer's back buffer and render mode; without a renderer, the standard 640 x 480
// mode.
struct tScreen {
  u32 width;
  u32 height;
  const GXRenderModeObj* mode;
};

tScreen screen() {
  if (const NiNGCRenderer* renderer = NiNGCRenderer::GetRenderer()) {
    const GXRenderModeObj* mode = renderer->GetRenderMode() != nullptr ? renderer->GetRenderMode() : &GXNtsc480IntDf;
    return {renderer->GetBackbufferWidth(), renderer->GetBackbufferHeight(), mode};
  }
  return {GXNtsc480IntDf.fbWidth, GXNtsc480IntDf.efbHeight, &GXNtsc480IntDf};
}

}  // namespace

kThpStream::~kThpStream() {
  if (m_open != 0) {
    closePlayer();
    m_open = 0;
  }
  if (m_pBuffer != nullptr) kMemorySystem::free(m_pBuffer);
  m_pBuffer = nullptr;
}

void kThpStream::closePlayer() {
  THPSimpleAudioStop();
  THPSimpleLoadStop();
  THPSimpleClose();
  THPSimpleQuit();
}

s32 kThpStream::volumeOf(float db) { return FloatToInt<s32>(127.0f * std::pow(10.0f, 0.05f * db)); }

void kThpStream::placement(u32 videoWidth, u32 videoHeight, u32 screenWidth, u32 screenHeight, u32& x, u32& y) {
  x = videoWidth <= screenWidth ? (screenWidth - videoWidth) / 2 : 0;
  const float scaledHeight = static_cast<float>(videoHeight) / kAuthoredLines * static_cast<float>(screenHeight);
  const float top = (static_cast<float>(screenHeight) - scaledHeight) * 0.5f;
  y = top > 0.0f ? static_cast<u32>(top) : 0;
}

s32 kThpStream::frameTarget(u32 elapsedRetraces, float frameRate, u32 tvFormat) {
  // A 32-bit rate times a 32-bit count cannot overflow 64 bits, whatever the rate.
  const s64 rate = FloatToInt<s32>(100.0f * frameRate);
  const s64 target = static_cast<s64>(elapsedRetraces) * rate / (tvFormat == VI_PAL ? 5000 : 5994);
  return target > INT32_MAX ? INT32_MAX : (target < INT32_MIN ? INT32_MIN : static_cast<s32>(target));
}

bool kThpStream::playStream(const kTokenPath& path, bool, u32 track, float volumeDb) {
  if (m_open != 0) return false;
  // Its result shows up as the open's.
  THPSimpleInit(1);
  const kString file = path.asString('/');
  if (!THPSimpleOpen(file.str())) {
    closePlayer();
    return false;
  }
  THPSimpleGetVideoInfo(&m_videoInfo);
  THPSimpleGetAudioInfo(&m_audioInfo);
  m_totalFrames = THPSimpleGetTotalFrame();
  m_frameRate = THPSimpleGetFrameRate();
  const tScreen s = screen();
  placement(m_videoInfo.xSize, m_videoInfo.ySize, s.width, s.height, m_x, m_y);
  m_bufferSize = THPSimpleCalcNeedMemory();
  // A movie without frames would never reach its last one.
  if (m_totalFrames == 0 || m_bufferSize == 0) {
    closePlayer();
    return false;
  }
  m_pBuffer = kMemorySystem::malloc(m_bufferSize, 32, kMemorySystem::whatHeap(this));
  if (m_pBuffer == nullptr || !THPSimpleSetBuffer(static_cast<u8*>(m_pBuffer)) || !THPSimplePreLoad(1)) {
    closePlayer();
    return false;
  }
  m_audioTrack = track < m_audioInfo.sndNumTracks ? track : 0;
  THPSimpleSetVolume(volumeOf(volumeDb), 0);
  m_startRetrace = VIGetRetraceCount();
  m_open = 1;
  return true;
}

bool kThpStream::render() {
  if (m_open == 0) return false;
  if (m_lastDrawnFrame == m_totalFrames - 1) return false;
  m_frameTarget = frameTarget(VIGetRetraceCount() - m_startRetrace, m_frameRate, VIGetTvFormat());
  if (m_frameTarget != m_lastFrameTarget) {
    m_lastFrameTarget = m_frameTarget;
    if (THPSimpleDecode(static_cast<s32>(m_audioTrack)) == THP_DECODE_VIDEO_FAILED) return false;
    if (m_firstFramePending != 0) {
      m_firstFramePending = 0;
      THPSimpleAudioStart();
    }
  }
  if (m_firstFramePending != 0) return true;
  const tScreen s = screen();
  const u32 height =
      static_cast<u32>(static_cast<float>(m_videoInfo.ySize) / kAuthoredLines * static_cast<float>(s.height));
  const s32 frame = THPSimpleDrawCurrentFrame(s.mode, m_x, m_y, m_videoInfo.xSize, height);
  if (frame >= 0) m_lastDrawnFrame = static_cast<u32>(frame);
  return true;
}

s32 kThpStream::getStreamState() const {
  return m_open == 0 || m_lastDrawnFrame >= m_totalFrames - 1 ? 1 : 0;
}
