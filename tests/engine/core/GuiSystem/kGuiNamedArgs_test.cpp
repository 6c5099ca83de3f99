#include "engine/core/GuiSystem/kGuiNamedArgs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/Math/kMath.h"

namespace {

const kToken kValue("value");

TEST(kGuiNamedArgs, EveryKindIsWrittenInItsTextForm) {
  struct Case {
    const char* what;
    kString (*write)();
    const char* text;
  } cases[] = {
      {"true", [] { return kGuiStringConverter::toString(true); }, "true"},
      {"false", [] { return kGuiStringConverter::toString(false); }, "false"},
      {"signed", [] { return kGuiStringConverter::toString(s32(-3)); }, "-3"},
      {"unsigned", [] { return kGuiStringConverter::toString(u32(5)); }, "5"},
      {"half", [] { return kGuiStringConverter::toString(0.5f); }, "0.50"},
      {"third", [] { return kGuiStringConverter::toString(1.0f / 3.0f); }, "0.33"},
      {"largest float",
       [] { return kGuiStringConverter::toString(-kMath::K_FLOAT_MAX); },
       "-340282346638528859811704183484516925440.00"},
      {"string", [] { return kGuiStringConverter::toString(kString("a b")); }, "a b"},
      {"token", [] { return kGuiStringConverter::toString(kToken("slideA")); }, "slideA"},
      {"empty token", [] { return kGuiStringConverter::toString(kToken()); }, ""},
      {"vector", [] { return kGuiStringConverter::toString(kVectorF3(1, -2, 0.5f)); }, "vec3(1.000000 -2.000000 0.500000)"},
      {"quaternion", [] { return kGuiStringConverter::toString(kQuatF4(0, 0, 0, 1)); },
       "quat(0.000000 0.000000 0.000000 1.000000)"},
      {"colour", [] { return kGuiStringConverter::toString(kColour(1, 0.5f, 0, 1)); },
       "colour(1.000000 0.500000 0.000000 1.000000)"},
      {"path", [] { return kGuiStringConverter::toString(kTokenPath(kString("MUSIC\\MENU.OGG"))); }, "MUSIC\\MENU.OGG"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.write().str(), c.text) << c.what;
}

TEST(kGuiNamedArgs, EveryKindReadsBackWhatWasWritten) {
  kGuiNamedArgs args;
  args.setArgumentValue(kToken("b"), true);
  args.setArgumentValue(kToken("i"), s32(-42));
  args.setArgumentValue(kToken("u"), u32(7));
  args.setArgumentValue(kToken("f"), 0.6666667f);
  args.setArgumentValue(kToken("s"), kString("text"));
  args.setArgumentValue(kToken("t"), kToken("tok"));
  args.setArgumentValue(kToken("v"), kVectorF3(1, 2, 3));
  args.setArgumentValue(kToken("q"), kQuatF4(0, 0, 1, 0));
  args.setArgumentValue(kToken("c"), kColour(0.25f, 0.5f, 0.75f, 1));
  args.setArgumentValue(kToken("p"), kTokenPath(kString("A\\B.XSB")));

  EXPECT_TRUE(args.grabArgumentValue(kToken("b"), false));
  EXPECT_EQ(args.grabArgumentValue(kToken("i"), s32(0)), -42);
  EXPECT_EQ(args.grabArgumentValue(kToken("u"), u32(0)), 7u);
  EXPECT_FLOAT_EQ(args.grabArgumentValue(kToken("f"), 0.0f), 0.67f);  // two decimals survive
  EXPECT_STREQ(args.grabArgumentValue(kToken("s"), kString()).str(), "text");
  EXPECT_EQ(args.grabArgumentValue(kToken("t"), kToken()), kToken("tok"));
  EXPECT_EQ(args.grabArgumentValue(kToken("v"), kVectorF3()), kVectorF3(1, 2, 3));
  const kQuatF4 q = args.grabArgumentValue(kToken("q"), kQuatF4());
  EXPECT_EQ(q.z, 1.0f);
  EXPECT_EQ(q.w, 0.0f);
  EXPECT_EQ(args.grabArgumentValue(kToken("c"), kColour()), kColour(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(args.grabArgumentValue(kToken("p"), kTokenPath()), kTokenPath(kString("A\\B.XSB")));
}

TEST(kGuiNamedArgs, TextsThatDoNotParseGiveTheDefault) {
  struct Case {
    const char* text;
    bool boolOk;
    bool numberOk;
    bool vectorOk;
  } cases[] = {
      {"", false, false, false},
      {"True", false, true, false},  // atoi reads 0: numbers cannot fail on non-empty text
      {"1", false, true, false},
      {"vec3(1 2)", false, true, false},
      {"vec3(1 2 3)", false, true, true},
  };
  for (const Case& c : cases) {
    const kGuiNamedArgs args(kValue, kString(c.text));
    bool flag = false;
    EXPECT_EQ(args.retrieveArgumentValue(kValue, flag), c.boolOk) << c.text;
    float number = 9.0f;
    EXPECT_EQ(args.retrieveArgumentValue(kValue, number), c.numberOk) << c.text;
    kVectorF3 vector(7, 7, 7);
    EXPECT_EQ(args.retrieveArgumentValue(kValue, vector), c.vectorOk) << c.text;
    if (!c.vectorOk) {
      EXPECT_EQ(vector, kVectorF3(7, 7, 7)) << "left unchanged: " << c.text;
    }
  }
  // Absent arguments fail too, and a present empty text is still a string.
  const kGuiNamedArgs empty(kValue, kString());
  EXPECT_FLOAT_EQ(empty.grabArgumentValue(kValue, 2.5f), 2.5f);
  EXPECT_STREQ(empty.grabArgumentValue(kValue, kString("dflt")).str(), "");
  EXPECT_EQ(empty.grabArgumentValue(kToken("absent"), s32(4)), 4);
}

TEST(kGuiNamedArgs, HugeNumbersNarrowToInfinityWithoutFault) {
  const kGuiNamedArgs args(kValue, kString("1e300"));
  EXPECT_TRUE(std::isinf(args.grabArgumentValue(kValue, 0.0f)));
  const kGuiNamedArgs negative(kValue, kString("-1e300"));
  EXPECT_LT(negative.grabArgumentValue(kValue, 0.0f), 0.0f);
}

TEST(kGuiNamedArgs, NamesStaySortedAndUnique) {
  kGuiNamedArgs args;
  args.setArgumentValue(kToken("zeta"), s32(1));
  args.setArgumentValue(kToken("alpha"), s32(2));
  args.setArgumentValue(kToken("mid"), s32(3));
  args.setArgumentValue(kToken("alpha"), s32(4));  // replaces
  ASSERT_EQ(args.getArgumentCount(), 3u);
  const char* names[] = {"alpha", "mid", "zeta"};
  const char* values[] = {"4", "3", "1"};
  for (u32 i = 0; i < 3; ++i) {
    kString value;
    EXPECT_STREQ(args.getArgumentAtIndex(i, value).str(), names[i]);
    EXPECT_STREQ(value.str(), values[i]);
  }
  kString value("x");
  EXPECT_TRUE(args.getArgumentAtIndex(3, value).isEmpty());  // past the end: nothing, no fault
  EXPECT_TRUE(value.isEmpty());

  args.removeArgument(kToken("missing"));
  EXPECT_EQ(args.getArgumentCount(), 3u);
  args.removeArgument(kToken("mid"));
  EXPECT_EQ(args.getArgumentCount(), 2u);
  EXPECT_FALSE(args.argumentExists(kToken("mid")));

  const kGuiNamedArgs copy(args);
  args.setArgumentValue(kToken("alpha"), s32(9));
  EXPECT_EQ(copy.grabArgumentValue(kToken("alpha"), s32(0)), 4);  // deep copy
}

TEST(kGuiNamedArgs, ReferencesStayTextUntilPerformed) {
  kGuiNamedArgs args;
  args.setArgumentValueToParameter(kGuiParams::propertyValue(), kValue);
  args.setArgumentValueToProperty(kGuiParams::delta(), kToken("button"), kToken("alpha"));
  EXPECT_STREQ(args.grabArgumentValue(kGuiParams::propertyValue(), kString()).str(), "{value}");
  EXPECT_STREQ(args.grabArgumentValue(kGuiParams::delta(), kString()).str(), "[button]alpha");
}

TEST(kGuiParams, AccessorsGiveTheirOwnText) {
  EXPECT_STREQ(kGuiParams::resetInterpolators().str(), "resetInterpolators");
  EXPECT_STREQ(kGuiParams::Y1().str(), "Y1");
  EXPECT_EQ(&kGuiParams::slide(), &kGuiParams::slide());  // made once
}

}  // namespace
