#pragma once
// A level file's content: the level's world and its record manager. Loading brings both;
// the level loader then takes them over and has the manager re-bind its records.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"

class kiDDFOwner;
class kRecordManager;
class kScribe;
class kWorld;

class kGameLevelRecord : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kGameLevelRecord)

 public:
  kGameLevelRecord();

  virtual void del();
  virtual const char* getScribeName() const;
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe& scribe) override;
  ~kGameLevelRecord() override;

  // Reads (or writes) the whole record and closes the scribe: 0 on failure (errors holds
  // the scribe's first message and no world is kept), 1 on success, 2 on success when
  // errors is not empty afterwards.
  s32 load(kScribe& scribe, kiDDFOwner* owner, kString& errors);

  // The caller owns the object from then on.
  kRecordManager* yieldRecordManager();
  kWorld* yieldWorld();

  kRecordManager* getRecordManager() const { return m_pRecordManager; }
  kWorld* getWorld() const { return m_pWorld; }
  // Level tools: the record takes ownership of what it is given.
  void setRecordManager(kRecordManager* manager);
  void setWorld(kWorld* world);

  void transcribe(kScribe& scribe, s32 revision);

 private:
  void releaseWorld();

  kRecordManager* m_pRecordManager;
  kWorld* m_pWorld;
  kiDDFOwner* m_pDDFOwner;
};

K_DECLARE_REGISTER_FACTORY(kGameLevelRecord);
