#include <gtest/gtest.h>

#include "ScribeTestTypes.h"
#include "engine/core/ScribeSystem/kStrUtil.h"
#include "engine/core/ScribeSystem/kTextArchiveWriter.h"

using namespace scribetest;

namespace {

class TextScribe : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    postLoadLog().clear();
  }
};

template <class F>
std::string textOf(F&& content, std::string* firstError = nullptr) {
  return saveToString(kScribe::eScribeTextWrite, content, false, firstError);
}

// Reads text with the given transcription; returns the scribe's messages.
template <class F>
std::vector<std::string> readText(const std::string& text, F&& content) {
  kScribe scribe(static_cast<s32>(text.size()), text.data(), kScribe::eScribeTextRead);
  content(scribe);
  scribe.close();
  return messagesOf(scribe);
}

TEST_F(TextScribe, NestedFloatLine) {
  float value = 1.5f;
  s32 a = 0;
  const std::string text = textOf([&](kScribe& s) {
    s.section("A", &a, [&] { s.section("B", &a, [&] { s.transcribe("X", value); }); });
  });
  EXPECT_EQ(text, "\r\nA: \r\n\tB: \r\n\t\tX: 1.500000");
}

TEST_F(TextScribe, OwnedObjectTextComputedByHand) {
  tRecord* root = makeRecord<tRecord>(7, "ab");
  root->m_pPeer = root;
  const std::string text = textOf([&](kScribe& s) { s.savePointer("Root", root); });
  root->del();
  // Root weighs 1 + 5 members, so an empty line follows it; the oid of the referred-to
  // object goes right after "Root: ".
  EXPECT_EQ(text,
            "\r\nRoot: oid: 1 typeID: \"tRecord\" pool: \"DefaultHeap\" "
            "\r\n\ttRecord Version: 2"
            "\r\n\tValue: 7"
            "\r\n\tName: \"ab\""
            "\r\n\tPeer: oid: 1  "
            "\r\n\tChild: typeID: \"NULL\" pool: \"\" "
            "\r\n");
  tRecord* loaded = nullptr;
  EXPECT_TRUE(readText(text, [&](kScribe& s) { s.loadPointer("Root", loaded); }).empty());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_value, 7);
  EXPECT_EQ(loaded->m_pPeer, loaded);
  loaded->del();
}

TEST_F(TextScribe, ReaderIgnoresLayout) {
  tRecord* root = makeRecord<tRecord>(7, "ab");
  root->m_pChild = makeRecord<tRecord>(9, "c");
  root->m_pPeer = root->m_pChild;
  std::string text = textOf([&](kScribe& s) { s.savePointer("Root", root); });
  root->del();
  std::string flat;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\t') {
      if (flat.empty() || flat.back() != ' ') flat.push_back(' ');
    } else {
      flat.push_back(c);
    }
  }
  tRecord* loaded = nullptr;
  EXPECT_TRUE(readText(flat, [&](kScribe& s) { s.loadPointer("Root", loaded); }).empty());
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->m_pChild, nullptr);
  EXPECT_EQ(loaded->m_pChild->m_value, 9);
  EXPECT_EQ(loaded->m_pPeer, loaded->m_pChild);
  loaded->del();

  // Blanks after the colon are optional and numbers may be short.
  float x = 0;
  EXPECT_TRUE(readText("X:1.0", [&](kScribe& s) { s.transcribe("X", x); }).empty());
  EXPECT_EQ(x, 1.0f);
}

