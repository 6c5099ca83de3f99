// Body foundations read from body data text and the body components made from them: the
// readers' rules and messages, hit routing and the parts' spheres.
#include "game/BodySystem/aBodyComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/BodySystem/aiBodyComponentOwner.h"
#include "tests/game/BodySystem/BodyTestSupport.h"

namespace {

using bodytest::file;
using bodytest::named;
using bodytest::part;

const std::string TORSO = part("Primary", named("torso", "Spine", "1.0"));

TEST(BodyFoundation, ReadsPartsWhateverTheRootIsCalled) {
  aBodyComponentFoundation body;
  kString error;
  ASSERT_TRUE(bodytest::read(body, "<Anything><BodyParts>" + TORSO + "</BodyParts></Anything>", error)) << error.str();
  ASSERT_EQ(body.getParts().getCount(), 1);
  const aBodyPartFoundation& torso = body.getParts()[0];
  EXPECT_EQ(torso.hitMessageNames.getCount(), 1);
  EXPECT_EQ(torso.hitMessageNames[0], kToken("bc_defaultHit"));
  EXPECT_EQ(torso.damageTypeVulnerability.toMask(), 0xFFFFFFFFu);
  EXPECT_FALSE(torso.ignoresAttacks);
  EXPECT_FALSE(torso.suppressScale);
}

TEST(BodyFoundation, PartListsFollowTheirRules) {
  aBodyComponentFoundation body;
  kString error;
  const std::string parts =
      TORSO +
      part("Additional", named("quiet", "B1", "0.1") + "<HitMessages/>") +
      part("Additional", named("loud", "B2", "0.1") +
                             "<HitMessages><Message value=\"a\"/><Message value=\"b\"/><Message value=\"a\"/></HitMessages>") +
      part("Additional", named("picky", "B3", "0.1") +
                             "<DamageTypeVulnerability><VulnerabilityChange type=\"Remove\" value=\"All\"/>"
                             "<VulnerabilityChange type=\"Add\" value=\"BodyFire\"/></DamageTypeVulnerability>") +
      part("Additional", named("flashy", "B4", "0.1") +
                             "<GeometryColourFlashOnHit><Geometry><ID value=\"3\"/><Duration value=\"0.5\"/></Geometry>"
                             "<Geometry><ID value=\"All\"/><Duration value=\"0.7\"/><Colour><Red value=\"0.5\"/></Colour>"
                             "</Geometry><Geometry><ID value=\"4\"/><Colour><Green value=\"1\"/></Colour></Geometry>"
                             "</GeometryColourFlashOnHit>") +
      part("Additional", named("masked", "B5", "0.1") +
                             "<SuppressScale value=\"True\"/><IgnoreAttacks value=\"True\"/>"
                             "<ObjectMask><MaskChange type=\"Add\" value=\"BodyA\"/><MaskChange type=\"Add\" value=\"BodyB\"/>"
                             "<MaskChange type=\"Remove\" value=\"BodyA\"/></ObjectMask>");
  ASSERT_TRUE(bodytest::read(body, file(parts), error, kObjectMask::getMaskFromToken(kToken("BodyA")))) << error.str();
  const ktArray<aBodyPartFoundation>& p = body.getParts();
  ASSERT_EQ(p.getCount(), 6);
  EXPECT_EQ(p[1].hitMessageNames.getCount(), 0);
  ASSERT_EQ(p[2].hitMessageNames.getCount(), 2);
  EXPECT_EQ(p[2].hitMessageNames[1], kToken("b"));
  EXPECT_EQ(p[3].damageTypeVulnerability.toMask(), aDamageMask::getMaskFromToken(kToken("BodyFire")).toMask());
  // The "All" entry emptied the list and set the body-wide flash; its colour has only red.
  ASSERT_EQ(p[4].geometryColourFlashes.getCount(), 1);
  EXPECT_EQ(p[4].geometryColourFlashes[0].geometryId, 4);
  EXPECT_FLOAT_EQ(p[4].geometryColourFlashes[0].duration, 0.2f);
  EXPECT_EQ(p[4].geometryColourFlashes[0].colour.getGreenF(), 1.0f);
  EXPECT_EQ(p[4].geometryColourFlashes[0].colour.getRedF(), 0.0f);
  EXPECT_FLOAT_EQ(body.getAllPartsFlashDuration(), 0.7f);
  EXPECT_FLOAT_EQ(body.getAllPartsFlashColour().getRedF(), 0.5f);
  EXPECT_EQ(body.getAllPartsFlashColour().getGreenF(), 0.0f);
  EXPECT_EQ(body.getAllPartsFlashColour().getAlphaF(), 1.0f);
  EXPECT_TRUE(p[5].suppressScale);
  EXPECT_TRUE(p[5].ignoresAttacks);
  EXPECT_EQ(p[5].objectMask.toMask(), kObjectMask::getMaskFromToken(kToken("BodyB")).toMask());
}

TEST(BodyFoundation, VulnerabilityKeywordsSetOrClearEveryBit) {
  struct {
    const char* type;
    const char* value;
    u32 bits;
  } const cases[] = {{"Add", "All", 0xFFFFFFFFu}, {"Remove", "All", 0u}, {"Add", "None", 0u}, {"Remove", "None", 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    aBodyComponentFoundation body;
    kString error;
    const std::string change = std::string("<DamageTypeVulnerability><VulnerabilityChange type=\"Remove\" value=\"All\"/>") +
                               "<VulnerabilityChange type=\"Add\" value=\"BodyIce\"/><VulnerabilityChange type=\"" + c.type +
                               "\" value=\"" + c.value + "\"/></DamageTypeVulnerability>";
    ASSERT_TRUE(bodytest::read(body, file(part("Primary", named("t", "b", "1") + change)), error)) << error.str();
    EXPECT_EQ(body.getParts()[0].damageTypeVulnerability.toMask(), c.bits) << c.type << " " << c.value;
  }
}

TEST(BodyFoundation, BadPartsFailWithTheirMessages) {
  const std::string ps = "Error when parsing BodyPartss ";
  struct {
    std::string parts;
    std::string message;
  } const cases[] = {
      {part("Primary", "<Name value=\"\"/>"),
       ps + "Name. The value attribute is either misspelled or absent. Please insert the attribute holding a valid string."},
      {part("Primary", "<AttachmentBone value=\"b\"/>"),
       "Error when parsing BodyParts. The Name tag is mandatory when specifying a new body part (or the primary for the "
       "first time) and it's absent. Please insert the tag with a value attribute holding a valid string, so we know "
       "which part we're dealing with."},
      {part("Additional", "<Name value=\"x\"/><AttachmentBone value=\"b\"/>"),
       "Error when parsing BodyParts. The Radius tag is mandatory when specifying a new body part (or the primary for "
       "the first time) and it's absent. Please insert the tag with a value attribute holding a valid float, so we know "
       "this parts radius."},
      {TORSO + part("Primary", "<AttachmentBone/>"),
       ps + "AttachmentBone. The value attribute is either misspelled or absent. Please insert the attribute holding a "
            "valid string, or remove the tag."},
      {TORSO + part("Primary", "<Radius/>"),
       ps + "Radius. The value attribute is either misspelled or absent. Please insert the attribute holding a valid "
            "float, or remove the overriding Radius tag."},
      {TORSO + part("Primary", "<SuppressScale value=\"\"/>"), ps + "SuppressScale. The value attribute is empty."},
      {TORSO + part("Primary", "<SuppressScale value=\"true\"/>"), ps + "SuppressScale. The value attribute is not True or False."},
      {TORSO + part("Primary", "<IgnoreAttacks/>"),
       ps + "IgnoreAttacks. The value attribute is either misspelled or absent. Please insert the attribute holding "
            "either K_TRUE or K_FALSE."},
      {TORSO + part("Primary", "<IgnoreAttacks value=\"Yes\"/>"),
       ps + "IgnoreAttacks. The value attribute contains an unrecognized value. Please insert the attribute holding "
            "either K_TRUE or K_FALSE."},
      {TORSO + part("Primary", "<ObjectMask><MaskChange type=\"Toggle\" value=\"A\"/></ObjectMask>"),
       "Error when parsing ObjectMasks MaskChange. The type attribute is either misspelled or absent. Please insert the "
       "attribute with either the string Add or Remove"},
      {TORSO + part("Primary", "<CollidesWithMask><MaskChange type=\"Add\"/></CollidesWithMask>"),
       "Error when parsing CollidesWithMasks MaskChange. The value attribute is either misspelled or absent."},
      {TORSO + part("Primary", "<DamageTypeVulnerability><VulnerabilityChange type=\"Add\"/></DamageTypeVulnerability>"),
       "Error when parsing DamageTypeVulnerabilitys VulnerabilityChange. The value attribute is either misspelled or "
       "absent. Please insert the attribute holding either a string representing the damage type, or the All keyword."},
      {TORSO + part("Primary", "<GeometryColourFlashOnHit><Geometry/></GeometryColourFlashOnHit>"),
       "Error when parsing GeometryColourFlashOnHits Geometry. The ID tag is either misspelled or absent. Please insert "
       "the tag holding a valid integer so we know what geometry we're dealing with."},
      {TORSO + part("Primary", "<GeometryColourFlashOnHit><Geometry><ID/></Geometry></GeometryColourFlashOnHit>"),
       "Error when parsing GeometryColourFlashOnHits ID. The value attribute is either misspelled or absent. Please "
       "insert the attribute holding a valid integer so we know what geometry we're dealing with."},
      {TORSO + part("Primary", "<HitMessages><Message/></HitMessages>"),
       "Error when parsing HitMessagess Message. The value attribute is either misspelled or absent. Please insert the "
       "attribute holding a message name (follows C++ style conventions)."},
      {TORSO + part("Primary", "<TargetIndicator wait=\"1\" duration=\"1\"/>"),
       ps + "TargetIndicator. The value attribute is either absent or not a valid path."},
      {TORSO + part("Primary", "<TargetIndicator value=\"P.NIF\" duration=\"1\"/>"),
       ps + "TargetIndicator. The wait attribute is either misspelled or absent. Please insert the attribute holding a "
            "valid float."},
      {TORSO + part("Primary", "<TargetIndicator value=\"P.NIF\" wait=\"1\"/>"),
       ps + "TargetIndicator. The duration attribute is either misspelled or absent. Please insert the attribute "
            "holding a valid float."},
  };
  for (const auto& c : cases) {
    aBodyComponentFoundation body;
    kString error;
    EXPECT_FALSE(bodytest::read(body, file(c.parts), error)) << c.parts;
    EXPECT_EQ(std::string(error.str()), c.message) << c.parts;
  }
  aBodyComponentFoundation body;
  kString error;
  EXPECT_FALSE(bodytest::read(body, "<BodyData><CollisionMask><CollidesWith/></CollisionMask></BodyData>", error));
  EXPECT_STREQ(error.str(),
               "Error when parsing a CollidesWith. The value attribute is misspelled or absent. Please insert it with a "
               "valid string so we know what objects types we collide with.");
}

TEST(BodyFoundation, FinalisingChecksThePrimary) {
  colltest::tCollisionWorld world;
  const std::string start = "Body part foundation finalization for TEST\\BODY.BDF failed. The Primary body part has not ";
  struct {
    std::string parts;
    std::string message;
  } const cases[] = {
      {part("Additional", named("hand", "Hand", "0.2")), start + "been defined yet."},
      {part("Primary", named("torso", "UNINITIALISED", "1")), start + "been been given an attachment bone yet."},
      {part("Primary", named("torso", "Spine", "-1")),
       start + "been been given a radius value yet, or the value is invalid (negative or too small)."},
      {TORSO + part("Additional", named("bare", "UNINITIALISED", "0")), ""},
  };
  for (const auto& c : cases) {
    aBodyComponentFoundation body;
    kString error;
    EXPECT_EQ(bodytest::build(body, file(c.parts), world, error), c.message.empty()) << c.parts;
    EXPECT_EQ(std::string(error.str()), c.message) << c.parts;
  }
}

// The owner of the components under test: it records the hit messages.
class tOwner : public aiBodyComponentOwner {
 public:
  void getBodyPartName(const kCollisionInstance*, kToken&) const override {}
  bool processMessage(const kToken& name, const kMessageVariantArray& a) override {
    char text[160];
    const kVectorF3 d = a[2].get<kVectorF3>();
    std::snprintf(text, sizeof text, "%s(%d,%d,(%g %g %g),%g,%d,%s)", name.str(), a[0].get<s32>(), a[1].get<s32>(),
                  static_cast<double>(d.x), static_cast<double>(d.y), static_cast<double>(d.z),
                  static_cast<double>(a[3].get<float>()), a[4].get<s32>(), a[5].get<bool>() ? "immune" : "vulnerable");
    messages.push_back(text);
    return true;
  }
  std::vector<std::string> messages;
};

class BodyComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    aBodySystem::set(new (kMemorySystem::getDefaultHeap()) aBodySystem());
    const std::string parts =
        TORSO +
        part("Additional", named("head", "Neck", "0.5") +
                               "<HitMessages><Message value=\"hit_head\"/><Message value=\"hit_any\"/></HitMessages>"
                               "<DamageTypeVulnerability><VulnerabilityChange type=\"Remove\" value=\"All\"/>"
                               "<VulnerabilityChange type=\"Add\" value=\"BodyFire\"/></DamageTypeVulnerability>") +
        part("Additional", named("shield", "Arm", "0.25") + "<IgnoreAttacks value=\"True\"/><SuppressScale value=\"True\"/>") +
        part("Additional", named("silent", "Leg", "0.25") + "<HitMessages/>");
    kString error;
    ASSERT_TRUE(bodytest::build(body, file(parts), world, error)) << error.str();
    component = aBodySystem::get()->createBodyComponent(body, kTransform(), owner, error);
    ASSERT_NE(component, nullptr) << error.str();
    world.flushSceneDatabase();
  }
  void TearDown() override {
    if (component != nullptr) aBodySystem::get()->releaseBodyComponent(*component);
    world.flushSceneDatabase();
    aBodySystem::destroy();
  }
  static s32 bits(const char* type) { return aDamageMask::getMaskFromToken(kToken(type)).toS32(); }

