#pragma once
// An archetype defined by a level on top of another archetype's DDF: it keeps the parent's
// DDF (its DDF name is the parent's) and overrides some derivable items with values of its
// own. Lookups ask the overrides first, then the DDF.
#include "engine/framework/RecordSystem/kArchetypeRecord.h"

class kDerivedArchetypeRecord : public kArchetypeRecord {
  K_DECLARE_FACTORY(kDerivedArchetypeRecord, kArchetypeRecord)

 public:
  kDerivedArchetypeRecord() = default;
  ~kDerivedArchetypeRecord() override;

  const char* getScribeName() const override;
  void scribecall_transcribe(kScribe& scribe) override;
  void scribecall_onPostLoad(kScribe& scribe) override;

  const kDDFVariant* getVariant(const kToken& name) const override;
  bool isItemUnspecified(const kToken& name) const override;
  // Binds the DDF and drops the overrides it no longer allows: items it lacks, items not
  // derivable, and values of another kind.
  void resynch(const kDDFRecord& ddfRecord) override;

  void transcribe(kScribe& scribe, s32 revision);

  // Names are set by whoever builds a derived archetype (the level tools).
  void setNames(const kToken& ddfName, const kToken& archetypeName) {
    m_ddfName = ddfName;
    m_archetypeName = archetypeName;
  }
  kDDFVariantMap& getOverriddenItems() { return m_overriddenItems; }
  const kDDFVariantMap& getOverriddenItems() const { return m_overriddenItems; }

 private:
  kDDFVariantMap m_overriddenItems;
};

K_DECLARE_REGISTER_FACTORY(kDerivedArchetypeRecord);
