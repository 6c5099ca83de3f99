#include "game/AlphaPropSystem/aAlphaPropComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"

namespace {

std::string alphaItems(const char* box = "(0, 0, 0)", const char* isAlphaProp = "true", const char* faded = "0.1",
                       const char* outTime = "0.25", const char* inTime = "0.25") {
  return std::string("string[] alphaPropBoundingObjectMasks = {\"AlphaProp\"};\n") + "vector alphaPropBoundingBox = " +
         box + ";\nbool isAlphaProp = " + isAlphaProp + ";\nfloat alphaPropFadedOutAlpha = " + faded +
         ";\nfloat alphaPropFadeOutAlphaTime = " + outTime + ";\nfloat alphaPropFadeInAlphaTime = " + inTime + ";\n";
}

class AlphaPropFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    zonetest::registerToucher(owner);
    level.world = &world;
  }
  void TearDown() override {
    objtest::ObjectFixture::TearDown();
    level.world = nullptr;
  }
  // A component initialised from an archetype with the given items.
  bool make(aAlphaPropComponent& component, const std::string& items, kString& error,
            kABCCollisionListener* listener = nullptr) {
    const std::string name = "Alpha" + std::to_string(++m_kinds);
    owner.add(name.c_str(), ("inherits Thing;\n" + items).c_str());
    kGameObjectRecord* record = place(name.c_str(), name.c_str(), 100 + m_kinds, objtest::at(3.0f));
    return record != nullptr && component.initialise(*record, listener, level, error);
  }
  colltest::tCollisionWorld world;
  zonetest::Toucher listener;

 private:
  int m_kinds = 0;
};

TEST_F(AlphaPropFixture, ReadsItsKeysAndMakesNoBoxForAZeroExtentOrNoListener) {
  aAlphaPropComponent a;
  kString error;
  ASSERT_TRUE(make(a, alphaItems("(0, 0, 0)", "true", "0.3", "0.5", "0.75"), error, &listener)) << error.str();
  EXPECT_EQ(a.getBoundingBoxInstance(), nullptr);
  EXPECT_FLOAT_EQ(a.getFadedOutAlpha(), 0.3f);
  EXPECT_EQ(a.getBoundingObjectMask(), kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask());
  aAlphaPropComponent b;
  ASSERT_TRUE(make(b, alphaItems("(1, 2, 3)"), error)) << error.str();
  EXPECT_EQ(b.getBoundingBoxInstance(), nullptr);
}

TEST_F(AlphaPropFixture, BoundingBoxCarriesTheMaskAndTheListener) {
  aAlphaPropComponent a;
  kString error;
  ASSERT_TRUE(make(a, alphaItems("(1, 2, 3)"), error, &listener)) << error.str();
  kCollisionInstance* box = a.getBoundingBoxInstance();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getListener(), static_cast<kABCCollisionListener*>(&listener));
  EXPECT_EQ(static_cast<u32>(box->getColliderMask()), a.getBoundingObjectMask());
  EXPECT_EQ(static_cast<u32>(box->getCollidesWithMask()), 0u);
  EXPECT_EQ(box->getPosition(), kVectorF3(3.0f, 0.0f, 0.0f));
}

TEST_F(AlphaPropFixture, EachMissingOrMistypedKeyStopsWithItsName) {
  const std::string all = alphaItems();
  struct Case {
    const char* key;
    std::string replacement;
  } cases[] = {
      {"alphaPropBoundingObjectMasks", ""},
      {"alphaPropBoundingBox", "float alphaPropBoundingBox = 1.0;\n"},
      {"isAlphaProp", ""},
      {"alphaPropFadedOutAlpha", "int alphaPropFadedOutAlpha = 1;\n"},
      {"alphaPropFadeOutAlphaTime", ""},
      {"alphaPropFadeInAlphaTime", "bool alphaPropFadeInAlphaTime = true;\n"},
  };
  for (const Case& c : cases) {
    std::string items;
    size_t start = 0;
    while (start < all.size()) {
      const size_t end = all.find('\n', start);
      const std::string line = all.substr(start, end - start + 1);
      items += line.find(std::string(" ") + c.key + " ") != std::string::npos ? c.replacement : line;
      start = end + 1;
    }
    aAlphaPropComponent a;
    kString error;
    EXPECT_FALSE(make(a, items, error)) << c.key;
    EXPECT_EQ(std::string(error.str()), std::string("Could not get item: ") + c.key);
  }
}

// One step of a fade table: a request ('o' out, 'i' in) or a tick of dt, then what to expect.
struct FadeStep {
  char what;
  float dt;
  aAlphaPropComponent::keState state;
  s32 requests;
  s32 alpha;  // the byte applied so far; -1 before any
};

void runFadeTable(aAlphaPropComponent& a, const std::vector<FadeStep>& steps, const char* name) {
  int index = 0;
  for (const FadeStep& s : steps) {
    if (s.what == 'o') a.alphaOut();
    else if (s.what == 'i') a.alphaIn();
    else a.tick(s.dt);
    EXPECT_EQ(a.getState(), s.state) << name << " step " << index;
    EXPECT_EQ(a.getRequestCount(), s.requests) << name << " step " << index;
    EXPECT_EQ(a.getAppliedAlpha(), s.alpha) << name << " step " << index;
    ++index;
  }
}

