#include "engine/core/WorldSystem/kWorld.h"

#include "engine/core/ScribeSystem/kScribeImp.h"

K_IMPLEMENT_REGISTER_FACTORY(kWorld)

kWorld::~kWorld() {
  for (s32 i = m_instances.getCount() - 1; i >= 0; --i)
    if (m_instances[i] != nullptr) m_instances[i]->del();
  for (s32 i = m_elements.getCount() - 1; i >= 0; --i)
    if (m_elements[i] != nullptr) m_elements[i]->del();
}

void kWorld::scribecall_transcribe(kScribe& scribe) {
  const s32 revision = scribe.transcribeRevision("kWorld", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kWorld::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("Elements", m_elements, true);
  scribe.transcribe("Instances", m_instances, true);
}
