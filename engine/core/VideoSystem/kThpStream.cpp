#include "engine/core/VideoSystem/kThpStream.h"

#include "engine/core/Foundation/kString.h"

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

bool kThpStream::playStream(const kTokenPath& path, bool, u32 track, float) {
  if (m_open != 0) return false;
  // Its result shows up as the open's.
  THPSimpleInit(1);
  const kString file = path.asString('/');
  if (!THPSimpleOpen(file.str())) {
    closePlayer();
    return false;
  }
  // Reached once the player decodes: read the movie's layout and start its clock.
  THPSimpleGetVideoInfo(&m_videoInfo);
  THPSimpleGetAudioInfo(&m_audioInfo);
  m_audioTrack = track < m_audioInfo.sndNumTracks ? track : 0;
  closePlayer();
  return false;
}

bool kThpStream::render() { return m_open != 0; }

s32 kThpStream::getStreamState() const { return m_open != 0 ? 0 : 1; }