TEST_F(AlphaPropFixture, FadeTables) {
  using S = aAlphaPropComponent::keState;
  const S OUT = S::FADING_OUT, GONE = S::FADED_OUT, IN = S::FADING_IN, OPQ = S::OPAQUE;
  struct Table {
    const char* name;
    std::string items;
    std::vector<FadeStep> steps;
  } tables[] = {
      {"nested: two outs and one in stay faded",
       alphaItems(),
       {{'o', 0, OUT, 1, -1}, {'o', 0, OUT, 2, -1}, {'t', 0.3f, GONE, 2, 25}, {'i', 0, GONE, 1, 25},
        {'t', 0.1f, GONE, 1, 25}, {'i', 0, IN, 0, 25}, {'t', 0.3f, OPQ, 0, 255}}},
      {"reversal halfway continues from 0.55",
       alphaItems(),
       {{'o', 0, OUT, 1, -1}, {'t', 0.125f, OUT, 1, 140}, {'i', 0, IN, 0, 140}, {'t', 0.0f, IN, 0, 140},
        {'t', 0.124f, IN, 0, 254}, {'t', 0.001f, OPQ, 0, 255}}},
      {"overshooting frame ends the fade at the end alpha",
       alphaItems(),
       {{'o', 0, OUT, 1, -1}, {'t', 5.0f, GONE, 1, 25}, {'i', 0, IN, 0, 25}, {'t', 5.0f, OPQ, 0, 255}}},
      {"more ins than outs: no fade until the count reaches 1",
       alphaItems(),
       {{'i', 0, OPQ, -1, -1}, {'i', 0, OPQ, -2, -1}, {'o', 0, OPQ, -1, -1}, {'o', 0, OPQ, 0, -1},
        {'t', 1.0f, OPQ, 0, -1}, {'o', 0, OUT, 1, -1}}},
      {"not an alpha prop ignores everything",
       alphaItems("(0, 0, 0)", "false"),
       {{'o', 0, OPQ, 0, -1}, {'t', 1.0f, OPQ, 0, -1}, {'i', 0, OPQ, 0, -1}, {'i', 0, OPQ, 0, -1}}},
      {"faded-out alpha 0 hides completely",
       alphaItems("(0, 0, 0)", "true", "0.0"),
       {{'o', 0, OUT, 1, -1}, {'t', 0.25f, GONE, 1, 0}}},
      {"zero and negative fade times complete at once",
       alphaItems("(0, 0, 0)", "true", "0.1", "0.0", "-1.0"),
       {{'o', 0, OUT, 1, -1}, {'t', 0.0f, GONE, 1, 25}, {'i', 0, IN, 0, 25}, {'t', 0.0f, OPQ, 0, 255},
        {'o', 0, OUT, 1, 255}, {'i', 0, IN, 0, 255}, {'t', 0.0f, OPQ, 0, 255}}},
      {"out-of-range faded alpha is clamped, never wrapped",
       alphaItems("(0, 0, 0)", "true", "1.5"),
       {{'o', 0, OUT, 1, -1}, {'t', 1.0f, GONE, 1, 255}}},
      {"negative faded alpha is clamped to 0",
       alphaItems("(0, 0, 0)", "true", "-0.5"),
       {{'o', 0, OUT, 1, -1}, {'t', 1.0f, GONE, 1, 0}}},
  };
  for (const Table& t : tables) {
    aAlphaPropComponent a;
    kString error;
    ASSERT_TRUE(make(a, t.items, error)) << t.name << ": " << error.str();
    runFadeTable(a, t.steps, t.name);
  }
}

TEST(AlphaPropBytes, TruncatesAndClamps) {
  const struct {
    float alpha;
    u8 byte;
  } cases[] = {{0.1f, 25}, {1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {-3.0f, 0}, {7.0f, 255}, {std::nanf(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(aAlphaPropComponent::alphaToByte(c.alpha), c.byte) << c.alpha;
}

TEST_F(AlphaPropFixture, RegistrationKeepsOrderAndDuplicatesUntilDeregistered) {
  aAlphaPropComponent a;
  kString error;
  ASSERT_TRUE(make(a, alphaItems(), error)) << error.str();
  kInstanceWithPropertiesBase p, q;
  a.registerRenderableInstance(p);
  a.registerRenderableInstance(q);
  a.registerRenderableInstance(p);
  ASSERT_EQ(a.getRenderableInstances().getCount(), 3);
  EXPECT_EQ(a.getRenderableInstances()[1], &q);
  a.setAlpha(0.5f);
  EXPECT_EQ(a.getAppliedAlpha(), 127);
  a.deregisterRenderableInstances();
  EXPECT_EQ(a.getRenderableInstances().getCount(), 0);
}

}  // namespace
