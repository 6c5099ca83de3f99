// The printed forms of the sample kind that prints level events and messages: every argument
// kind, the instigator, and which message names a kind's list takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Foundation/kToken.h"
#include "main/aSampleLevelEvents.h"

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

}  // namespace
