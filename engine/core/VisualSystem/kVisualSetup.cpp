#include "engine/core/VisualSystem/kVisualSetup.h"

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"

const kTypeInfo kRingAssets::s_typeinfo = {"kRingAssets", nullptr};
const kTypeInfo kVisualSetup::s_typeinfo = {"kVisualSetup", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(kRingAssets)
K_IMPLEMENT_REGISTER_FACTORY(kVisualSetup)

void kRingAssets::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kRingAssets", 4, 3);
  if (revision == 3 || revision == 4) transcribe(scribe, revision);
}

void kRingAssets::transcribe(kScribe& scribe, s32 revision) {
  scribe.transcribe("Paths", m_paths);
  scribe.transcribe("Transforms", m_transforms);
  if (revision >= 4) {
    scribe.transcribe("Bounds", m_bounds);
  } else if (scribe.loading()) {
    m_bounds.clear();
  }
}

void kVisualSetup::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kVisualSetup", 2, 1);
  if (revision == 1 || revision == 2) transcribe(scribe, revision);
}

void kVisualSetup::transcribe(kScribe& scribe, s32 revision) {
  scribe.transcribe("Rings", m_rings);
  if (revision >= 2) {
    scribe.transcribe("Radius", m_radius);
  } else if (scribe.loading()) {
    m_radius = 10.0f;
  }
}
