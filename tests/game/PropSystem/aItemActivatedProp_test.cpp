#include <gtest/gtest.h>

#include <optional>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "game/PropSystem/aProp.h"
#include "tests/game/PropSystem/PropTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"

namespace {

using proptest::tLog;

// Plain and item-activated props over a prop element handed to their kinds' records.
class PlacedProps : public proptest::PropFixture {
 protected:
  void SetUp() override {
    PropFixture::SetUp();
    registerFactory_aPropArchetype();
    registerFactory_aItemActivatedPropArchetype();
    zonetest::registerToucher(owner);
    // The world owns its elements and deletes them with itself.
    kWorldComponent& component = *world.getWorldComponent<kCollisionSystem>();
    element = new (kMemorySystem::whatHeap(&component)) kPropElement(component);
  }
  void TearDown() override {
    PropFixture::TearDown();
  }
  static std::string actionItems() {
    return "string actionHintText = \"\";\nvector actionBounds = (1, 1, 1);\nvector actionBoundsOffset = (0, 0, 0);\n"
           "string[] actionTriggersMask = {\"Hero\"};\n";
  }
  // A prop kind whose "propElement" holds the test's element.
  void propKind(const char* name, const char* typeName, const std::string& more, const proptest::tItems& changes = {}) {
    owner.add(name, std::string("inherits Thing;\noverride string typeName = \"") + typeName +
                        "\";\nelement propElement = null;\nstring propXMLFile = \"\";\n" + actionItems() +
                        proptest::propItemsWith(changes) + more);
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(name), errors);
    ASSERT_NE(record, nullptr) << errors.str();
    auto& items = const_cast<kDDFRecord::tItemsMap&>(record->getDDFRecord()->getItems());
    auto* item = items.find(kToken("propElement"));
    ASSERT_NE(item, items.end());
    item->data().Variant = kDDFVariant(static_cast<kElement*>(element));
  }
  // The three item keys, less the one named by without.
  void machineKind(const char* name, const char* itemName, int count, bool consumes, const char* without = "") {
    const std::pair<const char*, std::string> keys[] = {
        {"requiredItemName", std::string("string requiredItemName = \"") + itemName + "\";\n"},
        {"requiredItemCount", "int requiredItemCount = " + std::to_string(count) + ";\n"},
        {"useConsumesItems", std::string("bool useConsumesItems = ") + (consumes ? "true" : "false") + ";\n"},
    };
    std::string text;
    for (const auto& key : keys)
      if (std::string(without) != key.first) text += key.second;
    propKind(name, "aItemActivatedProp", text);
  }
  kPropElement* element = nullptr;
};

TEST_F(PlacedProps, APropsActionOnlyBroadcastsItsButton) {
  propKind("Chest", "aProp", "");
  kGameObject* chest = make("Chest", "chest", objtest::at(0.0f));
  kGameObject* hero = make("Toucher", "hero", objtest::at(9.0f));
  ASSERT_NE(chest, nullptr);
  aProp& prop = static_cast<aProp&>(*chest);
  tLog log;
  proptest::listenToProps(*chest, *hero, log);
  EXPECT_TRUE(prop.shouldAllowAction(*hero));
  EXPECT_FALSE(prop.isAutomaticallyActioned());
  prop.onAction(*hero);
  EXPECT_EQ(log, tLog{"onActionButton object"});
  EXPECT_EQ(chest->getThunk("aiSomethingElse"), -1);
  EXPECT_GE(chest->getThunk("aiStackableProp"), 0);
}

