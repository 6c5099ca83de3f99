// A character kind's shared looks read from its DDF: each item in order, the attachment,
// hit-effect, knockback, texture and damage-effect tables, and the messages that stop a kind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "game/AvatarSystem/aVisualsComponentFoundation.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

// A world holding only the animated component the elements come from.
class VisualsWorld : public kWorld {
 public:
  explicit VisualsWorld(kWorldAnimatedSystem& system) { registerWorldableSystem(system); }
};

// The items in reading order, each a (name, line) pair.
std::vector<std::pair<std::string, std::string>> visualItems() {
  return {
      {"actorFileName", "string actorFileName = \"GAMEDATA/ACTORS/KIND.XML\";"},
      {"deactivatedAnimationName", "string deactivatedAnimationName = \"stand\";"},
      {"defaultTextureNames", "string[] defaultTextureNames = {\"skinA\", \"skinB\", \"skinA\"};"},
      {"shadowActorFileName", "string shadowActorFileName = \"GAMEDATA/ACTORS/SHADOW.XML\";"},
      {"isProjectedShadowCasterWii", "bool isProjectedShadowCasterWii = true;"},
      {"hasBlobShadowWii", "bool hasBlobShadowWii = false;"},
      {"blobShadowMaxDistanceShrink", "float blobShadowMaxDistanceShrink = 5.0;"},
      {"blobShadowScaleAmount", "float blobShadowScaleAmount = 1.5;"},
      {"alphaAffectsShadow", "bool alphaAffectsShadow = true;"},
      {"attachments", "string[] attachments = {\"Hat, Head Bone\", \"Cape, Neck\", \"Hat, Crown\"};"},
      {"hitEffects", "string[] hitEffects = {\"0.5, Sparks, Fire\"};"},
      {"defaultHitEffect", "string defaultHitEffect = \"Puff\";"},
      {"noDamageHitEffect", "string noDamageHitEffect = \"Ping\";"},
      {"knockbackAnimations", "string[] knockbackAnimations = {\"0.5, reel, Punch\"};"},
      {"noKnockbackAnimToken", "string noKnockbackAnimToken = \"none\";"},
      {"defaultDeathAnimationName", "string defaultDeathAnimationName = \"slump\";"},
      {"damageEffectsLocations", "string[] damageEffectsLocations = {\"Arm\", \"Leg\", \"Chest\"};"},
      {"damageEffects", "string[] damageEffects = {\"Smoke, 0.5\", \"Flames, Crackle, 0.25\"};"},
  };
}

class VisualsFoundation : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    ktSingleton<kWorldAnimatedSystem>::set(&animatedSystem);
    world = new (kMemorySystem::getDefaultHeap()) VisualsWorld(animatedSystem);
  }
  void TearDown() override {
    delete world;
    ktSingleton<kWorldAnimatedSystem>::set(nullptr);
    objtest::ObjectFixture::TearDown();
  }
  // The kind's DDF with the named item left out, or with another line in its place.
  static std::string ddf(const std::string& name = "", const std::string& replacement = "") {
    std::string text = "inherits Thing;\n";
    for (const auto& item : visualItems()) text += (item.first == name ? replacement : item.second) + "\n";
    return text;
  }
  // Reads the text into foundation; the error text comes back.
  std::string load(aVisualsComponentFoundation& foundation, const std::string& text, bool expectOk) {
    const std::string name = "Looks" + std::to_string(nextKind++);
    owner.add(name.c_str(), text.c_str());
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(name.c_str()), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    if (record == nullptr) return "<no record>";
    kString error;
    EXPECT_EQ(foundation.initialise(*record, *world, error), expectOk) << error.str();
    return error.str();
  }
  static std::vector<std::string> names(const ktArray<kToken>& tokens) {
    std::vector<std::string> out;
    for (s32 i = 0; i < tokens.getCount(); ++i) out.push_back(tokens[i].str());
    return out;
  }

  kWorldAnimatedSystem animatedSystem;
  VisualsWorld* world = nullptr;
  int nextKind = 0;
};

