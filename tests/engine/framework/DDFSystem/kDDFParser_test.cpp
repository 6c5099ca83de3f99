#include "engine/framework/DDFSystem/kDDFParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"

using ddftest::tMemoryDDFOwner;

namespace {

struct tParsed {
  s32 result = -1;
  std::string message;
  kDDFRecord::tItemsMap items;
  kDDFMetaDataMap meta;
};

// Parses name after adding the files to a fresh owner.
void parseFiles(tParsed& out, const std::vector<std::pair<std::string, std::string>>& files, const char* name,
                bool withMeta = true) {
  tMemoryDDFOwner owner;
  for (const auto& file : files) owner.add(file.first, file.second);
  kDDFParser parser;
  out.result = parser.parse(kString(name), out.items, withMeta ? &out.meta : nullptr, owner);
  out.message = parser.getErrorMessage().str();
}

const kDDFRecord::tDDFRecordItem* itemOf(const tParsed& parsed, const char* name) {
  const auto* pair = parsed.items.find(kToken(name));
  return pair != parsed.items.end() ? &pair->data() : nullptr;
}

const kDDFVariant* metaOf(const tParsed& parsed, const char* key, const char* entry) {
  auto outer = parsed.meta.find(kToken(key));
  if (outer == parsed.meta.end()) return nullptr;
  auto inner = outer->data().find(kToken(entry));
  return inner != outer->data().end() ? &inner->data() : nullptr;
}

// One file "t" and its result and exact message.
struct tMessageCase {
  const char* text;
  s32 result;
  const char* message;
};

TEST(DDFParser, MessagesOfSingleFiles) {
  const tMessageCase cases[] = {
      // Success.
      {"", 0, ""},
      {"// nothing but a comment\n", 0, ""},
      {"// one\n// two\n", 0, ""},
      {"static derivable int x = 1;", 0, ""},
      {"integer = 1;", 0, ""},
      {"//\nint x = 1;\n", 0, ""},
      // Literals.
      {"bool b = TRUE;", 7, "Invalid value specified for: b - In \"t\" Line #1"},
      {"float f = 5.;", 15, "Missing semicolon after setting item: f - In \"t\" Line #1"},
      {"float f = .5;", 9, "Invalid value specified for: f - In \"t\" Line #1"},
      {"int i = 1.5;", 15, "Missing semicolon after setting item: i - In \"t\" Line #1"},
      {"int i = x;", 8, "Invalid value specified for: i - In \"t\" Line #1"},
      {"string s = abc;", 10, "Invalid value specified for: s - In \"t\" Line #1"},
      {"vector v = (1, 2);", 11, "Invalid value specified for: v - In \"t\" Line #1"},
      {"vector v = (1 2 3);", 11, "Invalid value specified for: v - In \"t\" Line #1"},
      {"instance p = 3;", 6, "Invalid value specified for: p - In \"t\" Line #1"},
      {"element e = 0;", 6, "Invalid value specified for: e - In \"t\" Line #1"},
      {"child element c = x;", 6, "Invalid value specified for: c - In \"t\" Line #1"},
      {"int[] a = {1,};", 8, "Invalid value specified for: a - In \"t\" Line #1"},
      {"int[] a = 1;", 17, "Invalid value specified for: a - In \"t\" Line #1"},
      {"int[] a = {1 2};", 17, "Invalid value specified for: a - In \"t\" Line #1"},
      {"vector[] v = {(1,2,3), (4,5)};", 11, "Invalid value specified for: v - In \"t\" Line #1"},
      // Line structure.
      {"derivable static int x = 1;", 13, "Item type 'static' invalid or not specified - In \"t\" Line #1"},
      {"Int x = 1;", 13, "Item type 'Int' invalid or not specified - In \"t\" Line #1"},
      {"int x;", 14, "Expected '=' while adding: x - In \"t\" Line #1"},
      {"unspecified int x = 1;", 15, "Missing semicolon after setting item: x - In \"t\" Line #1"},
      {"int 5x = 1;", 12, "Invalid identifier specified - In \"t\" Line #1"},
      {"int = 1;", 12, "Invalid identifier specified - In \"t\" Line #1"},
      {"override unspecified int x;", 4,
       "Attempted to override an item with an 'unspecified' item - In \"t\" Line #1"},
      {"int a = 1;\nint z = 0;\nint b = 2\n\nint c = 3;\n", 15,
       "Missing semicolon after setting item: b - In \"t\" Line #5"},
      // A self block without braces must be followed by an item.
      {"self;", 13, "Item type '' invalid or not specified - In \"t\" Line #1"},
      {"self { int version = 2; }\nint x = 1;", 15, "Missing semicolon after setting item: self"},
      {"self { int version 2; };", 14, "Expected '=' while adding: version"},
      // Comments: only where the grammar allows them; one on the last line needs its line feed.
      {"int y = 2; // trailing", 13, "Item type '//' invalid or not specified - In \"t\" Line #1"},
      {"//\nint x = 1;", 13, "Item type '//' invalid or not specified - In \"t\" Line #1"},
      {"int // here\n x = 1;\n", 12, "Invalid identifier specified - In \"t\" Line #1"},
      {"vector v = (1, // here\n 2, 3);\n", 11, "Invalid value specified for: v - In \"t\" Line #1"},
      {"int x = 1 // fine here\n { int m = 2; // and here\n }; // and after\n", 0, ""},
      {"int x = 1 { int m = 2; } // not here\n ;\n", 15, "Missing semicolon after setting item: x - In \"t\" Line #1"},
      // Overrides and unspecified items.
      {"int x = 1;\nint x = 2;", 4, "Attempted to override 'x' without specifying 'override' - In \"t\" Line #2"},
      {"unspecified int x;\nint x = 2;", 4,
       "Attempted to override 'x' without specifying 'override' - In \"t\" Line #2"},
      {"unspecified int x;\noverride static int x = 1;", 4,
       "Attempted to override 'x' with incorrect scope or type - In \"t\" Line #2"},
      {"unspecified int x;\noverride float x = 1;", 4,
       "Attempted to override 'x' with incorrect scope or type - In \"t\" Line #2"},
      {"int x = 1;\noverride float x = 1.0;", 4,
       "Attempted to override 'x' with incorrect scope or type - In \"t\" Line #2"},
      {"int x = 1;\noverride static int x = 2;", 4,
       "Attempted to override 'x' with incorrect scope or type - In \"t\" Line #2"},
      {"unspecified int x;\nunspecified int x;", 4,
       "Attempted to override 'x' with an unspecified variable - In \"t\" Line #2"},
      {"int x = 1;\nunspecified int x;", 4,
       "Attempted to override 'x' with an unspecified variable - In \"t\" Line #2"},
      {"override int x = 1;", 4, "Attempted to override non-existent item 'x' - In \"t\" Line #1"},
      // Additions.
      {"int[] a = {1};\nint[] a += 2;", 4,
       "Attempted to add to array 'a' with out specifying 'override' - In \"t\" Line #2"},
      {"int x = 1;\noverride int x += 1;", 14, "Attempted to add to 'x' which is not an array - In \"t\" Line #2"},
      {"unspecified int[] a;\noverride int[] a += 5;", 4,
       "Attempted to add to a non-existent array a - In \"t\" Line #2"},
      {"int[] a = {1};\noverride float[] a += 1;", 4,
       "Attempted to add to array 'a' with incorrect type. - In \"t\" Line #2"},
      {"element[] e = {null};\noverride element[] e += null;", 19,
       "Invalid value specified for e - In \"t\" Line #2"},
      {"int[] a = {1};\noverride int[] a += x;", 8, "Invalid value specified for a - In \"t\" Line #2"},
      {"int[] a = {1};\noverride int[] a += {1, 2;", 17,
       "Missing closing brace after setting a - In \"t\" Line #2"},
      {"int[] a = {1};\noverride int[] a += 2 3;", 15, "Missing semicolon after setting a - In \"t\" Line #2"},
      // Meta data.
      {"int hp = 1 { int max = 2 };", 15, "Expected semicolon in meta data for: hp - In \"t\" Line #1"},
      {"int x = 1 { Int m = 2; };", 13, "Meta data type 'Int' invalid or not specified - In \"t\" Line #1"},
      {"int x = 1 { int 9 = 2; };", 12, "Invalid meta data identifier specified - In \"t\" Line #1"},
      {"int x = 1 { int m = true; };", 8, "Invalid value specified for meta data: m - In \"t\" Line #1"},
      {"int x = 1 { int m 2; };", 14, "Expected '=' while adding: m - In \"t\" Line #1"},
      {"int x = 1 { int m = 2; }", 15, "Missing semicolon after setting item: x - In \"t\" Line #1"},
      // Inheritance clauses set no message of their own.
      {"inherits ;", 19, ""},
      {"inherits t;", 19, "DDF file t inherits from itself. Record will be ignored."},
      {"inherits ghost;", 19, "Unable to find DDF file matching the name: ghost. Record will be ignored."},
  };
  for (const tMessageCase& c : cases) {
    tParsed parsed;
    parseFiles(parsed, {{"t", c.text}}, "t");
    EXPECT_EQ(parsed.result, c.result) << c.text;
    EXPECT_EQ(parsed.message, c.message) << c.text;
  }
}

TEST(DDFParser, MissingFiles) {
  tParsed parsed;
  parseFiles(parsed, {}, "ogre");
  EXPECT_EQ(parsed.result, 2);
  EXPECT_EQ(parsed.message, "Unable to find DDF file matching the name: ogre. Record will be ignored.");

  // Listed by the owner, but the pack cannot give the text: the path is named.
  tMemoryDDFOwner owner;
  owner.addListedOnly("ghost");
  kDDFParser parser;
  kDDFRecord::tItemsMap items;
  EXPECT_EQ(parser.parse(kString("ghost"), items, nullptr, owner), 2);
  EXPECT_STREQ(parser.getErrorMessage().str(), "Unable to find DDF file matching the name: DDF\\GHOST.DDF");

  // A parent that is listed but unreadable fails its child through the inheritance clause.
  owner.add("child", "inherits ghost;\nint x = 1;");
  kDDFParser parser2;
  kDDFRecord::tItemsMap items2;
  EXPECT_EQ(parser2.parse(kString("child"), items2, nullptr, owner), 19);
  EXPECT_STREQ(parser2.getErrorMessage().str(), "Unable to find DDF file matching the name: DDF\\GHOST.DDF");
}

TEST(DDFParser, LiteralValues) {
  tParsed parsed;
  parseFiles(parsed,
             {{"t",
               "bool b1 = 1; bool b2 = true; bool b3 = false; bool b4 = 0;\n"
               "float f1 = 5; float f2 = 2.5f; float f3 = -0.25;\n"
               "int i1 = -42; int big = 99999999999999; int small = -99999999999999;\n"
               "vector v = (1, 2.5, -3);\n"
               "string e = \"\"; string q = \"a\\\"b\"; string bs = \"c:\\dir\";\n"
               "string ml = \"two\nlines\";\n"
               "instance p = null; element el = NULL; child element c = null;\n"
               "int[] none = {}; int[] some = {1, -2, 3}; bool[] bools = {true, 0};\n"
               "string[] names = {\"x\", \"\"}; vector[] vs = {(1,2,3)}; float[] fs = { 1.5 , 2 };\n"
               "instance[] ps = {null, NULL}; element[] es = {}; child element[] cs = {null};\n"
               "int[ ] spaced = {7};\n"}},
             "t");
  ASSERT_EQ(parsed.result, 0) << parsed.message;
  auto v = [&](const char* name) -> const kDDFVariant& { return itemOf(parsed, name)->Variant; };
  EXPECT_TRUE(v("b1").get<bool>());
  EXPECT_TRUE(v("b2").get<bool>());
  EXPECT_FALSE(v("b3").get<bool>());
  EXPECT_FALSE(v("b4").get<bool>());
  EXPECT_EQ(v("f1").get<float>(), 5.0f);
  EXPECT_EQ(v("f2").get<float>(), 2.5f);
  EXPECT_EQ(v("f3").get<float>(), -0.25f);
  EXPECT_EQ(v("i1").get<s32>(), -42);
  EXPECT_EQ(v("big").get<s32>(), 2147483647);
  EXPECT_EQ(v("small").get<s32>(), -2147483647 - 1);
  EXPECT_EQ(v("v").get<kVectorF3>(), kVectorF3(1.0f, 2.5f, -3.0f));
  EXPECT_TRUE(v("e").isType<kToken>());
  EXPECT_TRUE(v("e").get<kToken>().isEmpty());
  EXPECT_STREQ(v("q").get<kToken>().str(), "a\"b");
  EXPECT_STREQ(v("bs").get<kToken>().str(), "c:\\dir");
  EXPECT_STREQ(v("ml").get<kToken>().str(), "two\nlines");
  EXPECT_TRUE(v("p").isType<kInstance*>());
  EXPECT_EQ(v("p").get<kInstance*>(), nullptr);
  EXPECT_TRUE(v("el").isType<kElement*>());
  EXPECT_EQ(v("c").get<kChildElement>(), kChildElement());
  EXPECT_EQ(v("none").get<ktArray<s32>>().getCount(), 0);
  const ktArray<s32>& some = v("some").get<ktArray<s32>>();
  ASSERT_EQ(some.getCount(), 3);
  EXPECT_EQ(some[1], -2);
  EXPECT_EQ(v("bools").get<ktArray<bool>>().getCount(), 2);
  const ktArray<kToken>& names = v("names").get<ktArray<kToken>>();
  ASSERT_EQ(names.getCount(), 2);
  EXPECT_STREQ(names[0].str(), "x");
  EXPECT_TRUE(names[1].isEmpty());
  EXPECT_EQ(v("vs").get<ktArray<kVectorF3>>()[0], kVectorF3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(v("fs").get<ktArray<float>>()[1], 2.0f);
  EXPECT_EQ(v("ps").get<ktArray<kInstance*>>().getCount(), 2);
  EXPECT_TRUE(v("es").isType<ktArray<kElement*>>());
  EXPECT_EQ(v("cs").get<ktArray<kChildElement>>().getCount(), 1);
  EXPECT_EQ(v("spaced").get<ktArray<s32>>()[0], 7);
}

TEST(DDFParser, StringLiteralsShortAndLong) {
  // Backslash-quote pairs become quotes left to right, then the outer quotes go, whatever
  // the literal's length.
  const std::string longText(300, 'x');
  const struct {
    std::string literal;
    std::string value;
  } cases[] = {
      {"\"\\\"\\\"\"", "\"\""},
      {"\"a\\\\\"b\"", "a\\\"b"},
      {"\"" + longText + "\\\"" + longText + "\"", longText + "\"" + longText},
      {"\"" + std::string(253, 'y') + "\"", std::string(253, 'y')},
      {"\"" + std::string(254, 'z') + "\"", std::string(254, 'z')},
  };
  for (const auto& c : cases) {
    tParsed parsed;
    parseFiles(parsed, {{"t", "string s = " + c.literal + ";\nstring[] a = {" + c.literal + "};"}}, "t");
    ASSERT_EQ(parsed.result, 0) << c.literal << ": " << parsed.message;
    EXPECT_EQ(std::string(itemOf(parsed, "s")->Variant.get<kToken>().str()), c.value) << c.literal;
    const ktArray<kToken>& array = itemOf(parsed, "a")->Variant.get<ktArray<kToken>>();
    ASSERT_EQ(array.getCount(), 1) << c.literal;
    EXPECT_EQ(std::string(array[0].str()), c.value) << c.literal;
  }
}

TEST(DDFParser, PrefixMatchingQuirks) {
  tParsed parsed;
  // The type keyword matches a prefix; the bool literal too.
  parseFiles(parsed, {{"t", "integer = 1;\nbool truely = trueish;"}}, "t");
  EXPECT_EQ(parsed.result, 15) << parsed.message;  // the literal ends after "true"
  EXPECT_EQ(parsed.message, "Missing semicolon after setting item: truely - In \"t\" Line #2");
  EXPECT_EQ(itemOf(parsed, "eger")->Variant.get<s32>(), 1);

  // An empty comment swallows the following line.
  tParsed swallowed;
  parseFiles(swallowed, {{"t", "int a = 0;\n//\nint x = 1;\nint y = 2;\n"}}, "t");
  ASSERT_EQ(swallowed.result, 0) << swallowed.message;
  EXPECT_EQ(itemOf(swallowed, "x"), nullptr);
  EXPECT_NE(itemOf(swallowed, "y"), nullptr);

  // "|" is skipped between tokens and is accepted inside identifiers.
  tParsed bars;
  parseFiles(bars, {{"t", "int x = 1;|int| y |=| 2|;\nint a|b = 2;"}}, "t");
  ASSERT_EQ(bars.result, 0) << bars.message;
  EXPECT_EQ(itemOf(bars, "y")->Variant.get<s32>(), 2);
  EXPECT_EQ(itemOf(bars, "a|b")->Variant.get<s32>(), 2);

  // A backslash before the closing quote makes it text: the literal runs to the next quote.
  tParsed quote;
  parseFiles(quote, {{"t", "string s = \"a\\\";\nint x = 1;\";"}}, "t");
  ASSERT_EQ(quote.result, 0) << quote.message;
  EXPECT_STREQ(itemOf(quote, "s")->Variant.get<kToken>().str(), "a\";\nint x = 1;");
}

TEST(DDFParser, FlagsOfModifiersAndOverrides) {
  tParsed parsed;
  parseFiles(parsed,
             {{"t",
               "int a = 1;\n"
               "static int b = 2;\n"
               "derivable int c = 3;\n"
               "static derivable int d = 4;\n"
               "static int e = 5;\n"
               "override static derivable int e = 6;\n"
               "derivable int f = 7;\n"
               "override int f = 8;\n"}},
             "t");
  ASSERT_EQ(parsed.result, 0) << parsed.message;
  EXPECT_EQ(u32(itemOf(parsed, "a")->Scope), 1u);
  EXPECT_EQ(u32(itemOf(parsed, "b")->Scope), 2u);
  EXPECT_EQ(u32(itemOf(parsed, "c")->Scope), 5u);
  EXPECT_EQ(u32(itemOf(parsed, "d")->Scope), 6u);
  EXPECT_EQ(u32(itemOf(parsed, "e")->Scope), 6u);
  EXPECT_EQ(itemOf(parsed, "e")->Variant.get<s32>(), 6);
  // The override's own modifiers replace the flags.
  EXPECT_EQ(u32(itemOf(parsed, "f")->Scope), 1u);
  EXPECT_EQ(itemOf(parsed, "f")->Variant.get<s32>(), 8);
  // Sorted by name.
  for (s32 i = 1; i < parsed.items.getCount(); ++i) EXPECT_TRUE(parsed.items[i - 1].key() < parsed.items[i].key());
}

TEST(DDFParser, UnspecifiedItemsLeftOpen) {
  tParsed parsed;
  parseFiles(parsed, {{"t", "unspecified int zeta;\nunspecified static vector alpha;\nint b = 1;"}}, "t");
  EXPECT_EQ(parsed.result, 1);
  EXPECT_EQ(parsed.message, "alpha was left unspecified after parsing t");
  EXPECT_EQ(u32(itemOf(parsed, "zeta")->Scope), 1u | 4u | 8u);
  EXPECT_EQ(itemOf(parsed, "zeta")->Variant.get<s32>(), 0);
  EXPECT_EQ(u32(itemOf(parsed, "alpha")->Scope), 2u | 4u | 8u);
  EXPECT_EQ(itemOf(parsed, "alpha")->Variant.get<kVectorF3>(), kVectorF3(0.0f, 0.0f, 0.0f));

  // Supplying it with the same scope and type closes it.
  tParsed closed;
  parseFiles(closed, {{"t", "unspecified static derivable int z;\noverride static int z = 3;"}}, "t");
  EXPECT_EQ(closed.result, 0) << closed.message;
  EXPECT_EQ(u32(itemOf(closed, "z")->Scope), 2u);
}

TEST(DDFParser, WorkedExample) {
  const std::pair<std::string, std::string> parent{"parent",
                                                   "static float speed = 1.5;\n"
                                                   "derivable string model = \"ogre\";\n"
                                                   "unspecified int team;\n"
                                                   "int[] drops = {1, 2};\n"};
  tParsed parsed;
  parseFiles(parsed,
             {parent,
              {"child",
               "inherits parent;\n"
               "override int team = 3;\n"
               "override int[] drops += 4;\n"
               "override string model = \"troll\";\n"}},
             "child");
  ASSERT_EQ(parsed.result, 0) << parsed.message;
  EXPECT_EQ(parsed.items.getCount(), 4);
  EXPECT_EQ(itemOf(parsed, "speed")->Variant.get<float>(), 1.5f);
  EXPECT_EQ(u32(itemOf(parsed, "speed")->Scope), 2u);
  EXPECT_STREQ(itemOf(parsed, "model")->Variant.get<kToken>().str(), "troll");
  EXPECT_EQ(u32(itemOf(parsed, "model")->Scope), 1u);
  EXPECT_EQ(itemOf(parsed, "team")->Variant.get<s32>(), 3);
  EXPECT_EQ(u32(itemOf(parsed, "team")->Scope), 1u);
  const ktArray<s32>& drops = itemOf(parsed, "drops")->Variant.get<ktArray<s32>>();
  ASSERT_EQ(drops.getCount(), 3);
  EXPECT_EQ(drops[0], 1);
  EXPECT_EQ(drops[1], 2);
  EXPECT_EQ(drops[2], 4);
  EXPECT_EQ(u32(itemOf(parsed, "drops")->Scope), 1u);
  // The meta data names the first parent.
  const kDDFVariant* first = metaOf(parsed, "self", "parent");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->get<kToken>(), kToken("parent"));

  // Without team the parse still succeeds, abstract.
  tParsed open;
  parseFiles(open, {parent, {"child", "inherits parent;\noverride int[] drops += {4, 5};\n"}}, "child");
  EXPECT_EQ(open.result, 1);
  EXPECT_EQ(open.message, "team was left unspecified after parsing child");
  EXPECT_EQ(u32(itemOf(open, "team")->Scope), 1u | 4u | 8u);
  EXPECT_EQ(itemOf(open, "drops")->Variant.get<ktArray<s32>>().getCount(), 4);
}

TEST(DDFParser, InheritanceOrderAndFailures) {
  // A second parent redefining an item of the first fails on its own line.
  tParsed shared;
  parseFiles(shared, {{"a", "int x = 1;"}, {"b", "\nint x = 2;"}, {"c", "inherits a, b;"}}, "c");
  EXPECT_EQ(shared.result, 19);
  EXPECT_EQ(shared.message, "Attempted to override 'x' without specifying 'override' - In \"b\" Line #2");

  tParsed overridden;
  parseFiles(overridden, {{"a", "int x = 1;"}, {"b", "override int x = 2;"}, {"c", "inherits a, b;"}}, "c");
  EXPECT_EQ(overridden.result, 0) << overridden.message;
  EXPECT_EQ(itemOf(overridden, "x")->Variant.get<s32>(), 2);
  EXPECT_EQ(metaOf(overridden, "self", "parent")->get<kToken>(), kToken("a"));

  // A diamond reads the grandparent twice and fails on its first item.
  tParsed diamond;
  parseFiles(diamond,
             {{"g", "int x = 1;"}, {"l", "inherits g;"}, {"r", "inherits g;"}, {"d", "inherits l, r;"}}, "d");
  EXPECT_EQ(diamond.result, 19);
  EXPECT_EQ(diamond.message, "Attempted to override 'x' without specifying 'override' - In \"g\" Line #1");

  // A missing ";" after the parent list, or a missing name, sets no message.
  tParsed noSemicolon;
  parseFiles(noSemicolon, {{"a", "int x = 1;"}, {"c", "inherits a int y = 2;"}}, "c");
  EXPECT_EQ(noSemicolon.result, 15);
  EXPECT_EQ(noSemicolon.message, "");
  tParsed noName;
  parseFiles(noName, {{"a", "int x = 1;"}, {"c", "inherits a, ;"}}, "c");
  EXPECT_EQ(noName.result, 19);
  EXPECT_EQ(noName.message, "");
}

TEST(DDFParser, InheritanceCyclesFailWithTheFileNamed) {
  tParsed direct;
  parseFiles(direct, {{"a", "inherits a;\nint x = 1;"}}, "a");
  EXPECT_EQ(direct.result, 19);
  EXPECT_EQ(direct.message, "DDF file a inherits from itself. Record will be ignored.");

  tParsed indirect;
  parseFiles(indirect, {{"a", "inherits b;"}, {"b", "inherits c;"}, {"c", "inherits A;"}}, "a");
  EXPECT_EQ(indirect.result, 19);
  EXPECT_EQ(indirect.message, "DDF file A inherits from itself. Record will be ignored.");

  // A long chain of distinct files is no cycle, but its depth is bounded.
  std::vector<std::pair<std::string, std::string>> chain;
  for (int i = 0; i < kDDFParser::MAX_INHERITANCE_DEPTH + 5; ++i)
    chain.push_back({"f" + std::to_string(i), "inherits f" + std::to_string(i + 1) + ";"});
  chain.push_back({"f" + std::to_string(kDDFParser::MAX_INHERITANCE_DEPTH + 5), "int x = 1;"});
  tParsed deep;
  parseFiles(deep, chain, "f0");
  EXPECT_EQ(deep.result, 19);
  EXPECT_EQ(deep.message, "DDF file f256 inherits through more than 256 files. Record will be ignored.");

  tParsed fine;
  chain.erase(chain.begin() + 200, chain.end());
  chain.push_back({"f200", "int x = 1;"});
  parseFiles(fine, chain, "f0");
  EXPECT_EQ(fine.result, 0) << fine.message;
}

TEST(DDFParser, MetaData) {
  tParsed parsed;
  parseFiles(parsed,
             {{"base", "self { int version = 1; string author = \"a\"; };\nint health = 100 { float max = 200; };"},
              {"t",
               "inherits base;\n"
               "self { int version = 2; }; // after\n"
               "self;\n"
               "override int health = 50 { bool shown = true; };\n"
               "self { vector at = (1,2,3); };\n"}},
             "t");
  ASSERT_EQ(parsed.result, 0) << parsed.message;
  EXPECT_EQ(metaOf(parsed, "self", "version")->get<s32>(), 2);
  EXPECT_STREQ(metaOf(parsed, "self", "author")->get<kToken>().str(), "a");
  EXPECT_EQ(metaOf(parsed, "self", "parent")->get<kToken>(), kToken("base"));
  EXPECT_EQ(metaOf(parsed, "self", "at")->get<kVectorF3>(), kVectorF3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(metaOf(parsed, "health", "max")->get<float>(), 200.0f);
  EXPECT_TRUE(metaOf(parsed, "health", "shown")->get<bool>());
  EXPECT_EQ(itemOf(parsed, "health")->Variant.get<s32>(), 50);

  // Entries keep their first insertion order, a replaced entry its place.
  auto self = parsed.meta.find(kToken("self"));
  std::vector<std::string> order;
  for (auto it = self->data().begin(); it != self->data().end(); ++it) order.push_back(it->key().str());
  EXPECT_EQ(order, (std::vector<std::string>{"parent", "version", "author", "at"}));

  // Without a meta-data map the blocks are read and checked but nothing is stored.
  tParsed none;
  parseFiles(none, {{"t", "self { int version = 2; };\nint hp = 1 { int max = 2; };"}}, "t", false);
  EXPECT_EQ(none.result, 0);
  EXPECT_TRUE(none.meta.isEmpty());
  tParsed checked;
  parseFiles(checked, {{"t", "int hp = 1 { int max = 2 };"}}, "t", false);
  EXPECT_EQ(checked.result, 15);

  // Copies of item meta data share the values in the same order.
  kDDFItemMetaData copy(self->data());
  EXPECT_EQ(copy.getCount(), 4);
  EXPECT_EQ(copy.find(kToken("version"))->data().getImpl(), self->data().find(kToken("version"))->data().getImpl());
}

TEST(DDFParser, DefaultsOfEveryType) {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  EXPECT_FALSE(kDDFParser::getDefaultVariantForType(0, heap).get<bool>());
  EXPECT_EQ(kDDFParser::getDefaultVariantForType(1, heap).get<s32>(), 0);
  EXPECT_EQ(kDDFParser::getDefaultVariantForType(2, heap).get<float>(), 0.0f);
  EXPECT_TRUE(kDDFParser::getDefaultVariantForType(3, heap).get<kToken>().isEmpty());
  EXPECT_EQ(kDDFParser::getDefaultVariantForType(4, heap).get<kVectorF3>(), kVectorF3());
  EXPECT_EQ(kDDFParser::getDefaultVariantForType(5, heap).get<kInstance*>(), nullptr);
  EXPECT_EQ(kDDFParser::getDefaultVariantForType(6, heap).get<kElement*>(), nullptr);
  const kChildElement child = kDDFParser::getDefaultVariantForType(7, heap).get<kChildElement>();
  EXPECT_EQ(child.getElement(), nullptr);
  EXPECT_EQ(child.getLocalTransform().getScale(), 1.0f);
  EXPECT_EQ(child.getLocalTransform().getRotate().w, 1.0f);
  for (s32 t = 8; t < 16; ++t) {
    const kDDFVariant value = kDDFParser::getDefaultVariantForType(t, heap);
    EXPECT_TRUE(kDDFParser::checkArrayType(value, t - 8)) << t;
    EXPECT_FALSE(kDDFParser::checkArrayType(value, (t - 8 + 1) % 8)) << t;
  }
  EXPECT_TRUE(kDDFParser::getDefaultVariantForType(16, heap).isEmpty());
  EXPECT_TRUE(kDDFParser::getDefaultVariantForType(-1, heap).isEmpty());
  EXPECT_FALSE(kDDFParser::checkArrayType(kDDFVariant(), 0));
  EXPECT_EQ(kDDFParser::getArrayBaseType(9), 1);
  EXPECT_EQ(kDDFParser::getArrayBaseType(3), 3);
  EXPECT_TRUE(kDDFParser::isArray(15));
  EXPECT_FALSE(kDDFParser::isArray(7));
}

}  // namespace
