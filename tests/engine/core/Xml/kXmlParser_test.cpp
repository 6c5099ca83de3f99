#include <gtest/gtest.h>

#include <cctype>

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Xml/kXmlComment.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlHandle.h"
#include "engine/core/Xml/kXmlOutStream.h"
#include "engine/core/Xml/kXmlText.h"

namespace {

// Parses text (exactly its bytes, through LoadMemory) into doc.
void parse(kXmlDocument& doc, const std::string& text) {
  ASSERT_TRUE(doc.LoadMemory(static_cast<u32>(text.size()), text.data(), kXML_ENCODING_UNKNOWN));
}

std::string firstText(const kXmlNode* node) {
  const kXmlNode* child = node ? node->FirstChild() : nullptr;
  return child && child->Type() == kXmlNode::TEXT ? child->Value() : "<none>";
}

TEST(XmlParser, TextIsTrimmedAndInnerWhiteSpaceCondensed) {
  kXmlDocument doc;
  parse(doc, "<a>  Hello \n\tworld  </a>");
  EXPECT_FALSE(doc.Error());
  EXPECT_EQ(firstText(doc.FirstChildElement("a")), "Hello world");

  kXmlDocument blank;
  parse(blank, "<a>   \n  \r\n </a>");
  ASSERT_NE(blank.FirstChildElement("a"), nullptr);
  EXPECT_EQ(blank.FirstChildElement("a")->FirstChild(), nullptr);
}

TEST(XmlParser, AttributeValues) {
  kXmlDocument doc;
  parse(doc, "<a q='one &amp; two' n=12><b s=\"x &lt;y&gt;\" /></a>");
  ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
  const kXmlElement* a = doc.FirstChildElement("a");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->Attribute("q"), "one & two");
  EXPECT_STREQ(a->Attribute("n"), "12");
  EXPECT_STREQ(a->FirstChildElement("b")->Attribute("s"), "x <y>");

  s32 number = -1;
  EXPECT_EQ(a->Attribute("missing", &number), nullptr);
  EXPECT_EQ(number, 0);
  kXmlDocument mixed;
  parse(mixed, "<a x='12abc' d='2.5' t='abc' i='7'/>");
  const kXmlElement* m = mixed.FirstChildElement();
  EXPECT_STREQ(m->Attribute("x", &number), "12abc");
  EXPECT_EQ(number, 12);
  double real = -1.0;
  EXPECT_STREQ(m->Attribute("d", &real), "2.5");
  EXPECT_DOUBLE_EQ(real, 2.5);
  const kXmlAttribute* t = m->FirstAttribute()->Next()->Next();
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->Name(), "t");
  EXPECT_EQ(t->QueryIntValue(&number), kXmlAttribute::kXML_WRONG_TYPE);
  EXPECT_EQ(t->Next()->QueryIntValue(&number), kXmlAttribute::kXML_SUCCESS);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(t->Next()->Next(), nullptr);
}

TEST(XmlParser, CharacterReferences) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"<a>&#65;&#x41;</a>", "AA"},
      {"<a>&foo;</a>", "foo;"},
      {"<a>&#x263A;</a>", ":"},  // legacy: the low eight bits
      {"\xEF\xBB\xBF<a>&#x263A;</a>", "\xE2\x98\xBA"},
      {"<?xml version='1.0'?><a>&#x263A;</a>", "\xE2\x98\xBA"},
      {"<?xml version='1.0' encoding='UTF-8'?><a>&#x263A;</a>", "\xE2\x98\xBA"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><a>&#x263A;</a>", ":"},
      {"<a>&quot;&apos;&lt;&gt;&amp;</a>", "\"'<>&"},
  };
  for (const Case& c : cases) {
    kXmlDocument doc;
    parse(doc, c.text);
    EXPECT_FALSE(doc.Error()) << c.text;
    EXPECT_EQ(firstText(doc.FirstChildElement("a")), c.expected) << c.text;
  }
}

TEST(XmlParser, ByteOrderMarkBelongsToNoNode) {
  kXmlDocument doc;
  parse(doc, "\xEF\xBB\xBF<r/>");
  ASSERT_NE(doc.FirstChild(), nullptr);
  EXPECT_EQ(doc.FirstChild()->Type(), kXmlNode::ELEMENT);
  EXPECT_EQ(doc.FirstChild()->NextSibling(), nullptr);
  EXPECT_EQ(doc.FirstChild()->Column(), 0);  // the mark takes no column
}

