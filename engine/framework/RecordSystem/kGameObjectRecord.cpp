#include "engine/framework/RecordSystem/kGameObjectRecord.h"

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"

K_IMPLEMENT_REGISTER_FACTORY(kGameObjectRecord)

kGameObjectRecord::kGameObjectRecord() : m_pArchetypeRecord(nullptr), m_id(-1) {}

kGameObjectRecord::kGameObjectRecord(const kArchetypeRecord& archetype, const kTransform& transform,
                                     const kToken& name, s32 id)
    : m_pArchetypeRecord(&archetype),
      m_archetypeName(archetype.getArchetypeName()),
      m_transform(transform),
      m_name(name),
      m_id(id) {}

kGameObjectRecord::~kGameObjectRecord() {}

void kGameObjectRecord::del() { delete this; }

const char* kGameObjectRecord::getScribeName() const { return "kGameObjectRecord"; }

void kGameObjectRecord::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kGameObjectRecord", 4, 2);
  if (revision >= 2 && revision <= 4) transcribe(scribe, revision);
}

void kGameObjectRecord::scribecall_onPostLoad(kScribe&) {}

void kGameObjectRecord::transcribe(kScribe& scribe, s32 revision) {
  if (revision < 3) {
    kString ddfName(m_archetypeName);
    scribe.transcribe("DDFName", ddfName);
    if (scribe.loading() && !scribe.failed()) m_archetypeName = ddfName;
  } else {
    scribe.transcribe("ArchetypeName", m_archetypeName);
  }
  scribe.transcribe("Transform", m_transform);
  scribe.transcribe("Name", m_name);
  scribe.transcribe("ID", m_id);
  scribe.transcribe("InstanceValues", m_instanceValues);
  if (revision <= 3 && scribe.loading() && !scribe.failed()) {
    // Older levels hold text values as strings.
    for (auto it = m_instanceValues.rbegin(); it != m_instanceValues.rend(); ++it)
      it->data() = kDDFStringsToTokens(it->data());
  }
}

const kDDFVariant* kGameObjectRecord::getVariant(const kToken& name) const {
  auto it = m_instanceValues.find(name);
  if (it != m_instanceValues.end()) return &it->data();
  return m_pArchetypeRecord != nullptr ? m_pArchetypeRecord->getVariant(name) : nullptr;
}

void kGameObjectRecord::resynch(const kArchetypeRecord& archetype) {
  m_pArchetypeRecord = &archetype;
  const kDDFRecord* ddf = archetype.getDDFRecord();
  for (auto it = m_instanceValues.begin(); it != m_instanceValues.end();) {
    auto next = it;
    ++next;
    const kDDFVariant* inherited = archetype.getVariant(it->key());
    const bool fits = inherited != nullptr && ddf != nullptr && ddf->hasInstanceScope(it->key()) &&
                      inherited->typesMatch(it->data());
    if (!fits) m_instanceValues.remove(it);
    it = next;
  }
}

void kGameObjectRecord::addLoadError(kString& errors, const char* joining, const kString& reason) const {
  errors += "Game object ";
  errors += m_name;
  errors += " of archetype ";
  errors += m_archetypeName;
  errors += joining;
  errors += reason;
  errors += "\n";
}
