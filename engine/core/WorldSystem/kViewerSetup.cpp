#include "engine/core/WorldSystem/kViewerSetup.h"

#include "engine/core/ScribeSystem/kScribeImp.h"

const kTypeInfo kViewerSetup::s_typeinfo = {"kViewerSetup", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(kViewerSetup)

kViewerSetup::kViewerSetup() { settle(); }

void kViewerSetup::settle() {
  if (m_pebbles.getCount() > 0) {
    m_primary = m_pebbles[0];
    return;
  }
  m_primary = kPebble();
  m_primary.addRing(DEFAULT_RING_RADIUS);
  m_pebbles.add(m_primary);
}

void kViewerSetup::setPebbles(const ktArray<kPebble>& pebbles) {
  m_pebbles = pebbles;
  settle();
}

void kViewerSetup::scribecall_onPostLoad(kScribe&) { settle(); }

void kViewerSetup::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kViewerSetup", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kViewerSetup::transcribe(kScribe& scribe, s32) { scribe.transcribe("Pebbles", m_pebbles); }
