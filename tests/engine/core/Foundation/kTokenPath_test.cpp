#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenManager.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

namespace {

// "EL1|EL2|..." so that empty elements and blanks stay visible.
std::string elementsOf(const kTokenPath& p) {
  std::string out;
  for (u32 i = 0; i < p.getCount(); ++i) {
    if (i) out += "|";
    out += p.getAt(i).str();
  }
  return out;
}

std::string text(const kTokenPath& p, char sep = '/') { return p.asString(sep).str(); }

kTokenPath path(const char* t) {
  kTokenPath p;
  p.set(t);
  return p;
}

}  // namespace

TEST(kTokenPath, Parsing) {
  struct Case {
    const char* input;
    const char* elements;
    u32 flags;
    const char* slashText;
  };
  const Case cases[] = {
      {"c:\\Data\\Levels\\Jungle.lvl", "c|DATA|LEVELS|JUNGLE|LVL", 1 | 2 | 4 | 16, "c:/DATA/LEVELS/JUNGLE.LVL"},
      {"data/levels/", "DATA|LEVELS", 0, "DATA/LEVELS/"},
      {"  x.txt  ", "X|TXT", 2 | 4, "X.TXT"},
      {"x .txt", "X |TXT", 2 | 4, "X .TXT"},
      {"a.b.c", "A.B|C", 2 | 4, "A.B.C"},
      {"a/b//", "A|B", 0, "A/B/"},
      {"a|b", "AB", 2, "AB"},
      {"a/b/ ", "A|B", 2, "A/B"},
      {"file.txt;1", "FILE|TXT|1", 2 | 4 | 8, "FILE.TXT;1"},
      {"dir.d/x", "DIR.D|X", 2, "DIR.D/X"},
      {"C:", "c", 1, "c:"},
      {"C:/", "c", 1 | 16, "c:/"},
      {"/", "", 16, "/"},
      {"//a", "A", 2 | 16, "/A"},
      {"a\tb\"c<d>e\x80" "f\x01", "ABCDEF", 2, "ABCDEF"},
      {"Mixed Case/Name", "MIXED CASE|NAME", 2, "MIXED CASE/NAME"},
      {"a/ b c /d", "A|B C|D", 2, "A/B C/D"},
      // A segment holding a dot always gives two elements.
      {"..", ".|", 4, ".//"},
      {"a.", "A|", 2 | 4, "A."},
      {".x", "|X", 2 | 4, ".X"},
      // Parts whose flag is set with no element after it.
      {"file.txt;", "FILE|TXT", 2 | 4 | 8, "FILE.TXT;"},
      {";", "", 8, ";"},
      {":", "", 1, ":"},
      {":abc", "abc", 1 | 2, "abc:"},
      {" ", "", 2, ""},
  };
  for (const Case& c : cases) {
    const kTokenPath p = path(c.input);
    ASSERT_FALSE(p.isEmpty()) << c.input;
    EXPECT_EQ(elementsOf(p), c.elements) << c.input;
    EXPECT_EQ(p.getFlags(), c.flags) << c.input;
    EXPECT_EQ(text(p), c.slashText) << c.input;
  }
  EXPECT_EQ(text(path("c:\\Data\\Levels\\Jungle.lvl"), '\\'), "c:\\DATA\\LEVELS\\JUNGLE.LVL");
}

// h = ((h ^ element hash) * 3) mod 2^16 over the elements, then the low 11 bits:
// A = 589A, B = 8D89 -> 09CE -> 8CD5 -> 4D5.
TEST(kTokenPath, HashOfTheElements) {
  EXPECT_EQ(path("a/b").getHash(), 0x4D5u);
  EXPECT_EQ(path("/A/B/").getHash(), 0x4D5u);  // flags take no part
  EXPECT_EQ(path("c:\\Data\\Levels\\Jungle.lvl").getHash(), 0x4F3u);
  EXPECT_EQ(ktGenHash<kTokenPath>::hash(path("a/b")), 0x4D5u);
  EXPECT_EQ(path("/").getHash(), 0u);
}

TEST(kTokenPath, EmptyTexts) {
  EXPECT_TRUE(path(nullptr).isEmpty());
  EXPECT_TRUE(path("").isEmpty());
  EXPECT_TRUE(path("\"<>|").isEmpty());
  EXPECT_TRUE(kTokenPath(kString()).isEmpty());
  EXPECT_TRUE(kTokenPath(kToken()).isEmpty());
  EXPECT_EQ(kTokenPath().getFlags(), 0u);
  EXPECT_EQ(text(kTokenPath()), "");
  EXPECT_TRUE(kTokenPath() == kTokenPath::EMPTY);
}

