// The printed forms of the sample kind that prints level events and messages: every argument
// kind, the instigator, and which message names a kind's list takes; the effects made and gone
// and the named objects' places each second, as an object manager tells the printer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Foundation/kToken.h"
#include "main/aSampleLevelEvents.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

struct ArgumentsCase {
  const char* name;
  kMessageVariantArray args;
  const char* text;
};

kMessageVariantArray sampleLevelEventsArgs(std::vector<kMessageVariant> values) {
  kMessageVariantArray args;
  for (const kMessageVariant& value : values) args.add(value);
  return args;
}

TEST(SampleLevelEventsText, ArgumentsByKind) {
  const ArgumentsCase cases[] = {
      {"none", kMessageVariantArray(), ""},
      {"long", sampleLevelEventsArgs({kMessageVariant(s32(-3))}), "long -3"},
      {"float", sampleLevelEventsArgs({kMessageVariant(1.5f)}), "float 1.5"},
      {"negative zero float", sampleLevelEventsArgs({kMessageVariant(-0.0f)}), "float 0"},
      {"bools", sampleLevelEventsArgs({kMessageVariant(true), kMessageVariant(false)}), "true, false"},
      {"token", sampleLevelEventsArgs({kMessageVariant(kToken("Ambush"))}), "'Ambush'"},
      {"empty token", sampleLevelEventsArgs({kMessageVariant(kToken())}), "''"},
      {"vector", sampleLevelEventsArgs({kMessageVariant(kVectorF3(1.0f, -0.0f, 2.345f))}), "(1.00, 0.00, 2.35)"},
      {"no object", sampleLevelEventsArgs({kMessageVariant(static_cast<kGameObject*>(nullptr))}), "no object"},
      {"mixed", sampleLevelEventsArgs({kMessageVariant(s32(2)), kMessageVariant(kToken("x")), kMessageVariant(0.25f)}),
       "long 2, 'x', float 0.25"},
  };
  for (const ArgumentsCase& c : cases)
    EXPECT_EQ(std::string(aSampleLevelEventsText::arguments(c.args).str()), c.text) << c.name;
}

TEST(SampleLevelEventsText, AnUnnamedObjectArgumentIsItsIdAlone) {
  kGameObject object;
  const kMessageVariantArray args = sampleLevelEventsArgs({kMessageVariant(&object)});
  EXPECT_EQ(std::string(aSampleLevelEventsText::arguments(args).str()), "object -1");
}

TEST(SampleLevelEventsText, Instigators) {
  EXPECT_EQ(std::string(aSampleLevelEventsText::object(-1, nullptr).str()), "the level");
  EXPECT_EQ(std::string(aSampleLevelEventsText::object(7, nullptr).str()), "object 7");
}

