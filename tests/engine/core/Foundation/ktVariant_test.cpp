#include "engine/core/Foundation/ktVariant.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Foundation/kToken.h"
#include "engine/core/ScribeSystem/kScribeImp.h"

namespace {

// Counts destructions, to see the last release destroy an array's items.
struct tCounted {
  static int s_destroyed;
  int value = 0;
  ~tCounted() { ++s_destroyed; }
  bool operator==(const tCounted& other) const { return value == other.value; }
};
int tCounted::s_destroyed = 0;

}  // namespace

template <>
struct kScribeForm<tCounted> {
  static void transcribe(kScribe& scribe, tCounted& item, bool) { scribe.transcribe("Value", item.value); }
};

namespace {

struct tThing {
  int id = 0;
};

typedef ktVariant<ktTypeList<bool, s32, float, kString, kToken, ktArray<s32>, tThing*, ktArray<kToken>>> tValue;
typedef ktVariant<ktTypeList<s32, float, bool, kToken, tThing*>> tArgument;
typedef ktVariant<ktTypeList<ktArray<tCounted>>> tCountedValue;

TEST(ktVariant, EmptyVariants) {
  tValue empty;
  tValue copy(empty);
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_EQ(copy.getTypeIndex(), -1);
  EXPECT_FALSE(empty.typesMatch(copy));
  tValue one(s32(1));
  EXPECT_FALSE(one.typesMatch(empty));
  EXPECT_FALSE(empty.typesMatch(one));
  EXPECT_FALSE(empty.isType<s32>());

  // Assigning an empty variant releases the old object.
  tValue held(kString("text"));
  tValue other(held);
  EXPECT_EQ(held.getImpl()->getRefCount(), 2);
  other = empty;
  EXPECT_TRUE(other.isEmpty());
  EXPECT_EQ(held.getImpl()->getRefCount(), 1);
}

TEST(ktVariant, CopiesShareOneObject) {
  tValue a(s32(1));
  tValue b(kToken("b"));
  tValue c(2.5f);
  a = b;
  EXPECT_EQ(a.getImpl(), b.getImpl());
  EXPECT_EQ(b.getImpl()->getRefCount(), 2);
  b = c;
  EXPECT_EQ(a.getImpl()->getRefCount(), 1);
  ASSERT_TRUE(a.isType<kToken>());
  EXPECT_TRUE(a.get<kToken>() == kToken("b"));
  EXPECT_TRUE(b.isType<float>());
  EXPECT_EQ(b.get<float>(), 2.5f);
  // Self-assignment, also through a copy, keeps the value.
  a = a;
  tValue copy(a);
  a = copy;
  EXPECT_TRUE(a.get<kToken>() == kToken("b"));
  EXPECT_EQ(a.getImpl()->getRefCount(), 2);
}

TEST(ktVariant, KindIndexesBelongToTheirInstantiation) {
  EXPECT_EQ(tValue(true).getTypeIndex(), 0);
  EXPECT_EQ(tArgument(true).getTypeIndex(), 2);
  EXPECT_EQ(tValue(kToken("t")).getTypeIndex(), 4);
  EXPECT_EQ(tArgument(kToken("t")).getTypeIndex(), 3);
  EXPECT_TRUE(tValue(true).typesMatch(tValue(false)));
  EXPECT_FALSE(tValue(true).typesMatch(tValue(s32(0))));
}

TEST(ktVariant, CompareByKindAndValue) {
  tValue zeroLong(s32(0));
  tValue zeroFloat(0.0f);
  tValue negativeZero(-0.0f);
  EXPECT_FALSE(zeroLong.getImpl()->compare(*zeroFloat.getImpl()));
  EXPECT_TRUE(zeroFloat.getImpl()->compare(*negativeZero.getImpl()));
  ktArray<s32> a;
  a.add(1);
  a.add(2);
  ktArray<s32> b(a);
  tValue va(a);
  tValue vb(b);
  EXPECT_TRUE(va.getImpl()->compare(*vb.getImpl()));
  b.add(3);
  EXPECT_FALSE(va.getImpl()->compare(*tValue(b).getImpl()));
  EXPECT_TRUE(tValue(kString("x")).getImpl()->compare(*tValue(kString("x")).getImpl()));
}

TEST(ktVariant, LastReleaseDestroysArrayItems) {
  ktArray<tCounted> items;
  items.setCount(3);
  tCounted::s_destroyed = 0;
  {
    tCountedValue first(items);
    {
      tCountedValue second(first);
    }
    EXPECT_EQ(tCounted::s_destroyed, 0);
  }
  EXPECT_EQ(tCounted::s_destroyed, 3);
}

TEST(ktVariant, HandlerSignatureCheck) {
  typedef ktVariantArray<tArgument> tArguments;
  const tArguments matching(s32(1), s32(2), kToken("t"), 4.0f);
  const tArguments tooShort(s32(1), s32(2));
  const tArguments wrongKind(s32(1), 2.0f, kToken("t"));
  EXPECT_TRUE((matching.matchesSignature<s32, s32, kToken>()));
  EXPECT_FALSE((tooShort.matchesSignature<s32, s32, kToken>()));
  EXPECT_FALSE((wrongKind.matchesSignature<s32, s32, kToken>()));
  EXPECT_TRUE(tooShort.matchesSignature<>());
  EXPECT_TRUE(tArguments().matchesSignature<>());
  // An empty element never matches a parameter.
  tArguments withEmpty(s32(1));
  withEmpty[0] = tArgument();
  EXPECT_FALSE(withEmpty.matchesSignature<s32>());

  EXPECT_EQ(matching.getCapacity(), 4);
  tArguments copy;
  copy = matching;
  EXPECT_EQ(copy.getCount(), 4);
  EXPECT_EQ(copy[2].getImpl(), matching[2].getImpl());
  EXPECT_EQ(matching[2].getImpl()->getRefCount(), 2);
}

class ktVariantArchive : public ::testing::TestWithParam<kScribe::keScribeMode> {};

TEST_P(ktVariantArchive, EveryKindRoundTrips) {
  const kScribe::keScribeMode writeMode = GetParam();
  const kScribe::keScribeMode readMode =
      writeMode == kScribe::eScribeBinaryWrite ? kScribe::eScribeBinaryRead : kScribe::eScribeTextRead;
  tThing thing{7};
  ktArray<s32> numbers;
  numbers.add(3);
  numbers.add(-4);
  ktArray<kToken> names;
  names.add(kToken("a"));
  names.add(kToken());
  ktArray<tValue> values;
  values.add(tValue(true));
  values.add(tValue(s32(-12)));
  values.add(tValue(0.25f));
  values.add(tValue(kString("str")));
  values.add(tValue(kToken("tok")));
  values.add(tValue(numbers));
  values.add(tValue(&thing));
  values.add(tValue(names));
  values.add(tValue());
  values.add(tValue(static_cast<tThing*>(nullptr)));

  ktArray<char> buffer;
  {
    kScribe scribe(kTokenPath(), writeMode);
    scribe.setBuffer(buffer);
    scribe.transcribe("Thing", thing.id);  // only an int is archived at the thing's address
    scribe.transcribe("Values", values);
    scribe.close();
    ASSERT_FALSE(scribe.failed());
  }
  s32 thingId = 0;
  ktArray<tValue> read;
  {
    kScribe scribe(buffer.getCount(), buffer.getRaw(), readMode);
    scribe.transcribe("Thing", thingId);
    scribe.transcribe("Values", read);
    scribe.close();
    ASSERT_FALSE(scribe.failed());
  }
  ASSERT_EQ(read.getCount(), values.getCount());
  for (s32 i = 0; i < values.getCount(); ++i) {
    EXPECT_EQ(read[i].getTypeIndex(), values[i].getTypeIndex()) << i;
    if (values[i].isEmpty() || values[i].isType<tThing*>()) continue;
    EXPECT_TRUE(read[i].getImpl()->compare(*values[i].getImpl())) << i;
  }
  // The reference was saved at the address of an int, so it does not fit a tThing slot.
  EXPECT_EQ(read[6].get<tThing*>(), nullptr);
  EXPECT_EQ(read[9].get<tThing*>(), nullptr);
  EXPECT_EQ(thingId, 7);
}

TEST_P(ktVariantArchive, KindOutsideTheListFailsTheLoad) {
  const std::string text = GetParam() == kScribe::eScribeTextWrite ? "V: Type: 8 Data: 1" : std::string("\0\0\0\0\0\0\0\0\0\0\0\x08", 12);
  const kScribe::keScribeMode mode =
      GetParam() == kScribe::eScribeTextWrite ? kScribe::eScribeTextRead : kScribe::eScribeBinaryRead;
  tValue value(s32(1));
  kScribe scribe(static_cast<s32>(text.size()), text.data(), mode);
  scribe.transcribe("V", value);
  scribe.close();
  EXPECT_TRUE(scribe.failed());
  ASSERT_EQ(scribe.getErrorMessages().getCount(), 1);
  EXPECT_STREQ(scribe.getErrorMessages()[0].str(), "Invalid value kind in archive: 8");
  EXPECT_TRUE(value.isEmpty());
}

TEST(ktVariantText, LayoutOfOneValue) {
  tValue value(1.5f);
  ktArray<char> buffer;
  {
    kScribe scribe(kTokenPath(), kScribe::eScribeTextWrite);
    scribe.setBuffer(buffer);
    scribe.transcribe("Data", value);
  }
  EXPECT_EQ(std::string(buffer.getRaw(), static_cast<size_t>(buffer.getCount())),
            "\r\nData: \r\n\tType: 2\r\n\tData: 1.500000");
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, ktVariantArchive,
                         ::testing::Values(kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite),
                         [](const ::testing::TestParamInfo<kScribe::keScribeMode>& info) {
                           return info.param == kScribe::eScribeBinaryWrite ? "Binary" : "Text";
                         });

}  // namespace
