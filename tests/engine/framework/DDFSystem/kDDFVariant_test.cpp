#include "engine/framework/DDFSystem/kDDFVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/support/ScribeInMemory.h"

namespace {

using scribetest::loadArchive;
using scribetest::saveArchive;

kScribe::keScribeMode readModeOf(kScribe::keScribeMode write) {
  return write == kScribe::eScribeBinaryWrite ? kScribe::eScribeBinaryRead : kScribe::eScribeTextRead;
}

std::vector<std::string> keysOf(const kDDFVariantMap& map) {
  std::vector<std::string> keys;
  for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it->key().str());
  return keys;
}

kTransform someTransform() {
  kTransform t(kVectorF3(1.0f, -2.0f, 3.5f), kQuatF4(0.0f, 0.0f, 0.0f, 1.0f), 2.0f);
  return t;
}

// The rotation of a loaded transform is normalised (to within a float's precision).
void expectSameChild(const kChildElement& a, const kChildElement& b) {
  EXPECT_EQ(a.getElement(), b.getElement());
  EXPECT_EQ(a.getLocalTransform().getTranslate(), b.getLocalTransform().getTranslate());
  EXPECT_EQ(a.getLocalTransform().getScale(), b.getLocalTransform().getScale());
  EXPECT_NEAR(a.getLocalTransform().getRotate().w, b.getLocalTransform().getRotate().w, 1e-6f);
  EXPECT_NEAR(a.getLocalTransform().getRotate().x, b.getLocalTransform().getRotate().x, 1e-6f);
}

class DDFVariantArchive : public ::testing::TestWithParam<kScribe::keScribeMode> {};

