#pragma once
// What the state-machine-driven placed objects share: making an object of an archetype (freed
// again when its set-up fails), and loading, creating and releasing the machine.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

class kArchetypeRecord;
class kGameObject;
class kGameObjectArchetype;
class kGameObjectRecord;
class kStateEngine;
class kStateEngineCommonData;
class kiStateEngineOwner;

namespace aStateMachineObjects {

// A T from the heap that holds the archetype, initialised from the record; null after a
// failure, with the object deleted again.
template <class T, class A>
kGameObject* instantiate(const A& archetype, const kGameObjectRecord& record, kString& error) {
  T* object = new (kMemorySystem::whatHeap(&archetype)) T();
  if (object == nullptr) {
    error = "Out of memory for a game object.";
    return nullptr;
  }
  if (!object->initialise(record, archetype, error)) {
    object->del();
    return nullptr;
  }
  return object;
}

// "stateEngineFilename" and its definition (loaded once per archetype); the failure text
// names the archetype's record and the file.
bool loadDefinition(const kArchetypeRecord& record, const kGameObjectArchetype& archetype,
                    kStateEngineCommonData*& definition, kString& error);
void unloadDefinition(kStateEngineCommonData*& definition);
// The state engine system's report of a failed load on one line: its steps from the outermost
// to the broken rule, joined by "; ", without the heading and the file line. Empty for an
// empty report (a file that could not be read reports nothing).
kString describeLoadFailure(const kString& report);
// "The state engine <file> failed to load", with the broken rule when the report names one.
kString stateEngineLoadError(const kTokenPath& path, const kString& report);
// "State engine creation failed" without a definition or a state system.
bool createEngine(const kStateEngineCommonData* definition, kiStateEngineOwner& owner, kStateEngine*& engine,
                  kString& error);
void releaseEngine(kStateEngine*& engine);

}  // namespace aStateMachineObjects