  colltest::tCollisionWorld world;
  aBodyComponentFoundation body;
  tOwner owner;
  aBodyComponent* component = nullptr;
};

TEST_F(BodyComponent, HitsBecomeTheStruckPartsMessages) {
  const s32 fire = bits("BodyFire");
  const s32 ice = bits("BodyIce");
  const kVectorF3 d(1.0f, 0.0f, 0.0f);
  struct {
    const char* part;
    s32 mask;
    std::vector<std::string> messages;
  } const cases[] = {
      {"", fire, {"bc_defaultHit(9," + std::to_string(fire) + ",(1 0 0),2.5,-1,vulnerable)"}},
      {"no such part", ice, {"bc_defaultHit(9," + std::to_string(ice) + ",(1 0 0),2.5,-1,vulnerable)"}},
      {"torso", ice, {"bc_defaultHit(9," + std::to_string(ice) + ",(1 0 0),2.5,0,vulnerable)"}},
      {"torso", 0, {"bc_defaultHit(9,0,(1 0 0),2.5,0,immune)"}},
      {"head", fire | ice,
       {"hit_head(9," + std::to_string(fire | ice) + ",(1 0 0),2.5,1,vulnerable)",
        "hit_any(9," + std::to_string(fire | ice) + ",(1 0 0),2.5,1,vulnerable)"}},
      {"head", ice,
       {"hit_head(9," + std::to_string(ice) + ",(1 0 0),2.5,1,immune)",
        "hit_any(9," + std::to_string(ice) + ",(1 0 0),2.5,1,immune)"}},
      {"shield", fire, {"bc_defaultHit(9," + std::to_string(fire) + ",(1 0 0),2.5,2,immune)"}},
      {"silent", fire, {}},
  };
  for (const auto& c : cases) {
    owner.messages.clear();
    component->hitWith(9, c.mask, d, 2.5f, kToken(c.part));
    EXPECT_EQ(owner.messages, c.messages) << c.part;
  }
  // A part's flag is the character's own and can change.
  ASSERT_TRUE(component->setBodyPartIgnoresAttacks(0, true));
  owner.messages.clear();
  component->hitWith(9, fire, d, 2.5f, kToken("torso"));
  EXPECT_EQ(owner.messages, std::vector<std::string>{"bc_defaultHit(9," + std::to_string(fire) + ",(1 0 0),2.5,0,immune)"});
}

