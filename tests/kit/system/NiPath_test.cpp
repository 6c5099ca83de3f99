#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/system/NiPath.h"
#include "kit/system/NiSystem.h"

namespace {

TEST(NiFilename, SplitsDriveDirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"c:\\dir\\sub/file.tar.nif", "c:", "\\dir\\sub/", "file.tar", ".nif"},
      {"dir.d/file", "", "dir.d/", "file", ""},
      {".nif", "", "", "", ".nif"},
      {"x:", "x:", "", "", ""},
      {"file.", "", "", "file", "."},
      {"", "", "", "", ""},
      {"a/b/", "", "a/b/", "", ""},
  };
  for (const Case& c : cases) {
    NiFilename name(c.path);
    EXPECT_STREQ(name.GetDrive(), c.drive) << c.path;
    EXPECT_STREQ(name.GetDir(), c.dir) << c.path;
    EXPECT_STREQ(name.GetFilename(), c.name) << c.path;
    EXPECT_STREQ(name.GetExt(), c.ext) << c.path;
  }
  NiFilename null(nullptr);
  EXPECT_STREQ(null.GetFilename(), "");
  std::string longName(400, 'n');
  NiFilename cut(longName.c_str());
  EXPECT_EQ(std::strlen(cut.GetFilename()), 255u);
}

TEST(NiFilename, JoinsOnlyWhenTheResultFits) {
  NiFilename name("");
  name.SetDir("dir");
  name.SetFilename("a");
  name.SetExt("nif");
  char out[16];
  std::strcpy(out, "untouched");
  EXPECT_FALSE(name.Makepath(out, 9));
  EXPECT_STREQ(out, "untouched");
  EXPECT_TRUE(name.Makepath(out, 10));
  EXPECT_STREQ(out, "dir/a.nif");
  EXPECT_FALSE(name.Makepath(nullptr, 10));

  NiFilename full("c:\\data\\tex.dds");
  full.SetPlatformSubDir("wii");
  char path[64];
  EXPECT_TRUE(full.GetFullPath(path, sizeof(path)));
  EXPECT_STREQ(path, "c:\\data\\wii/tex.dds");
  full.SetDrive("xyz");
  EXPECT_STREQ(full.GetDrive(), "xy");
}

TEST(NiPath, StandardizesSeparators) {
  struct Case {
    const char* in;
    const char* out;
    bool changed;
  } cases[] = {{"a\\b", "a/b", true},        {"a//b///c", "a/b/c", true}, {"//srv/x", "//srv/x", false},
               {"\\\\srv", "//srv", true},     {"/", "/", false},           {"plain", "plain", false},
               {"a/\\/b", "a/b", true},        {"", "", false}};
  for (const Case& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.in);
    EXPECT_EQ(NiPath::Standardize(buffer), c.changed) << c.in;
    EXPECT_STREQ(buffer, c.out) << c.in;
  }
  EXPECT_FALSE(NiPath::Standardize(nullptr));
}

TEST(NiSearchPath, ListsCandidatesInOrderThenNothing) {
  NiSearchPath search;
  search.SetFilePath("tex\\wood.dds");
  search.SetReferencePath("data\\models\\crate.nif");
  EXPECT_STREQ(search.GetReferencePath(), "data/models/");
  char out[64];
  const char* expected[] = {"tex/wood.dds", "wood.dds", "data/models/tex/wood.dds", "data/models/wood.dds"};
  for (const char* e : expected) {
    ASSERT_TRUE(search.GetNextSearchPath(out, sizeof(out)));
    EXPECT_STREQ(out, e);
  }
  EXPECT_FALSE(search.GetNextSearchPath(out, sizeof(out)));
  EXPECT_STREQ(out, "");  // nothing stale left behind
  EXPECT_FALSE(search.GetNextSearchPath(out, sizeof(out)));

  NiSearchPath::SetDefaultPath("defaults");
  search.Reset();
  for (int i = 0; i < 4; ++i) search.GetNextSearchPath(out, sizeof(out));
  ASSERT_TRUE(search.GetNextSearchPath(out, sizeof(out)));
  EXPECT_STREQ(out, "defaults/wood.dds");
  EXPECT_FALSE(search.GetNextSearchPath(out, sizeof(out)));
  NiSearchPath::SetDefaultPath("");

  // A candidate longer than the output is skipped, not returned with old text.
  search.Reset();
  char small[13];
  ASSERT_TRUE(search.GetNextSearchPath(small, sizeof(small)));
  EXPECT_STREQ(small, "tex/wood.dds");
  ASSERT_TRUE(search.GetNextSearchPath(small, sizeof(small)));
  EXPECT_STREQ(small, "wood.dds");
  EXPECT_FALSE(search.GetNextSearchPath(small, sizeof(small)));
  EXPECT_STREQ(small, "");

  search.SetReferencePath(nullptr);
  EXPECT_STREQ(search.GetReferencePath(), "");
}

TEST(NiStricmp, ComparesLettersAsUpperCase) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {{"Abc", "aBC", 0}, {"a", "_", -1}, {"_", "a", 1}, {"ab", "abc", -1},
               {"abc", "ab", 1}, {"", "", 0},    {"\xE9", "a", -1}, {".NIF", ".nif", 0}};
  for (const Case& c : cases) EXPECT_EQ(NiStricmp(c.a, c.b), c.result) << c.a << " " << c.b;
}

}  // namespace
