// The screen trace: what it prints of the events owners fire into their screens.
#include "main/aSampleText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>

TEST(SampleScreenTrace, PrintsWhatChangesAndNotWhatIsSentAgainEveryFrame) {
  struct Step {
    u32 frame;
    const char* screen;
    const char* event;
    const char* arguments;
    bool printed;
  };
  const u32 later = sampleScreenTrace::cQuietFrames + 1;
  const Step steps[] = {
      {10, "saveAndLoad", "titleEvent", " propertyValue=Saving", true},
      {11, "saveAndLoad", "titleEvent", " propertyValue=Saving", false},  // sent again the next frame
      {11, "saveAndLoad", "titleEvent", " propertyValue=Saving", false},  // and twice in it
      {13, "saveAndLoad", "titleEvent", " propertyValue=Saving", false},  // or a frame or two on
      {13, "saveAndLoad", "bodyEvent", " propertyValue=Saving", true},    // another event of the screen
      {13, "loadScreen", "titleEvent", " propertyValue=Saving", true},    // another screen
      {14, "saveAndLoad", "titleEvent", " propertyValue=Done", true},     // a new value
      {15, "saveAndLoad", "titleEvent", " propertyValue=Saving", true},   // back to an earlier one
      {15 + later, "saveAndLoad", "titleEvent", " propertyValue=Saving", true},  // sent again after a pause
      // A signal sent frame after frame prints once; sent again after a pause, again.
      {50, "saveAndLoad", "hideOkEvent", "", true},
      {50, "saveAndLoad", "hideOkEvent", "", false},
      {51, "saveAndLoad", "hideOkEvent", "", false},
      {52, "saveAndLoad", "hideOkEvent", "", false},
      {52, "saveAndLoad", "fileEvent", "", true},
      {52 + later, "saveAndLoad", "hideOkEvent", "", true},
      {52 + later, "prompt", "hideOkEvent", "", true},
  };
  sampleScreenTrace trace;
  for (const Step& s : steps)
    EXPECT_EQ(trace.shouldPrint(s.screen, s.event, s.arguments, s.frame), s.printed)
        << s.screen << " " << s.event << s.arguments << " at step " << &s - steps;
}

// A run's output (QV_SAMPLE_RUN_DIR): among screen lines that follow one another with no other
// line between them (a screen sent the same events every frame prints nothing else), no event
// of a screen prints twice with the same arguments.
TEST(SampleScreenTrace, ARunPrintsNoValueTwiceInARow) {
  const char* dir = std::getenv("QV_SAMPLE_RUN_DIR");
  if (dir == nullptr) GTEST_SKIP() << "no run in QV_SAMPLE_RUN_DIR";
  std::ifstream log(std::string(dir) + "/run.log");
  ASSERT_TRUE(log.good());
  static const std::regex kLine("^screen: (\\S+) (\\S+)( .+)?$");
  // The screen lines since the last line that is not one.
  std::map<std::string, int> run;
  std::string line;
  int lines = 0;
  while (std::getline(log, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, kLine)) {
      run.clear();
      continue;
    }
    ++lines;
    EXPECT_EQ(run[line]++, 0) << "sent again and printed again: " << line;
  }
  EXPECT_GT(lines, 0);
}

TEST(SampleScreenTrace, PrintsTheGamesLatin1TextAsUtf8) {
  const struct {
    const char* latin1;
    const char* utf8;
  } cases[] = {
      {"Partie 1 - (Vide)", "Partie 1 - (Vide)"},
      {"M\xE9" "dias", "M\xC3\xA9" "dias"},
      {"\xC9" "craser", "\xC3\x89" "craser"},
      {"\xFF", "\xC3\xBF"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sampleLatin1ToUtf8(c.latin1), c.utf8) << c.utf8;
}
