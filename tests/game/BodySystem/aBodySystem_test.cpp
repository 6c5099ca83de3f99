// Body data files read from the body system's own text pack on a test disc: inheritance,
// sharing by count and the failures of whole files.
#include "game/BodySystem/aBodySystem.h"

#include <gtest/gtest.h>

#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/game/BodySystem/BodyTestSupport.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace {

using bodytest::file;
using bodytest::named;
using bodytest::part;

const std::string PARENT = file(part("Primary", named("torso", "Spine", "1.0")) + part("Additional", named("head", "Neck", "0.5")),
                                "<CollisionMask><CollidesWith value=\"BodyWall\"/></CollisionMask>");
const std::string CHILD =
    "<BodyData><Inherit><File value=\"GAMEDATA/BDF/PARENT.BDF\"/></Inherit><BodyParts>" +
    part("Primary", "<Radius value=\"2.5\"/>") + part("Additional", "<Name value=\"head\"/><Radius value=\"0.75\"/>") +
    part("Additional", named("tail", "Tail1", "0.25")) + "</BodyParts></BodyData>";

class BodySystem : public qvtest::AssetFixture {
 protected:
  void startBodies(const std::vector<qvtools::TextPakFile>& files, bool loadThePak = true) {
    std::vector<char> bytes;
    std::string error;
    ASSERT_TRUE(qvtools::buildTextPak(files, false, bytes, error)) << error;
    start({{"GAMEDATA/BDF/BDF_PAK.PAK", std::vector<uint8_t>(bytes.begin(), bytes.end())}});
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    aBodySystem::set(new (kMemorySystem::getDefaultHeap()) aBodySystem());
    bodies().setPakDirectory(kString("GAMEDATA/BDF"), kString());
    if (loadThePak) {
      ASSERT_TRUE(bodies().loadPak(true));
      ASSERT_TRUE(bodies().isPakLoaded());
    }
  }
  void TearDown() override {
    aBodySystem::destroy();
    kTextPakSystem::destroy();
    AssetFixture::TearDown();
  }
  aBodySystem& bodies() { return *aBodySystem::get(); }
  aBodyComponentFoundation* create(const char* path, std::string* error = nullptr) {
    kString text("untouched");
    aBodyComponentFoundation* made = bodies().createBodyComponentFoundation(kTokenPath(kString(path)), world, kObjectMask(), text);
    if (error != nullptr) *error = text.str();
    return made;
  }

  colltest::tCollisionWorld world;
};

TEST_F(BodySystem, AChildFileEditsAndAddsToItsParentsParts) {
  startBodies({{"GAMEDATA/BDF/PARENT.BDF", PARENT}, {"GAMEDATA/BDF/CHILD.BDF", CHILD}});
  std::string error;
  aBodyComponentFoundation* body = create("GAMEDATA/BDF/CHILD.BDF", &error);
  ASSERT_NE(body, nullptr) << error;
  const ktArray<aBodyPartFoundation>& parts = body->getParts();
  ASSERT_EQ(parts.getCount(), 3);
  struct {
    const char* name;
    const char* bone;
    float radius;
  } const expected[] = {{"torso", "Spine", 2.5f}, {"head", "Neck", 0.75f}, {"tail", "Tail1", 0.25f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[i].name, kToken(expected[i].name));
    EXPECT_EQ(parts[i].attachmentBone, kToken(expected[i].bone));
    EXPECT_FLOAT_EQ(parts[i].radius, expected[i].radius);
    ASSERT_NE(parts[i].collisionElement, nullptr);
    EXPECT_FLOAT_EQ(parts[i].collisionElement->getRadius(), expected[i].radius);
  }
  EXPECT_EQ(body->getPrimaryPartName(), kToken("torso"));
  EXPECT_EQ(body->getCreatingFile(), kTokenPath(kString("GAMEDATA/BDF/CHILD.BDF")));
  // The parent's collides-with mask reached the parts made after it was read.
  const u32 wall = kObjectMask::getMaskFromToken(kToken("BodyWall")).toMask();
  EXPECT_EQ(parts[2].collidesWithMask.toMask(), wall);
  EXPECT_EQ(parts[2].collisionElement->getCollidesWithMask(), wall);
  // Only the child is cached.
  EXPECT_EQ(bodies().getFoundationCount(), 1);
  bodies().releaseBodyComponentFoundation(*body);
}

