#include <gtest/gtest.h>

#include "ScribeTestTypes.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"

using namespace scribetest;

namespace {

class ScribeFiles : public qvtest::AssetFixture {};

TEST_F(ScribeFiles, ArchivesLoadFromTheDisc) {
  registerTestClasses();
  tRecord* record = makeRecord<tRecord>(42, "on disc");
  const std::string binary = saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.savePointer("Root", record); });
  const std::string text = saveToString(kScribe::eScribeTextWrite, [&](kScribe& s) { s.savePointer("Root", record); });
  record->del();
  start({{"LEVELS/ONE.KBW", std::vector<uint8_t>(binary.begin(), binary.end())},
         {"LEVELS/ONE.KTW", std::vector<uint8_t>(text.begin(), text.end())}});
  for (auto [file, mode] : {std::pair{"levels/one.kbw", kScribe::eScribeBinaryRead},
                            std::pair{"levels/one.ktw", kScribe::eScribeTextRead}}) {
    tRecord* loaded = nullptr;
    kScribe scribe(qvtest::path(file), mode);
    scribe.loadPointer("Root", loaded);
    scribe.close();
    EXPECT_FALSE(scribe.failed()) << file;
    ASSERT_NE(loaded, nullptr) << file;
    EXPECT_EQ(loaded->m_value, 42);
    EXPECT_STREQ(loaded->m_name.str(), "on disc");
    loaded->del();
  }
  // The file's blob is given back at once.
  EXPECT_EQ(manager().getAssetCount(), 0);

  s32 value = 5;
  kScribe missing(qvtest::path("levels/two.kbw"), kScribe::eScribeBinaryRead);
  missing.transcribe("V", value);
  EXPECT_TRUE(missing.failed());
  EXPECT_EQ(messagesOf(missing), std::vector<std::string>{"Failed to load archive: LEVELS\\TWO.KBW"});
  EXPECT_EQ(value, 5);
}

}  // namespace
