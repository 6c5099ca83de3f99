// The sample's loading tips and prompts against its controller mapping: every control a line names
// is mapped, in the remote-and-nunchuk block, to the action the line says it does, so that a
// remapping that leaves a line wrong fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace sample_control_words_test {

std::string readSampleFile(const std::string& path) {
  std::ifstream file(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/disc/GAMEDATA/" + path);
  EXPECT_TRUE(file.good()) << path;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The input expression of each action of the mapping block of that name.
std::map<std::string, std::string> mappingBlock(const std::string& name) {
  const std::string xml = readSampleFile("CONTROLS/Controllers.xml");
  const size_t start = xml.find("<Controller name=\"" + name + "\"");
  const size_t end = xml.find("</Controller>", start);
  EXPECT_NE(start, std::string::npos) << name;
  std::map<std::string, std::string> actions;
  if (start == std::string::npos || end == std::string::npos) return actions;
  const std::string block = xml.substr(start, end - start);
  const std::regex action("<Action name=\"([A-Z0-9_]+)\" input=\"([^\"]*)\"/>");
  for (std::sregex_iterator it(block.begin(), block.end(), action), last; it != last; ++it)
    actions[(*it)[1].str()] = (*it)[2].str();
  return actions;
}

// The English text of each line of the presentation's translations.
std::map<std::string, std::string> englishLines() {
  const std::string xml = readSampleFile("LANGUAGES/PRESENTATION_TRANSLATIONDATA_ALL.XML");
  std::map<std::string, std::string> lines;
  const std::regex line("<Line id=\"([^\"]+)\">\\s*<Source text=\"[^\"]*\"/>\\s*<Translation lang=\"en_us\" text=\"([^\"]*)\"/>");
  for (std::sregex_iterator it(xml.begin(), xml.end(), line), last; it != last; ++it)
    lines[(*it)[1].str()] = (*it)[2].str();
  return lines;
}

// A control as a line names it: the words, and an input the action must read.
struct tClaim {
  const char* words;
  const char* action;
  const char* input;
};

struct tLine {
  const char* id;
  std::vector<tClaim> claims;
};

TEST(SampleControlWords, EachTipAndPromptNamesTheControlThatDoesWhatItSays) {
  const std::map<std::string, std::string> mapping = mappingBlock("RemoteAndNunchuk");
  const std::map<std::string, std::string> lines = englishLines();
  // One row per loading tip (any of them comes up while any level loads, on foot or in flight)
  // and per prompt of the arena's civilian and the props' action hints.
  const tLine table[] = {
      {"load_text_1", {{"B swings", "FRONT_ATTACK", "WiiRemote_B"}, {"B fires", "SKARROW_FIRE1", "WiiRemote_B"}}},
      {"load_text_2", {{"A jumps", "JUMP", "WiiRemote_A"}, {"Z fires", "SKARROW_FIRE2", "WiiNunchuk_Z"}}},
      {"load_text_3",
       {{"stick runs", "PLAYER_MOVEMENT_VERTICAL_AXIS", "WiiNunchuk_Vertical"},
        {"steers your sights", "PLAYER_MOVEMENT_HORIZONTAL_AXIS", "WiiNunchuk_Horizontal"}}},
      {"load_text_4", {{"with the stick", "PLAYER_MOVEMENT_HORIZONTAL_AXIS", "WiiNunchuk_Horizontal"}}},
      {"load_text_5",
       {{"d-pad's left", "SKARROW_BASH_LEFT1", "WiiRemote_DpadLeft"},
        {"and right bash", "SKARROW_BASH_RIGHT1", "WiiRemote_DpadRight"}}},
      {"load_text_6",
       {{"d-pad's left", "ORBITAL_CAMERA_ROTATE", "WiiRemote_DpadLeft"},
        {"and right turn the camera", "ORBITAL_CAMERA_ROTATE", "WiiRemote_DpadRight"}}},
      {"load_text_7", {{"C puts the camera back", "ORBITAL_CAMERA_RESET", "WiiNunchuk_C"}}},
      {"load_text_8", {{"press 1", "ACTION_BUTTON", "WiiRemote_1"}}},
      {"load_text_9", {{"Z throws", "THROW_OBJECT", "WiiNunchuk_Z"}}},
      {"load_text_10", {{"minus looks", "TOGGLE_FIRST_PERSON_MODE", "WiiRemote_Minus"}}},
      {"load_text_11", {{"Press + to pause", "INGAME_MENU", "WiiRemote_Plus"}}},
      {"load_text_12", {{"push the stick", "PLAYER_MOVEMENT_VERTICAL_AXIS", "WiiNunchuk_Vertical"}}},
      {"load_text_13",
       {{"d-pad's up", "PLAYER_MOVEMENT_DPAD_UP", "WiiRemote_DpadUp"},
        {"and down run", "PLAYER_MOVEMENT_DPAD_DOWN", "WiiRemote_DpadDown"}}},
      {"hint_civilian_talk", {{"Press 1 to talk", "ACTION_BUTTON", "WiiRemote_1"}}},
      {"HINT_ACTION_NEXT", {{"press 1", "ACTION_BUTTON", "WiiRemote_1"}}},
      {"hint_lamp_switch", {{"Press 1 to switch", "ACTION_BUTTON", "WiiRemote_1"}}},
      {"hint_lever_pull", {{"Press 1 to pull", "ACTION_BUTTON", "WiiRemote_1"}}},
  };
  for (const tLine& row : table) {
    const auto line = lines.find(row.id);
    ASSERT_NE(line, lines.end()) << row.id;
    for (const tClaim& claim : row.claims) {
      EXPECT_NE(line->second.find(claim.words), std::string::npos) << row.id << ": " << line->second;
      const auto action = mapping.find(claim.action);
      ASSERT_NE(action, mapping.end()) << row.id << ": " << claim.action << " is not mapped";
      EXPECT_NE(action->second.find(claim.input), std::string::npos)
          << row.id << ": " << claim.action << " reads " << action->second << ", not " << claim.input;
    }
  }
  // The civilian waits for the action that its "go on" prompt names.
  const std::string conversations = readSampleFile("CONVERSATIONS/ARENA.XML");
  const std::regex wait("type=\"waitForInput\" data=\"([A-Z0-9_]+)\"");
  int waits = 0;
  for (std::sregex_iterator it(conversations.begin(), conversations.end(), wait), last; it != last; ++it, ++waits)
    EXPECT_EQ((*it)[1].str(), "ACTION_BUTTON");
  EXPECT_GT(waits, 0);
}

// Any tip comes up while any level loads, on foot or in flight: a tip that tells of one kind of
// play tells of the other too, so no level shows a tip only for the other kind.
TEST(SampleControlWords, EachLoadingTipFitsBothKindsOfLevel) {
  const std::map<std::string, std::string> lines = englishLines();
  for (int n = 1; n <= 13; ++n) {
    const std::string id = "load_text_" + std::to_string(n);
    const auto line = lines.find(id);
    ASSERT_NE(line, lines.end()) << id;
    std::string text = line->second;
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool onFoot = text.find("on foot") != std::string::npos;
    const bool inFlight = text.find("in flight") != std::string::npos;
    EXPECT_EQ(onFoot, inFlight) << id << ": " << line->second;
  }
}

// A control that turns or recentres the hero's camera is taken by no other action of the hero
// (the flying creature's actions and the menus' are read in other states).
TEST(SampleControlWords, TheCameraControlsAreTakenByNoOtherActionOfTheHero) {
  const std::map<std::string, std::string> mapping = mappingBlock("RemoteAndNunchuk");
  const char* const heroActions[] = {"TOGGLE_FIRST_PERSON_MODE", "JUMP", "FRONT_ATTACK", "THROW_OBJECT",
                                     "RANGED_ATTACK", "ACTION_BUTTON", "PLAYER_MOVEMENT_HORIZONTAL_AXIS",
                                     "PLAYER_MOVEMENT_VERTICAL_AXIS", "PLAYER_MOVEMENT_DPAD_UP",
                                     "PLAYER_MOVEMENT_DPAD_DOWN", "PLAYER_MOVEMENT_DPAD_RIGHT",
                                     "PLAYER_MOVEMENT_DPAD_LEFT", "INGAME_MENU"};
  for (const char* input : {"WiiRemote_DpadLeft", "WiiRemote_DpadRight", "WiiNunchuk_C"})
    for (const char* action : heroActions) {
      const auto mapped = mapping.find(action);
      if (mapped == mapping.end()) continue;
      EXPECT_EQ(mapped->second.find(input), std::string::npos) << action << " reads " << mapped->second;
    }
}

// The inputs an expression reads (its names, without scales, comparisons or operators).
std::vector<std::string> inputsOf(const std::string& expression) {
  std::vector<std::string> inputs;
  const std::regex name("Wii(Remote|Nunchuk)_[A-Za-z0-9_]+");
  for (std::sregex_iterator it(expression.begin(), expression.end(), name), last; it != last; ++it)
    inputs.push_back(it->str());
  return inputs;
}

// Firing on through a level's end must neither close its statistics nor answer the save question
// that follows: in every block, no control that fires, throws or attacks in play also accepts a
// screen or skips one, and A still does both.
TEST(SampleControlWords, NoControlThatFiresAcceptsOrSkipsAScreen) {
  const char* const fireActions[] = {"SKARROW_FIRE1",      "SKARROW_FIRE2",       "SKARROW_BASH_LEFT1",
                                     "SKARROW_BASH_RIGHT1", "FRONT_ATTACK",        "THROW_OBJECT",
                                     "RANGED_ATTACK"};
  const char* const screenActions[] = {"MENU_SELECT", "MENUSKIP"};
  int fireInputs = 0;
  for (const char* block : {"RemoteAndNunchuk", "Remote"}) {
    SCOPED_TRACE(block);
    const std::map<std::string, std::string> mapping = mappingBlock(block);
    for (const char* screen : screenActions) {
      const auto accept = mapping.find(screen);
      ASSERT_NE(accept, mapping.end()) << screen << " is not mapped";
      const std::vector<std::string> acceptInputs = inputsOf(accept->second);
      EXPECT_NE(std::find(acceptInputs.begin(), acceptInputs.end(), "WiiRemote_A"), acceptInputs.end())
          << screen << " reads " << accept->second;
      for (const char* fire : fireActions) {
        const auto mapped = mapping.find(fire);
        if (mapped == mapping.end()) continue;
        for (const std::string& input : inputsOf(mapped->second)) {
          ++fireInputs;
          EXPECT_EQ(std::find(acceptInputs.begin(), acceptInputs.end(), input), acceptInputs.end())
              << fire << " reads " << input << ", which " << screen << " (" << accept->second << ") reads too";
        }
      }
    }
  }
  EXPECT_GT(fireInputs, 0);  // the fire actions were found
}

}  // namespace sample_control_words_test