TEST(kTokenPath, CaseFoldingGivesOneEntry) {
  const kTokenPath a = path("C:\\Data\\Levels\\Jungle.LVL");
  const kTokenPath b = path("c:/DATA/levels/jungle.lvl");
  EXPECT_EQ(a.getData(), b.getData());
  EXPECT_TRUE(a == b);
  EXPECT_STREQ(a.getAt(0).str(), "c");
  EXPECT_TRUE(kTokenPath(kString("DATA/X")) == path("data\\x"));
  EXPECT_TRUE(kTokenPath(kToken("data/x")) == path("DATA/X"));
  // Flags are part of the identity.
  EXPECT_FALSE(path("a/b") == path("a/b/"));
  EXPECT_FALSE(path("a/b") == path("/a/b"));
}

TEST(kTokenPath, FileNameAndExtension) {
  const kTokenPath p = path("levels/jungle.lvl");
  EXPECT_TRUE(p.getFilename() == "JUNGLE");
  EXPECT_TRUE(p.getExtension() == "LVL");
  EXPECT_TRUE(path("levels/").getFilename().isEmpty());
  EXPECT_TRUE(path("levels/x").getExtension().isEmpty());
}

TEST(kTokenPath, Editors) {
  struct Case {
    const char* input;
    int op;  // 0 setFilename, 1 setExtension, 2 addFolderBack, 3 getParentFolder
    const char* arg;
    const char* expected;
    u32 flags;
  };
  const Case cases[] = {
      {"a/b.c", 0, "", "A/", 0},
      {"a/b.c", 0, nullptr, "A/", 0},
      {"a/b.c", 0, "New", "A/NEW.C", 6},
      {"a/", 0, "x", "A/X", 2},
      {"c:/a/", 0, "x.y", "c:/A/X.Y", 1 | 2 | 16},
      {"a/", 0, "", "A/", 0},
      {"a/b", 0, "", "A/", 0},
      {"a/b/", 1, "txt", "A/B/", 0},
      {"a/b", 1, "txt", "A/B.TXT", 6},
      {"a/b.c", 1, "Dat", "A/B.DAT", 6},
      {"a/b.c", 1, "", "A/B", 2},
      {"a/b", 1, "", "A/B", 2},
      {"a/b.c;1", 1, "", "A/B;1", 2 | 8},
      {"a/b.c", 2, "sub", "A/SUB/B.C", 6},
      {"a/b/", 2, "sub", "A/B/SUB/", 0},
      {"c:x.y", 2, "sub", "c:SUB/X.Y", 7},
      {"a/b.c", 2, "", "A/B.C", 6},
      {"data/levels/", 3, nullptr, "DATA/", 0},
      {"a/b.c", 3, nullptr, "A/", 0},
      {"c:/a/b.c;1", 3, nullptr, "c:/A/;1", 1 | 8 | 16},
      {"c:/", 3, nullptr, "c:/", 1 | 16},
      {"x", 3, nullptr, "", 0},
  };
  for (const Case& c : cases) {
    kTokenPath p = path(c.input);
    switch (c.op) {
      case 0: p.setFilename(c.arg); break;
      case 1: p.setExtension(c.arg); break;
      case 2: p.addFolderBack(c.arg); break;
      default: p = p.getParentFolder(); break;
    }
    EXPECT_EQ(text(p), c.expected) << c.input << " op " << c.op;
    EXPECT_EQ(p.getFlags(), c.flags) << c.input << " op " << c.op;
  }
  // A result equal to a parsed text is the same interned entry.
  kTokenPath p = path("a/b.c");
  p.setExtension("dat");
  EXPECT_TRUE(p == path("A/B.DAT"));
}

TEST(kTokenPath, ElementEditors) {
  kTokenPath p = path("a/b/c.d");
  p.setAt(1, kToken("X"));
  EXPECT_EQ(text(p), "A/X/C.D");
  p.insertAt(0, kToken("c"), kTokenPath::FLAG_DRIVE);
  EXPECT_EQ(text(p), "c:A/X/C.D");
  p.delAt(0, kTokenPath::FLAG_DRIVE);
  EXPECT_EQ(text(p), "A/X/C.D");
  // Indices outside the path change nothing.
  const kTokenPath before = p;
  p.setAt(4, kToken("Q"));
  p.insertAt(5, kToken("Q"), 0);
  p.delAt(4, 0);
  EXPECT_TRUE(p == before);
}

