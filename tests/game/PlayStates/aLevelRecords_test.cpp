#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/PlayStates/aAudioData.h"
#include "game/PlayStates/aPlayerData.h"

namespace {

std::vector<s32> numbersOf(const ktArray<s32>& numbers) { return std::vector<s32>(numbers.begin(), numbers.end()); }

std::vector<std::string> pathsOf(const ktArray<kTokenPath>& paths) {
  std::vector<std::string> out;
  for (const kTokenPath& path : paths) out.push_back(path.asString('/').str());
  return out;
}

TEST(aPlayerData, EntriesKeepTheirOrderAndTheirHumanPlayersCount) {
  aPlayerData players;
  players.addPlayer(kToken("Pell"), true);
  players.addPlayer(kToken("Sorrel"), false);
  players.addPlayer(kToken("Pell2"), true);
  EXPECT_EQ(players.getPlayerCount(), 3);
  EXPECT_EQ(players.getLogicalPlayerCount(), 2);

  ktArray<kToken> names;
  names.add(kToken("Before"));
  players.getPlayerNames(names);
  ASSERT_EQ(names.getCount(), 4);
  EXPECT_EQ(names[0], kToken("Before"));
  EXPECT_EQ(names[2], kToken("Sorrel"));
}

TEST(aPlayerData, PreferencesOutsideTheEntriesAreTheDefaults) {
  aPlayerData players;
  players.addPlayer(kToken("Pell"), true);
  players.addPlayer(kToken("Sorrel"), true);
  aPlayerData::tPlayerPreferences inverted;
  inverted.invertX = true;
  inverted.useRumble = false;
  players.setPlayerPreferences(1, inverted);
  players.setPlayerPreferences(5, inverted);
  players.setPlayerPreferences(-1, inverted);
  EXPECT_TRUE(players.getPlayerPreferences(1).invertX);
  EXPECT_FALSE(players.getPlayerPreferences(1).useRumble);
  EXPECT_FALSE(players.getPlayerPreferences(0).invertX);
  for (s32 index : {5, -1}) {
    const aPlayerData::tPlayerPreferences& preferences = players.getPlayerPreferences(index);
    EXPECT_FALSE(preferences.invertX);
    EXPECT_FALSE(preferences.invertY);
    EXPECT_TRUE(preferences.useRumble);
  }
}

TEST(aAudioData, CheckpointListsStopAtTheFirstMissingToken) {
  struct Case {
    const char* text;
    std::vector<s32> numbers;
  };
  for (const Case& c : {Case{"2,5,9", {2, 5, 9}}, Case{" 2 , 5 ,9 ", {2, 5, 9}}, Case{"2,x,9", {2}},
                        Case{"4", {4}}, Case{"", {}}, Case{"x", {}}, Case{"3 4", {3}}, Case{"7,", {7}}}) {
    EXPECT_EQ(numbersOf(aAudioData::parseCheckpointIDs(kToken(c.text))), c.numbers) << c.text;
  }
}

TEST(aAudioData, ReadsTheLevelsAudioElement) {
  kXmlDocument document;
  document.LoadString(kString("<AudioData idleMusicTrackFile=\"MUSIC/idle.ogg\">"
                              " <ActionMusicTrack file=\"MUSIC/fight1.ogg\"/>"
                              " <ActionMusicTrack/>"
                              " <Sound file=\"SOUND/level.xsb\"/>"
                              " <ActionMusicTrack file=\"MUSIC/fight2.ogg\"/>"
                              " <DeathMusicTrack file=\"\"/>"
                              " <DeathMusicTrack file=\"MUSIC/death.ogg\"/>"
                              " <AmbientTrackB file=\"AMB/cave.ogg\" transitionFromCue=\"whoosh\" checkpoints=\"1,3\"/>"
                              " <AmbientTrackB file=\"AMB/ignored.ogg\"/>"
                              " <AmbientTrackC file=\"\" checkpoints=\"4\"/>"
                              "</AudioData>"),
                      kXML_ENCODING_UNKNOWN);
  const kXmlElement* element = document.FirstChildElement("AudioData");
  ASSERT_NE(element, nullptr);
  aAudioData audio;
  audio.initialise(*element);

  EXPECT_EQ(audio.getIdleMusicTrackFile().asString('/'), kString("MUSIC/IDLE.OGG"));
  EXPECT_EQ(pathsOf(audio.getActionMusicTracks()), (std::vector<std::string>{"MUSIC/FIGHT1.OGG", "MUSIC/FIGHT2.OGG"}));
  EXPECT_EQ(pathsOf(audio.getDeathMusicTracks()), (std::vector<std::string>{"MUSIC/DEATH.OGG"}));
  EXPECT_EQ(pathsOf(audio.getSounds()), (std::vector<std::string>{"SOUND/LEVEL.XSB"}));

  EXPECT_TRUE(audio.getAmbientTrack(0).file.isEmpty());
  const aAudioData::tAmbientTrack& cave = audio.getAmbientTrack(1);
  EXPECT_EQ(cave.file.asString('/'), kString("AMB/CAVE.OGG"));
  EXPECT_EQ(cave.transitionCue, kToken("whoosh"));
  EXPECT_EQ(numbersOf(cave.checkpoints), (std::vector<s32>{1, 3}));
  EXPECT_TRUE(audio.getAmbientTrack(2).file.isEmpty());
  EXPECT_EQ(numbersOf(audio.getAmbientTrack(2).checkpoints), (std::vector<s32>{4}));
}

}  // namespace
