#include <gtest/gtest.h>

#include "ScribeTestTypes.h"
#include "engine/core/ScribeSystem/kBinaryArchiveReader.h"

using namespace scribetest;

namespace {

class BinaryScribe : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    postLoadLog().clear();
  }
};

std::string binaryOf(float value, bool swap) {
  return saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.transcribe("X", value); }, swap);
}

TEST_F(BinaryScribe, ScalarAndStringBytes) {
  EXPECT_EQ(binaryOf(1.0f, false), bytes({0, 0, 0, 0, 0x3F, 0x80, 0, 0}));
  EXPECT_EQ(binaryOf(1.0f, true), bytes({0, 0, 0, 0, 0, 0, 0x80, 0x3F}));

  kString abc("abc");
  EXPECT_EQ(saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.transcribe("S", abc); }),
            bytes({0, 0, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c'}));
  kString none;
  EXPECT_EQ(saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.transcribe("S", none); }),
            bytes({0, 0, 0, 0, 0, 0, 0, 0}));

  // Every scalar width, big-endian, one after the other.
  bool b = true;
  char c = -2;
  short sh = 0x1234;
  s32 l = -1;
  u64 ull = 0x0102030405060708ULL;
  v128 v{{1, 2, 3, 4}};
  double d = 1.0;
  const std::string all = saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) {
    s.transcribe("B", b);
    s.transcribe("C", c);
    s.transcribe("S", sh);
    s.transcribe("L", l);
    s.transcribe("U", ull);
    s.transcribe("V", v);
    s.transcribe("D", d);
  });
  EXPECT_EQ(all, bytes({0, 0, 0, 0, 1,                                  //
                        0, 0, 0, 0, 0xFE,                               //
                        0, 0, 0, 0, 0x12, 0x34,                         //
                        0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,             //
                        0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8,             //
                        0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4,  //
                        0, 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  // A v128 is swapped as one 16-byte unit.
  const std::string swapped =
      saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.transcribe("V", v); }, true);
  EXPECT_EQ(swapped, bytes({0, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(BinaryScribe, ScalarsRoundTrip) {
  bool b = true;
  char c = -2;
  signed char sc = -3;
  short sh = -4;
  s32 l = -5;
  unsigned char uc = 250;
  unsigned short us = 65000;
  u32 ul = 0xFFFFFFF0u;
  u64 ull = 0xFEDCBA9876543210ULL;
  v128 v{{9, 8, 7, 6}};
  float f = -2.5f;
  double d = 1.0 / 3.0;
  kString str("text");
  auto all = [&](kScribe& s) {
    s.transcribe("B", b);
    s.transcribe("C", c);
    s.transcribe("SC", sc);
    s.transcribe("SH", sh);
    s.transcribe("L", l);
    s.transcribe("UC", uc);
    s.transcribe("US", us);
    s.transcribe("UL", ul);
    s.transcribe("ULL", ull);
    s.transcribe("V", v);
    s.transcribe("F", f);
    s.transcribe("D", d);
    s.transcribe("Str", str);
  };
  const std::string data = saveToString(kScribe::eScribeBinaryWrite, all);
  b = false;
  c = sc = 0;
  sh = 0;
  l = 0;
  uc = 0;
  us = 0;
  ul = 0;
  ull = 0;
  v = v128{{0, 0, 0, 0}};
  f = 0;
  d = 0;
  str = "";
  kScribe scribe(static_cast<s32>(data.size()), data.data(), kScribe::eScribeBinaryRead);
  all(scribe);
  scribe.close();
  EXPECT_FALSE(scribe.failed());
  EXPECT_TRUE(b);
  EXPECT_EQ(c, -2);
  EXPECT_EQ(sc, -3);
  EXPECT_EQ(sh, -4);
  EXPECT_EQ(l, -5);
  EXPECT_EQ(uc, 250);
  EXPECT_EQ(us, 65000);
  EXPECT_EQ(ul, 0xFFFFFFF0u);
  EXPECT_EQ(ull, 0xFEDCBA9876543210ULL);
  EXPECT_EQ(v, (v128{{9, 8, 7, 6}}));
  EXPECT_EQ(f, -2.5f);
  EXPECT_EQ(d, 1.0 / 3.0);
  EXPECT_STREQ(str.str(), "text");
}

// Root (referred to by its own Peer, so oid 1), value 7, name "ab", no child.
std::string smallRecordArchive(kScribe::keScribeMode mode) {
  tRecord* root = makeRecord<tRecord>(7, "ab");
  root->m_pPeer = root;
  const std::string out = saveToString(mode, [&](kScribe& s) { s.savePointer("Root", root); });
  root->del();
  return out;
}

TEST_F(BinaryScribe, OwnedObjectBytesComputedByHand) {
  const std::string expected =
      bytes({0, 0, 0, 1,                                               // Root header: oid 1 (referred to)
             0, 0, 0, 7, 't', 'R', 'e', 'c', 'o', 'r', 'd',            // type
             0, 0, 0, 11, 'D', 'e', 'f', 'a', 'u', 'l', 't', 'H', 'e', 'a', 'p',  // pool
             0, 0, 0, 2,                                               // revision, bare
             0, 0, 0, 0, 0, 0, 0, 7,                                   // Value
             0, 0, 0, 0, 0, 0, 0, 2, 'a', 'b',                         // Name
             0, 0, 0, 1,                                               // Peer: the oid referred to
             0, 0, 0, 0, 0, 0, 0, 4, 'N', 'U', 'L', 'L', 0, 0, 0, 0});  // Child: NULL, empty pool
  EXPECT_EQ(smallRecordArchive(kScribe::eScribeBinaryWrite), expected);
}

TEST_F(BinaryScribe, OwnedObjectLoadsWithSelfReference) {
  const std::string data = smallRecordArchive(kScribe::eScribeBinaryWrite);
  tRecord* loaded = nullptr;
  {
    kScribe scribe(static_cast<s32>(data.size()), data.data(), kScribe::eScribeBinaryRead);
    scribe.loadPointer("Root", loaded);
    scribe.close();
    EXPECT_FALSE(scribe.failed()) << (messagesOf(scribe).empty() ? "" : messagesOf(scribe)[0]);
  }
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_value, 7);
  EXPECT_STREQ(loaded->m_name.str(), "ab");
  EXPECT_EQ(loaded->m_pPeer, loaded);
  EXPECT_EQ(loaded->m_pChild, nullptr);
  loaded->del();
}

TEST_F(BinaryScribe, LaterReferenceSharesTheObjectsOid) {
  tRecord* object = makeRecord<tRecord>(1, "o");
  tRecord* ref = object;
  const std::string data = saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) {
    s.savePointer("Object", object);
    s.transcribe("Ref", ref, false);
  });
  object->del();
  // Object header oid 1; every other section 0; the reference's header carries 1.
  ASSERT_GE(data.size(), 8u);
  EXPECT_EQ(data.substr(0, 4), bytes({0, 0, 0, 1}));
  EXPECT_EQ(data.substr(data.size() - 4), bytes({0, 0, 0, 1}));
}

TEST_F(BinaryScribe, EveryTruncationFailsCleanly) {
  tRecord* root = makeRecord<tRecord>(7, "ab");
  root->m_pChild = makeRecord<tDerived>(8, "child");
  root->m_pPeer = root->m_pChild;
  const std::string data = saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.savePointer("Root", root); });
  root->del();
  for (size_t length = 0; length < data.size(); ++length) {
    const std::string cut = data.substr(0, length);
    tRecord* loaded = nullptr;
    kScribe scribe(static_cast<s32>(cut.size()), cut.data(), kScribe::eScribeBinaryRead);
    scribe.loadPointer("Root", loaded);
    scribe.close();
    EXPECT_TRUE(scribe.failed()) << "length " << length;
    ASSERT_FALSE(scribe.getErrorMessages().getCount() == 0);
    const std::string first = scribe.getErrorMessages()[0].str();
    EXPECT_TRUE(first == kBinaryArchiveReader::TRUNCATED_MESSAGE || first == kBinaryArchiveReader::BAD_LENGTH_MESSAGE ||
                first.rfind("Failed to instantiate type: ", 0) == 0)
        << "length " << length << ": " << first;
    if (loaded != nullptr) loaded->del();
  }
}