TEST(SampleLevelEventsText, MessageNames) {
  ktArray<kToken> names;
  names.add(kToken("FlyingLevel_*"));
  names.add(kToken("message_playFMV"));
  struct {
    const char* name;
    bool taken;
  } const cases[] = {
      {"FlyingLevel_SpawnPattern", true}, {"FlyingLevel_", true},     {"FlyingLevel", false},
      {"message_playFMV", true},          {"message_playFMV2", false}, {"flyinglevel_x", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(aSampleLevelEventsText::matches(names, kToken(c.name)), c.taken) << c.name;
}

// A printer and objects of the "Effect" mask in one manager: the lines the printer writes.
class SampleLevelEventsPrinter : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aSampleLevelEventsArchetype();
    owner.add("Printer", "inherits Thing;\noverride string typeName = \"aSampleLevelEvents\";\n"
                         "override bool clearEventListeningOnDeactivate = false;\n"
                         "string[] events = {};\nstring[] messages = {};\nstring[] positions = {\"Rock\", \"Gone\"};\n"
                         "string[] reaches = {};\nstring[] broadcasters = {\"Rock\"};\n"
                         "string[] broadcasts = {\"onObjectThrow\"};\n");
    owner.add("Fx", "inherits Thing;\noverride string[] objectMask = {\"Effect\"};\n");
  }
  std::string printed(const std::function<void()>& step) {
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(SampleLevelEventsPrinter, AnEffectByItsKindWhereItIsMadeAndWhichWayItFaces) {
  // Half a turn about the up axis: forward (-Y) turns to +Y.
  kGameObjectRecord* placed = place("Fx", "Spark", 3, kTransform(kVectorF3(1.0f, 2.0f, 3.0f), kQuatF4(0.0f, 0.0f, 1.0f, 0.0f)));
  ASSERT_EQ(load({placed}), eResultSucceeded);
  const kGameObject* spark = manager.getGameObject(kToken("Spark"));
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(std::string(aSampleLevelEventsText::effect(*spark, true).str()),
            "Fx made at (1.00, 2.00, 3.00) facing (0.00, 1.00, 0.00)");
  EXPECT_EQ(std::string(aSampleLevelEventsText::effect(*spark, false).str()), "Fx gone at (1.00, 2.00, 3.00)");
}

TEST_F(SampleLevelEventsPrinter, PrintsEffectsMadeAndGoneButNoOtherObjects) {
  ASSERT_EQ(load({place("Printer", "Printer", 1)}), eResultSucceeded);
  const std::string made = printed([&] { load({place("Fx", "Spark", 2, objtest::at(4.0f)), place("Thing", "Rock", 3)}); });
  EXPECT_NE(made.find("effects: Fx made at (4.00, 0.00, 0.00) facing (0.00, -1.00, 0.00), 0.00 s\n"), std::string::npos) << made;
  EXPECT_EQ(made.find("Rock"), std::string::npos) << made;
  kGameObject* spark = manager.getGameObject(kToken("Spark"));
  ASSERT_NE(spark, nullptr);
  const std::string gone = printed([&] {
    manager.destroyGameObject(*spark);
    update({});
  });
  EXPECT_NE(gone.find("effects: Fx gone at (4.00, 0.00, 0.00), 0.00 s\n"), std::string::npos) << gone;
}

// "Gone" is not in this level: it is never spoken of. "Rock" is placed each second and, once
// destroyed, reported gone in the next second alone.
TEST_F(SampleLevelEventsPrinter, NamedPlacesOncePerSecondAndAGoneObjectOnce) {
  ASSERT_EQ(load({place("Printer", "Printer", 1), place("Thing", "Rock", 2, objtest::at(1.0f, 2.0f, 3.0f))}),
            eResultSucceeded);
  const std::string early = printed([&] {
    for (int frame = 0; frame < 59; ++frame) update({}, 1.0f / 60.0f);
  });
  EXPECT_EQ(early.find("positions:"), std::string::npos) << early;
  const std::string second = printed([&] { update({}, 2.0f / 60.0f); });
  EXPECT_NE(second.find("positions: Rock at (1.00, 2.00, 3.00), 0.00 s\n"), std::string::npos) << second;
  EXPECT_EQ(second.find("Gone"), std::string::npos) << second;
  kGameObject* rock = manager.getGameObject(kToken("Rock"));
  ASSERT_NE(rock, nullptr);
  manager.destroyGameObject(*rock);
  const std::string later = printed([&] {
    for (int frame = 0; frame < 180; ++frame) update({}, 1.0f / 60.0f);
  });
  const std::string gone = "positions: Rock gone, 0.00 s\n";
  const size_t first = later.find(gone);
  EXPECT_NE(first, std::string::npos) << later;
  EXPECT_EQ(later.find(gone, first + 1), std::string::npos) << later;
  EXPECT_EQ(later.find("Rock at"), std::string::npos) << later;
  EXPECT_EQ(later.find("Gone"), std::string::npos) << later;
}

TEST_F(SampleLevelEventsPrinter, AGonePrinterHearsNothingMore) {
  ASSERT_EQ(load({place("Printer", "Printer", 1)}), eResultSucceeded);
  kGameObject* printer = manager.getGameObject(kToken("Printer"));
  ASSERT_NE(printer, nullptr);
  manager.destroyGameObject(*printer);
  update({});
  const std::string after = printed([&] {
    load({place("Fx", "Spark", 2)});
    for (int frame = 0; frame < 70; ++frame) update({});
  });
  EXPECT_EQ(after.find("effects:"), std::string::npos) << after;
  EXPECT_EQ(after.find("positions:"), std::string::npos) << after;
}

// A named object's named broadcasts are printed once it exists; other broadcasts are not.
TEST_F(SampleLevelEventsPrinter, BroadcastsOfTheNamedObjects) {
  ASSERT_EQ(load({place("Printer", "Printer", 1), place("Thing", "Rock", 2), place("Thing", "Pebble", 3)}),
            eResultSucceeded);
  kGameObject* rock = manager.getGameObject(kToken("Rock"));
  kGameObject* pebble = manager.getGameObject(kToken("Pebble"));
  ASSERT_NE(rock, nullptr);
  ASSERT_NE(pebble, nullptr);
  EXPECT_FALSE(rock->shouldBroadcast()) << "nobody listens before the first tick";
  update({}, 1.0f / 60.0f);
  ASSERT_TRUE(rock->shouldBroadcast());
  EXPECT_FALSE(pebble->shouldBroadcast());
  kMessageVariantArray args;
  args.add(kMessageVariant(rock));
  const std::string heard = printed([&] {
    rock->broadcastMessage(kToken("onObjectThrow"), args);
    rock->broadcastMessage(kToken("onObjectPickup"), args);
    update({}, 1.0f / 60.0f);
  });
  EXPECT_NE(heard.find("events: Rock broadcasts onObjectThrow(object 2 (Rock)) at 0.00 s\n"), std::string::npos) << heard;
  EXPECT_EQ(heard.find("onObjectPickup"), std::string::npos) << heard;
  EXPECT_EQ(heard.find("broadcasts", heard.find("broadcasts") + 1), std::string::npos) << "listened to once: " << heard;
}

}  // namespace
