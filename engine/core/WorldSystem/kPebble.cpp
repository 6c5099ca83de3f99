#include "engine/core/WorldSystem/kPebble.h"

#include "engine/core/ScribeSystem/kScribeImp.h"

const kTypeInfo kPebble::s_typeinfo = {"kPebble", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(kPebble)

void kPebble::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kPebble", 2, 2);
  if (revision == 2) transcribe(scribe, revision);
}

void kPebble::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("Position", m_position);
  // The count is checked against the data left before the radii are sized.
  scribe.transcribe("Radiuses", m_radii);
}