TEST(kTokenPath, Joining) {
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  };
  const Case cases[] = {
      {"DATA/", "LEVELS/X.LVL", "DATA/LEVELS/X.LVL"},
      {"DATA/A.PAK", "B/C", "DATA/A.PAK/B/C"},
      {"DATA/A.PAK", "X.Y", "DATA/A.PAK/X.Y"},
      {"DATA/X.LVL", ";1", "DATA/X.LVL;1"},
      {"c:/data/x.y;3", "/y/z.w", "c:/Y/Z.W;3"},
      {"c:/data/", "d:q", "d:/DATA/Q"},
      {"a/b;2", "c;5", "A/B/C;5"},
      {"", "a/b", "A/B"},
      {"a/b", "", "A/B"},
  };
  for (const Case& c : cases) {
    const kTokenPath joined = path(c.a) + path(c.b);
    EXPECT_EQ(text(joined), c.expected) << c.a << " + " << c.b;
    EXPECT_TRUE(joined == path(c.expected)) << c.a << " + " << c.b;
  }
}

TEST(kTokenPath, Ordering) {
  EXPECT_TRUE(path("A/B") < path("A/B/C"));
  EXPECT_FALSE(path("A/B/C") < path("A/B"));
  // A file B and a folder B: equivalent in the order, different paths.
  const kTokenPath file = path("A/B");
  const kTokenPath folder = path("A/B/");
  EXPECT_FALSE(file < folder);
  EXPECT_FALSE(folder < file);
  EXPECT_FALSE(file == folder);
  EXPECT_TRUE(path("A/B") < path("A/C"));
  EXPECT_TRUE(path("a/b") < path("A/B/c"));  // folded elements compare equal, then the count
  EXPECT_FALSE(path("X") < path("X"));
  EXPECT_TRUE(kTokenPath() < path("X"));
}

TEST(kTokenPath, EntriesGoWithTheirLastReference) {
  kTokenManager& manager = getTokenManager();
  const u32 paths = manager.getPathCount();
  const u32 tokens = manager.getTokenCount();
  {
    kTokenPath a = path("pathtest/unique/entry.bin");
    kTokenPath b = a;
    kTokenPath c = path("PATHTEST/UNIQUE/ENTRY.BIN");
    EXPECT_EQ(manager.getPathCount(), paths + 1);
    EXPECT_EQ(a.getData()->getRefCount(), 3u);
    b.clear();
    EXPECT_EQ(a.getData()->getRefCount(), 2u);
  }
  EXPECT_EQ(manager.getPathCount(), paths);
  // The element tokens went with the path.
  EXPECT_EQ(manager.getTokenCount(), tokens);
}

TEST(kTokenPath, SetFromOwnElementText) {
  kTokenPath p = path("only/once/name.ext");
  const kTokenPath keep = path("name.ext");
  p.set(p.getFilename().str());
  EXPECT_EQ(text(p), "NAME");
}

TEST(kTokenPath, ReferenceCountSaturates) {
  kTokenManager& manager = getTokenManager();
  const u32 paths = manager.getPathCount();
  const kTokenPathData* data = nullptr;
  {
    std::vector<kTokenPath> refs;
    refs.reserve(3000);
    refs.push_back(path("pinned/path.bin"));
    data = refs[0].getData();
    while (refs.size() < 2047) refs.push_back(refs[0]);
    EXPECT_EQ(data->getRefCount(), 2047u);
    for (int i = 0; i < 500; ++i) refs.push_back(refs[0]);
    EXPECT_EQ(data->getRefCount(), 2047u);
  }
  EXPECT_EQ(manager.getPathCount(), paths + 1);
  const kTokenPath again = path("PINNED/PATH.BIN");
  EXPECT_EQ(again.getData(), data);
  EXPECT_EQ(text(again), "PINNED/PATH.BIN");
  {
    std::vector<kTokenPath> refs(2045, path("unpinned/path.bin"));
    EXPECT_EQ(refs[0].getData()->getRefCount(), 2045u);
  }
  EXPECT_EQ(manager.getPathCount(), paths + 1);
}

