#pragma once
// One placed object of a level: its archetype, placement, name, id and the values of DDF
// items that this object sets itself (its instance values). Lookups ask the instance values
// first, then the archetype record.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/framework/DDFSystem/kDDFVariant.h"

class kArchetypeRecord;
class kScribe;

class kGameObjectRecord : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kGameObjectRecord)

 public:
  // A record for loading: no archetype, identity transform, id -1.
  kGameObjectRecord();
  kGameObjectRecord(const kArchetypeRecord& archetype, const kTransform& transform, const kToken& name, s32 id);

  virtual void del();
  virtual const char* getScribeName() const;
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe& scribe) override;
  ~kGameObjectRecord() override;

  const kTransform& getTransform() const { return m_transform; }
  s32 getID() const { return m_id; }
  const kToken& getName() const { return m_name; }
  const kToken& getArchetypeName() const { return m_archetypeName; }
  // Adds a line to a load's error text: "Game object <name> of archetype <archetype>", the
  // joining text, the reason.
  void addLoadError(kString& errors, const char* joining, const kString& reason) const;
  const kArchetypeRecord* getArchetypeRecord() const { return m_pArchetypeRecord; }
  kDDFVariantMap& getInstanceValues() { return m_instanceValues; }
  const kDDFVariantMap& getInstanceValues() const { return m_instanceValues; }

  // The instance value of the item, else the archetype's; null when neither has it (and
  // for a record not yet bound to an archetype, unless it holds the value itself).
  const kDDFVariant* getVariant(const kToken& name) const;
  // Binds the record and drops the instance values the archetype no longer allows: items
  // it lacks, items without instance scope, and values of another kind.
  void resynch(const kArchetypeRecord& archetype);

  void transcribe(kScribe& scribe, s32 revision);

 private:
  const kArchetypeRecord* m_pArchetypeRecord;
  kToken m_archetypeName;
  kTransform m_transform;
  kToken m_name;
  s32 m_id;
  kDDFVariantMap m_instanceValues;
};

K_DECLARE_REGISTER_FACTORY(kGameObjectRecord);
