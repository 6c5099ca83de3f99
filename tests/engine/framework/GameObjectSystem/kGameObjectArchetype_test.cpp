#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

using namespace objtest;

namespace {

class Archetypes : public ObjectFixture {
 protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    start();
  }
  kGameObjectArchetype* loadNamed(const char* name, kString* error = nullptr) {
    kString text;
    kGameObjectFactory::tArchetype* entry = manager.getFactory()->loadArchetype(kToken(name), text);
    if (error != nullptr) *error = text;
    return entry != nullptr ? entry->archetype : nullptr;
  }
  const TestThingArchetype* kind(const char* name) {
    return static_cast<const TestThingArchetype*>(loadNamed(name));
  }
};

TEST_F(Archetypes, ReadsTheItemsEveryArchetypeHas) {
  owner.add("Flagged",
            "inherits Thing;\noverride string[] objectMask = {\"Floor\", \"Platform\"};\n"
            "override bool shouldPreloadAssets = true;\noverride bool clearEventListeningOnDeactivate = false;\n"
            "override bool destroyGameObjectOnLevelProgressionBackTrack = true;\n");
  kGameObjectArchetype* archetype = loadNamed("Flagged");
  ASSERT_NE(archetype, nullptr);
  EXPECT_EQ(archetype->getTypeName(), kToken("TestThing"));
  EXPECT_EQ(archetype->getArchetypeName(), kToken("Flagged"));
  EXPECT_EQ(archetype->getDDFRecordName(), kToken("Flagged"));
  EXPECT_TRUE(archetype->getShouldPreloadAssets());
  EXPECT_FALSE(archetype->getClearEventListeningOnDeactivate());
  EXPECT_TRUE(archetype->getDestroyGameObjectOnLevelProgressionBackTrack());
  EXPECT_FALSE(archetype->getResetInitialTransformOnLevelProgressionBackTrack());
  EXPECT_EQ(archetype->getObjectMask().toMask(), (kObjectMask::getMaskFromToken(kToken("Floor")) |
                                                  kObjectMask::getMaskFromToken(kToken("Platform")))
                                                     .toMask());
  EXPECT_TRUE(archetype->isObjectType(kToken("Platform")));
  EXPECT_FALSE(archetype->isObjectType(kToken("Wall")));
  EXPECT_EQ(archetype->getLoadCount(), 0);
  EXPECT_EQ(archetype->getGameObjectManager(), &manager);
  EXPECT_EQ(archetype->getGameLevel(), &level);
}

TEST_F(Archetypes, LoadsOnceForManyRecords) {
  EXPECT_EQ(load({place("Thing", "A", 1), place("Thing", "B", 2)}), eResultSucceeded);
  EXPECT_EQ(manager.getFactory()->getArchetypes().getCount(), 1);
  EXPECT_EQ(find("A")->getArchetype(), find("B")->getArchetype());
}

TEST_F(Archetypes, FailuresGiveTheirMessagesAndLeaveNoEntry) {
  owner.add("Vague", "inherits Thing;\nunspecified derivable int team;\n");
  owner.add("NoMask",
            "string typeName = \"TestThing\";\nstring[] prerequisites = {};\nbool shouldPreloadAssets = false;\n");
  owner.add("WrongKind",
            "string typeName = \"TestThing\";\nstring[] prerequisites = {};\nstring[] objectMask = {};\n"
            "float shouldPreloadAssets = 1.0;\n");
  owner.add("Nameless", "inherits Thing;\noverride string typeName = \"Ghost\";\n");
  owner.add("Untyped", "unspecified string typeName;\n");
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"Vague", "Archetype 'Vague' has unspecified value for item 'team'"},
      {"NoMask", "Could not get item: objectMask"},
      {"WrongKind", "Could not get item: shouldPreloadAssets"},
      {"Nameless", "No object kind Ghost is registered."},
      {"Untyped", "The archetype names no object kind."},
  };
  for (const auto& c : cases) {
    kString error;
    EXPECT_EQ(loadNamed(c.name, &error), nullptr) << c.name;
    EXPECT_STREQ(error.str(), c.message) << c.name;
    EXPECT_FALSE(manager.getFactory()->getArchetypes().exists(kToken(c.name))) << c.name;
    // Tried again from scratch: the same outcome.
    EXPECT_EQ(loadNamed(c.name), nullptr) << c.name;
  }
  kString error;
  EXPECT_EQ(loadNamed("NoSuchFile", &error), nullptr);
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(Archetypes, PrerequisitesLoadWithTheArchetype) {
  owner.add("Gun", "inherits Thing;\n");
  owner.add("Soldier", "inherits Thing;\noverride string[] prerequisites = {\"Gun\", \"Missing\"};\n");
  const TestThingArchetype* soldier = kind("Soldier");
  ASSERT_NE(soldier, nullptr);  // a failing prerequisite does not fail it
  ASSERT_EQ(soldier->getPrerequisites().getCount(), 1);
  const TestThingArchetype* gun = kind("Gun");
  EXPECT_EQ(soldier->getPrerequisites()[0], gun);

  soldier->load();
  soldier->load();
  soldier->deload();
  EXPECT_EQ(soldier->loads, 1);
  EXPECT_EQ(soldier->deloads, 0);
  EXPECT_EQ(gun->getLoadCount(), 1);
  soldier->deload();
  EXPECT_EQ(soldier->deloads, 1);
  EXPECT_EQ(gun->getLoadCount(), 0);
  EXPECT_EQ(gun->deloads, 1);
  soldier->deload();  // not below zero
  EXPECT_EQ(soldier->getLoadCount(), 0);
  EXPECT_EQ(soldier->deloads, 1);
}