TEST_F(TextScribe, NumberForms) {
  bool b = true;
  char c = -5;
  unsigned char uc = 200;
  short sh = -300;
  u32 big = 0x80000000u;
  u64 wide = (1ULL << 32) + 2;
  v128 v{{1, 0xABCDEF01u, 0, 42}};
  double d = 0.25;
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("B", b); }), "\r\nB: 1");
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("C", c); }), "\r\nC: -5");
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("U", uc); }), "\r\nU: 200");
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("S", sh); }), "\r\nS: -300");
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("L", big); }), "\r\nL: -2147483648");
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("W", wide); }), "\r\nW: 0x0000000100000002");
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("V", v); }), "\r\nV: 0x00000001ABCDEF01000000000000002A");
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("D", d); }), "\r\nD: 0.250000");

  u32 readBig = 0;
  EXPECT_TRUE(readText("L: -2147483648", [&](kScribe& s) { s.transcribe("L", readBig); }).empty());
  EXPECT_EQ(readBig, 0x80000000u);
  u64 readWide = 0;
  readText("W: 0x0000000100000002", [&](kScribe& s) { s.transcribe("W", readWide); });
  EXPECT_EQ(readWide, (1ULL << 32) + 2);
  readText("W: 12", [&](kScribe& s) { s.transcribe("W", readWide); });
  EXPECT_EQ(readWide, 12u);
  v128 readV{{7, 7, 7, 7}};
  readText("V: 0x0000002A", [&](kScribe& s) { s.transcribe("V", readV); });
  EXPECT_EQ(readV, (v128{{0, 0, 0, 42}}));
  readText("V: 0x00000001ABCDEF01000000000000002A", [&](kScribe& s) { s.transcribe("V", readV); });
  EXPECT_EQ(readV, v);
  readText("V: 5", [&](kScribe& s) { s.transcribe("V", readV); });
  EXPECT_EQ(readV, (v128{{0, 0, 0, 5}}));

  // Exponents are not taken; a digit run beyond 32 bits saturates instead of overflowing.
  float f = 0;
  s32 l = 0;
  EXPECT_FALSE(readText("F: 1e5 L: 3", [&](kScribe& s) {
                 s.transcribe("F", f);
                 s.transcribe("L", l);
               }).empty());
  EXPECT_EQ(f, 1.0f);
  readText("L: 99999999999999999999", [&](kScribe& s) { s.transcribe("L", l); });
  EXPECT_EQ(l, 0x7FFFFFFF);
  readText("L: -99999999999999999999", [&](kScribe& s) { s.transcribe("L", l); });
  EXPECT_EQ(l, static_cast<s32>(0x80000000u));
  readText("L: x", [&](kScribe& s) { s.transcribe("L", l); });
  EXPECT_EQ(l, 0);
}

TEST_F(TextScribe, StringEscapesRoundTrip) {
  kString value("a\tb\"c\\d'e\n\r\a\b\v\f");
  const std::string text = textOf([&](kScribe& s) { s.transcribe("S", value); });
  EXPECT_EQ(text, "\r\nS: \"a\\tb\\\"c\\\\d\\'e\\n\\r\\a\\b\\v\\f\"");
  kString read;
  EXPECT_TRUE(readText(text, [&](kScribe& s) { s.transcribe("S", read); }).empty());
  EXPECT_TRUE(read == value);

  kString empty;
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("S", empty); }), "\r\nS: \"\"");
  // A value that does not start with a quote leaves the string as it was.
  kString kept("kept");
  EXPECT_TRUE(readText("S: abc", [&](kScribe& s) { s.transcribe("S", kept); }).empty());
  EXPECT_STREQ(kept.str(), "kept");
}

TEST_F(TextScribe, StringLimits) {
  // 4095 escaped characters round-trip whole; 4096 and more cannot be written.
  struct Case {
    std::string plain;
    bool writes;
  };
  const Case cases[] = {
      {std::string(4095, 'x'), true},
      {std::string(4096, 'x'), false},
      {std::string(2047, '\t').append(1, 'x'), true},  // 4095 escaped
      {std::string(2048, '\t'), false},       // 4096 escaped
      {std::string(10000, 'y'), false},
  };
  for (const Case& c : cases) {
    kString value;
    value.set(c.plain.data(), static_cast<s32>(c.plain.size()));
    s32 after = 5;
    std::string error;
    const std::string text = textOf(
        [&](kScribe& s) {
          s.transcribe("S", value);
          s.transcribe("After", after);
        },
        &error);
    if (c.writes) {
      EXPECT_EQ(error, "");
      kString read;
      s32 readAfter = 0;
      EXPECT_TRUE(readText(text, [&](kScribe& s) {
                    s.transcribe("S", read);
                    s.transcribe("After", readAfter);
                  }).empty());
      EXPECT_TRUE(read == value);
      EXPECT_EQ(readAfter, 5);
    } else {
      EXPECT_EQ(error, kTextArchiveWriter::STRING_TOO_LONG_MESSAGE) << c.plain.size();
      EXPECT_EQ(text.find('y'), std::string::npos);
    }
  }

  // A string holding a NUL would lose its tail: refused too.
  kString withNul;
  withNul.set("a\0b", 3);
  std::string error;
  textOf([&](kScribe& s) { s.transcribe("S", withNul); }, &error);
  EXPECT_EQ(error, kTextArchiveWriter::STRING_TOO_LONG_MESSAGE);

  // A hand-made string of 4096 characters stops the reader short of its closing quote.
  const std::string longText = "S: \"" + std::string(4096, 'z') + "\" Next: 1";
  kString read;
  s32 next = 0;
  const auto messages = readText(longText, [&](kScribe& s) {
    s.transcribe("S", read);
    s.transcribe("Next", next);
  });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Cannot open section :Next");
  EXPECT_EQ(read.length(), 4096);
}