// Every kind, with references into objects of the same archive and one to an object outside
// it, round-trips in both encodings.
TEST_P(DDFVariantArchive, EveryKindRoundTrips) {
  worldtest::tPlainInstance instance;
  worldtest::tPlainElement element;
  worldtest::tPlainInstance outside;
  ktArray<bool> bools;
  bools.add(true);
  bools.add(false);
  ktArray<s32> longs;
  longs.add(-7);
  longs.add(2147483647);
  ktArray<float> floats;
  floats.add(0.25f);
  ktArray<kString> strings;
  strings.add(kString("one"));
  strings.add(kString(""));
  ktArray<kVectorF3> vectors;
  vectors.add(kVectorF3(1.0f, 2.0f, 3.0f));
  ktArray<kInstance*> instances;
  instances.add(&instance);
  instances.add(nullptr);
  instances.add(&outside);
  ktArray<kElement*> elements;
  elements.add(&element);
  ktArray<kChildElement> children;
  children.add(kChildElement(&element, someTransform()));
  children.add(kChildElement());
  ktArray<kToken> tokens;
  tokens.add(kToken("alpha"));
  tokens.add(kToken());

  kDDFVariantMap map;
  map.insert(kToken("k00"), kDDFVariant(true));
  map.insert(kToken("k01"), kDDFVariant(static_cast<s32>(-123456)));
  map.insert(kToken("k02"), kDDFVariant(-1.5f));
  map.insert(kToken("k03"), kDDFVariant(kString("text with \"quotes\"")));
  map.insert(kToken("k04"), kDDFVariant(kVectorF3(0.5f, -0.0f, 8.0f)));
  map.insert(kToken("k05"), kDDFVariant(static_cast<kInstance*>(&instance)));
  map.insert(kToken("k06"), kDDFVariant(bools));
  map.insert(kToken("k07"), kDDFVariant(longs));
  map.insert(kToken("k08"), kDDFVariant(floats));
  map.insert(kToken("k09"), kDDFVariant(strings));
  map.insert(kToken("k10"), kDDFVariant(vectors));
  map.insert(kToken("k11"), kDDFVariant(instances));
  map.insert(kToken("k12"), kDDFVariant(static_cast<kElement*>(&element)));
  map.insert(kToken("k13"), kDDFVariant(elements));
  map.insert(kToken("k14"), kDDFVariant(kChildElement(&element, someTransform())));
  map.insert(kToken("k15"), kDDFVariant(children));
  map.insert(kToken("k16"), kDDFVariant(kToken("token")));
  map.insert(kToken("k17"), kDDFVariant(tokens));
  map.insert(kToken("empty"), kDDFVariant());
  map.insert(kToken("emptyToken"), kDDFVariant(kToken()));
  map.insert(kToken("emptyArray"), kDDFVariant(ktArray<s32>()));
  map.insert(kToken("nullElement"), kDDFVariant(static_cast<kElement*>(nullptr)));

  const std::string bytes = saveArchive(GetParam(), [&](kScribe& s) {
    s.transcribe("Instance", instance);
    s.transcribe("Element", element);
    s.transcribe("Values", map);
  });

  worldtest::tPlainInstance loadedInstance;
  worldtest::tPlainElement loadedElement;
  kDDFVariantMap loaded;
  EXPECT_EQ(loadArchive(readModeOf(GetParam()), bytes, [&](kScribe& s) {
              s.transcribe("Instance", loadedInstance);
              s.transcribe("Element", loadedElement);
              s.transcribe("Values", loaded);
            }),
            "");
  ASSERT_EQ(loaded.getCount(), map.getCount());
  for (auto it = map.begin(); it != map.end(); ++it) {
    auto found = loaded.find(it->key());
    ASSERT_NE(found, loaded.end()) << it->key().str();
    const kDDFVariant& before = it->data();
    const kDDFVariant& after = found->data();
    EXPECT_EQ(after.getTypeIndex(), before.getTypeIndex()) << it->key().str();
    const s32 kind = before.getTypeIndex();
    // References point at the loaded objects; everything else compares equal.
    if (kind == eDDFKindInstance || kind == eDDFKindElement || kind == eDDFKindInstanceArray ||
        kind == eDDFKindElementArray || kind == eDDFKindChildElement || kind == eDDFKindChildElementArray || kind < 0)
      continue;
    EXPECT_TRUE(after.getImpl()->compare(*before.getImpl())) << it->key().str();
  }
  EXPECT_EQ(loaded.find(kToken("k05"))->data().get<kInstance*>(), &loadedInstance);
  EXPECT_EQ(loaded.find(kToken("k12"))->data().get<kElement*>(), &loadedElement);
  EXPECT_EQ(loaded.find(kToken("nullElement"))->data().get<kElement*>(), nullptr);
  const ktArray<kInstance*>& loadedInstances = loaded.find(kToken("k11"))->data().get<ktArray<kInstance*>>();
  ASSERT_EQ(loadedInstances.getCount(), 3);
  EXPECT_EQ(loadedInstances[0], &loadedInstance);
  EXPECT_EQ(loadedInstances[1], nullptr);
  EXPECT_EQ(loadedInstances[2], nullptr);  // not in the archive
  EXPECT_EQ(loaded.find(kToken("k13"))->data().get<ktArray<kElement*>>()[0], &loadedElement);
  expectSameChild(loaded.find(kToken("k14"))->data().get<kChildElement>(), kChildElement(&loadedElement, someTransform()));
  const ktArray<kChildElement>& loadedChildren = loaded.find(kToken("k15"))->data().get<ktArray<kChildElement>>();
  ASSERT_EQ(loadedChildren.getCount(), 2);
  expectSameChild(loadedChildren[0], kChildElement(&loadedElement, someTransform()));
  expectSameChild(loadedChildren[1], kChildElement());
  EXPECT_TRUE(loaded.find(kToken("empty"))->data().isEmpty());
  EXPECT_TRUE(loaded.find(kToken("emptyToken"))->data().get<kToken>().isEmpty());
  EXPECT_EQ(loaded.find(kToken("emptyArray"))->data().get<ktArray<s32>>().getCount(), 0);
  EXPECT_STREQ(loaded.find(kToken("k03"))->data().get<kString>().str(), "text with \"quotes\"");

  // Written newest first and appended when read: the order comes back reversed.
  std::vector<std::string> keys = keysOf(map);
  std::vector<std::string> reversed(keys.rbegin(), keys.rend());
  EXPECT_EQ(keysOf(loaded), reversed);
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, DDFVariantArchive,
                         ::testing::Values(kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite));