TEST_F(BinaryScribe, CorruptLengthsAndCountsFail) {
  struct Case {
    std::string data;
    const char* message;
  };
  const Case cases[] = {
      // A string whose length is negative.
      {bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), kBinaryArchiveReader::BAD_LENGTH_MESSAGE},
      // A string longer than the bytes left.
      {bytes({0, 0, 0, 0, 0, 0, 0, 9, 'a', 'b'}), kBinaryArchiveReader::BAD_LENGTH_MESSAGE},
  };
  for (const Case& c : cases) {
    kString value("kept?");
    kScribe scribe(static_cast<s32>(c.data.size()), c.data.data(), kScribe::eScribeBinaryRead);
    scribe.transcribe("S", value);
    scribe.close();
    EXPECT_TRUE(scribe.failed());
    ASSERT_EQ(messagesOf(scribe).size(), 1u);
    EXPECT_EQ(messagesOf(scribe)[0], c.message);
  }

  const std::string counts[] = {
      bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),  // negative
      bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}),  // far more than the bytes left
      bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1}),  // three items, room for one
  };
  const char* expected[] = {"Invalid count in archive: -1", "Invalid count in archive: 2147483647",
                            "Invalid count in archive: 3"};
  for (int i = 0; i < 3; ++i) {
    ktArray<s32> array;
    kScribe scribe(static_cast<s32>(counts[i].size()), counts[i].data(), kScribe::eScribeBinaryRead);
    scribe.transcribe("A", array);
    scribe.close();
    EXPECT_TRUE(scribe.failed());
    EXPECT_EQ(array.getCount(), 0);
    ASSERT_FALSE(messagesOf(scribe).empty());
    EXPECT_EQ(messagesOf(scribe)[0], expected[i]);
  }
}

TEST_F(BinaryScribe, CorruptBytesNeverCrash) {
  tRecord* root = makeRecord<tRecord>(7, "ab");
  root->m_pChild = makeRecord<tDerived>(8, "child");
  const std::string data = saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.savePointer("Root", root); });
  root->del();
  for (size_t i = 0; i < data.size(); ++i) {
    for (int flip : {0x01, 0x80, 0xFF}) {
      std::string corrupt = data;
      corrupt[i] = static_cast<char>(corrupt[i] ^ flip);
      tRecord* loaded = nullptr;
      kScribe scribe(static_cast<s32>(corrupt.size()), corrupt.data(), kScribe::eScribeBinaryRead);
      scribe.loadPointer("Root", loaded);
      scribe.close();
      if (loaded != nullptr) loaded->del();
    }
  }
}

}  // namespace
