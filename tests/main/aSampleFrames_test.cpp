// The sample level as the game draws it: the game on the packed sample disc writes frame
// pictures on the fixed-step clock, and chosen frames match golden images within a
// per-channel tolerance.
//
// The goldens in golden/ come from the same runs and were checked by eye once: the lit floor,
// crate and sample lamp under the level's dim ambient light, with the warm pool of the lamp's
// light while it shines, and the sample GUI (golden/README.txt). To write them again, run this
// test with QV_WRITE_FRAME_GOLDENS=1 and look at them before committing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PngRead.h"

namespace {

namespace fs = std::filesystem;

// One run of the game with frame pictures on: its pictures are written every `step` retraces up
// to `limit`, and the chosen ones are compared with golden/<name>_<frame>.png.
struct FrameRun {
  const char* name;
  const char* arguments;    // what the command line gives the game
  const char* inputScript;  // under data/sample/input, or empty
  u32 step;
  u32 limit;
  std::vector<u32> frames;
};

// The sample level started from the main menu (Play at frame 408; play begins at frame 543): the
// load screen, steady, and under the camera shake its script starts 95 frames into play. The sample menu screen of
// the boot menu's "Sample Screens": at the start, with the wide button focused, the check
// button toggled on, the slider moved up twice, and the cursor over the dialog button; then the
// game's screens it goes on to: the prompt with the cursor on Cancel, the OK-only prompt, the
// relabelled file slots with the second focused, the load question, the load wait, the in-game
// menu's main page with its player label, its sound page, its controls page with invert X on,
// and the results in their four layouts (story, flying story, arcade, two-player arcade). The placed sample
// player ("SamplePell" on the command line; play begins at frame 132) reaching the second
// checkpoint: its marker's flag rising and spinning while the far door slides open (the event
// comes at frame 871); later, the orbital camera swung round beside the opened door, which
// stands between the camera and the player and has faded out (frame 1361). The hero's walk
// from the main menu: its main screen with the pointer on Play, the load screen, and the hero
// after it ran off the raised platform and along the floor. The hero level started directly (play
// begins at frame 134): back in front of the practice dummy, where the follow camera has closed
// in and the hero stands large and half faded (frame 650; the blend from the hero's narrow lens
// passes over bare floor on its way).
// The flying level's flight (play begins at frame 135): the creature's wing meeting the wall
// beside the rail, the creature high in the rail frame with the first group ahead below it,
// and later, its health bar about half full from the enemies' shots, the groups ahead of it.
// sample story: the placed player back at the second checkpoint after its death and the
// back-track, and the statistics screen of the completed level before A accepts it. The
// hero's gear: its weapon's swing with the trail behind the blade (frame 270), and the hero
// lifted by its open flutter eye above the platform's edge under the tutorial's flutter bubble
// (frame 410).
// The hero's crate and first person: the thrown crate in flight, and first person before the
// dummy with the view model deployed. The hero's traversal: it
// hangs from the block's ledge; launched by the jump zone, it rises to the top of its launch in
// the view, which stays low on the level round the zone, and lands again. Hero story (from the main menu): the practice dummy's bolt in flight
// across the view towards the hero beside it; the hero red with the bolt's hit; the view dimmed
// after the hero's death, before the back-track. Hero sentry: the hero's weapon blow on the sentry beside it,
// late in their fight. Hero grind: the hero riding the rail under the grind-rail camera, and
// in the air past the rail's end after jumping off with the grind's momentum. The boot menu
// (button 1 held from power-on): its texts in the debug font, the first entry chosen, then the
// second.
const FrameRun kFrameRuns[] = {
    {"sample_boot_menu", "", "boot_menu.txt", 5, 30, {15, 30}},
    {"sample_level", "", "press_a.txt", 20, 650, {489, 590, 650}},
    {"sample_gui", "", "gui_button.txt", 5, 1310, {71, 85, 130, 195, 225, 340, 400, 510, 540, 600, 740, 800, 935, 1100, 1160, 1220, 1275}},
    {"sample_door_fade", "SamplePell", "door_fade.txt", 10, 1361, {871, 1361}},
    // The welcome movie the video zone plays (from retrace 265): its title card fading in, in
    // full, and fading out.
    {"sample_zones", "SamplePell", "zones.txt", 10, 480, {300, 400, 480}},
    {"sample_hero", "", "hero_walk.txt", 10, 770, {400, 509, 770}},
    {"sample_flying", "SampleFlying", "fly_rail.txt", 10, 1349, {236, 338, 549, 960, 1349}},
    {"sample_story", "SamplePell", "story.txt", 10, 2609, {1919, 2609}},
    {"sample_hero_close", "Sample", "hero_close.txt", 10, 651, {651}},
    {"sample_hero_ride", "Sample", "hero_ride.txt", 10, 631, {371, 631}},
    {"sample_hero_traversal", "Sample", "hero_traversal.txt", 10, 701, {381, 671, 701}},
    {"sample_hero_gear", "Sample", "hero_gear.txt", 10, 411, {271, 411}},
    {"sample_hero_story", "", "hero_story.txt", 10, 1530, {1205, 1220, 1530}},
    {"sample_hero_sentry", "Sample", "hero_sentry.txt", 10, 941, {941}},
    {"sample_hero_grind", "Sample", "hero_grind.txt", 10, 451, {431, 451}},
    // The hero carried on the moving platform, then swinging out on the vine beyond it.
    {"sample_hero_vine", "Sample", "hero_vine.txt", 10, 1331, {1221, 1331}},
    // The hero's way to the lamp under the world's directional light: the crate's projected
    // shadow faded in on the floor beside it, seen from the follow camera.
    {"sample_hero_lamp", "Sample", "hero_lamp.txt", 10, 431, {321, 431}},
    // The hero behind the faded pillar after its first swing at the sample barrel, the barrel
    // flashing yellow under the second, its blast reaching the second barrel, and the hero on its
    // way from the gate machine down to the chest, the barrels gone.
    {"sample_hero_props", "Sample", "hero_props.txt", 10, 511, {351, 381, 420, 511}},
    // The hero standing half behind the pillar's end past the broken barrels, the pillar faded.
    {"sample_hero_pillar", "Sample", "hero_pillar.txt", 10, 501, {501}},
    // The hero running west towards the banded pole, then holding the pole high up.
    {"sample_hero_pole", "Sample", "hero_pole.txt", 10, 641, {541, 641}},
    // The hero beside the solid block south of the start, then behind it, the block and the
    // start platform faded between it and the camera.
    {"sample_hero_block", "Sample", "hero_block.txt", 10, 451, {301, 451}},
    // The hero by the barrel west of the start, seen from beyond the alcove's east wall, which
    // fades between them.
    {"sample_hero_alcove_wall", "Sample", "hero_alcove_wall.txt", 10, 641, {641}},
    // The hero climbing the climbable wall's far side, the alcove's wall faded between it and the
    // climbing camera, and at the wall's top.
    {"sample_hero_climb_far", "Sample", "hero_climb_far.txt", 10, 651, {611, 651}},
    // The hero on the raised platform before it runs off its edge, and by the pit's mark under
    // the practice dummy after the pit sent it back.
    {"sample_hero_pit", "Sample", "hero_pit.txt", 10, 411, {201, 411}},
    // The court: its drawbridge lowering and its banner unfurling once the proxy's event starts,
    // the low slab beyond it half faded under the hero, gone (the hero on the floor below), and
    // back.
    {"sample_hero_court", "Sample", "hero_court.txt", 10, 541, {351, 451, 461, 541}},
    // After the second checkpoint: the spike strip risen beside the long wall's foot as the hero
    // passes, the flame vent's warning glow, and its flames with the hero standing in them.
    {"sample_hero_vent", "Sample", "hero_vent.txt", 10, 671, {541, 611, 671}},
    // The main menu of the boot menu's "Sample Front End": the title's emblem and its press-start text,
    // the fly-in with the doors opening on the set, the main screen on its console, the chapter
    // select beside the level-select drum, and the Beast mission slide; then the sample level the
    // menu started, its hero wearing the big head of the cheat typed on the main screen.
    {"sample_main_menu", "", "main_menu.txt", 10, 1121, {91, 230, 450, 600, 681, 1121}},
    // The main menu walked with the d-pad alone: missions focused on the main screen, the Beast
    // chapter's button focused in the chapter select, whose arrows stay hidden with no other
    // chapter open, and the Beast mission slide.
    {"sample_menu_dpad", "", "menu_dpad.txt", 10, 691, {481, 591, 691}},
    // The main menu's console pages: options, sound with the music slider moved, control with
    // invert X on, extras, media with its buttons locked, Pell's costumes at the space suit, the
    // arcade worlds, the modes with two locked, and the two-player page asking for the second
    // controller.
    {"sample_main_menu_consoles", "", "main_menu_consoles.txt", 10, 1501, {530, 641, 800, 1000, 1091, 1201, 1300, 1371, 1501}},
    // In French (lang3): the file select's three empty files, each on one line inside its frame;
    // the empty file's question with its accented title; the sound page's two sliders, their
    // labels between the arrows; and the extras page with both costume buttons' labels on their
    // plates.
    {"sample_french_files", "lang3", "front_end.txt", 10, 501, {500}},
    {"sample_french_consoles", "lang3", "main_menu_consoles.txt", 10, 1001, {120, 641, 1000}},
    // Back on the main menu after a finished classic run: the arcade page with the cloud world
    // locked (no level of it on the disc), and the mode page with the two modes the run unlocked.
    {"sample_arcade_unlock", "", "arcade_unlock.txt", 10, 3450, {3040, 3180}},
    // The enemy kinds' arena (play begins at frame 134): the gate's fly-through close over the quack and
    // its clones, then the clones and the worm on its ground, and the shinobis on its shadow, and its
    // last frame on the boss in its pen; the hero's view once the fly-through has handed over, the
    // Plodey in its hands; the Plodey's body gone with its burst; the shooter gone whole, no bolt
    // left before its gun; the lazy eyes' beams
    // (the watching eye's red attack beam and the alarm eye's pale find beam, then both red); the
    // killed frog on its back, waiting for the witch doctor's revival; the
    // pen's rail camera from high outside the pen's open side, behind the hero: the hero, whole,
    // before the boss, then a bomb beside it, then the boss gone and its end said at the top; the
    // civilian's bubble and the next-line hint on the HUD; the hero let go after the walk out of the
    // pen, back under its own camera; the hero in the gate at the far end, under its lintel, and the
    // statistics screen of the completed arena. All of it on the lit floor.
    {"sample_arena", "SampleArena", "arena.txt", 10, 2551, {171, 221, 261, 378, 381, 421, 540, 571, 720, 880, 1301, 1371, 1570, 1741, 2021, 2440, 2551}},
    // The arena again: back at the gate's checkpoint after a death, under the hero's own camera;
    // then the civilian's bubbles by the pen with the boss alive in it.
    {"sample_arena_backtrack", "SampleArena", "arena_backtrack.txt", 10, 2260, {1620, 2200, 2260}},
    // The flying level's time attack (play begins at frame 150): the arcade HUD's score with its
    // multiplier and the clock counting down over the flight, then the flight going on past the
    // rail's old end, the clock still running.
    {"sample_arcade", "F1T_SP", "fly_rail.txt", 10, 2151, {440, 2151}},
    // The previewer from the boot menu: its actor list, then the sample hero on the preview
    // ground playing its first clip, the console telling the cue the clip's sound tag played.
    {"sample_previewer", "", "previewer.txt", 10, 290, {150, 290}},
    // The court's lantern, riding the court's dummy, lit and blooming: its warm halo spreads over
    // the dark beyond the floor's edge as the hero nears the court's gate; later, after the
    // dummy's hop west, the lantern with it.
    {"sample_court_lantern", "Sample", "court_lantern.txt", 10, 501, {361, 501}},
    // The hero among the pickups near the sentry: the health pickup flying to it by the blue
    // fountain, and the hero standing in the fountain.
    {"sample_hero_pickups", "Sample", "hero_pickups.txt", 10, 941, {821, 941}},
    // The in-game menu over the hero level: the phone open on its main page, then the quit
    // prompt over it; quitting lands on the developer level list that started the act.
    {"sample_ingame_menu", "Sample", "ingame_menu.txt", 10, 630, {281, 571, 630}},
    // The in-game menu's sound page (play begins at frame 135), the pointer between its sliders,
    // and its controls page, both untouched.
    {"sample_ingame_pages", "Sample", "ingame_pages.txt", 10, 471, {361, 471}},
    // The in-game menu over the flight, the pointer on its locked controls button.
    {"sample_flying_menu", "SampleFlying", "flying_menu.txt", 10, 340, {340}},
    // The release front end: the strap warning's first picture and the legal notice, the main
    // menu's press-start screen, the load state's file selection, the question of the empty
    // file with the cursor on Continue, and after the level the save question with the cursor on
    // Yes.
    {"sample_front_end", "", "front_end.txt", 10, 2741, {100, 200, 341, 500, 570, 2741}},
    // The release front end back from its level (play began at frame 1095): the save question
    // with the cursor on No, the question that follows it with the cursor on Yes; the main screen
    // with the pointer at rest on Options, focused alone; the options page; the extras page; the
    // chapter select.
    {"sample_menu_return", "", "menu_return.txt", 10, 2130, {1421, 1531, 1681, 1761, 1941, 2121}},
    // The boot menu's "Sample Title": the title's picture over the whole frame at full brightness.
    {"sample_title", "", "title_music.txt", 10, 60, {60}},
    // The saved slot loaded on the front end run's saves (ctest's shared run alone has them): the
    // sample level started again from the mission slide (play begins at frame 1675), its hero at
    // the start in the mime costume, its head dimmed, and the HUD counting the Puffwick collected
    // before.
    {"sample_load_slot", "", "load_slot.txt", 10, 2190, {380, 1201, 1761}},
    // The same saves' file select turned to deleting (the empty files as dashes), and the
    // question whether to delete the first file, the pointer in its empty middle.
    {"sample_load_delete", "", "load_delete.txt", 10, 640, {420, 480}},
    // The hero level's controller warnings: the unplugged remote's prompt over the level, then
    // the low battery's reminder.
    {"sample_controller_warnings", "Sample", "controller_warnings.txt", 10, 960, {241, 960}},
    {"sample_home_menu", "Sample", "home_menu.txt", 10, 360, {163, 200, 240, 287, 320, 360}},
    // HOME over a save asked for, from the boot menu's "Sample Front End": the prohibited sign
    // at the save screen's top left.
    {"sample_boot_save_home", "", "boot_save_home.txt", 10, 930, {930}},
    // The switches past the second checkpoint: the gate opening while the hero stands on the
    // pressure plate and closing once it has stepped off; the lever's glow by its hint, and gone
    // once the lever is pulled; and the hero past the gate the lever opened after the back-track.
    {"sample_hero_switches", "Sample", "hero_switches.txt", 10, 2050, {701, 801, 1131, 1161, 1981}},
    // The hazards north-west of the start from afar: the beam lying over its dummy, the cannon's bolts
    // in flight, the walker by the crate and the pillar.
    {"sample_hero_hazards", "Sample", "hero_hazards.txt", 10, 900, {801}},
    // The hero carrying the heavy urn beside the pressure plate, and the alcove's bar swung open
    // once its lock has taken the brass key.
    {"sample_hero_carry", "Sample", "hero_carry.txt", 10, 1105, {875, 1101}},
    // The alcove behind the lock from afar: the pot spawner's chest swelling as its first pot
    // appears beside it, and the hero resting in the fountain, its health bar refilling, seen
    // through the alcove's faded wall.
    {"sample_hero_alcove", "Sample", "hero_alcove.txt", 10, 1585, {1101, 1391}},
};

struct FrameDiff {
  bool read = false;
  bool sameSize = false;
  u32 channelsOff = 0;  // beyond the tolerance
  int largest = 0;
};

FrameDiff compareFrames(const fs::path& got, const fs::path& golden, int tolerance) {
  FrameDiff diff;
  std::vector<u8> a, b;
  u32 aw = 0, ah = 0, bw = 0, bh = 0;
  if (!readPngRgb(got.string(), &a, &aw, &ah) || !readPngRgb(golden.string(), &b, &bw, &bh)) return diff;
  diff.read = true;
  if (aw != bw || ah != bh) return diff;
  diff.sameSize = true;
  for (size_t i = 0; i < a.size(); ++i) {
    const int d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    if (d > tolerance) ++diff.channelsOff;
    if (d > diff.largest) diff.largest = d;
  }
  return diff;
}

std::string frameName(u32 frame) {
  char name[32];
  std::snprintf(name, sizeof(name), "%06u.png", frame);
  return name;
}

class SampleFrames : public ::testing::TestWithParam<FrameRun> {};

// Runs the row's game with pictures on and answers the folder they went to.
fs::path runOwn(const FrameRun& run, int* status, std::string* output) {
  const fs::path scratch = fs::path(QV_TEST_BINARY_DIR) / (std::string(run.name) + "-frames");
  fs::remove_all(scratch);
  fs::create_directories(scratch / "frames");
  fs::create_directories(scratch / "save");
  const fs::path log = scratch / "run.log";
  std::string at;
  for (u32 frame : run.frames) at += (at.empty() ? "" : ",") + std::to_string(frame);
  std::string command = "QV_FIXED_TIME=1 QV_FRAME_LIMIT=" + std::to_string(run.limit) +
                        " QV_FRAME_DUMP_EVERY=" + std::to_string(run.step) + " QV_FRAME_DUMP_AT=" + at +
                        " QV_FRAME_DUMP='" +
                        (scratch / "frames").string() + "' QV_DISC_ROOT='" QV_SAMPLE_DISC_DIR "' QV_SAVE_ROOT='" +
                        (scratch / "save").string() + "' ";
  if (run.inputScript[0] != '\0')
    command += "QV_INPUT_SCRIPT='" + (fs::path(QV_SAMPLE_INPUT_DIR) / run.inputScript).string() + "' ";
  else
    command += "QV_INPUT_SCRIPT= ";
  command += "'" QV_QUORVEL_EXE "' " + std::string(run.arguments) + " > '" + log.string() + "' 2>&1";
  *status = std::system(command.c_str());
  std::stringstream logText;
  logText << std::ifstream(log).rdbuf();
  *output = logText.str();
  return scratch / "frames";
}

void compareWithGoldens(const FrameRun& run, const fs::path& frames, const std::string& output) {
  const fs::path goldens = fs::path(QV_TEST_SOURCE_DIR) / "golden";
  const bool write = std::getenv("QV_WRITE_FRAME_GOLDENS") != nullptr;
  for (u32 frame : run.frames) {
    const std::string golden = std::string(run.name) + "_" + frameName(frame);
    SCOPED_TRACE(golden);
    const fs::path got = frames / frameName(frame);
    ASSERT_TRUE(fs::exists(got)) << output;
    if (write) fs::copy_file(got, goldens / golden, fs::copy_options::overwrite_existing);
    const FrameDiff diff = compareFrames(got, goldens / golden, 8);
    ASSERT_TRUE(diff.read);
    ASSERT_TRUE(diff.sameSize);
    EXPECT_EQ(diff.channelsOff, 0u) << "largest channel difference " << diff.largest;
  }
}

// The pictures of a run that ctest made once for every check of it (QV_SAMPLE_RUN_DIR, written by
// run_once.sh: run.log, status and frames/), or, without it, of a run of the row's own.
bool readSharedRun(const fs::path& dir, int* status, std::string* output) {
  std::ifstream statusFile(dir / "status");
  if (!(statusFile >> *status)) return false;
  std::stringstream log;
  log << std::ifstream(dir / "run.log").rdbuf();
  *output = log.str();
  return true;
}

TEST_P(SampleFrames, MatchGoldenFrames) {
  const FrameRun& run = GetParam();
  fs::path frames;
  int status = 0;
  std::string output;
  if (const char* shared = std::getenv("QV_SAMPLE_RUN_DIR")) {
    ASSERT_TRUE(readSharedRun(shared, &status, &output)) << shared << " holds no finished run";
    frames = fs::path(shared) / "frames";
  } else {
    const std::string name = run.name;
    if (name == "sample_load_slot" || name == "sample_load_delete")
      GTEST_SKIP() << "starts from the front end run's saves";
    frames = runOwn(run, &status, &output);
  }
  ASSERT_EQ(status, 0) << output;
  compareWithGoldens(run, frames, output);
}

INSTANTIATE_TEST_SUITE_P(Runs, SampleFrames, ::testing::ValuesIn(kFrameRuns),
                         [](const ::testing::TestParamInfo<FrameRun>& info) { return std::string(info.param.name); });

}  // namespace