TEST_F(VisualsFoundation, ReadsEveryItemIntoItsTable) {
  aVisualsComponentFoundation looks;
  EXPECT_EQ(load(looks, ddf(), true), "");
  EXPECT_NE(looks.actorElement, nullptr);
  EXPECT_NE(looks.shadowElement, nullptr) << "made even without a blob shadow";
  EXPECT_STREQ(looks.deactivatedAnimationName.str(), "stand");
  EXPECT_STREQ(looks.defaultDeathAnimationName.str(), "slump");
  EXPECT_EQ(names(looks.defaultTextureNames), (std::vector<std::string>{"skinA", "skinB"})) << "each texture once";
  EXPECT_TRUE(looks.isProjectedShadowCaster);
  EXPECT_FALSE(looks.hasBlobShadow);
  EXPECT_TRUE(looks.alphaAffectsShadow);
  EXPECT_FLOAT_EQ(looks.blobShadowMaxDistanceShrink, 5.0f);
  EXPECT_FLOAT_EQ(looks.blobShadowScaleAmount, 1.5f);

  // A repeated attachment keeps one entry with the later bone; bone names keep their spaces.
  ASSERT_EQ(looks.attachmentBoneNames.getCount(), 2);
  EXPECT_STREQ(looks.attachmentBoneNames.find(kToken("Hat"))->data().str(), "Crown");
  EXPECT_STREQ(looks.attachmentBoneNames.find(kToken("Cape"))->data().str(), "Neck");
  EXPECT_EQ(names(looks.getPrerequisiteArchetypes()), (std::vector<std::string>{"Hat", "Cape", "Smoke", "Flames"}));

  // The tables pick by mask, the defaults for every other mask.
  const aDamageEffectsFoundation& tables = looks.damageEffectTables;
  const aDamageMask fire = aDamageMask::getMaskFromToken(kToken("Fire"));
  const aDamageMask punch = aDamageMask::getMaskFromToken(kToken("Punch"));
  EXPECT_STREQ(tables.hitEffects.getString(fire).str(), "Sparks");
  EXPECT_STREQ(tables.hitEffects.getString(punch).str(), "Puff");
  EXPECT_STREQ(tables.noDamageHitEffect.str(), "Ping");
  EXPECT_STREQ(tables.knockbackAnimations.getString(punch).str(), "reel");
  EXPECT_STREQ(tables.knockbackAnimations.getString(fire).str(), "none");
  EXPECT_STREQ(tables.noKnockbackAnimToken.str(), "none");

  // Two-part and three-part damage effects.
  ASSERT_EQ(tables.damageEffects.getCount(), 2);
  EXPECT_STREQ(tables.damageEffects[0].effectName.str(), "Smoke");
  EXPECT_STREQ(tables.damageEffects[0].loopingSoundName.str(), "");
  EXPECT_FLOAT_EQ(tables.damageEffects[0].lifeRatio, 0.5f);
  EXPECT_STREQ(tables.damageEffects[1].effectName.str(), "Flames");
  EXPECT_STREQ(tables.damageEffects[1].loopingSoundName.str(), "Crackle");
  EXPECT_FLOAT_EQ(tables.damageEffects[1].lifeRatio, 0.25f);
  // The three locations are listed once per effect: six entries keyed 0 to 5.
  ASSERT_EQ(tables.damageEffectLocations.getCount(), 6);
  const char* expected[] = {"Arm", "Leg", "Chest"};
  for (s32 k = 0; k < 6; ++k) {
    ASSERT_TRUE(tables.damageEffectLocations.exists(k)) << k;
    EXPECT_STREQ(tables.damageEffectLocations.find(k)->data().str(), expected[k % 3]) << k;
  }
}

TEST_F(VisualsFoundation, KindsWithOneFileShareTheirElements) {
  aVisualsComponentFoundation first, second;
  load(first, ddf(), true);
  load(second, ddf(), true);
  EXPECT_EQ(first.actorElement, second.actorElement);
  EXPECT_EQ(first.shadowElement, second.shadowElement);
}

