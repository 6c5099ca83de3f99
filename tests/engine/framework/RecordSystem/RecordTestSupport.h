#pragma once
// Shared pieces of the record tests: archives in memory, the classes' factories, and the DDF
// files of a small set of archetypes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"

namespace recordtest {

inline void registerRecordClasses() {
  registerFactory_kDerivedArchetypeRecord();
  registerFactory_kGameObjectRecord();
  registerFactory_kRecordManager();
  registerFactory_kGameLevelRecord();
  registerFactory_kWorld();
  registerFactory_kInstance();
  registerFactory_kElement();
}

inline kScribe::keScribeMode readModeOf(kScribe::keScribeMode write) {
  return write == kScribe::eScribeBinaryWrite ? kScribe::eScribeBinaryRead : kScribe::eScribeTextRead;
}

template <class F>
std::string saveArchive(kScribe::keScribeMode mode, F&& content) {
  ktArray<char> buffer;
  {
    kScribe scribe(kTokenPath(), mode);
    scribe.setBuffer(buffer);
    content(scribe);
    scribe.close();
    EXPECT_FALSE(scribe.failed());
  }
  return std::string(buffer.getRaw() != nullptr ? buffer.getRaw() : "", static_cast<size_t>(buffer.getCount()));
}

// Loads and closes; the first message, "" when there is none.
template <class F>
std::string loadArchive(kScribe::keScribeMode mode, const std::string& bytes, F&& content) {
  kScribe scribe(static_cast<s32>(bytes.size()), bytes.data(), mode);
  content(scribe);
  scribe.close();
  return scribe.getErrorMessages().getCount() > 0 ? scribe.getErrorMessages()[0].str() : "";
}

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