// Parsing works in fixed buffers: a text that would not fit them is refused whole,
// never cut and never written past the buffers.
TEST(kTokenPath, LimitsAreEnforced) {
  std::string twentyFour;
  for (int i = 0; i < 24; ++i) twentyFour += "a/";
  twentyFour.pop_back();
  const kTokenPath full = path(twentyFour.c_str());
  EXPECT_EQ(full.getCount(), 24u);
  EXPECT_TRUE(path((twentyFour + "/b").c_str()).isEmpty());
  EXPECT_TRUE(path((twentyFour.substr(0, twentyFour.size() - 1) + "x.y").c_str()).isEmpty());  // 23 + 2

  const std::string longest(263, 'n');
  EXPECT_EQ(path(longest.c_str()).getFilename().length(), 263u);
  EXPECT_TRUE(path((longest + "n").c_str()).isEmpty());
  EXPECT_TRUE(path(("dir/" + std::string(5000, 'z') + "/file").c_str()).isEmpty());
  // Dropped characters do not count towards the segment.
  EXPECT_FALSE(path((longest + "\x01\x02|").c_str()).isEmpty());

  // Editors leave a full path unchanged.
  kTokenPath p = full;
  p.addFolderBack("more");
  EXPECT_TRUE(p == full);
  p.insertAt(0, kToken("X"), 0);
  EXPECT_TRUE(p == full);
  kTokenPath named = path("a/b");
  named.setFilename(std::string(264, 'q').c_str());
  EXPECT_EQ(text(named), "A/B");

  // Joining past 24 elements gives the empty path.
  EXPECT_TRUE((full + path("x/y")).isEmpty());
  EXPECT_EQ((path("a/") + path(twentyFour.substr(2).c_str())).getCount(), 24u);

  kTokenPath::Elements elements;
  kTokenPath direct;
  direct.set(elements, 25, 0);
  EXPECT_TRUE(direct.isEmpty());

  // Long texts come out whole, past the old 255-character buffer.
  std::string wideText(200, 'a');
  wideText += '/';
  wideText.append(200, 'b');
  const kTokenPath wide = path(wideText.c_str());
  EXPECT_EQ(text(wide).size(), 401u);
}

TEST(kTokenPath, ToToken) {
  EXPECT_TRUE(kTokenPath::toToken("aBc-1", true) == "ABC-1");
  EXPECT_TRUE(kTokenPath::toToken("aBc-1", false) == "abc-1");
  EXPECT_TRUE(kTokenPath::toToken("\xE9\xC9", true) == "\xE9\xC9");
  EXPECT_TRUE(kTokenPath::toToken(nullptr, true).isEmpty());
  const std::string longText(1000, 'm');
  EXPECT_EQ(kTokenPath::toToken(longText.c_str(), true).length(), 1000u);
}

namespace {

constexpr int kPathThreads = 6;
constexpr int kPathNames = 200;

struct PathWork {
  int id;
  kTokenPath* out;
};

void* pathWorker(void* arg) {
  PathWork& w = *static_cast<PathWork*>(arg);
  char text[96];
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < kPathNames; ++i) {
      std::snprintf(text, sizeof(text), "mt/Dir%d/File%d.Ext", (i + round + w.id) % 17, (i + w.id) % kPathNames);
      kTokenPath p;
      p.set(text);
      kToken name("mt.path.token");
      kTokenPath q(p);
    }
  }
  for (int i = 0; i < kPathNames; ++i) {
    std::snprintf(text, sizeof(text), "MT/dir%d/file%d.ext", i % 17, i);
    w.out[i].set(text);
  }
  return nullptr;
}

}  // namespace

TEST(kTokenPath, ConcurrentInterning) {
  kTokenManager& manager = getTokenManager();
  const u32 paths = manager.getPathCount();
  const u32 tokens = manager.getTokenCount();
  {
    std::vector<kTokenPath> out(kPathThreads * kPathNames);
    PathWork work[kPathThreads];
    pthread_t threads[kPathThreads];
    for (int t = 0; t < kPathThreads; ++t) {
      work[t] = {t, &out[t * kPathNames]};
      ASSERT_EQ(pthread_create(&threads[t], nullptr, &pathWorker, &work[t]), 0);
    }
    for (int t = 0; t < kPathThreads; ++t) pthread_join(threads[t], nullptr);
    EXPECT_EQ(manager.getPathCount(), paths + kPathNames);
    for (int i = 0; i < kPathNames; ++i) {
      for (int t = 1; t < kPathThreads; ++t) ASSERT_TRUE(out[i] == out[t * kPathNames + i]);
      EXPECT_EQ(out[i].getData()->getRefCount(), static_cast<u32>(kPathThreads));
    }
  }
  EXPECT_EQ(manager.getPathCount(), paths);
  EXPECT_EQ(manager.getTokenCount(), tokens);
}

// Maps keyed by tokens and paths find keys by entry identity, through the stored hashes.
TEST(kTokenPath, HashMapKeys) {
  ktHashMap<kTokenPath, int, 1, 53, 128> byPath;
  byPath.insert(path("data/a.bin"), 1);
  byPath.insert(path("DATA/B.BIN"), 2);
  byPath.insert(path("Data/A.Bin"), 3);  // the same key: the first insertion wins
  EXPECT_EQ(byPath.getCount(), 2);
  ASSERT_TRUE(byPath.exists(path("DATA/A.BIN")));
  EXPECT_EQ(byPath.get(path("data/a.bin")), 1);
  EXPECT_FALSE(byPath.exists(path("data/a.bin/")));

  ktHashMap<kToken, int> byName;
  byName.insert(kToken("Door"), 1);
  EXPECT_TRUE(byName.exists(kToken("Door")));
  EXPECT_FALSE(byName.exists(kToken("door")));
}