TEST_F(VisualsFoundation, MissingOrBadItemsStopTheKindWithTheirMessage) {
  const char* formMessage = "Failed to parse - each item must take the form \"[EFFECT_NAME, <LOOPING_SOUND_NAME,> LIFE_RATIO]\"";
  const char* ratioMessage = "Failure to parse because a life ratio is outside the 0 to 1 scale";
  const char* attachmentMessage = "Failed to load attachment name for bone name mappings from DDF";
  const struct {
    const char* item;
    const char* replacement;
    const char* error;
  } cases[] = {
      {"actorFileName", "", "Could not get item: actorFileName"},
      {"actorFileName", "string actorFileName = \"\";", "Actor element creation failed while trying to create from file ."},
      {"actorFileName", "float actorFileName = 1.0;", "Could not get item: actorFileName"},
      // The shadow file is needed even by a kind without a blob shadow.
      {"shadowActorFileName", "", "Could not get item: shadowActorFileName"},
      {"shadowActorFileName", "string shadowActorFileName = \"\";",
       "Shadow element creation failed while trying to create from file ."},
      {"alphaAffectsShadow", "", "Could not get item: alphaAffectsShadow"},
      {"attachments", "string[] attachments = {\"Hat Head\"};", attachmentMessage},
      {"attachments", "string[] attachments = {\"Hat,\"};", attachmentMessage},
      {"defaultHitEffect", "", "Could not get item: defaultHitEffect"},
      {"noKnockbackAnimToken", "", "Could not get item: noKnockbackAnimToken"},
      {"defaultDeathAnimationName", "", "Could not get item: defaultDeathAnimationName"},
      {"damageEffectsLocations", "", "Could not get item: damageEffectsLocations"},
      {"damageEffects", "string[] damageEffects = {\"Smoke\"};", formMessage},
      {"damageEffects", "string[] damageEffects = {\"Smoke, Hiss\"};", formMessage},
      {"damageEffects", "string[] damageEffects = {\"Smoke, 1.01\"};", ratioMessage},
      {"damageEffects", "string[] damageEffects = {\"Smoke, Hiss, -0.5\"};", ratioMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + ": " + c.replacement);
    aVisualsComponentFoundation looks;
    EXPECT_EQ(load(looks, ddf(c.item, c.replacement), false), c.error);
  }
}

TEST_F(VisualsFoundation, AnEarlierFailureKeepsItsMessageAndTheDeathAnimationIsStillRead) {
  aVisualsComponentFoundation looks;
  EXPECT_EQ(load(looks, ddf("defaultHitEffect"), false), "Could not get item: defaultHitEffect");
  EXPECT_STREQ(looks.defaultDeathAnimationName.str(), "slump");
  EXPECT_EQ(looks.damageEffectTables.damageEffects.getCount(), 0) << "damage effects are not read after a failure";
}

TEST_F(VisualsFoundation, RatiosAtTheEndsOfTheScaleAndAbsentAttachmentsAreAccepted) {
  const struct {
    const char* item;
    const char* replacement;
  } cases[] = {
      {"damageEffects", "string[] damageEffects = {\"Smoke, 1\", \"Sparks, 0\", \"Ash, 1.0f\"};"},
      {"attachments", ""},
      {"attachments", "unspecified string[] attachments;"},
      {"attachments", "string attachments = \"not a list\";"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + ": " + c.replacement);
    aVisualsComponentFoundation looks;
    EXPECT_EQ(load(looks, ddf(c.item, c.replacement), true), "");
  }
  aVisualsComponentFoundation none;
  load(none, ddf("attachments"), true);
  EXPECT_EQ(none.attachmentBoneNames.getCount(), 0);
  EXPECT_EQ(names(none.getPrerequisiteArchetypes()), (std::vector<std::string>{"Smoke", "Flames"}));
}

}  // namespace
