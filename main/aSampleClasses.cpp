#include "main/aSampleClasses.h"

#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/kScriptBindingRegistry.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "main/aSampleArena.h"
#include "main/aSampleBeamEmitter.h"
#include "main/aSampleCheckpoints.h"
#include "main/aSampleDoor.h"
#include "main/aSampleFlying.h"
#include "main/aSampleHero.h"
#include "main/aSampleLampArchetype.h"
#include "main/aSampleLevelEvents.h"
#include "main/aSampleObjectArchetype.h"
#include "main/aSamplePickups.h"
#include "main/aSamplePlayer.h"
#include "main/aSamplePot.h"
#include "main/aSamplePracticeDummy.h"
#include "main/aSampleProps.h"
#include "main/aSampleSentry.h"
#include "main/aSampleTrap.h"
#include "main/aSampleTraversal.h"
#include "main/aSampleWalker.h"
#include "platform/os/os.h"

namespace {
// "report(x)" for scripts: the one way their output reaches the log here.
SQInteger sampleScriptReport(HSQUIRRELVM v) {
  if (sq_gettop(v) < 2) return 0;
  sq_tostring(v, 2);
  const SQChar* text = nullptr;
  sq_getstring(v, -1, &text);
  OSReport("script: %s\n", text != nullptr ? text : "");
  sq_pop(v, 1);
  return 0;
}

// Run by the script system each time it starts a VM (every level brings a fresh one).
void bindSampleScriptFunctions() {
  kScriptSystem* scripts = kScriptSystem::get();
  HSQUIRRELVM v = scripts != nullptr ? scripts->getMainVM() : nullptr;
  if (v == nullptr) return;
  sq_pushroottable(v);
  SquirrelVM::CreateFunction(&sampleScriptReport, "report", "*");
  sq_pop(v, 1);
}
}  // namespace

void registerSampleClasses() {
  // The level file's record classes and the sample's object kinds, by their scribe and DDF
  // names; the game's kind table registers its own kinds.
  registerFactory_kDerivedArchetypeRecord();
  registerFactory_kGameObjectRecord();
  registerFactory_kRecordManager();
  registerFactory_kGameLevelRecord();
  registerFactory_kGameObjectArchetype();
  registerFactory_aSampleObjectArchetype();
  registerFactory_aSampleDoorArchetype();
  registerFactory_aSampleLampArchetype();
  registerFactory_aSamplePracticeDummyArchetype();
  registerFactory_aSamplePlayerArchetype();
  registerFactory_aSampleHeroArchetype();
  registerFactory_aSampleGrindRailArchetype();
  registerFactory_aSamplePitArchetype();
  registerFactory_aSampleSentryArchetype();
  registerFactory_aSampleLevelEventsArchetype();
  registerFactory_aSampleSkarrowArchetype();
  registerSampleArenaKinds();
  registerFactory_aSampleStatueArchetype();
  registerFactory_aSamplePillarArchetype();
  registerFactory_aSamplePlantArchetype();
  registerFactory_aSamplePickupWatchArchetype();
  // The walker that steps round obstacles, the beam emitter and the ballistic trap.
  registerFactory_aSampleWalkerArchetype();
  registerFactory_aSampleBeamEmitterArchetype();
  registerFactory_aSampleTrapArchetype();
  // The pots of the alcove's spawner.
  registerFactory_aSamplePotArchetype();
  // The checkpoint kind and the audio system its sounds need.
  registerSampleCheckpoints();
  kScriptBindingRegistry::get().add(&bindSampleScriptFunctions);
}
