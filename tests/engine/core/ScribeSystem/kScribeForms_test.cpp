#include <gtest/gtest.h>

#include "ScribeTestTypes.h"

using namespace scribetest;

namespace {

template <class F>
bool loadFrom(const std::string& data, kScribe::keScribeMode mode, F&& content) {
  kScribe scribe(static_cast<s32>(data.size()), data.data(), mode);
  content(scribe);
  scribe.close();
  return !scribe.failed();
}

TEST(ScribeForms, TokensAndPaths) {
  kToken empty;
  kToken name("Door");
  kTokenPath path(kString("data/levels/x.lvl"));
  const std::string text = saveToString(kScribe::eScribeTextWrite, [&](kScribe& s) {
    s.transcribe("Empty", empty);
    s.transcribe("Name", name);
    s.transcribe("File", path);
  });
  EXPECT_EQ(text, "\r\nEmpty: \r\n\tString: \"\"\r\nName: \r\n\tString: \"Door\"\r\nFile: \r\n\tPath: \"DATA\\\\LEVELS\\\\X.LVL\"");
  const std::string binary = saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.transcribe("Name", name); });
  EXPECT_EQ(binary, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 'D', 'o', 'o', 'r'}));

  for (const auto& [data, mode] : {std::pair{text, kScribe::eScribeTextRead}}) {
    kToken readEmpty("x");
    kToken readName;
    kTokenPath readPath;
    EXPECT_TRUE(loadFrom(data, mode, [&](kScribe& s) {
      s.transcribe("Empty", readEmpty);
      s.transcribe("Name", readName);
      s.transcribe("File", readPath);
    }));
    EXPECT_TRUE(readEmpty == kToken());
    EXPECT_TRUE(readName == name);
    EXPECT_TRUE(readPath == kTokenPath(kString("DATA\\Levels\\X.lvl")));
  }
}

TEST(ScribeForms, ArraysRoundTripInBothEncodings) {
  for (auto [writeMode, readMode] : {std::pair{kScribe::eScribeBinaryWrite, kScribe::eScribeBinaryRead},
                                     std::pair{kScribe::eScribeTextWrite, kScribe::eScribeTextRead}}) {
    ktArray<s32> none;
    ktArray<kString> words;
    words.add(kString("a"));
    words.add(kString("bc"));
    ktArray<ktArray<s32>> nested;
    nested.setCount(2);
    nested[1].add(7);
    ktBuffer<float> buffer(2);
    buffer[0] = 1.5f;
    buffer[1] = -2.0f;
    const std::string data = saveToString(writeMode, [&](kScribe& s) {
      s.transcribe("None", none);
      s.transcribe("Words", words);
      s.transcribe("Nested", nested);
      s.transcribe("Buffer", buffer);
    });
    ktArray<s32> readNone;
    readNone.add(99);
    ktArray<kString> readWords;
    ktArray<ktArray<s32>> readNested;
    ktBuffer<float> readBuffer;
    EXPECT_TRUE(loadFrom(data, readMode, [&](kScribe& s) {
      s.transcribe("None", readNone);
      s.transcribe("Words", readWords);
      s.transcribe("Nested", readNested);
      s.transcribe("Buffer", readBuffer);
    }));
    EXPECT_EQ(readNone.getCount(), 0);
    ASSERT_EQ(readWords.getCount(), 2);
    EXPECT_STREQ(readWords[1].str(), "bc");
    ASSERT_EQ(readNested.getCount(), 2);
    EXPECT_EQ(readNested[0].getCount(), 0);
    ASSERT_EQ(readNested[1].getCount(), 1);
    EXPECT_EQ(readNested[1][0], 7);
    ASSERT_EQ(readBuffer.getCount(), 2u);
    EXPECT_EQ(readBuffer[1], -2.0f);
  }
  ktArray<s32> none;
  EXPECT_EQ(saveToString(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("None", none); }),
            "\r\nNone: \r\n\tCount: 0");
}