TEST_F(TextScribe, ReferenceAndOidForms) {
  tRecord* nothing = nullptr;
  EXPECT_EQ(textOf([&](kScribe& s) { s.transcribe("Ref", nothing, false); }), "\r\nRef: oid: 0  ");

  // Oid 3 goes into the Item section before "typeID"; unreferenced objects have no oid.
  ktArray<tRecord*> items;
  for (int i = 0; i < 3; ++i) items.add(makeRecord<tRecord>(i, "i"));
  tRecord* r1 = items[0];
  tRecord* r2 = items[1];
  tRecord* r3 = items[2];
  const std::string text = textOf([&](kScribe& s) {
    s.transcribe("Ref3", r3, false);  // oid 1
    s.transcribe("Ref2", r2, false);  // oid 2
    s.transcribe("Ref1", r1, false);  // oid 3
    s.transcribe("Items", items, true);
  });
  for (tRecord* r : items) r->del();
  EXPECT_NE(text.find("\r\n\tItem: oid: 3 typeID: \"tRecord\""), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\tItem: oid: 2 typeID: \"tRecord\""), std::string::npos);
  EXPECT_NE(text.find("\r\n\tItem: oid: 1 typeID: \"tRecord\""), std::string::npos);
  EXPECT_EQ(text.find("\r\nItems: oid"), std::string::npos);
}

TEST_F(TextScribe, MissingSectionsAndKeywords) {
  s32 value = 0;
  auto messages = readText("Wrong: 1", [&](kScribe& s) {
    s.transcribe("Value", value);
    s.transcribe("Value", value);  // nothing more is read once failed
  });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Cannot open section :Value");

  tRecord* loaded = nullptr;
  messages = readText("Root: type: \"tRecord\" pool: \"DefaultHeap\"", [&](kScribe& s) { s.loadPointer("Root", loaded); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Cannot open section :Root");
  EXPECT_EQ(loaded, nullptr);

  // A missing revision reads as -1.
  messages = readText("Root: typeID: \"tRecord\" pool: \"DefaultHeap\" Value: 1",
                      [&](kScribe& s) { s.loadPointer("Root", loaded); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Incompatible revision for class: tRecord [Revision 0xFFFFFFFF, Min 1, Max 2]");
  ASSERT_NE(loaded, nullptr);
  loaded->del();
}

TEST_F(TextScribe, TruncatedTextNeverReadsPastItsEnd) {
  tRecord* root = makeRecord<tRecord>(7, "ab");
  root->m_pChild = makeRecord<tDerived>(8, "child");
  root->m_pPeer = root->m_pChild;
  const std::string text = textOf([&](kScribe& s) { s.savePointer("Root", root); });
  root->del();
  // Up to the last colon the text cannot read whole; a cut inside the last number reads
  // what is there.
  const size_t lastColon = text.rfind("Extra:") + 6;
  for (size_t length = 0; length < text.size(); ++length) {
    const std::string cut = text.substr(0, length);
    tRecord* loaded = nullptr;
    kScribe scribe(static_cast<s32>(cut.size()), cut.data(), kScribe::eScribeTextRead);
    scribe.loadPointer("Root", loaded);
    scribe.close();
    if (length < lastColon) {
      EXPECT_TRUE(scribe.failed()) << length;
    }
    if (loaded != nullptr) loaded->del();
  }
}

TEST(StrUtil, EscapeAndUnescape) {
  char out[64];
  EXPECT_EQ(kStrUtil::escape("a\tb", out, 100), 4);
  EXPECT_STREQ(out, "a\\tb");
  // The limit check comes before each source character and never splits an escape.
  EXPECT_EQ(kStrUtil::escape("abcdef", out, 2), 4);
  EXPECT_STREQ(out, "abcd");
  EXPECT_EQ(kStrUtil::escape("abc\"", out, 2), 5);
  EXPECT_STREQ(out, "abc\\\"");

  EXPECT_EQ(kStrUtil::unescape("a\\tb\\qc\\", out, 100), 4);  // unknown escape and trailing backslash dropped
  EXPECT_STREQ(out, "a\tbc");
  EXPECT_EQ(kStrUtil::unescape("abcdef", out, 3), 3);
  EXPECT_STREQ(out, "abc");
}

}  // namespace
