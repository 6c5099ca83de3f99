#pragma once
// Shared pieces of the record tests: archives in memory, the classes' factories, and the DDF
// files of a small set of archetypes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ScribeSystem/kScribe.h"
#include "tests/support/ScribeInMemory.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"

namespace recordtest {

inline void registerRecordClasses() {
  registerFactory_kDerivedArchetypeRecord();
  registerFactory_kGameObjectRecord();
  registerFactory_kRecordManager();
  registerFactory_kGameLevelRecord();
  worldtest::registerPlainWorldClasses();
}

inline kScribe::keScribeMode readModeOf(kScribe::keScribeMode write) {
  return write == kScribe::eScribeBinaryWrite ? kScribe::eScribeBinaryRead : kScribe::eScribeTextRead;
}

using scribetest::loadArchive;
using scribetest::saveArchive;

// Archetypes: an ogre built on a base creature, a door, and an abstract guard.
inline void addArchetypes(ddftest::tMemoryDDFOwner& owner) {
  owner.add("Creature",
            "static float speed = 1.5;\n"
            "derivable string model = \"creature\";\n"
            "int health = 10;\n"
            "derivable int armour = 0;\n");
  owner.add("Ogre",
            "inherits Creature;\n"
            "override derivable string model = \"ogre\";\n"
            "override int health = 50;\n"
            "float reach = 2.0;\n"
            "instance target = null;\n");
  owner.add("Door", "bool open = false;\nstatic int width = 2;\n");
  owner.add("Guard", "inherits Creature;\nunspecified derivable int team;\n");
}

// Runs the test with a world system and the classes registered.
class RecordFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRecordClasses();
    kWorldSystem::set(new kWorldSystem);
    addArchetypes(owner);
  }
  void TearDown() override { kWorldSystem::destroy(); }

  ddftest::tMemoryDDFOwner owner;
};

}  // namespace recordtest
