#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"

#include "engine/core/ScribeSystem/kScribeImp.h"

K_IMPLEMENT_REGISTER_FACTORY(kDerivedArchetypeRecord)

kDerivedArchetypeRecord::~kDerivedArchetypeRecord() {}

const char* kDerivedArchetypeRecord::getScribeName() const { return "kDerivedArchetypeRecord"; }

void kDerivedArchetypeRecord::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 base = scribe.transcribeRevision("kArchetypeRecord", 1, 1);
  if (base == 1) kArchetypeRecord::transcribe(scribe, base);
  const s32 revision = scribe.transcribeRevision("kDerivedArchetypeRecord", 2, 1);
  if (revision >= 1 && revision <= 2) transcribe(scribe, revision);
}

void kDerivedArchetypeRecord::scribecall_onPostLoad(kScribe& scribe) { kArchetypeRecord::onPostLoad(scribe); }

void kDerivedArchetypeRecord::transcribe(kScribe& scribe, s32 revision) {
  scribe.transcribe("OverridenItems", m_overriddenItems);
  if (revision == 1 && scribe.loading() && !scribe.failed()) {
    // Older levels hold text values as strings.
    for (auto it = m_overriddenItems.rbegin(); it != m_overriddenItems.rend(); ++it)
      it->data() = kDDFStringsToTokens(it->data());
  }
}

const kDDFVariant* kDerivedArchetypeRecord::getVariant(const kToken& name) const {
  auto it = m_overriddenItems.find(name);
  if (it != m_overriddenItems.end()) return &it->data();
  return kArchetypeRecord::getVariant(name);
}

bool kDerivedArchetypeRecord::isItemUnspecified(const kToken& name) const {
  if (m_overriddenItems.exists(name)) return false;
  return kArchetypeRecord::isItemUnspecified(name);
}

void kDerivedArchetypeRecord::resynch(const kDDFRecord& ddfRecord) {
  kArchetypeRecord::resynch(ddfRecord);
  for (auto it = m_overriddenItems.begin(); it != m_overriddenItems.end();) {
    auto next = it;
    ++next;
    const kDDFVariant* inherited = kArchetypeRecord::getVariant(it->key());
    const bool fits = inherited != nullptr && inherited->typesMatch(it->data()) &&
                      ddfRecord.isItemDerivable(it->key());
    if (!fits) m_overriddenItems.remove(it);
    it = next;
  }
}