TEST(DDFVariant, TextAndBinaryLayoutOfAMapEntry) {
  kDDFVariantMap map;
  map.insert(kToken("speed"), kDDFVariant(1.5f));
  map.insert(kToken("target"), kDDFVariant(static_cast<kInstance*>(nullptr)));
  map.insert(kToken("none"), kDDFVariant());
  EXPECT_EQ(saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("Values", map); }),
            "\r\nValues: \r\n"
            "\tCount: 3\r\n"
            "\tKey: \r\n\t\tString: \"none\"\r\n"
            "\tData: \r\n\t\tType: -1\r\n"
            "\tKey: \r\n\t\tString: \"target\"\r\n"
            "\tData: \r\n\t\tType: 5\r\n\t\tData: oid: 0  \r\n"
            "\tKey: \r\n\t\tString: \"speed\"\r\n"
            "\tData: \r\n\t\tType: 2\r\n\t\tData: 1.500000\r\n");

  kDDFVariantMap one;
  one.insert(kToken("v"), kDDFVariant(kVectorF3(1.0f, 2.0f, 3.0f)));
  const std::string expected{0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 1,          // Values, Count 1
                             0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 1, 'v',    // Key, String "v"
                             0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 4,          // Data, Type 4
                             0, 0, 0, 0,                                   // Data
                             0, 0, 0, 0,  0x3F, static_cast<char>(0x80), 0, 0,  // X
                             0, 0, 0, 0,  0x40, 0, 0, 0,                   // Y
                             0, 0, 0, 0,  0x40, 0x40, 0, 0};               // Z
  EXPECT_EQ(saveArchive(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.transcribe("Values", one); }), expected);
}

TEST(DDFVariant, BadMapsFailTheLoadAndStopReading) {
  const std::string goodEntry = "\tKey: \r\n\t\tString: \"a\"\r\n\tData: \r\n\t\tType: 1\r\n\t\tData: 4\r\n";
  const std::string head = "\r\nValues: \r\n";
  // A kind outside the list fails the load; the entries before it stay, no later one is read.
  for (const char* kind : {"18", "-2", "1000"}) {
    const std::string text = head + "\tCount: 3\r\n" + goodEntry + "\tKey: \r\n\t\tString: \"b\"\r\n\tData: \r\n\t\tType: " +
                             kind + "\r\n\t\tData: 4\r\n" + goodEntry;
    kDDFVariantMap map;
    const std::string message =
        loadArchive(kScribe::eScribeTextRead, text, [&](kScribe& s) { s.transcribe("Values", map); });
    EXPECT_FALSE(message.empty()) << kind;
    EXPECT_LE(map.getCount(), 2) << kind;
    EXPECT_TRUE(map.find(kToken("b")) == map.end() || map.find(kToken("b"))->data().isEmpty()) << kind;
    EXPECT_EQ(map.find(kToken("a"))->data().get<s32>(), 4);
  }

  // A negative count, or one larger than the data can hold, fails before any entry is read.
  for (const char* count : {"-1", "1000000"}) {
    const std::string text = head + "\tCount: " + count + "\r\n" + goodEntry;
    kDDFVariantMap map;
    EXPECT_FALSE(loadArchive(kScribe::eScribeTextRead, text, [&](kScribe& s) { s.transcribe("Values", map); }).empty())
        << count;
    EXPECT_EQ(map.getCount(), 0) << count;
  }
  kDDFVariantMap source;
  source.insert(kToken("a"), kDDFVariant(static_cast<s32>(4)));
  std::string binary = saveArchive(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.transcribe("Values", source); });
  binary[11] = 100;  // Count 100 with one entry's bytes behind it
  kDDFVariantMap map;
  EXPECT_FALSE(loadArchive(kScribe::eScribeBinaryRead, binary, [&](kScribe& s) { s.transcribe("Values", map); }).empty());
  EXPECT_EQ(map.getCount(), 0);

  // A truncated array fails without writing past what was read.
  kDDFVariantMap arrays;
  ktArray<s32> longs;
  for (s32 i = 0; i < 8; ++i) longs.add(i);
  arrays.insert(kToken("a"), kDDFVariant(longs));
  std::string cut = saveArchive(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.transcribe("Values", arrays); });
  cut.resize(cut.size() - 12);
  kDDFVariantMap partial;
  EXPECT_FALSE(loadArchive(kScribe::eScribeBinaryRead, cut, [&](kScribe& s) { s.transcribe("Values", partial); }).empty());

  // A missing section names itself.
  kDDFVariantMap missing;
  EXPECT_NE(loadArchive(kScribe::eScribeTextRead, head + "\tCount: 1\r\n\tKey: \r\n\t\tString: \"a\"\r\n",
                        [&](kScribe& s) { s.transcribe("Values", missing); })
                .find("Data"),
            std::string::npos);
}

