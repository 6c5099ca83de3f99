#include "engine/core/VideoSystem/kVideoHardwareManagerWii.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/VideoSystem/kThpStream.h"
#include "platform/sc/sc.h"

namespace {
// The THP audio track of each language; 0 for any the movies do not carry.
constexpr u32 kVideoLanguageTracks[kVideoHardwareManagerBase::LANGUAGE_COUNT] = {0, 0, 0, 1, 3, 2, 4, 0,
                                                                                 0, 0, 0, 0, 0, 0, 0};
}  // namespace

kVideoHardwareManagerBase::kVideoHardwareManagerBase() : m_masterVolume(0.0f) {
  for (u32 i = 0; i < LANGUAGE_COUNT; ++i) m_languageTracks[i] = kVideoLanguageTracks[i];
}

u32 kVideoHardwareManagerBase::getLanguageTrack() const {
  const s32 language = static_cast<s32>(kLanguage::getLanguage());
  return language >= 0 && language < static_cast<s32>(LANGUAGE_COUNT) ? m_languageTracks[language] : 0u;
}

kVideoHardwareManagerWii::kVideoHardwareManagerWii() {
  m_streams.reserve(4);
  m_freeSlots.reserve(4);
}

kVideoHardwareManagerWii::~kVideoHardwareManagerWii() {
  for (s32 i = 0; i < m_streams.getCount(); ++i) stopStream(i);
}

kTokenPath kVideoHardwareManagerWii::movieFile(const kTokenPath& path) {
  kTokenPath file(path);
  file.setExtension("THP");
  if (SCGetAspectRatio() == SC_ASPECT_RATIO_16x9)
    file.setFilename((kString(file.getFilename().str()) + "_W").str());
  return file;
}

bool kVideoHardwareManagerWii::leavesDiscRoot(const kTokenPath& path) {
  if ((path.getFlags() & (kTokenPath::FLAG_DRIVE | kTokenPath::FLAG_ROOTED)) != 0) return true;
  // A ".." segment parses as a name "." with an empty extension: refuse empty and dotted
  // elements outright.
  for (u32 i = 0; i < path.getCount(); ++i) {
    const char* element = path.getAt(i).str();
    if (element == nullptr || element[0] == '\0') return true;
    for (const char* c = element; *c != '\0'; ++c)
      if (*c == '.' || *c == ':') return true;
  }
  return false;
}

kThpStream* kVideoHardwareManagerWii::streamAt(kVideoStreamHandle handle) const {
  return handle >= 0 && handle < m_streams.getCount() ? m_streams[handle] : nullptr;
}

kVideoStreamHandle kVideoHardwareManagerWii::playStream(const kTokenPath& path, bool loop) {
  if (m_activeCount > 0) return -1;
  if (path.isEmpty() || leavesDiscRoot(path)) return -1;
  const kTokenPath file = movieFile(path);
  s32 slot = -1;
  if (m_freeSlots.getCount() > 0) {
    slot = static_cast<s32>(m_freeSlots[m_freeSlots.getCount() - 1]);
    m_freeSlots.removeAt(m_freeSlots.getCount() - 1);
  } else {
    slot = m_streams.getCount();
    m_streams.add(nullptr);
  }
  kThpStream* stream = new (kMemorySystem::whatHeap(this)) kThpStream();
  m_streams[slot] = stream;
  if (stream != nullptr && stream->playStream(file, loop, getLanguageTrack(), getMasterVolume())) {
    ++m_activeCount;
    return slot;
  }
  m_freeSlots.add(static_cast<u32>(slot));
  delete stream;
  m_streams[slot] = nullptr;
  return -1;
}

void kVideoHardwareManagerWii::stopStream(kVideoStreamHandle handle) {
  kThpStream* stream = streamAt(handle);
  if (stream == nullptr) return;
  m_freeSlots.add(static_cast<u32>(handle));
  delete stream;
  m_streams[handle] = nullptr;
  --m_activeCount;
}

s32 kVideoHardwareManagerWii::getStreamState(kVideoStreamHandle handle) const {
  const kThpStream* stream = streamAt(handle);
  return stream != nullptr ? stream->getStreamState() : 1;
}

// The movie is drawn in a render pass of its own; a stream that cannot go on is stopped in
// the same pass.
void kVideoHardwareManagerWii::render() {
  if (m_activeCount <= 0) return;
  const kRenderer renderer = kRenderer::get();
  if (renderer.isValid()) renderer.startRender(kCameraParams(), 4, 0);
  for (s32 i = 0; i < m_streams.getCount(); ++i)
    if (m_streams[i] != nullptr && !m_streams[i]->render()) stopStream(i);
  if (renderer.isValid()) renderer.endRender();
}