TEST_F(PlacedProps, TheItemGate) {
  struct Case {
    const char* label;
    int held;  // -1: the item is absent
    int required;
    bool consumes;
    tLog heard;
    int left;  // -1: absent afterwards
  };
  const Case cases[] = {
      {"enough, consumed", 3, 3, true, {"onActionButton object"}, -1},
      {"enough, kept", 3, 3, false, {"onActionButton object"}, 3},
      {"too few", 2, 3, true, {"onNotEnoughItems false"}, 2},
      {"count 0 with the item absent", -1, 0, false, {"onNotEnoughItems false"}, -1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "Machine" + std::to_string(n++);
    machineKind(name.c_str(), "Gear", c.required, c.consumes);
    kGameObject* machine = make(name.c_str(), (name + "o").c_str(), objtest::at(0.0f));
    kGameObject* hero = make("Toucher", (name + "hero").c_str(), objtest::at(9.0f));
    ASSERT_NE(machine, nullptr);
    level.inventory.levelLoadReset();
    if (level.inventory.exists(kToken("Gear"), 0)) level.inventory.removeItem(kToken("Gear"), 1000);
    if (c.held >= 0) level.inventory.addItem(kToken("Gear"), false, c.held);
    tLog log;
    proptest::listenToProps(*machine, *hero, log);
    static_cast<aiActionable&>(static_cast<aItemActivatedProp&>(*machine)).onAction(*hero);
    EXPECT_EQ(log, c.heard);
    if (c.left < 0)
      EXPECT_FALSE(level.inventory.exists(kToken("Gear"), 0));
    else
      EXPECT_EQ(level.inventory.getCount(kToken("Gear")), c.left);
  }
}

TEST_F(PlacedProps, WithoutListenersTheGateIsSilent) {
  machineKind("Lock", "Key", 1, true);
  kGameObject* lock = make("Lock", "lock", objtest::at(0.0f));
  kGameObject* hero = make("Toucher", "hero", objtest::at(9.0f));
  ASSERT_NE(lock, nullptr);
  EXPECT_FALSE(lock->shouldBroadcast());
  static_cast<aItemActivatedProp&>(*lock).onAction(*hero);
  EXPECT_FALSE(level.inventory.exists(kToken("Key"), 0));
}

TEST_F(PlacedProps, ItemKeysKeepTheirTextsWordForWord) {
  const std::string emptyName =
      "Item activated props must specify an item name. If you don't wan't one, leave the default item name and give "
      "it a required count of zero.";
  const std::string negative = "Item activated props can not specify a negative number as an item count.";
  struct Case {
    const char* label;
    const char* name;
    int count;
    const char* without;  // a key left out of the record
    std::string error;
  };
  // The keys are read in order; a missing key read after a bad value is what gets reported.
  const Case cases[] = {
      {"empty name", "", 1, "", emptyName},
      {"negative count", "Key", -1, "", negative},
      {"no name", "Key", 1, "requiredItemName", "Could not get item: requiredItemName"},
      {"empty name and no count", "", 1, "requiredItemCount", "Could not get item: requiredItemCount"},
      {"empty name and a negative count", "", -1, "", emptyName},
      {"empty name and no consuming flag", "", 1, "useConsumesItems", emptyName},
      {"negative count and no consuming flag", "Key", -1, "useConsumesItems", "Could not get item: useConsumesItems"},
      {"no consuming flag", "Key", 1, "useConsumesItems", "Could not get item: useConsumesItems"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "Bad" + std::to_string(n++);
    machineKind(name.c_str(), c.name, c.count, false, c.without);
    std::string error;
    EXPECT_EQ(make(name.c_str(), (name + "o").c_str(), objtest::at(0.0f), &error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    for (const std::string* other : {&emptyName, &negative})
      if (*other != c.error) {
        EXPECT_EQ(error.find(*other), std::string::npos) << error;
      }
  }
}

TEST_F(PlacedProps, AKindWithoutAnElementOrALoadableFileFails) {
  owner.add("Ghost", std::string("inherits Thing;\noverride string typeName = \"aProp\";\nelement propElement = null;\n"
                                 "string propXMLFile = \"\";\n") +
                         actionItems() + proptest::propItemsWith({}));
  std::string error;
  EXPECT_EQ(make("Ghost", "ghost", objtest::at(0.0f), &error), nullptr);
  EXPECT_NE(error.find("Failed to create the prop element."), std::string::npos) << error;
}

TEST_F(PlacedProps, APropNeitherWhackableHasNoHitHandler) {
  propKind("Rock", "aProp", "", {{"whackableNPC", "bool whackableNPC = false;"}});
  propKind("Pot", "aProp", "");
  aProp* rock = static_cast<aProp*>(make("Rock", "rock", objtest::at(0.0f)));
  aProp* pot = static_cast<aProp*>(make("Pot", "pot", objtest::at(5.0f)));
  ASSERT_NE(rock, nullptr);
  ASSERT_NE(pot, nullptr);
  rock->onActivate();
  pot->onActivate();
  const kMessageVariantArray hit(static_cast<s32>(-1), aDamageMask::getMaskFromToken(kToken("Blunt")).toS32(), kVectorF3(),
                                 1.0f, kToken());
  rock->processMessage(kToken("message_hit"), hit);
  pot->processMessage(kToken("message_hit"), hit);
  EXPECT_EQ(rock->getPropComponent().getHitCount(), 0);
  EXPECT_EQ(pot->getPropComponent().getHitCount(), 1);
}

TEST_F(PlacedProps, TheTwoDestroyRequestsOfADestroyedPropAreOne) {
  propKind("Pot", "aProp", "");
  aProp* pot = static_cast<aProp*>(make("Pot", "pot", objtest::at(0.0f)));
  ASSERT_NE(pot, nullptr);
  kSceneDatabase& database = world.getSceneDatabase();
  database.flush();
  kInstance* model = pot->getPropInstance();
  ktArray<kInstance*> before;
  database.getInstanceList(before);
  ASSERT_NE(before.find(model), before.end());
  manager.destroyGameObject(*pot);
  ktArray<kVectorF3> viewers;
  manager.update(0.0f, viewers, nullptr);
  // Both requests came in this frame; the flush deletes the instance once (the sanitizers
  // would see a second delete), and later frames have nothing more to remove.
  database.flush();
  database.flush();
  ktArray<kInstance*> after;
  database.getInstanceList(after);
  // The model, the box, the cue sphere and the action bounds go.
  EXPECT_EQ(after.getCount(), before.getCount() - 4);
  EXPECT_EQ(after.find(model), after.end());
}

}  // namespace
