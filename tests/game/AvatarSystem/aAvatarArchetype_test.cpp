// The items every character DDF holds: read in order, the first missing or mistyped one
// stopping the kind with its name, and the masks and voice-over items kept as read.
#include <gtest/gtest.h>

#include <string>

#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"
#include "tools/src/devtools/TextPakWriter.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

namespace {

using avatartest::AvatarFixture;

// Item lines in reading order, up to the body data (the fixture's body system has no pack, so
// a kind that gets that far stops with the body system's own message).
const std::vector<std::pair<std::string, std::string>> ITEMS = {
    {"weight", "int weight = 3;"},
    {"hoverHeight", "float hoverHeight = 0.25;"},
    {"geometrySphereOffset", "float geometrySphereOffset = 0.5;"},
    {"sweepRecursionDepth", "int sweepRecursionDepth = 2;"},
    {"groundRayRadius", "float groundRayRadius = 0.1;"},
    {"applyGravity", "bool applyGravity = true;"},
    {"invincibleOnDamageTime", "float invincibleOnDamageTime = 1.5;"},
    {"takesFallDamage", "bool takesFallDamage = true;"},
    {"trackGroundOrientation", "bool trackGroundOrientation = true;"},
    {"allowPushingByAvatars", "bool allowPushingByAvatars = true;"},
    {"switchToFallingChangeTimeThreshold", "float switchToFallingChangeTimeThreshold = 0.2;"},
    {"idleChatDelayMinimum", "float idleChatDelayMinimum = 4.0;"},
    {"idleChatDelayMaximum", "float idleChatDelayMaximum = 8.0;"},
    {"additionalSlideBackOnDeathMask", "string[] additionalSlideBackOnDeathMask = {\"Shove\", \"Blast\"};"},
    {"doesNotCauseInvincibilityMask", "string[] doesNotCauseInvincibilityMask = {\"Tickle\"};"},
    {"VOBoneToTranslate", "string VOBoneToTranslate = \"Jaw\";"},
    {"VOBoneTranslateAxis", "vector VOBoneTranslateAxis = (0, 1, 0);"},
    {"VOBoneDetectVarianceTimerCrossesXAxisTolerance", "float VOBoneDetectVarianceTimerCrossesXAxisTolerance = 0.05;"},
    {"VOBoneBaseTranslateSpeed", "float VOBoneBaseTranslateSpeed = 6.0;"},
    {"VOBoneMaxVarianceTranslateSpeed", "float VOBoneMaxVarianceTranslateSpeed = 2.0;"},
    {"VOBoneMinVarianceTranslateSpeed", "float VOBoneMinVarianceTranslateSpeed = 1.0;"},
    {"VOBoneBaseTranslateAmountInUnits", "float VOBoneBaseTranslateAmountInUnits = 0.3;"},
    {"VOBoneMaxVarianceTranslateAmountInUnits", "float VOBoneMaxVarianceTranslateAmountInUnits = 0.2;"},
    {"VOBoneMinVarianceTranslateAmountInUnits", "float VOBoneMinVarianceTranslateAmountInUnits = 0.1;"},
    {"bodyDataFileName", "string bodyDataFileName = \"GAMEDATA/BDF/KIND.BDF\";"},
};

class PlainKind : public aAvatarArchetype {};

class AvatarArchetypeItems : public AvatarFixture {
 protected:
  // The kind's DDF with one item left out (by name) or given another type.
  std::string ddf(const std::string& omit, const std::string& mistype) {
    std::string text = "inherits Thing;\n";
    for (const auto& item : ITEMS) {
      if (item.first == omit) continue;
      text += item.first == mistype ? "string " + item.first + " = \"oops\";\n" : item.second + "\n";
    }
    return text;
  }
  std::string initialise(PlainKind& kind, const std::string& text) {
    const std::string name = "Kind" + std::to_string(nextKind++);
    owner.add(name.c_str(), text.c_str());
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(name.c_str()), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    if (record == nullptr) return "<no record>";
    kString error;
    EXPECT_FALSE(kind.initialise(*record, manager, level, error));
    return error.str();
  }
  int nextKind = 0;
};

TEST_F(AvatarArchetypeItems, TheFirstMissingOrMistypedItemStopsTheKindByName) {
  // Each row leaves out (or mistypes) one item; what was read before it stays, nothing after.
  const struct {
    const char* omit;
    const char* mistype;
    const char* error;
    s32 weight;
    float idleMax;
    bool slideMask, exemptMask;
    const char* bone;
  } cases[] = {
      {"weight", "", "Could not get item: weight", 0, 0.0f, false, false, ""},
      {"", "weight", "Could not get item: weight", 0, 0.0f, false, false, ""},
      {"idleChatDelayMaximum", "", "Could not get item: idleChatDelayMaximum", 3, 0.0f, false, false, ""},
      {"doesNotCauseInvincibilityMask", "", "Could not get item: doesNotCauseInvincibilityMask", 3, 8.0f, true, false, ""},
      {"", "VOBoneTranslateAxis", "Could not get item: VOBoneTranslateAxis", 3, 8.0f, true, true, "Jaw"},
      {"VOBoneMinVarianceTranslateAmountInUnits", "", "Could not get item: VOBoneMinVarianceTranslateAmountInUnits", 3,
       8.0f, true, true, "Jaw"},
      // Everything read: the body system, with no pack loaded, says why the body data failed.
      {"", "", "TextPak hasn't finished loading so aBodySystem can't open file GAMEDATA\\BDF\\KIND.BDF", 3, 8.0f, true,
       true, "Jaw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.omit) + c.mistype);
    PlainKind kind;
    EXPECT_EQ(initialise(kind, ddf(c.omit, c.mistype)), c.error);
    EXPECT_EQ(kind.weight, c.weight);
    EXPECT_FLOAT_EQ(kind.getIdleChatDelayMaximum(), c.idleMax);
    EXPECT_EQ(kind.additionalSlideBackOnDeathMask.intersects(aDamageMask::getMaskFromToken(kToken("Blast"))), c.slideMask);
    EXPECT_EQ(kind.doesNotCauseInvincibilityMask.intersects(aDamageMask::getMaskFromToken(kToken("Tickle"))),
              c.exemptMask);
    EXPECT_STREQ(kind.getVOBoneToTranslate().str(), c.bone);
    EXPECT_EQ(kind.bodyFoundation, nullptr);
  }
}

TEST_F(AvatarArchetypeItems, MasksAndVoiceOverItemsAreKeptAsRead) {
  PlainKind kind;
  initialise(kind, ddf("", ""));
  EXPECT_FALSE(kind.additionalSlideBackOnDeathMask.intersects(aDamageMask::getMaskFromToken(kToken("Tickle"))));
  EXPECT_TRUE(kind.additionalSlideBackOnDeathMask.intersects(aDamageMask::getMaskFromToken(kToken("Shove"))));
  EXPECT_FALSE(kind.doesNotCauseInvincibilityMask.intersects(aDamageMask::getMaskFromToken(kToken("Shove"))));
  EXPECT_FLOAT_EQ(kind.voBoneTranslateAxis.y, 1.0f);
  EXPECT_FLOAT_EQ(kind.voBoneTolerance, 0.05f);
  EXPECT_FLOAT_EQ(kind.voBoneBaseSpeed, 6.0f);
  EXPECT_FLOAT_EQ(kind.voBoneMaxVarianceSpeed, 2.0f);
  EXPECT_FLOAT_EQ(kind.voBoneMinVarianceSpeed, 1.0f);
  EXPECT_FLOAT_EQ(kind.voBoneBaseAmount, 0.3f);
  EXPECT_FLOAT_EQ(kind.voBoneMaxVarianceAmount, 0.2f);
  EXPECT_FLOAT_EQ(kind.voBoneMinVarianceAmount, 0.1f);
  EXPECT_FLOAT_EQ(kind.getIdleChatDelayMinimum(), 4.0f);
  EXPECT_FLOAT_EQ(kind.getHoverHeight(), 0.25f);
  EXPECT_TRUE(kind.takesFallDamage);
}

// A visual state without its end-of-state transitions.
const char* const kBrokenMachine =
    "<StateEngine><Data><Variables/></Data><States defaultState=\"V\"><State name=\"V\" type=\"visual\">"
    "<AnimationOptions><Animation play=\"animName idle\"/></AnimationOptions></State></States></StateEngine>";

// A disc holding the body and state-machine packs, for kinds that load their data for real;
// BROKEN.SEL breaks a rule.
class Disc : public qvtest::AssetFixture {
 public:
  void TestBody() override {}
  void up(const std::string& body, const std::string& machine) {
    SetUp();
    start({{"GAMEDATA/BDF/BDF_PAK.PAK", pak({{"GAMEDATA/BDF/KIND.BDF", body}})},
           {"GAMEDATA/SEL/SEL_PAK.PAK",
            pak({{"GAMEDATA/SEL/KIND.SEL", machine}, {"GAMEDATA/SEL/BROKEN.SEL", kBrokenMachine}})}});
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    aBodySystem::get()->setPakDirectory(kString("GAMEDATA/BDF"), kString());
    ASSERT_TRUE(aBodySystem::get()->loadPak(true));
    kStateEngineSystem::get()->initialise();
    kStateEngineSystem::get()->setPakDirectory(kString("GAMEDATA/SEL"), kString());
    ASSERT_TRUE(kStateEngineSystem::get()->loadPak(true));
  }
  void down() {
    aBodySystem::get()->unloadPak();
    kStateEngineSystem::get()->unloadPak();
    kTextPakSystem::destroy();
    TearDown();
  }

 private:
  static std::vector<uint8_t> pak(const std::vector<qvtools::TextPakFile>& files) {
    std::vector<char> bytes;
    std::string error;
    EXPECT_TRUE(qvtools::buildTextPak(files, false, bytes, error)) << error;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
};

class AvatarArchetypeData : public AvatarArchetypeItems {
 protected:
  void SetUp() override {
    AvatarArchetypeItems::SetUp();
    // The kinds' looks come from the world's animated component; the system outlives the
    // fixture's world.
    static kWorldAnimatedSystem animatedSystem;
    ktSingleton<kWorldAnimatedSystem>::set(&animatedSystem);
    world.registerWorldableSystem(animatedSystem);
  }
  std::string full(const std::string& styles) {
    return ddf("", "") +
           "string actorFileName = \"GAMEDATA/ACTORS/KIND.XML\";\n"
           "string deactivatedAnimationName = \"stand\";\n"
           "string[] defaultTextureNames = {};\n"
           "string shadowActorFileName = \"GAMEDATA/ACTORS/SHADOW.XML\";\n"
           "bool isProjectedShadowCasterWii = false;\n"
           "bool hasBlobShadowWii = true;\n"
           "float blobShadowMaxDistanceShrink = 4.0;\n"
           "float blobShadowScaleAmount = 1.0;\n"
           "bool alphaAffectsShadow = false;\n"
           "string[] hitEffects = {};\n"
           "string defaultHitEffect = \"\";\n"
           "string noDamageHitEffect = \"\";\n"
           "string[] knockbackAnimations = {};\n"
           "string noKnockbackAnimToken = \"\";\n"
           "string defaultDeathAnimationName = \"slump\";\n"
           "string[] damageEffectsLocations = {};\n"
           "string[] damageEffects = {};\n" +
           "string[] notifiesStateEngineOnCollisionMask = {\"MovingSolid\", \"Wall\"};\n"
           "string stateMachineName = \"GAMEDATA/SEL/KIND.SEL\";\n"
           "string attackDataFileName = \"A.ADF\";\n"
           "bool notifiesStateEngineOnHitTarget = true;\n"
           "string[] damageResistances = {};\n"
           "string defaultDamageCausedSoundCue = \"hit_default\";\n"
           "string[] damageCausedSoundCues = {};\n"
           "string defaultDamageReceivedSoundCue = \"hurt_default\";\n"
           "string[] damageReceivedSoundCues = {};\n"
           "string[] noDamageReceivedSoundCues = {};\n"
           "string[] attackSoundCues = {};\n"
           "string soundCueDefaultFootFall = \"step\";\n"
           "string soundCueDefaultBodyFall = \"thud\";\n"
           "string painSoundCue = \"ouch\";\n"
           "string deathSoundCue = \"\";\n"
           "string effortSoundCue = \"\";\n"
           "float painSoundChance = 0.5;\n"
           "float deathSoundChance = 1.0;\n"
           "float effortSoundChance = 0.0;\n"
           "float painSoundPriority = 1.0;\n"
           "float deathSoundPriority = 2.0;\n"
           "float effortSoundPriority = 0.5;\n"
           "float avatarPriority = 1.0;\n"
           "string idleStream = \"\";\n"
           "float idleStreamPriority = 0.0;\n"
           "float idleStreamChance = 0.0;\n"
           "int idleStreamNoItems = 0;\n"
           "string combatIdleStream = \"\";\n"
           "float combatIdleStreamPriority = 0.0;\n"
           "float combatIdleStreamChance = 0.0;\n"
           "int combatIdleStreamNoItems = 0;\n"
           "string dazedStream = \"\";\n"
           "float dazedStreamPriority = 0.0;\n"
           "float dazedStreamChance = 0.0;\n"
           "int dazedStreamNoItems = 0;\n"
           "string sightedAlertStream = \"VO/ALERT\";\n"
           "float sightedAlertStreamPriority = 3.0;\n"
           "float sightedAlertStreamChance = 0.25;\n"
           "int sightedAlertStreamNoItems = 4;\n"
           "string[] animationStyles = {" + styles + "};\n";
  }
  static std::string without(std::string text, const std::string& line) {
    const size_t at = text.find(line);
    if (at != std::string::npos) text.erase(at, line.size());
    return text;
  }
  bool load(PlainKind& kind, const std::string& text, std::string& error) {
    const std::string name = "Kind" + std::to_string(nextKind++);
    owner.add(name.c_str(), text.c_str());
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(name.c_str()), errors);
    if (record == nullptr) {
      error = errors.str();
      return false;
    }
    kString message;
    const bool ok = kind.initialise(*record, manager, level, message);
    error = message.str();
    return ok;
  }
};

TEST_F(AvatarArchetypeData, TwoKindsShareTheirLoadedDataAndReadEventsAndStyles) {
  Disc disc;
  disc.up(bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.75"))),
          avatartest::characterMachine());
  {
    PlainKind first, second;
    std::string error;
    ASSERT_TRUE(load(first, full("\"walk, 3\", \"run, 2\", \"walk, 5\""), error)) << error;
    ASSERT_TRUE(load(second, full(""), error)) << error;
    EXPECT_NE(first.bodyFoundation, nullptr);
    EXPECT_EQ(first.bodyFoundation, second.bodyFoundation);
    EXPECT_NE(first.stateMachineData, nullptr);
    EXPECT_EQ(first.stateMachineData, second.stateMachineData);
    aAttackSystem* attacks = aAttackSystem::get();
    EXPECT_NE(attacks->getMeleeFoundation(first.meleeAttackHandle), nullptr);
    EXPECT_EQ(attacks->getMeleeFoundation(first.meleeAttackHandle), attacks->getMeleeFoundation(second.meleeAttackHandle));
    EXPECT_EQ(attacks->getRangedFoundation(first.rangedAttackHandle),
              attacks->getRangedFoundation(second.rangedAttackHandle));
    EXPECT_TRUE(first.notifiesStateEngineOnHitTarget);
    std::vector<std::string> events;
    for (auto it = first.collidedObjectEvents.begin(); it != first.collidedObjectEvents.end(); ++it)
      events.push_back(std::string(it->objectType.str()) + ">" + it->eventName.str());
    EXPECT_EQ(events, (std::vector<std::string>{"MovingSolid>COLLIDED_WITH_MOVINGSOLID", "Wall>COLLIDED_WITH_WALL"}));
    // Sorted by name; the repeated style keeps its first count. An empty list is valid.
    ASSERT_EQ(first.animationStyles.getCount(), 2);
    EXPECT_STREQ(first.animationStyles[0].name.str(), "run");
    EXPECT_EQ(first.animationStyles[0].variantCount, 2);
    EXPECT_STREQ(first.animationStyles[1].name.str(), "walk");
    EXPECT_EQ(first.animationStyles[1].variantCount, 3);
    EXPECT_EQ(second.animationStyles.getCount(), 0);
    const aSoundCueResponseComponentFoundation& cues = first.soundCueResponseFoundation;
    EXPECT_STREQ(cues.painSoundCue.str(), "ouch");
    EXPECT_STREQ(cues.footFallSoundCue.str(), "step");
    EXPECT_FLOAT_EQ(cues.deathSoundPriority, 2.0f);
    EXPECT_STREQ(cues.sightedAlertStream.path.asString('/').str(), "VO/ALERT");
    EXPECT_EQ(cues.sightedAlertStream.itemCount, 4);
    EXPECT_FLOAT_EQ(cues.sightedAlertStream.chance, 0.25f);
    // Empty lists: every damaging hit gets the default, a harmless one nothing.
    EXPECT_STREQ(cues.damageReceivedSoundCues.getString(aDamageMask::getMaskFromToken(kToken("Fire"))).str(),
                 "hurt_default");
    EXPECT_EQ(cues.noDamageReceivedSoundCues.getString(aDamageMask::getMaskFromToken(kToken("Fire"))),
              aSoundCueResponseComponentFoundation::NO_SOUND_CUE);
  }
  disc.down();
}

TEST_F(AvatarArchetypeData, MalformedAnimationStylesAndMissingFilesFailWithTheirMessages) {
  const char* general =
      "Failed to parse animation styles from DDF. Correct usage is Animation Name, Number of Animations";
  const struct {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"count zero", full("\"idle, 0\""), "Each animation needs at a value of at least 1."},
      {"negative count", full("\"idle, -2\""), "Each animation needs at a value of at least 1."},
      {"no comma", full("\"idle 2\""), general},
      {"no count", full("\"idle,\""), general},
      {"missing last voice-over item", without(full(""), "int sightedAlertStreamNoItems = 4;\n"),
       "Could not get item: sightedAlertStreamNoItems"},
      {"mistyped pain chance", without(full(""), "float painSoundChance = 0.5;\n") + "string painSoundChance = \"x\";\n",
       "Could not get item: painSoundChance"},
      {"missing state machine", full("").replace(full("").find("KIND.SEL"), 8, "NONE.SEL"),
       "The state engine GAMEDATA\\SEL\\NONE.SEL failed to load."},
      // The line names the file and the rule it breaks, with the steps that lead to it.
      {"broken state machine", full("").replace(full("").find("KIND.SEL"), 8, "BROKEN.SEL"),
       "The state engine GAMEDATA\\SEL\\BROKEN.SEL failed to load: In the States tags; State: V; Section: "
       "EndOfStateTransitions; EndOfStateTransitions must be specified for visual states"},
  };
  Disc disc;
  disc.up(bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.75"))),
          avatartest::characterMachine());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlainKind kind;
    std::string error;
    EXPECT_FALSE(load(kind, c.text, error));
    EXPECT_EQ(error, c.error);
  }
  disc.down();
}

TEST(SoundCueResponse, VoiceCuesPlayByChanceAndAnEmptyCueDrawsNothing) {
  // The first draw after seeding 1, as a fraction of 32767.
  kSystem::srand(1);
  const float draw = static_cast<float>(kSystem::rand()) / 32767.0f;
  const struct {
    const char* cue;
    float chance;
    bool plays;
    bool draws;
  } cases[] = {
      {"ouch", 1.0f, true, true},     {"ouch", -0.1f, false, true},       {"ouch", draw, true, true},
      {"ouch", draw - 0.001f, false, true}, {"", 1.0f, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cue) + " " + std::to_string(c.chance));
    kSystem::srand(1);
    EXPECT_EQ(aSoundCueResponseComponentFoundation::voiceCuePlays(kToken(c.cue), c.chance), c.plays);
    // The next value shows whether the cue took a draw.
    kSystem::srand(1);
    const s32 first = kSystem::rand();
    const s32 second = kSystem::rand();
    kSystem::srand(1);
    aSoundCueResponseComponentFoundation::voiceCuePlays(kToken(c.cue), c.chance);
    EXPECT_EQ(kSystem::rand(), c.draws ? second : first);
  }
}

}  // namespace