TEST(XmlParser, CommentKeepsItsBlanks) {
  kXmlDocument doc;
  parse(doc, "<!--  two  blanks   here --><r/>");
  ASSERT_EQ(doc.FirstChild()->Type(), kXmlNode::COMMENT);
  EXPECT_STREQ(doc.FirstChild()->Value(), "  two  blanks   here ");
}

TEST(XmlParser, LookupsByNameSkipOtherNodeKinds) {
  kXmlDocument doc;
  parse(doc, "<r><!--A-->A<A k='1'/><B/><A k='2'/></r>");
  const kXmlElement* r = doc.FirstChildElement("r");
  const kXmlElement* a = r->FirstChildElement("A");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->Attribute("k"), "1");
  EXPECT_STREQ(a->NextSiblingElement("A")->Attribute("k"), "2");
  EXPECT_EQ(a->NextSiblingElement("A")->NextSiblingElement("A"), nullptr);
  EXPECT_STREQ(a->NextSiblingElement()->Value(), "B");
  EXPECT_STREQ(static_cast<const kXmlElement*>(r->LastChild("A"))->Attribute("k"), "2");
  kXmlHandle handle(&doc);
  EXPECT_EQ(handle.FirstChildElement("r").FirstChildElement("B").Element(), r->FirstChildElement("B"));
  EXPECT_EQ(handle.FirstChildElement("x").FirstChildElement("B").Node(), nullptr);
  EXPECT_EQ(handle.FirstChild("r").FirstChild().Node()->Type(), kXmlNode::COMMENT);
}

TEST(XmlParser, RepeatedAttributeKeepsLaterValueAndStopsWithoutError) {
  kXmlDocument doc;
  parse(doc, "<a x='1' x='2' y='3'><b/></a><c/>");
  EXPECT_FALSE(doc.Error());
  const kXmlElement* a = doc.FirstChildElement("a");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->Attribute("x"), "2");
  EXPECT_EQ(a->Attribute("y"), nullptr);
  EXPECT_EQ(a->FirstChild(), nullptr);
  EXPECT_EQ(a->NextSibling(), nullptr);
}

TEST(XmlParser, ErrorIdsAndPositions) {
  struct Case {
    const char* text;
    s32 id;
    s32 row;
    s32 col;
  };
  const Case cases[] = {
      {"", kXmlBase::kXML_ERROR_DOCUMENT_EMPTY, -1, -1},
      {"  \n\t ", kXmlBase::kXML_ERROR_DOCUMENT_EMPTY, -1, -1},
      {"<a><b></a>", kXmlBase::kXML_ERROR_READING_END_TAG, 0, 6},
      {"<r>\n  <a><b>\n  </a></r>", kXmlBase::kXML_ERROR_READING_END_TAG, 2, 2},
      {"<a>x</a >", kXmlBase::kXML_ERROR_READING_END_TAG, 0, 4},
      {"<a>x</A>", kXmlBase::kXML_ERROR_READING_END_TAG, 0, 4},
      {"<abc", kXmlBase::kXML_ERROR_FAILED_TO_READ_ELEMENT_NAME, 0, 1},
      {"<a ", kXmlBase::kXML_ERROR_READING_ATTRIBUTES, 0, 2},
      {"<a b>", kXmlBase::kXML_ERROR_READING_ATTRIBUTES, 0, 4},
      {"<a/x>", kXmlBase::kXML_ERROR_PARSING_EMPTY, 0, 3},
      {"<a b='1'", kXmlBase::kXML_ERROR_PARSING_ELEMENT, 0, 3},
      {"<a>text", kXmlBase::kXML_ERROR_READING_ELEMENT_VALUE, -1, -1},
      {"<a><b>&#x12", kXmlBase::kXML_ERROR_READING_ELEMENT_VALUE, -1, -1},
      // Content cut off before its end tag, with or without white space after the last child.
      {"<a><b/>", kXmlBase::kXML_ERROR_READING_ELEMENT_VALUE, -1, -1},
      {"<a><b/>\n", kXmlBase::kXML_ERROR_READING_ELEMENT_VALUE, -1, -1},
      {"<a>\n  <b>x</b>\n  <c/>\n\n", kXmlBase::kXML_ERROR_READING_ELEMENT_VALUE, -1, -1},
      {"<a> ", kXmlBase::kXML_ERROR_READING_ELEMENT_VALUE, -1, -1},
      {"\t<a>\r\n<b/>\r\n<c></a>", kXmlBase::kXML_ERROR_READING_END_TAG, 2, 3},
  };
  for (const Case& c : cases) {
    kXmlDocument doc;
    parse(doc, c.text);
    EXPECT_TRUE(doc.Error()) << c.text;
    EXPECT_EQ(doc.ErrorId(), c.id) << c.text;
    EXPECT_STREQ(doc.ErrorDesc(), kXmlBase::errorString[c.id]) << c.text;
    EXPECT_EQ(doc.ErrorRow(), c.row) << c.text;
    EXPECT_EQ(doc.ErrorCol(), c.col) << c.text;
  }
}

