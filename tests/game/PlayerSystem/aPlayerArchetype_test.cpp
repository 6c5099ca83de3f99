// The player archetype's items: the drive tables read from "name, number" entries, the
// items after them read in order into one error text, and a plain player that never
// finishes initialising because it makes no controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/game/PlayerSystem/PlayerTestSupport.h"

namespace {

using playertest::PlayerFixture;

class PlayerArchetypeItems : public PlayerFixture {
 protected:
  const kArchetypeRecord* record(const std::string& text) {
    const std::string name = "Kind" + std::to_string(nextKind++);
    owner.add(name.c_str(), ("inherits Thing;\n" + text).c_str());
    kString errors;
    const kArchetypeRecord* r = records->loadArchetype(kToken(name.c_str()), errors);
    EXPECT_NE(r, nullptr) << errors.str();
    return r;
  }
  static std::string list(const std::vector<std::string>& entries) {
    std::string text = "string[] drive = {";
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i > 0 ? ", \"" : "\"") + entries[i] + "\"";
    return text + "};\n";
  }
  static std::map<std::string, float> contents(const aPlayerArchetype::tDriveTable& table) {
    std::map<std::string, float> out;
    for (aPlayerArchetype::tDriveTable::iterator it = table.begin(); it != table.end(); ++it)
      out[it->key().str()] = it->data();
    return out;
  }
  int nextKind = 0;
};

TEST_F(PlayerArchetypeItems, DriveTableEntries) {
  const struct {
    std::vector<std::string> entries;
    bool complete;
    std::map<std::string, float> table;
  } cases[] = {
      {{"Run, 12"}, true, {{"Run", 12.0f}}},
      {{"Run,12", "Crawl , 2.5f", "  Slow Walk, -0.5"}, true, {{"Run", 12.0f}, {"Crawl ", 2.5f}, {"Slow Walk", -0.5f}}},
      // A later entry of the same name wins.
      {{"Run, 1", "Run, 2"}, true, {{"Run", 2.0f}}},
      // A malformed entry ends the table; what came before it stays.
      {{"Walk, 1", "Run; 12", "Jog, 3"}, false, {{"Walk", 1.0f}}},
      {{"Walk, 1", "Run, fast"}, false, {{"Walk", 1.0f}}},
      {{"Walk, 1", "Run"}, false, {{"Walk", 1.0f}}},
      {{}, true, {}},
  };
  for (const auto& c : cases) {
    const kArchetypeRecord* r = record(list(c.entries));
    ASSERT_NE(r, nullptr);
    aPlayerArchetype::tDriveTable table;
    kString error;
    EXPECT_EQ(aPlayerArchetype::loadHashFloatPairs(table, kToken("drive"), *r, error), c.complete)
        << c.entries.size();
    EXPECT_TRUE(error.isEmpty()) << error.str();
    EXPECT_EQ(contents(table), c.table) << (c.entries.empty() ? "" : c.entries.back());
  }
  // The blank before the comma is part of the name: "Crawl" alone is not in the table.
  aPlayerArchetype::tDriveTable table;
  kString error;
  aPlayerArchetype::loadHashFloatPairs(table, kToken("drive"), *record(list({"Crawl , 2"})), error);
  EXPECT_TRUE(table.exists(kToken("Crawl ")));
  EXPECT_FALSE(table.exists(kToken("Crawl")));
}

TEST_F(PlayerArchetypeItems, AMissingOrMistypedDriveItemIsNamed) {
  for (const char* text : {"", "float drive = 2.0;\n"}) {
    aPlayerArchetype::tDriveTable table;
    kString error("earlier text");
    EXPECT_FALSE(aPlayerArchetype::loadHashFloatPairs(table, kToken("drive"), *record(text), error));
    EXPECT_STREQ(error.str(), "Could not get item: drive");
  }
}

// Every player item, in reading order.
const std::vector<std::pair<std::string, std::string>> PLAYER_ITEMS = {
    {"controlDriveMoveSpeedInUnitsPerSecond", "string[] controlDriveMoveSpeedInUnitsPerSecond = {\"Run, 12\"};"},
    {"controlDriveAccelerationScale", "string[] controlDriveAccelerationScale = {\"Run, 3\"};"},
    {"playerSwapInEffectName", "string playerSwapInEffectName = \"SwapIn\";"},
    {"soundCueNamePlayerPickupHealth", "string soundCueNamePlayerPickupHealth = \"HealthCue\";"},
    {"soundCueNamePlayerPickupDezizerEviFuel", "string soundCueNamePlayerPickupDezizerEviFuel = \"FuelCue\";"},
    {"bigHeadCheatBoneNames", "string[] bigHeadCheatBoneNames = {\"Head\"};"},
    {"bigHeadCheatScale", "float bigHeadCheatScale = 2.5;"},
};

std::string itemsWithout(const std::vector<std::string>& omit, const std::string& replace = "",
                         const std::string& with = "") {
  std::string text;
  for (const auto& item : PLAYER_ITEMS) {
    if (std::find(omit.begin(), omit.end(), item.first) != omit.end()) continue;
    text += (item.first == replace ? with : item.second) + "\n";
  }
  return text;
}