TEST_F(BodyComponent, PartsAreFoundByNameAndInstanceAndBadIndexesChangeNothing) {
  ASSERT_EQ(component->getBodyPartCount(), 4);
  EXPECT_EQ(component->getBodyPartIndex(kToken("shield")), 2);
  EXPECT_EQ(component->getBodyPartIndex(kToken("tail")), aBodyComponent::INVALID_BODY_PART_INDEX);
  kToken name("unchanged");
  EXPECT_TRUE(component->getBodyPartName(component->getBodyPart(1)->getCollisionInstance(), name));
  EXPECT_EQ(name, kToken("head"));
  name = kToken("unchanged");
  EXPECT_FALSE(component->getBodyPartName(nullptr, name));
  EXPECT_EQ(name, kToken("unchanged"));
  EXPECT_FLOAT_EQ(component->getBodyPartCollisionRadius(1), 0.5f);
  EXPECT_EQ(component->getBodyPartBoneAttachmentName(2), kToken("Arm"));
  for (s32 bad : {-1, 4}) {
    kTransform t;
    EXPECT_FALSE(component->setBodyPartTransform(bad, t)) << bad;
    EXPECT_FALSE(component->getBodyPartTransform(bad, t)) << bad;
    EXPECT_FALSE(component->setBodyPartIgnoresAttacks(bad, true)) << bad;
    EXPECT_EQ(component->getBodyPartCollisionRadius(bad), 0.0f) << bad;
    EXPECT_TRUE(component->getBodyPartBoneAttachmentName(bad).isEmpty()) << bad;
    EXPECT_EQ(component->getGeometryColourFlashes(bad).getCount(), 0) << bad;
  }
}