TEST(ScribeForms, MapsAreWrittenNewestFirst) {
  typedef ktHashMap<kToken, s32, 1> tMap;
  tMap map;
  map.insert(kToken("A"), 1);
  map.insert(kToken("B"), 2);
  map.insert(kToken("C"), 3);
  const std::string text = saveToString(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("Map", map); });
  EXPECT_EQ(text,
            "\r\nMap: \r\n\tCount: 3"
            "\r\n\tKey: \r\n\t\tString: \"C\"\r\n\tData: 3"
            "\r\n\tKey: \r\n\t\tString: \"B\"\r\n\tData: 2"
            "\r\n\tKey: \r\n\t\tString: \"A\"\r\n\tData: 1"
            "\r\n");
  tMap read;
  EXPECT_TRUE(loadFrom(text, kScribe::eScribeTextRead, [&](kScribe& s) { s.transcribe("Map", read); }));
  std::string order;
  for (auto it = read.begin(); it != read.end(); ++it) order += it->key().str();
  EXPECT_EQ(order, "CBA");
  EXPECT_EQ(read.find(kToken("B"))->data(), 2);

  // A repeated key keeps one entry holding the later value.
  tMap repeated;
  EXPECT_TRUE(loadFrom("Map: Count: 2 Key: String: \"K\" Data: 1 Key: String: \"K\" Data: 2", kScribe::eScribeTextRead,
                       [&](kScribe& s) { s.transcribe("Map", repeated); }));
  EXPECT_EQ(repeated.getCount(), 1);
  EXPECT_EQ(repeated.find(kToken("K"))->data(), 2);
}

TEST(ScribeForms, MapsOfObjects) {
  registerTestClasses();
  typedef ktHashMap<kToken, tRecord*, 1> tMap;
  tRecord* first = makeRecord<tRecord>(1, "first");
  tRecord* second = makeRecord<tRecord>(2, "second");
  tMap owned;
  owned.insert(kToken("one"), first);
  owned.insert(kToken("two"), second);
  tMap refs;
  refs.insert(kToken("r"), second);
  for (auto [writeMode, readMode] : {std::pair{kScribe::eScribeBinaryWrite, kScribe::eScribeBinaryRead},
                                     std::pair{kScribe::eScribeTextWrite, kScribe::eScribeTextRead}}) {
    const std::string data = saveToString(writeMode, [&](kScribe& s) {
      s.transcribe("Refs", refs, false);
      s.transcribe("Owned", owned, true);
    });
    tMap readOwned;
    tMap readRefs;
    EXPECT_TRUE(loadFrom(data, readMode, [&](kScribe& s) {
      s.transcribe("Refs", readRefs, false);
      s.transcribe("Owned", readOwned, true);
    }));
    ASSERT_EQ(readOwned.getCount(), 2);
    tRecord* two = readOwned.find(kToken("two"))->data();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->m_value, 2);
    EXPECT_EQ(readRefs.find(kToken("r"))->data(), two);
    for (auto it = readOwned.begin(); it != readOwned.end(); ++it) it->data()->del();
  }
  first->del();
  second->del();

  // A repeated key among owned objects is corrupt: the load fails without leaking.
  tMap repeated;
  const std::string text =
      "Map: Count: 2 Key: String: \"K\" Data: typeID: \"NULL\" pool: \"\" "
      "Key: String: \"J\" Data: typeID: \"tRecord\" pool: \"DefaultHeap\" tRecord Version: 1 Value: 1 Peer: oid: 0  "
      "Child: typeID: \"NULL\" pool: \"\" ";
  EXPECT_TRUE(loadFrom(text, kScribe::eScribeTextRead, [&](kScribe& s) { s.transcribe("Map", repeated, true); }));
  for (auto it = repeated.begin(); it != repeated.end(); ++it)
    if (it->data() != nullptr) it->data()->del();
  tMap twice;
  const std::string dup =
      "Map: Count: 2 Key: String: \"K\" Data: typeID: \"tRecord\" pool: \"DefaultHeap\" tRecord Version: 1 Value: 1 "
      "Peer: oid: 0  Child: typeID: \"NULL\" pool: \"\" "
      "Key: String: \"K\" Data: typeID: \"tRecord\" pool: \"DefaultHeap\" tRecord Version: 1 Value: 2 Peer: oid: 0  "
      "Child: typeID: \"NULL\" pool: \"\" ";
  EXPECT_FALSE(loadFrom(dup, kScribe::eScribeTextRead, [&](kScribe& s) { s.transcribe("Map", twice, true); }));
  ASSERT_EQ(twice.getCount(), 1);
  EXPECT_EQ(twice.find(kToken("K"))->data()->m_value, 1);
  twice.find(kToken("K"))->data()->del();
}

}  // namespace