TEST(XmlParser, RowsAndColumnsOfNodes) {
  kXmlDocument doc;
  parse(doc, "<r>\r\n\t<a/>\n\r  <b/>\t<c/></r>");
  ASSERT_FALSE(doc.Error());
  const kXmlElement* r = doc.FirstChildElement();
  EXPECT_EQ(r->Row(), 0);
  EXPECT_EQ(r->Column(), 0);
  const kXmlElement* a = r->FirstChildElement("a");
  EXPECT_EQ(a->Row(), 1);  // CR LF is one line end
  EXPECT_EQ(a->Column(), 4);  // a tab moves to the next multiple of 4
  const kXmlElement* b = r->FirstChildElement("b");
  EXPECT_EQ(b->Row(), 2);
  EXPECT_EQ(b->Column(), 2);
  EXPECT_EQ(r->FirstChildElement("c")->Column(), 8);
}

TEST(XmlParser, RowsAndColumnsAfterLongRunsAndMultiByteCharacters) {
  kXmlDocument doc;
  parse(doc,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<root attribute=\"a long value of printable text\">\n"
        "  <a x='0123456789abcdef'/>\t<b/>\n"
        "<c>\xC3\xA9t\xC3\xA9 and a long run of text</c><d/>\r\n"
        "</root>");
  ASSERT_FALSE(doc.Error());
  const kXmlElement* root = doc.FirstChildElement("root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Row(), 1);
  EXPECT_EQ(root->Column(), 0);
  const kXmlElement* a = root->FirstChildElement("a");
  EXPECT_EQ(a->Row(), 2);
  EXPECT_EQ(a->Column(), 2);
  const kXmlElement* b = root->FirstChildElement("b");
  EXPECT_EQ(b->Row(), 2);
  EXPECT_EQ(b->Column(), 28);  // 27 bytes, then a tab to the next multiple of 4
  const kXmlElement* c = root->FirstChildElement("c");
  EXPECT_EQ(c->Row(), 3);
  EXPECT_EQ(c->FirstChild()->Column(), 3);
  const kXmlElement* d = root->FirstChildElement("d");
  EXPECT_EQ(d->Row(), 3);
  EXPECT_EQ(d->Column(), 33);  // each two-byte character is one column
}

TEST(XmlParser, NameClassesMatchTheCLibrarysDefaultLocale) {
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_EQ(kXmlBase::IsAlpha(byte), c >= 127 || std::isalpha(c) != 0) << c;
    EXPECT_EQ(kXmlBase::IsAlphaNum(byte), c >= 127 || std::isalnum(c) != 0) << c;
  }
  // Case-folded comparison folds ASCII letters only.
  EXPECT_TRUE(kXmlBase::StringEqual("<?XmL rest", "<?xml", true, kXML_ENCODING_UNKNOWN));
  EXPECT_FALSE(kXmlBase::StringEqual("<?xm[", "<?xm{", true, kXML_ENCODING_UNKNOWN));
  EXPECT_FALSE(kXmlBase::StringEqual("\xC9", "\xE9", true, kXML_ENCODING_UNKNOWN));
}

TEST(XmlParser, FirstErrorWins) {
  kXmlDocument doc;
  parse(doc, "<a><b></a>");
  ASSERT_EQ(doc.ErrorId(), kXmlBase::kXML_ERROR_READING_END_TAG);
  doc.SetError(kXmlBase::kXML_ERROR_OUT_OF_MEMORY, nullptr, nullptr, kXML_ENCODING_UNKNOWN);
  EXPECT_EQ(doc.ErrorId(), kXmlBase::kXML_ERROR_READING_END_TAG);
  EXPECT_STREQ(doc.ErrorDesc(), "Error reading end tag.");
  // A new parse clears it.
  parse(doc, "<ok/>");
  EXPECT_FALSE(doc.Error());
  EXPECT_EQ(doc.ErrorId(), 0);
}

