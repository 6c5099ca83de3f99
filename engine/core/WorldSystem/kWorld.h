#pragma once
// One loaded world. Until the world subsystem fills it in, a world is a persistent object
// that owns its elements and the instances that place them, so that DDF values can refer to
// both and have the references resolved when a level is read.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"

class kScribe;

class kWorld : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kWorld)
 public:
  kWorld() = default;
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kWorld"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe&) override {}
  ~kWorld() override;

  // Commits the queued scene-database transactions (none are queued yet).
  void flushSceneDatabase() {}

  // The world takes ownership.
  void addElement(kElement* element) { m_elements.add(element); }
  void addInstance(kInstance* instance) { m_instances.add(instance); }
  const ktArray<kElement*>& getElements() const { return m_elements; }
  const ktArray<kInstance*>& getInstances() const { return m_instances; }

  void transcribe(kScribe& scribe, s32 revision);

 private:
  ktArray<kElement*> m_elements;
  ktArray<kInstance*> m_instances;
};

K_DECLARE_REGISTER_FACTORY(kWorld);