TEST_F(PlayerArchetypeItems, EachMissingItemFailsTheKindByName) {
  const struct {
    std::vector<std::string> omit;
    const char* error;
  } cases[] = {
      {{"controlDriveMoveSpeedInUnitsPerSecond"}, "controlDriveMoveSpeedInUnitsPerSecond"},
      {{"controlDriveAccelerationScale"}, "controlDriveAccelerationScale"},
      // Both tables missing: the error is only tested after the swap-in effect, so the last
      // missing item names the failure.
      {{"controlDriveMoveSpeedInUnitsPerSecond", "controlDriveAccelerationScale"}, "controlDriveAccelerationScale"},
      {{"controlDriveAccelerationScale", "playerSwapInEffectName"}, "playerSwapInEffectName"},
      {{"playerSwapInEffectName"}, "playerSwapInEffectName"},
      {{"soundCueNamePlayerPickupHealth"}, "soundCueNamePlayerPickupHealth"},
      {{"soundCueNamePlayerPickupDezizerEviFuel"}, "soundCueNamePlayerPickupDezizerEviFuel"},
      {{"bigHeadCheatBoneNames"}, "bigHeadCheatBoneNames"},
      {{"bigHeadCheatScale"}, "bigHeadCheatScale"},
  };
  for (const auto& c : cases) {
    aPlayerArchetype kind;
    kString error;
    EXPECT_FALSE(kind.readPlayerItems(*record(itemsWithout(c.omit)), error)) << c.error;
    EXPECT_EQ(std::string(error.str()), std::string("Could not get item: ") + c.error);
  }
  aPlayerArchetype mistyped;
  kString error;
  EXPECT_FALSE(mistyped.readPlayerItems(
      *record(itemsWithout({}, "bigHeadCheatScale", "string bigHeadCheatScale = \"big\";")), error));
  EXPECT_STREQ(error.str(), "Could not get item: bigHeadCheatScale");
}

TEST_F(PlayerArchetypeItems, ReadsEveryItemAndToleratesAnEmptyBoneListAndABadDriveEntry) {
  aPlayerArchetype kind;
  kString error;
  ASSERT_TRUE(kind.readPlayerItems(*record(itemsWithout({})), error)) << error.str();
  EXPECT_STREQ(kind.swapInEffectName.str(), "SwapIn");
  EXPECT_STREQ(kind.healthPickupSoundCue.str(), "HealthCue");
  EXPECT_STREQ(kind.fuelPickupSoundCue.str(), "FuelCue");
  ASSERT_EQ(kind.bigHeadBoneNames.getCount(), 1);
  EXPECT_STREQ(kind.bigHeadBoneNames[0].str(), "Head");
  EXPECT_FLOAT_EQ(kind.bigHeadScale, 2.5f);
  EXPECT_FLOAT_EQ(kind.driveSpeeds.find(kToken("Run"))->data(), 12.0f);
  EXPECT_FLOAT_EQ(kind.driveAccelerationScales.find(kToken("Run"))->data(), 3.0f);

  aPlayerArchetype tolerant;
  const std::string withBadEntry =
      itemsWithout({"bigHeadCheatBoneNames"}, "controlDriveMoveSpeedInUnitsPerSecond",
                   "string[] controlDriveMoveSpeedInUnitsPerSecond = {\"Run, 12\", \"Jog; 4\", \"Walk, 2\"};") +
      "string[] bigHeadCheatBoneNames = {};\n";
  ASSERT_TRUE(tolerant.readPlayerItems(*record(withBadEntry), error)) << error.str();
  EXPECT_EQ(tolerant.bigHeadBoneNames.getCount(), 0);
  EXPECT_EQ(tolerant.driveSpeeds.getCount(), 1);
  EXPECT_TRUE(error.isEmpty());
}

TEST_F(PlayerArchetypeItems, APlainPlayerFailsWithTheMissingControllerMessage) {
  start();
  EXPECT_EQ(spawnPlayer("plain", "PlainPlayer"), nullptr);
  EXPECT_EQ(manager.getGameObject(kToken("plain")), nullptr);
  // The character's own message.
  EXPECT_EQ(playertest::TestPlayerArchetype::lastError,
            "A class deriving from aAvatar has not created its own controller. Please override createController() "
            "in this new class");
  // It had registered with the level before failing and left it again when deleted.
  EXPECT_TRUE(level.playerObjects.empty());
}

TEST_F(PlayerArchetypeItems, IsRegisteredUnderItsName) {
  registerFactory_aPlayerArchetype();
  kGameObjectArchetype* made = static_cast<kGameObjectArchetype*>(
      kGameObjectArchetype::getFactory().create(kToken("aPlayerArchetype"), kMemorySystem::getDefaultHeap()));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<aPlayerArchetype*>(made), nullptr);
  delete made;
}

}  // namespace
