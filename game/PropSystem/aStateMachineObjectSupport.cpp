#include "game/PropSystem/aStateMachineObjectSupport.h"

#include <cstring>
#include <string>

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
  kString detail;
  if (definition == nullptr && kStateEngineSystem::created()) {
    kString report;
    definition = kStateEngineSystem::get()->loadStateEngine(path, report);
    if (definition == nullptr) detail = describeLoadFailure(report);
  }
  if (definition == nullptr) {
    error = kString("Archetype ") + archetype.getDDFRecordName().str() + " failed to load state engine " +
            path.asString('\\');
    if (!detail.isEmpty()) error += kString(": ") + detail;
    return false;
  }
  return true;
}

kString stateEngineLoadError(const kTokenPath& path, const kString& report) {
  // The broken rule goes on the line, so that the failure can be mended from it alone.
  const kString detail = describeLoadFailure(report);
  return kString("The state engine ") + path.asString('\\') + " failed to load" +
         (detail.isEmpty() ? kString(".") : kString(": ") + detail);
}

kString describeLoadFailure(const kString& report) {
  kString described;
  const char* text = report.str();
  while (text != nullptr && *text != '\0') {
    const char* end = std::strchr(text, '\n');
    std::string line(text, end != nullptr ? static_cast<size_t>(end - text) : std::strlen(text));
    text = end != nullptr ? end + 1 : nullptr;
    if (line.rfind("- ", 0) == 0) line.erase(0, 2);
    if (line.empty() || line == "STATE ENGINE ERROR:" || line.rfind("File: ", 0) == 0) continue;
    if (!described.isEmpty()) described += "; ";
    described += line.c_str();
  }
  return described;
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