TEST_F(BodySystem, FoundationsAreSharedByPathAndGoWithTheirLastUse) {
  startBodies({{"GAMEDATA/BDF/PARENT.BDF", PARENT}, {"GAMEDATA/BDF/CHILD.BDF", CHILD}});
  aBodyComponentFoundation* first = create("GAMEDATA/BDF/CHILD.BDF");
  aBodyComponentFoundation* second = create("GAMEDATA/BDF/CHILD.BDF");
  aBodyComponentFoundation* other = create("GAMEDATA/BDF/PARENT.BDF");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  const kTokenPath child(kString("GAMEDATA/BDF/CHILD.BDF"));
  EXPECT_EQ(bodies().getUseCount(child), 2);
  bodies().releaseBodyComponentFoundation(*first);
  EXPECT_EQ(bodies().getUseCount(child), 1);
  EXPECT_EQ(bodies().getFoundationCount(), 2);
  bodies().releaseBodyComponentFoundation(*second);
  EXPECT_EQ(bodies().getUseCount(child), 0);
  EXPECT_EQ(bodies().getFoundationCount(), 1);
  // A foundation the system does not hold is ignored.
  aBodyComponentFoundation stranger;
  bodies().releaseBodyComponentFoundation(stranger);
  EXPECT_EQ(bodies().getFoundationCount(), 1);
  bodies().releaseBodyComponentFoundation(*other);
  EXPECT_EQ(bodies().getFoundationCount(), 0);
}

// Kinds of different object masks sharing one file (a player and an enemy on the same
// figure) each get the parts' collision made with their own mask, whichever loads first.
TEST_F(BodySystem, KindsOfDifferentMasksSharingAFileGetAFoundationEach) {
  startBodies({{"GAMEDATA/BDF/PARENT.BDF", PARENT}});
  const kTokenPath path(kString("GAMEDATA/BDF/PARENT.BDF"));
  const kObjectMask enemy = kObjectMask::getMaskFromToken(kToken("BodyTestEnemy"));
  kObjectMask player = kObjectMask::getMaskFromToken(kToken("BodyTestPlayer"));
  player |= enemy;
  kString error;
  aBodyComponentFoundation* first = bodies().createBodyComponentFoundation(path, world, enemy, error);
  aBodyComponentFoundation* second = bodies().createBodyComponentFoundation(path, world, player, error);
  aBodyComponentFoundation* again = bodies().createBodyComponentFoundation(path, world, enemy, error);
  ASSERT_NE(first, nullptr) << error.str();
  ASSERT_NE(second, nullptr) << error.str();
  EXPECT_NE(first, second);
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->getParts()[0].objectMask.toMask(), enemy.toMask());
  EXPECT_EQ(second->getParts()[0].objectMask.toMask(), player.toMask());
  EXPECT_EQ(bodies().getFoundationCount(), 2);
  EXPECT_EQ(bodies().getUseCount(path), 3);
  bodies().releaseBodyComponentFoundation(*second);
  EXPECT_EQ(bodies().getFoundationCount(), 1);
  bodies().releaseBodyComponentFoundation(*first);
  bodies().releaseBodyComponentFoundation(*again);
  EXPECT_EQ(bodies().getUseCount(path), 0);
}

