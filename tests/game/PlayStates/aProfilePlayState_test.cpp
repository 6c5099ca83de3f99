// The profile state's output file name and its completion time text.
#include "game/PlayStates/aProfilePlayState.h"

#include <gtest/gtest.h>

#include <string>

namespace profile_state_test {

TEST(ProfilePlayState, TheOutputIsTheWorldFileNameWithTheProfileExtension) {
  const struct {
    const char* world;
    const char* output;  // "" for none
  } cases[] = {
      {"GAMEDATA/LEVELS/SampleFlying.lvl", "SampleFlying.KPF"},
      {"Sample.lvl", "Sample.KPF"},
      {"Sample", "Sample.KPF"},
      {"../../outside/Evil.lvl", "Evil.KPF"},
      {"/rooted/Level.lvl", "Level.KPF"},
      {"GAMEDATA/..", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.world);
    kTokenPath world;
    world.set(c.world);
    const kTokenPath out = aProfilePlayState::makeOutputPath(world);
    kTokenPath expected;
    expected.set(c.output);
    EXPECT_EQ(std::string(out.asString('/').str()), std::string(expected.asString('/').str()));
    if (c.output[0] != '\0') {
      EXPECT_EQ(out.getCount(), 2u);
      EXPECT_EQ(out.getFlags() & kTokenPath::FLAG_ROOTED, 0u);
    }
  }
}

TEST(ProfilePlayState, RunTimesReadAsSecondsMinutesOrHours) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{59.5f, "59.50 sec"}, {61.0f, "1 min, 1 sec"}, {3725.0f, "1 hour, 2 min, 5.00 sec"}, {0.0f, "0.00 sec"}};
  for (const auto& c : cases)
    EXPECT_EQ(std::string(aProfilePlayState::formatDuration(c.seconds).str()), c.text) << c.seconds;
}

}  // namespace profile_state_test