TEST(XmlParser, LoadStringReportsTrueEvenForUnparsableText) {
  kXmlDocument doc;
  EXPECT_TRUE(doc.LoadString(kString("just words"), kXML_ENCODING_UNKNOWN));
  EXPECT_EQ(doc.FirstChildElement(), nullptr);
  EXPECT_EQ(doc.ErrorId(), kXmlBase::kXML_ERROR_DOCUMENT_EMPTY);
  EXPECT_TRUE(doc.LoadString(kString(), kXML_ENCODING_UNKNOWN));
  EXPECT_TRUE(doc.Error());
}

TEST(XmlParser, DeclarationAndUnknownTags) {
  kXmlDocument doc;
  parse(doc, "<?xml version=\"1.0\" encoding='latin1' standalone=yes ?><!DOCTYPE r><r><![CDATA[x]]></r>");
  ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
  const kXmlNode* declaration = doc.FirstChild();
  ASSERT_EQ(declaration->Type(), kXmlNode::DECLARATION);
  const kXmlNode* unknown = declaration->NextSibling();
  ASSERT_EQ(unknown->Type(), kXmlNode::UNKNOWN);
  EXPECT_STREQ(unknown->Value(), "!DOCTYPE r");
  // A CDATA section reads as an unknown tag up to its first '>'.
  EXPECT_STREQ(doc.FirstChildElement("r")->FirstChild()->Value(), "![CDATA[x]]");
}

TEST(XmlParser, DeepNestingFailsCleanly) {
  std::string ok;
  for (int i = 0; i < kXmlBase::MAX_ELEMENT_DEPTH; ++i) ok += "<e>";
  for (int i = 0; i < kXmlBase::MAX_ELEMENT_DEPTH; ++i) ok += "</e>";
  kXmlDocument fine;
  parse(fine, ok);
  EXPECT_FALSE(fine.Error());

  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<e>";
  kXmlDocument doc;
  parse(doc, deep);
  EXPECT_EQ(doc.ErrorId(), kXmlBase::kXML_ERROR_PARSING_ELEMENT);
  EXPECT_EQ(doc.ErrorRow(), 0);
  EXPECT_EQ(doc.ErrorCol(), 3 * kXmlBase::MAX_ELEMENT_DEPTH);
}

// Every prefix of documents that exercise each reader ends cleanly (the sanitizer build
// catches any read past the copy's terminator).
TEST(XmlParser, TruncatedTextNeverReadsPastTheEnd) {
  const std::string samples[] = {
      "<?xml version='1.0' encoding=\"UTF-8\"?><!-- c --><!DOCTYPE x><r a='1' b=\"&#x41;&#66;&amp;\" c=d>"
      "text &lt; more<e/><f g='h'>t&#x263A;</f><![CDATA[z]]></r>",
      "\xEF\xBB\xBF<r>\xEF\xBF\xBE\xE2\x98\xBA \xF0\x9F\x98\x80 \xC3\xA9</r>",
  };
  for (const std::string& sample : samples) {
    for (size_t n = 0; n <= sample.size(); ++n) {
      kXmlDocument doc;
      parse(doc, sample.substr(0, n));
      if (n < sample.size()) {
        EXPECT_TRUE(doc.Error() || doc.FirstChild() != nullptr) << n;
      }
    }
  }
  // Lead bytes of multi-byte sequences cut off by the end of the text.
  const char* cut[] = {"\xEF\xBB\xBF<a>\xF0", "\xEF\xBB\xBF<a>\xE2\x98", "\xEF\xBB\xBF<a b='\xEF", "\xEF\xBB\xBF\xEF\xBB"};
  for (const char* text : cut) {
    kXmlDocument doc;
    parse(doc, text);
    EXPECT_TRUE(doc.Error()) << text;
  }
}

// The text reader's rules one byte at a time (white space, references, multi-byte
// characters, end tags), to hold its run-at-once paths to.
struct tReadResult {
  std::string text;
  std::ptrdiff_t end = 0;  // -1: a malformed reference
  bool foundEnd = false;
};

