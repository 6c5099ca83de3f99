#include "game/PropSystem/aStateMachineObjectSupport.h"

#include "engine/core/Foundation/kTokenPath.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"

namespace aStateMachineObjects {

bool loadDefinition(const kArchetypeRecord& record, const kGameObjectArchetype& archetype,
                    kStateEngineCommonData*& definition, kString& error) {
  kToken file;
  if (!kRecordItems::readItem(record, kToken("stateEngineFilename"), file, error)) return false;
  kTokenPath path;
  path.set(file.str());
  if (definition == nullptr && kStateEngineSystem::created()) {
    kString ignored;
    definition = kStateEngineSystem::get()->loadStateEngine(path, ignored);
  }
  if (definition == nullptr) {
    error = kString("Archetype ") + archetype.getDDFRecordName().str() + " failed to load state engine " +
            path.asString('\\');
    return false;
  }
  return true;
}

void unloadDefinition(kStateEngineCommonData*& definition) {
  if (definition != nullptr && kStateEngineSystem::created()) kStateEngineSystem::get()->unloadStateEngine(*definition);
  definition = nullptr;
}

bool createEngine(const kStateEngineCommonData* definition, kiStateEngineOwner& owner, kStateEngine*& engine,
                  kString& error) {
  engine = definition != nullptr && kStateEngineSystem::created()
               ? kStateEngineSystem::get()->createStateEngine(*definition, owner)
               : nullptr;
  if (engine == nullptr) {
    error = "State engine creation failed";
    return false;
  }
  return true;
}

void releaseEngine(kStateEngine*& engine) {
  if (engine != nullptr && kStateEngineSystem::created()) kStateEngineSystem::get()->releaseStateEngine(*engine);
  engine = nullptr;
}

}  // namespace aStateMachineObjects
