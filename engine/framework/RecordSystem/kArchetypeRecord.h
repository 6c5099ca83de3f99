#pragma once
// An archetype: a parsed DDF record bound to an archetype name, answering value lookups.
// The DDF record is not owned (the DDF system caches it) and is not saved; a record read
// from an archive knows only its names until it is re-bound with resynch.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/DDFSystem/kDDFVariant.h"

class kScribe;

class kArchetypeRecord : public kObject, public kABCScribable {
  // The factory exists as the base of the derived record's; plain archetype records are
  // never loaded as owned objects, so nothing registers this class.
  K_DECLARE_ROOT_FACTORY(kArchetypeRecord)

 public:
  kArchetypeRecord();
  kArchetypeRecord(const kDDFRecord& ddfRecord, const kToken& ddfName, const kToken& archetypeName);

  // Memory for one record from the heap, for construction in place.
  static void* alloc(kABCHeap& heap, const char* name);

  virtual void del();
  virtual const char* getScribeName() const;
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe& scribe) override;
  ~kArchetypeRecord() override;

  // The item's value, null when there is none (or no DDF record is bound yet).
  virtual const kDDFVariant* getVariant(const kToken& name) const;
  virtual bool isItemUnspecified(const kToken& name) const;
  virtual void resynch(const kDDFRecord& ddfRecord);

  // True when any item of the DDF record is unspecified as this record sees it.
  bool isAbstract() const;

  const kToken& getDDFName() const { return m_ddfName; }
  const kToken& getArchetypeName() const { return m_archetypeName; }
  const kDDFRecord* getDDFRecord() const { return m_pDDFRecord; }

  void transcribe(kScribe& scribe, s32 revision);
  void onPostLoad(kScribe&) {}

 protected:
  const kDDFRecord* m_pDDFRecord;
  kToken m_ddfName;
  kToken m_archetypeName;
};