TEST_F(BodyComponent, SpheresFollowTheirTransformsAndResetsEnableThem) {
  const kTransform scaled(kVectorF3(1.0f, 2.0f, 3.0f), kQuatF4(), 2.0f);
  ASSERT_TRUE(component->setBodyPartTransform(0, scaled));
  ASSERT_TRUE(component->setBodyPartTransform(2, scaled));
  component->setAllBodyPartsCollisionActivated(false);
  world.flushSceneDatabase();
  kTransform t;
  ASSERT_TRUE(component->getBodyPartTransform(0, t));
  EXPECT_EQ(t.getScale(), 2.0f);
  EXPECT_EQ(t.getTranslate(), kVectorF3(1.0f, 2.0f, 3.0f));
  ASSERT_TRUE(component->getBodyPartTransform(2, t));
  EXPECT_EQ(t.getScale(), 1.0f);  // the shield suppresses scale
  const u32 enabled = kInstance::ePropertyCollisionEnabled;
  for (s32 i = 0; i < 4; ++i)
    EXPECT_FALSE(component->getBodyPart(i)->getCollisionInstance()->getPropertyMask().testFlag(enabled)) << i;
  component->processResetMessage(false);
  world.flushSceneDatabase();
  for (s32 i = 0; i < 4; ++i)
    EXPECT_TRUE(component->getBodyPart(i)->getCollisionInstance()->getPropertyMask().testFlag(enabled)) << i;
}

}  // namespace