TEST_F(Archetypes, CyclicPrerequisitesLoadAndReturnToZero) {
  owner.add("Left", "inherits Thing;\noverride string[] prerequisites = {\"Right\"};\n");
  owner.add("Right", "inherits Thing;\noverride string[] prerequisites = {\"Left\"};\n");
  const TestThingArchetype* left = kind("Left");
  ASSERT_NE(left, nullptr);
  const TestThingArchetype* right = kind("Right");
  ASSERT_NE(right, nullptr);
  ASSERT_EQ(left->getPrerequisites().getCount(), 1);
  ASSERT_EQ(right->getPrerequisites().getCount(), 1);
  EXPECT_EQ(left->getPrerequisites()[0], right);
  EXPECT_EQ(right->getPrerequisites()[0], left);

  // Objects of both kinds come and go in every order; the counts always return to zero.
  left->load();
  right->load();
  left->deload();
  right->deload();
  EXPECT_EQ(left->getLoadCount(), 0);
  EXPECT_EQ(right->getLoadCount(), 0);
  EXPECT_EQ(left->loads, 1);
  EXPECT_EQ(left->deloads, 1);
  EXPECT_EQ(right->loads, 1);
  EXPECT_EQ(right->deloads, 1);

  right->load();
  left->load();
  right->deload();
  EXPECT_EQ(right->getLoadCount(), 1);  // still needed: the left one lists it
  EXPECT_TRUE(right->isLoaded());
  left->deload();
  EXPECT_EQ(left->getLoadCount(), 0);
  EXPECT_EQ(right->getLoadCount(), 0);
  EXPECT_EQ(right->deloads, 2);
}

TEST_F(Archetypes, AFailedArchetypeIsUnlinkedFromThePeersThatTookIt) {
  // Broken lists Peer, which loads and takes Broken while Broken is still initialising; then
  // Broken fails on a later item.
  owner.add("Broken",
            "string typeName = \"TestThing\";\nstring[] prerequisites = {\"Peer\"};\nstring[] objectMask = {};\n");
  owner.add("Peer", "inherits Thing;\noverride string[] prerequisites = {\"Broken\"};\n");
  kString error;
  EXPECT_EQ(loadNamed("Broken", &error), nullptr);
  EXPECT_STREQ(error.str(), "Could not get item: shouldPreloadAssets");
  const TestThingArchetype* peer = kind("Peer");
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->getPrerequisites().getCount(), 0);
  peer->load();
  peer->deload();
  EXPECT_EQ(peer->getLoadCount(), 0);
}

TEST_F(Archetypes, ValuesComeFromTheRecordWithTheirKind) {
  owner.add("Typed",
            "inherits Thing;\nint count = 3;\nvector where = (1, 2, 3);\nfloat[] weights = {0.5, 1.5};\n"
            "bool flag = true;\n");
  kGameObjectRecord* record = place("Typed", "T", 1);
  ASSERT_NE(record, nullptr);
  setInstanceValue(record, "count", kDDFVariant(static_cast<s32>(7)));
  kString error;
  EXPECT_EQ((kGameObjectArchetype::getValueFromRecord<s32>(*record, kToken("count"), error)), 7);
  EXPECT_EQ((kGameObjectArchetype::getValueFromRecord<kVectorF3>(*record, kToken("where"), error)),
            kVectorF3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ((kGameObjectArchetype::getValueFromRecord<ktArray<float>>(*record, kToken("weights"), error)).getCount(),
            2);
  EXPECT_TRUE((kGameObjectArchetype::getValueFromRecord<bool>(*record, kToken("flag"), error)));
  EXPECT_TRUE(error.isEmpty());
  // The archetype record has no instance values: its own DDF value.
  EXPECT_EQ((kGameObjectArchetype::getValueFromRecord<s32>(*record->getArchetypeRecord(), kToken("count"), error)),
            3);

  EXPECT_EQ((kGameObjectArchetype::getValueFromRecord<float>(*record, kToken("count"), error)), 0.0f);
  EXPECT_STREQ(error.str(), "Could not get item: count");
  EXPECT_TRUE((kGameObjectArchetype::getValueFromRecord<kToken>(*record, kToken("absent"), error)).isEmpty());
  EXPECT_STREQ(error.str(), "Could not get item: absent");
}

TEST_F(Archetypes, TheBaseClassCannotBeMade) {
  EXPECT_EQ(kGameObjectArchetype::getFactory().create(kToken("kGameObjectArchetype"), kMemorySystem::getDefaultHeap()),
            nullptr);
  void* made = kGameObjectArchetype::getFactory().create(kToken("TestThingArchetype"), kMemorySystem::getDefaultHeap());
  ASSERT_NE(made, nullptr);
  static_cast<kGameObjectArchetype*>(made)->del();
}

}  // namespace
