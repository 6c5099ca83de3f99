#include "main/aQuorvel.h"

#include <cstdlib>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "platform/os/os.h"

namespace {
constexpr u32 kEmptyFrameClearFlags = 4;
}

bool aQuorvel::onInitialise() {
  if (const char* limit = std::getenv("QV_FRAME_LIMIT")) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(limit, &end, 10);
    if (end == limit || *end != '\0' || value > 0xFFFFFFFFul) {
      OSReport("quorvel: QV_FRAME_LIMIT must be a frame count, not \"%s\"\n", limit);
      return false;
    }
    m_frameLimit = static_cast<u32>(value);
  }
  OSReport("quorvel: core systems up; running %u frames\n", m_frameLimit);
  return m_sample.start();
}

void aQuorvel::onKill() {
  m_sample.stop();
  OSReport("quorvel: %u frames in %.3f s of game time; shutting down\n", m_frames, m_seconds);
}

bool aQuorvel::onHeartBeat() {
  ++m_frames;
  m_seconds += getDeltaTime();
  m_sample.tick(getDeltaTime());
  return m_frames >= m_frameLimit;
}

void aQuorvel::render() {
  const kRenderer renderer = kRenderer::get();
  renderer.startRender(kCameraParams(), kEmptyFrameClearFlags, 0);
  renderer.endRender();
}
