#include "tools/src/devtools/TextPakWriter.h"

#include <gtest/gtest.h>

#include "engine/framework/TextPakSystem/kTextPak.h"

namespace {

class tWriterPak : public kTextPak {
 public:
  tWriterPak() : kTextPak(kTokenPath(), kString(""), kString("DDF")) {}
  bool load(bool) override { return true; }
  bool isLoaded() override { return loadedFlag(); }
};

TEST(TextPakWriter, WritesWhatThePackWrites) {
  const std::vector<qvtools::TextPakFile> files = {{"ddf/Door.ddf", "door"}, {"ddf/base/Actor.ddf", "actor\n"}};
  std::vector<char> tool;
  std::string error;
  ASSERT_TRUE(qvtools::buildTextPak(files, false, tool, error)) << error;

  tWriterPak pak;
  for (const auto& f : files) pak.addFile(kTokenPath(kString(f.path.c_str())), kString(f.text.c_str()));
  ktArray<char> engine;
  ASSERT_TRUE(pak.writeArchive(engine, false));
  EXPECT_EQ(std::string(tool.begin(), tool.end()), std::string(engine.getRaw(), static_cast<size_t>(engine.getCount())));

  tWriterPak read;
  ASSERT_TRUE(read.readArchive(static_cast<s32>(tool.size()), tool.data()));
  kString text;
  ASSERT_TRUE(read.getFile(kTokenPath(kString("DDF\\BASE\\actor.ddf")), text));
  EXPECT_STREQ(text.str(), "actor\n");
}

TEST(TextPakWriter, RefusesRepeatedAndEmptyPaths) {
  std::vector<char> out;
  std::string error;
  EXPECT_FALSE(qvtools::buildTextPak({{"a/x.txt", "1"}, {"A\\X.TXT", "2"}}, false, out, error));
  EXPECT_EQ(error, "repeated path: A\\X.TXT");
  EXPECT_FALSE(qvtools::buildTextPak({{"|", "1"}}, false, out, error));
}

}  // namespace