tReadResult referenceRead(const std::string& source, bool trim, const char* endTag, kXmlEncoding encoding) {
  tReadResult result;
  const char* p = source.c_str();
  auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  if (trim)
    while (blank(static_cast<unsigned char>(*p))) ++p;
  bool pending = false;
  const size_t endLength = std::strlen(endTag);
  while (*p != '\0' && std::strncmp(p, endTag, endLength) != 0) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (trim && blank(c)) {
      pending = true;
      ++p;
      continue;
    }
    if (pending) result.text += ' ';
    pending = false;
    const s32 size = encoding == kXML_ENCODING_UTF8 ? kXmlBase::utf8ByteTable[c] : 1;
    if (size == 1 && c == '&') {
      char decoded[4] = {};
      s32 length = 0;
      p = kXmlBase::GetEntity(p, decoded, &length, encoding);
      if (p == nullptr) {
        result.end = -1;
        return result;
      }
      result.text.append(decoded, strnlen(decoded, static_cast<size_t>(length)));
      continue;
    }
    s32 taken = 1;
    while (taken < size && p[taken] != '\0') ++taken;
    result.text.append(p, static_cast<size_t>(taken));
    p += taken;
  }
  result.foundEnd = *p != '\0';
  result.end = (p - source.c_str()) + (result.foundEnd ? static_cast<std::ptrdiff_t>(endLength) : 0);
  return result;
}

TEST(XmlParser, TextReaderFoldsAndDecodesAsByteByByte) {
  const char* pieces[] = {"a",      "word", " ",      "  ",   "\t",  "\n",       "\r\n",     "&amp;", "&lt;",
                          "&#x41;", "&#66;", "&#;",   "&#x;", "&bad;", "&",      "&#x4G;",   "\xc3\xa9", "\xe2\x82\xac",
                          "\x80",   "\xef", "<",      "\"",   "'",   "-",        "--",       "-->",    ">"};
  const char* endTags[] = {"<", "\"", "'", "-->"};
  u32 state = 11;
  auto next = [&state](u32 bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  for (int round = 0; round < 4000; ++round) {
    std::string source;
    const u32 count = next(10);
    for (u32 i = 0; i < count; ++i) source += pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
    const char* endTag = endTags[next(4)];
    const bool trim = next(2) == 0;
    const kXmlEncoding encoding = next(2) == 0 ? kXML_ENCODING_UTF8 : kXML_ENCODING_UNKNOWN;
    const tReadResult expected = referenceRead(source, trim, endTag, encoding);
    kXmlString text;
    bool foundEnd = false;
    const char* end = kXmlBase::ReadText(source.c_str(), &text, trim, endTag, false, encoding, &foundEnd);
    const std::string context = "\"" + source + "\" up to " + endTag + (trim ? " trimmed" : "");
    if (expected.end < 0) {
      EXPECT_EQ(end, nullptr) << context;
      continue;
    }
    ASSERT_NE(end, nullptr) << context;
    EXPECT_EQ(end - source.c_str(), expected.end) << context;
    EXPECT_EQ(foundEnd, expected.foundEnd) << context;
    EXPECT_EQ(std::string(text.c_str()), expected.text) << context;
    if (HasFailure()) return;
  }
}

TEST(XmlParser, StreamOutEscapesAndClones) {
  kXmlDocument doc;
  parse(doc, "<r a='x&quot;y' b='1&amp;2'><!--c--><t>a &lt; b</t><e/></r>");
  ASSERT_FALSE(doc.Error());
  kXmlOutStream out;
  doc.StreamOut(&out);
  EXPECT_STREQ(out.text.c_str(), "<r a='x&quot;y' b=\"1&amp;2\"><!--c--><t>a &lt; b</t><e /></r>");
  kXmlNode* clone = doc.FirstChildElement()->Clone();
  ASSERT_NE(clone, nullptr);
  kXmlOutStream cloned;
  clone->StreamOut(&cloned);
  EXPECT_STREQ(cloned.text.c_str(), "<r a='x&quot;y' b=\"1&amp;2\"><!--c--><t>a &lt; b</t><e /></r>");
  delete clone;
}

TEST(XmlString, BuffersAndComparison) {
  kXmlString a;
  kXmlString b;
  EXPECT_FALSE(a == b);  // neither has a buffer
  EXPECT_STREQ(a.c_str(), "");
  a = "abc";
  b = "abc";
  EXPECT_TRUE(a == b);
  a.append("defgh", 2);
  EXPECT_STREQ(a.c_str(), "abcde");
  EXPECT_EQ(a.capacity(), 12u);  // (5 + 1) * 2
  a.append(std::string("x\0y", 3).c_str(), 3);  // stops at the NUL
  EXPECT_STREQ(a.c_str(), "abcdex");
  EXPECT_EQ(a.find('d', 0), 3u);
  EXPECT_EQ(a.find('d', 4), kXmlString::npos);
  EXPECT_EQ(a.find('a', 99), kXmlString::npos);
  b = static_cast<const char*>(nullptr);
  EXPECT_FALSE(b.hasBuffer());
  kXmlString empty("", nullptr);
  a = empty;
  EXPECT_FALSE(a.hasBuffer());
}

}  // namespace