TEST_F(BodySystem, BadFilesFailWithTheirMessageAndAreNotCached) {
  const std::string primaryOnly = file(part("Primary", named("torso", "Spine", "1.0")));
  startBodies({
      {"GAMEDATA/BDF/PARENT.BDF", PARENT},
      {"GAMEDATA/BDF/EMPTY.BDF", ""},
      {"GAMEDATA/BDF/BROKEN.BDF", "<BodyData><BodyParts></BodyData>"},
      {"GAMEDATA/BDF/NOROOT.BDF", "<!-- nothing but a comment -->"},
      {"GAMEDATA/BDF/LOOPA.BDF", "<BodyData><Inherit><File value=\"GAMEDATA/BDF/LOOPB.BDF\"/></Inherit></BodyData>"},
      {"GAMEDATA/BDF/LOOPB.BDF", "<BodyData><Inherit><File value=\"GAMEDATA/BDF/LOOPA.BDF\"/></Inherit></BodyData>"},
      {"GAMEDATA/BDF/SELF.BDF", "<BodyData><Inherit><File value=\"GAMEDATA/BDF/SELF.BDF\"/></Inherit></BodyData>"},
      {"GAMEDATA/BDF/ORPHAN.BDF", "<BodyData><Inherit><File value=\"GAMEDATA/BDF/GONE.BDF\"/></Inherit></BodyData>"},
      {"GAMEDATA/BDF/RENAMED.BDF", "<BodyData><Inherit><File value=\"GAMEDATA/BDF/PARENT.BDF\"/></Inherit>"
                                   "<BodyParts>" + part("Primary", "<Name value=\"chest\"/>") + "</BodyParts></BodyData>"},
      {"GAMEDATA/BDF/LOWER.BDF", file(part("primary", named("torso", "Spine", "1.0")))},
      {"GAMEDATA/BDF/ADDONLY.BDF", file(part("Additional", named("hand", "Hand", "0.2")))},
      {"GAMEDATA/BDF/FLAT.BDF", file(part("Primary", named("torso", "Spine", "0")))},
      {"GAMEDATA/BDF/NOBONE.BDF", file(part("Primary", "<Name value=\"torso\"/><Radius value=\"1\"/>"))},
      {"GAMEDATA/BDF/FINE.BDF", primaryOnly},
  });
  struct {
    const char* path;
    const char* message;
  } const cases[] = {
      {"GAMEDATA/BDF/MISSING.BDF",
       "ERROR: Unable to find the file GAMEDATA\\BDF\\MISSING.BDF in the aBodySystem textPak for reading of body data"},
      {"GAMEDATA/BDF/EMPTY.BDF",
       "ERROR: Unable to find the file GAMEDATA\\BDF\\EMPTY.BDF in the aBodySystem textPak for reading of body data"},
      {"GAMEDATA/BDF/BROKEN.BDF",
       "ERROR: Unable to load the file GAMEDATA\\BDF\\BROKEN.BDF in the aBodySystem textPak for reading of body data"},
      {"GAMEDATA/BDF/NOROOT.BDF",
       "ERROR: Unable to get the root element from body data file GAMEDATA\\BDF\\NOROOT.BDF. Please ensure the file "
       "begins and ends with <BodyData> tags."},
      {"GAMEDATA/BDF/LOOPA.BDF",
       "ERROR: The body data file GAMEDATA\\BDF\\LOOPA.BDF inherits from itself through its Inherit entries in the "
       "aBodySystem textPak"},
      {"GAMEDATA/BDF/SELF.BDF",
       "ERROR: The body data file GAMEDATA\\BDF\\SELF.BDF inherits from itself through its Inherit entries in the "
       "aBodySystem textPak"},
      {"GAMEDATA/BDF/ORPHAN.BDF",
       "ERROR: Unable to find the file GAMEDATA\\BDF\\GONE.BDF in the aBodySystem textPak for reading of body data"},
      {"GAMEDATA/BDF/RENAMED.BDF",
       "Error when parsing BodyParts. The Name tag can not be specified for the primary after its already been "
       "defined. Please remove this tag and rename the primary in a parent file if necessary. Error in aBodySystem, "
       "file: GAMEDATA\\BDF\\RENAMED.BDF."},
      {"GAMEDATA/BDF/LOWER.BDF",
       "Error when parsing a BodyPart. The type attribute is either misspelled or absent. Please insert the attribute "
       "holding a valid string of either Primary or Additional. Error in aBodySystem, file: GAMEDATA\\BDF\\LOWER.BDF."},
      {"GAMEDATA/BDF/ADDONLY.BDF",
       "Body part foundation finalization for GAMEDATA\\BDF\\ADDONLY.BDF failed. The Primary body part has not been "
       "defined yet."},
      {"GAMEDATA/BDF/FLAT.BDF",
       "Body part foundation finalization for GAMEDATA\\BDF\\FLAT.BDF failed. The Primary body part has not been been "
       "given a radius value yet, or the value is invalid (negative or too small)."},
      {"GAMEDATA/BDF/NOBONE.BDF",
       "Error when parsing BodyParts. The AttachmentBone tag is mandatory when specifying a new body part (or the "
       "primary for the first time) and it's absent. Please insert the tag with a value attribute holding a valid "
       "string, so we know which bone to attach to. Error in aBodySystem, file: GAMEDATA\\BDF\\NOBONE.BDF."},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(create(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.message) << c.path;
  }
  EXPECT_EQ(bodies().getFoundationCount(), 0);
  // A failure leaves the system fit for the next file.
  aBodyComponentFoundation* fine = create("GAMEDATA/BDF/FINE.BDF");
  ASSERT_NE(fine, nullptr);
  bodies().releaseBodyComponentFoundation(*fine);
}

TEST_F(BodySystem, NothingLoadsBeforeThePackArrives) {
  startBodies({{"GAMEDATA/BDF/PARENT.BDF", PARENT}}, false);
  std::string error;
  EXPECT_EQ(create("GAMEDATA/BDF/PARENT.BDF", &error), nullptr);
  EXPECT_EQ(error, "TextPak hasn't finished loading so aBodySystem can't open file GAMEDATA\\BDF\\PARENT.BDF");
  ASSERT_TRUE(bodies().loadPak(true));
  EXPECT_TRUE(bodies().isPakLoaded());
  aBodyComponentFoundation* body = create("GAMEDATA/BDF/PARENT.BDF");
  ASSERT_NE(body, nullptr);
  bodies().releaseBodyComponentFoundation(*body);
  bodies().unloadPak();
  EXPECT_EQ(create("GAMEDATA/BDF/PARENT.BDF"), nullptr);
}

}  // namespace