TEST(DDFVariant, RepeatedKeyKeepsTheLaterValue) {
  const std::string entry1 = "\tKey: \r\n\t\tString: \"a\"\r\n\tData: \r\n\t\tType: 1\r\n\t\tData: 1\r\n";
  const std::string entry2 = "\tKey: \r\n\t\tString: \"a\"\r\n\tData: \r\n\t\tType: 2\r\n\t\tData: 2.5\r\n";
  kDDFVariantMap map;
  EXPECT_EQ(loadArchive(kScribe::eScribeTextRead, "\r\nValues: \r\n\tCount: 2\r\n" + entry1 + entry2,
                        [&](kScribe& s) { s.transcribe("Values", map); }),
            "");
  ASSERT_EQ(map.getCount(), 1);
  EXPECT_EQ(map.find(kToken("a"))->data().get<float>(), 2.5f);
}

TEST(DDFVariant, Equality) {
  auto equal = [](const kDDFVariant& a, const kDDFVariant& b) { return a.getImpl()->compare(*b.getImpl()); };
  EXPECT_FALSE(equal(kDDFVariant(static_cast<s32>(0)), kDDFVariant(0.0f)));
  EXPECT_TRUE(equal(kDDFVariant(0.0f), kDDFVariant(-0.0f)));
  EXPECT_FALSE(equal(kDDFVariant(NAN), kDDFVariant(NAN)));
  // x and y by bit pattern, z numerically.
  EXPECT_FALSE(equal(kDDFVariant(kVectorF3(0.0f, 1.0f, 1.0f)), kDDFVariant(kVectorF3(-0.0f, 1.0f, 1.0f))));
  EXPECT_FALSE(equal(kDDFVariant(kVectorF3(1.0f, 0.0f, 1.0f)), kDDFVariant(kVectorF3(1.0f, -0.0f, 1.0f))));
  EXPECT_TRUE(equal(kDDFVariant(kVectorF3(1.0f, 1.0f, 0.0f)), kDDFVariant(kVectorF3(1.0f, 1.0f, -0.0f))));
  EXPECT_TRUE(equal(kDDFVariant(kString("a")), kDDFVariant(kString("a"))));
  EXPECT_FALSE(equal(kDDFVariant(kString("a")), kDDFVariant(kToken("a"))));
  EXPECT_TRUE(equal(kDDFVariant(kToken("a")), kDDFVariant(kToken("a"))));
  // Child elements compare their transforms bit for bit.
  kTransform zero;
  kTransform negativeZero(kVectorF3(-0.0f, 0.0f, 0.0f), kQuatF4(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_FALSE(equal(kDDFVariant(kChildElement(nullptr, zero)), kDDFVariant(kChildElement(nullptr, negativeZero))));
  EXPECT_TRUE(equal(kDDFVariant(kChildElement(nullptr, zero)), kDDFVariant(kChildElement())));
  ktArray<s32> a;
  a.add(1);
  ktArray<s32> b;
  b.add(1);
  EXPECT_TRUE(equal(kDDFVariant(a), kDDFVariant(b)));
  b.add(2);
  EXPECT_FALSE(equal(kDDFVariant(a), kDDFVariant(b)));
}

TEST(DDFVariant, OldStringsBecomeTokens) {
  const kDDFVariant text = kDDFStringsToTokens(kDDFVariant(kString("ogre")));
  ASSERT_TRUE(text.isType<kToken>());
  EXPECT_EQ(text.get<kToken>(), kToken("ogre"));
  ktArray<kString> strings;
  strings.add(kString("a"));
  strings.add(kString("b"));
  const kDDFVariant list = kDDFStringsToTokens(kDDFVariant(strings));
  ASSERT_TRUE(list.isType<ktArray<kToken>>());
  ASSERT_EQ(list.get<ktArray<kToken>>().getCount(), 2);
  EXPECT_EQ(list.get<ktArray<kToken>>()[1], kToken("b"));
  const kDDFVariant number(static_cast<s32>(3));
  EXPECT_EQ(kDDFStringsToTokens(number).getImpl(), number.getImpl());
}

}  // namespace
