// The audio of sample runs, read back from the WAV file the run wrote (16-bit stereo at
// 32 kHz) beside its output: each sound is found by its own pitch, frame by frame (a frame is
// 1/60 s of audio while a WAV file is written), and held against the frames the sound trace
// printed. The run's folder comes from QV_SAMPLE_RUN_DIR ("audio.wav" and "run.log").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/GameManagement/aGameData.h"
#include "tests/support/PngRead.h"
#include "tools/src/devtools/MusicWriter.h"
#include "tools/src/devtools/ThpWriter.h"

namespace {

constexpr double kRate = 32000.0;
constexpr double kFrame = kRate / 60.0;  // samples per frame
// One staging buffer of the stream's hardware end: 16384 bytes of 16-bit stereo.
constexpr double kStagingFrames = 16384.0 / 4.0;

struct tAudio {
  std::vector<float> left, right;
  uint32_t dataBytes = 0;
  size_t frames() const { return left.size(); }
};

bool readWav(const std::string& path, tAudio& out) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 44) return false;
  out.dataBytes = bytes[40] | (bytes[41] << 8) | (bytes[42] << 16) | (uint32_t(bytes[43]) << 24);
  for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
    out.left.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)) / 32768.0f);
    out.right.push_back(static_cast<int16_t>(bytes[i + 2] | (bytes[i + 3] << 8)) / 32768.0f);
  }
  return true;
}

// The amplitude of a sine at `hertz` over [from, from + count) of one channel (Hann window).
double amplitude(const std::vector<float>& samples, size_t from, size_t count, double hertz) {
  double re = 0.0, im = 0.0, weight = 0.0;
  for (size_t i = 0; i < count && from + i < samples.size(); ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (i + 0.5) / count);
    const double phase = 2.0 * std::numbers::pi * hertz * static_cast<double>(i) / kRate;
    re += w * samples[from + i] * std::cos(phase);
    im += w * samples[from + i] * std::sin(phase);
    weight += w;
  }
  return weight > 0.0 ? 2.0 * std::hypot(re, im) / weight : 0.0;
}

// The loudest of both channels at `hertz` in frame `frame`.
double frameLevel(const tAudio& a, long frame, double hertz) {
  if (frame < 0) return 0.0;
  const size_t from = static_cast<size_t>(frame * kFrame);
  const size_t count = static_cast<size_t>(kFrame);
  return std::max(amplitude(a.left, from, count, hertz), amplitude(a.right, from, count, hertz));
}

// The amplitude of what sounds between `low` and `high` hertz in frame `frame` of one channel,
// as one sine would have it: the frame's spectrum summed over the band. The frame is seen
// through a Hann window so that the loud low hums of the level do not leak into the band.
double bandLevel(const std::vector<float>& samples, long frame, double low, double high) {
  const size_t count = static_cast<size_t>(kFrame);
  const size_t from = static_cast<size_t>(frame * kFrame);
  if (frame < 0 || from + count > samples.size()) return 0.0;
  std::vector<double> windowed(count);
  double windowPower = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (i + 0.5) / count);
    windowed[i] = w * samples[from + i];
    windowPower += w * w;
  }
  double power = 0.0;
  for (size_t k = static_cast<size_t>(std::ceil(low * count / kRate)); k * kRate <= high * count; ++k) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < count; ++i) {
      const double phase = 2.0 * std::numbers::pi * static_cast<double>(k * i) / count;
      re += windowed[i] * std::cos(phase);
      im += windowed[i] * std::sin(phase);
    }
    power += re * re + im * im;
  }
  return 2.0 * std::sqrt(power / (count * windowPower));
}

struct tRun {
  tAudio audio;
  std::vector<std::string> lines;
  long frameLimit = 0;
};

bool loadRun(tRun& run) {
  const char* dir = std::getenv("QV_SAMPLE_RUN_DIR");
  if (dir == nullptr) return false;
  if (!readWav(std::string(dir) + "/audio.wav", run.audio)) return false;
  std::ifstream log(std::string(dir) + "/run.log");
  std::string line;
  static const std::regex kEnd("quorvel: ([0-9]+) frames run");
  while (std::getline(log, line)) {
    std::smatch m;
    if (std::regex_search(line, m, kEnd)) run.frameLimit = std::stol(m[1]);
    run.lines.push_back(line);
  }
  return true;
}

// The title's music: "Sample Title"'s, and the main menu's normal track from its title slide on
// (the same four notes), with the menu's ambient track beside it at a pitch of its own.
const char* const kTitleMusic[] = {"GAMEDATA/MUSIC/MENU", "MUSIC/MENU/NORMAL1.WAV"};
constexpr double kMenuAmbient = 1650.0;

// The pitches each sound of the sample disc is known by: a stream by its first note, a cue
// by the start of its sweep or its tone.
const std::map<std::string, double>& knownPitches() {
  static const std::map<std::string, double> pitches = {
      {"GAMEDATA/MUSIC/MENU", 523.25},           {"MUSIC/MENU/NORMAL1.WAV", 523.25},
      {"MUSIC/MENU/AMBIENT.WAV", kMenuAmbient},  {"GAMEDATA/MUSIC/SAMPLE_IDLE", 2093.0},
      {"GAMEDATA/MUSIC/SAMPLE_ACTION", 3520.0},  {"GAMEDATA/MUSIC/SAMPLE_AMBIENT_A", 196.0},
      {"GAMEDATA/MUSIC/SAMPLE_AMBIENT_B", 247.0}, {"LampSwitch", 1750.0},
      {"ENTER", 2450.0},                         {"DOOR", 3000.0},
      {"SETTLE", 4200.0},                        {"PAN", 3700.0},
      // The flying level's (data/sample/sound/FLYING.txt) and the arena's (ARENA.txt).
      {"GAMEDATA/MUSIC/FLYING_IDLE", 1397.0},    {"SkarrowHealthUp", 1000.0},
      {"SkarrowHealthDown", 690.0},              {"SkarrowPowerup", 510.0},
      {"SkarrowPowerdown", 1970.0},              {"SkarrowShot", 2700.0},
      {"SkarrowEnemyShot", 2300.0},              {"SkarrowEnemyHit", 3160.0},
      {"GAMEDATA/MUSIC/ARENA_IDLE", 1175.0},     {"GAMEDATA/MUSIC/ARENA_ACTION", 1760.0},
      {"ArenaBossHit", 590.0},                   {"ArenaEnemyHit", 2560.0},
      {"ENEMY_SHOOT_GUN", 2900.0},               {"ArenaBlink", 3450.0}};
  return pitches;
}

struct tStart {
  long frame;
  std::string what;  // the track, or the cue its play line named
  bool positioned;
  double volumeDb;  // a stream's volume as it starts: far below 0 dB where it fades in
  bool cue;
};

std::vector<tStart> printedStarts(const tRun& run) {
  static const std::regex kPlay("^sound: play ([0-9]+) (\\S+)");
  static const std::regex kStart("^sound: frame ([0-9]+) (cue|stream)-starts ([0-9]+) ?(\\S*)");
  static const std::regex kVolume("^sound: volume ([0-9]+) (\\S+) dB");
  std::map<long, std::string> cues;
  std::map<long, double> volumes;
  std::vector<tStart> starts;
  for (const std::string& line : run.lines) {
    std::smatch m;
    if (std::regex_search(line, m, kPlay)) cues[std::stol(m[1])] = m[2];
    if (std::regex_search(line, m, kVolume)) volumes[std::stol(m[1])] = std::stod(m[2]);
    if (!std::regex_search(line, m, kStart)) continue;
    const long handle = std::stol(m[3]);
    const std::string what = m[2] == "cue" ? cues[handle] : std::string(m[4]);
    const auto volume = volumes.find(handle);
    starts.push_back({std::stol(m[1]), what, line.find(" at (") != std::string::npos,
                      m[2] == "stream" && volume != volumes.end() ? volume->second : 0.0, m[2] == "cue"});
  }
  return starts;
}

// The first frame from `from` on where the pitch rises above `level`; -1 when it never does.
long onset(const tAudio& a, long from, double hertz, double level) {
  const long frames = static_cast<long>(a.frames() / kFrame);
  for (long f = std::max(0L, from); f < frames; ++f)
    if (frameLevel(a, f, hertz) > level) return f;
  return -1;
}

class SampleAudio : public testing::Test {
 protected:
  void SetUp() override {
    if (!loadRun(run)) GTEST_SKIP() << "no run with audio in QV_SAMPLE_RUN_DIR";
  }
  tRun run;
};

// The file lasts the run's frames at 1/60 s each, within one audio block of 96 frames.
TEST_F(SampleAudio, TheFileLastsTheRun) {
  ASSERT_GT(run.frameLimit, 0);
  EXPECT_EQ(run.audio.dataBytes, run.audio.frames() * 4);
  EXPECT_NEAR(static_cast<double>(run.audio.frames()), run.frameLimit * kFrame, 96.0);
}

// Every cue and stream the trace printed as starting is heard from within three frames of
// its line: nothing of its pitch up to three frames before, and it has begun three frames on.
// A stream that starts faded far down (the action music's fade-in) is heard later, once the
// fade has brought it up: nothing of it before its line all the same.
TEST_F(SampleAudio, EveryPrintedStartSoundsWithinThreeFrames) {
  const std::vector<tStart> starts = printedStarts(run);
  ASSERT_FALSE(starts.empty());
  int checked = 0;
  for (const tStart& s : starts) {
    const auto known = knownPitches().find(s.what);
    if (known == knownPitches().end()) continue;
    const long heard = onset(run.audio, s.frame - 3, known->second, 0.01);
    EXPECT_NE(heard, -1) << s.what << " printed at frame " << s.frame << " is never heard";
    if (heard == -1) continue;
    if (s.volumeDb < -20.0) {
      EXPECT_GE(heard, s.frame) << s.what << " printed at frame " << s.frame << " at " << s.volumeDb << " dB, heard at "
                                << heard;
      ++checked;
      continue;
    }
    EXPECT_LE(std::labs(heard - s.frame), 3) << s.what << " printed at frame " << s.frame << ", heard at " << heard;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Owner-less sounds are not panned: both channels carry the same level, frame by frame.
TEST_F(SampleAudio, OwnerlessSoundsAreEqualOnBothSides) {
  for (const tStart& s : printedStarts(run)) {
    if (s.positioned) continue;
    const auto known = knownPitches().find(s.what);
    if (known == knownPitches().end()) continue;
    for (long f = s.frame + 4; f < s.frame + 10; ++f) {
      const size_t from = static_cast<size_t>(f * kFrame), count = static_cast<size_t>(kFrame);
      EXPECT_NEAR(amplitude(run.audio.left, from, count, known->second),
                  amplitude(run.audio.right, from, count, known->second), 0.002)
          << s.what << " at frame " << f;
    }
  }
}

bool isTitleMusic(const std::string& what) {
  return std::find(std::begin(kTitleMusic), std::end(kTitleMusic), what) != std::end(kTitleMusic);
}

// The frame the level's play began at; -1 when it never did.
long levelStart(const tRun& run) {
  static const std::regex kLevel("level play begins; its frame 0 is frame ([0-9]+)");
  long frame = -1;
  for (const std::string& line : run.lines) {
    std::smatch m;
    if (std::regex_search(line, m, kLevel)) frame = std::stol(m[1]);
  }
  return frame;
}

// The title's music, primed and started as the title takes focus: its four notes in order at
// its level, each 0.4 s, over and over with at most one staging buffer of silence where the
// track starts again. It is read alone: up to the first cue that starts after it (a menu's
// select, the level's sounds) or the level's play, whichever comes first. The menu flight's
// tones lie more than an octave above the highest note and cannot be taken for one, so the
// music is read on under them.
TEST_F(SampleAudio, TheTitleMusicPlaysItsNotesInOrderAndLoops) {
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  const auto aboveTheNotes = [&](const tStart& s) {
    const auto known = knownPitches().find(s.what);
    return known != knownPitches().end() && known->second > 2.0 * notes[3];
  };
  long start = -1, end = static_cast<long>(run.audio.frames() / kFrame);
  for (const tStart& s : printedStarts(run)) {
    if (isTitleMusic(s.what) && start == -1) start = s.frame;
    else if (start != -1 && s.cue && !aboveTheNotes(s)) end = std::min(end, s.frame);
  }
  ASSERT_NE(start, -1) << "the title's music never started";
  if (levelStart(run) > start) end = std::min(end, levelStart(run));
  // Which note sounds in each 1/100 s, -1 for none.
  const size_t step = 320;
  const size_t last = std::min(run.audio.frames(), static_cast<size_t>(end * kFrame));
  std::vector<int> heard;
  for (size_t at = static_cast<size_t>(start * kFrame); at + step <= last; at += step) {
    int loudest = -1;
    double best = 0.05;
    for (int n = 0; n < 4; ++n) {
      const double level = amplitude(run.audio.left, at, step, notes[n]);
      if (level > best) best = level, loudest = n;
    }
    heard.push_back(loudest);
  }
  // Runs of one note (or of silence) in order; a run of one or two steps is where one note
  // gives way to the next (the window holds both) and goes to neither.
  struct tSpan {
    int note;
    size_t length;
  };
  std::vector<tSpan> raw, spans;
  for (int h : heard) {
    if (!raw.empty() && raw.back().note == h) ++raw.back().length;
    else raw.push_back({h, 1});
  }
  for (const tSpan& span : raw) {
    if (span.length <= 2) continue;
    if (!spans.empty() && spans.back().note == span.note) spans.back().length += span.length;
    else spans.push_back(span);
  }
  if (!spans.empty() && spans.front().note == -1) spans.erase(spans.begin());
  ASSERT_GE(spans.size(), 5u) << "less than one pass of the music";
  int expected = 0, loops = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    const bool last = i + 1 == spans.size();
    if (spans[i].note == -1) {
      // Silence only where the track starts again, and no longer than one staging buffer.
      EXPECT_EQ(expected, 0) << "silence inside the music, span " << i;
      EXPECT_LE(spans[i].length * step, kStagingFrames + 2 * step) << "span " << i;
      continue;
    }
    EXPECT_EQ(spans[i].note, expected) << "span " << i;
    if (!last && i > 0) {
      EXPECT_NEAR(spans[i].length * step / kRate, 0.4, 0.03) << "span " << i;
    }
    if (++expected == 4) expected = 0, ++loops;
  }
  EXPECT_GE(loops, 1) << "the music never started again";
  // Every note at its level, within 1 dB, on both sides alike: the track's 0.3 of full scale
  // at the stream's 0 dB, under the master music level of the game's default music volume.
  const double level = 0.3 * aGameData::DEFAULT_MUSIC_VOLUME;
  const size_t first = static_cast<size_t>(start * kFrame + 0.2 * kRate);
  for (int n = 0; n < 4; ++n) {
    const size_t middle = first + static_cast<size_t>(n * 0.4 * kRate);
    for (const std::vector<float>* side : {&run.audio.left, &run.audio.right})
      EXPECT_NEAR(20.0 * std::log10(amplitude(*side, middle, 2048, notes[n]) / level), 0.0, 1.0) << "note " << n;
  }
}

// The main menu's flight from its title to its main screen sounds its cues from the menu's
// bank: the camera's start, the shuttle doors opening and the camera settling each start and
// are heard at their own pitch, in the order the flight gives them.
TEST_F(SampleAudio, TheMenuFlightSoundsItsCues) {
  const std::vector<tStart> starts = printedStarts(run);
  long previous = -1;
  for (const char* cue : {"ENTER", "DOOR", "SETTLE"}) {
    const auto start = std::find_if(starts.begin(), starts.end(), [&](const tStart& s) {
      return s.cue && s.what == cue && s.frame > previous;
    });
    ASSERT_NE(start, starts.end()) << cue << " never started after frame " << previous;
    const long heard = onset(run.audio, start->frame - 3, knownPitches().at(cue), 0.01);
    EXPECT_NE(heard, -1) << cue << " printed at frame " << start->frame << " is never heard";
    EXPECT_LE(std::labs(heard - start->frame), 3) << cue << " printed at frame " << start->frame;
    previous = start->frame;
  }
}

// The title's music stops with the title (the main menu's, with the menu as the level takes
// over): none of its notes once the level's play has begun, and none of the menu's ambient
// track up to the level's first cue.
TEST_F(SampleAudio, TheTitleMusicIsGoneOnceTheTitleLeaves) {
  const long level = levelStart(run);
  ASSERT_NE(level, -1);
  bool before = false;
  for (long f = 0; f < level; ++f) before = before || frameLevel(run.audio, f, 523.25) > 0.05;
  EXPECT_TRUE(before) << "the title's music was never heard";
  const long frames = static_cast<long>(run.audio.frames() / kFrame);
  // The lamp's sweep passes through the upper two notes: the lower two tell.
  for (long f = level; f < frames; ++f)
    for (double note : {523.25, 659.25}) ASSERT_LT(frameLevel(run.audio, f, note), 0.02) << f;
  long firstCue = frames;
  for (const tStart& s : printedStarts(run))
    if (s.frame >= level && s.cue) firstCue = std::min(firstCue, s.frame);
  for (long f = level; f < firstCue; ++f) ASSERT_LT(frameLevel(run.audio, f, kMenuAmbient), 0.02) << f;
}

// A story level's sound through its play: each of `sounds` (its music and the cues of its
// main events) starts and is heard within three frames of its start line, and from a second
// after play begins until the level completes (or the run ends) no second of the recording is
// silent.
void expectHeardThroughPlay(const tRun& run, std::initializer_list<const char*> sounds) {
  const std::vector<tStart> starts = printedStarts(run);
  for (const char* what : sounds) {
    const auto start = std::find_if(starts.begin(), starts.end(), [&](const tStart& s) { return s.what == what; });
    ASSERT_NE(start, starts.end()) << what << " never started";
    const long heard = onset(run.audio, start->frame - 3, knownPitches().at(what), 0.01);
    EXPECT_NE(heard, -1) << what << " printed at frame " << start->frame << " is never heard";
    EXPECT_LE(std::labs(heard - start->frame), 3) << what << " printed at frame " << start->frame;
  }
  const long begins = levelStart(run);
  ASSERT_NE(begins, -1);
  static const std::regex kComplete("levelEvent_levelComplete started .* at ([0-9.]+) s");
  long ends = static_cast<long>(run.audio.frames() / kFrame);
  for (const std::string& line : run.lines) {
    std::smatch m;
    if (std::regex_search(line, m, kComplete)) ends = std::min(ends, begins + std::lround(std::stod(m[1]) * 60.0));
  }
  ASSERT_GT(ends, begins + 180) << "less than three seconds of play";
  for (long second = begins + 60; second + 60 <= ends; second += 60) {
    double power = 0.0;
    const size_t from = static_cast<size_t>(second * kFrame), count = static_cast<size_t>(60 * kFrame);
    for (size_t i = from; i < from + count; ++i) power += run.audio.left[i] * run.audio.left[i];
    EXPECT_GT(std::sqrt(power / count), 0.02) << "silent from frame " << second;
  }
}

// The flying level (sample_flying): its music, the creature's health coming back as it
// appears and going down as it is hit, its shots, the enemies' shots and the enemies' hits.
TEST_F(SampleAudio, TheFlightIsHeardThroughPlay) {
  expectHeardThroughPlay(run, {"GAMEDATA/MUSIC/FLYING_IDLE", "SkarrowHealthUp", "SkarrowShot", "SkarrowEnemyShot",
                               "SkarrowHealthDown", "SkarrowEnemyHit"});
}

// The arena (sample_arena): its music, the enemy kinds' and the boss's hits, the shooter's gun
// and the quack's blinks.
TEST_F(SampleAudio, TheArenaIsHeardThroughPlay) {
  expectHeardThroughPlay(run, {"GAMEDATA/MUSIC/ARENA_IDLE", "ArenaEnemyHit", "ArenaBossHit", "ENEMY_SHOOT_GUN",
                               "ArenaBlink"});
}

// The shares of the left and the right speaker in a positioned sound's level, as the stereo
// mixer splits it: the direction from the sound to the listener, in the listener's frame,
// against each speaker's direction (-x and +x), read through the gain table (720 steps a turn,
// rising as x^0.75 from 0 to 1 over the first half turn and falling over the second); the
// shares sum to one. `d` runs from the sound to the listener, `right` is the listener's right hand.
std::pair<double, double> stereoShares(const double d[3], const double right[3]) {
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const double x = length > 0.0 ? (d[0] * right[0] + d[1] * right[1] + d[2] * right[2]) / length : 0.0;
  auto gain = [](double c) {
    const int index = static_cast<int>(std::acos(std::clamp(c, -1.0, 1.0)) * 720.0 / (2.0 * std::numbers::pi));
    return std::pow(std::max(0.0, index < 360 ? index / 359.0 : (719 - index) / 359.0), 0.75);
  };
  const double left = gain(-x), rightGain = gain(x), sum = left + rightGain;
  return sum > 0.0 ? std::pair{left / sum, rightGain / sum} : std::pair{0.5, 0.5};
}

// A positioned cue plays at the gains its printed positions give: the lamp's sweep (a wave of
// 16000 of full scale under the game's default sound volume) rolled off linearly with the
// listener's distance between the printed distances, split between the sides by where the
// sound lies from the listener's printed place and right hand; each side within 1 dB.
TEST_F(SampleAudio, PositionedCuesPlayAtTheGainsOfTheirPositions) {
  static const std::regex kPlay("^sound: play ([0-9]+) LampSwitch owner");
  static const std::regex kStart(
      "^sound: frame ([0-9]+) cue-starts ([0-9]+) owner [0-9]+ at \\((\\S+), (\\S+), (\\S+)\\) listener "
      "\\((\\S+), (\\S+), (\\S+)\\) right \\((\\S+), (\\S+), (\\S+)\\) rolloff (\\S+)-(\\S+) x(\\S+)$");
  std::vector<long> lamps;
  int checked = 0;
  for (const std::string& line : run.lines) {
    std::smatch m;
    if (std::regex_search(line, m, kPlay)) lamps.push_back(std::stol(m[1]));
    if (!std::regex_match(line, m, kStart) || std::find(lamps.begin(), lamps.end(), std::stol(m[2])) == lamps.end())
      continue;
    const long frame = std::stol(m[1]);
    double d[3], right[3];
    for (int i = 0; i < 3; ++i) d[i] = std::stod(m[6 + i]) - std::stod(m[3 + i]), right[i] = std::stod(m[9 + i]);
    const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double low = std::stod(m[12]), high = std::stod(m[13]), factor = std::stod(m[14]);
    const double range = high - low;
    double attenuation = 1.0;
    if (range < 0.1) attenuation = distance < high ? 1.0 : 0.0;
    else if (distance >= low) attenuation = std::clamp(1.0 - std::min(distance - low, range) * factor / range, 0.0, 1.0);
    const double level = 16000.0 / 32768.0 * aGameData::DEFAULT_SOUND_VOLUME * attenuation;
    const auto [leftShare, rightShare] = stereoShares(d, right);
    const std::pair<const std::vector<float>*, double> sides[] = {{&run.audio.left, level * leftShare},
                                                                  {&run.audio.right, level * rightShare}};
    // Both sides read at the cue's first full frame, the nearest to the printed positions (the
    // listener may be moving): the first from the line on with at least nine tenths of the
    // loudest of the cue's seven frames.
    double both[7], loudest = 0.0;
    for (long f = 0; f < 7; ++f) {
      both[f] = bandLevel(run.audio.left, frame + f, 850, 1850) + bandLevel(run.audio.right, frame + f, 850, 1850);
      loudest = std::max(loudest, both[f]);
    }
    long full = frame;
    while (both[full - frame] < 0.9 * loudest) ++full;
    for (const auto& [samples, expected] : sides) {
      const double heard = bandLevel(*samples, full, 850, 1850);
      const char* side = samples == &run.audio.left ? "left" : "right";
      if (expected < 0.01) {
        EXPECT_LT(heard, 0.01) << line << ": " << side;
      } else {
        EXPECT_NEAR(20.0 * std::log10(heard / expected), 0.0, 1.0)
            << line << ": " << side << " heard " << heard << ", expected " << expected;
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no positioned lamp cue started";
}

// The zones run (sample_zones): WelcomeZone's movie (VIDEO/INGAME/Welcome.THP: a 320 x 240 title
// card, 40 frames at 10 per second, fading in from black over its first ten and out over its
// last ten, with the call of data/sample/movies/Welcome.txt under it faded the same way) over
// the level, the start's sound emitter (the bank's 110 Hz hum and a 2400 Hz ambient stream,
// audible within 12 m) and the lamp's voice line (294 Hz first). The run's pictures are written
// every ten retraces around the movie ("frames/000270.png").
constexpr double kHum = 110.0;
constexpr double kAmbient = 2400.0;
constexpr double kVoiceLine = 294.0;
constexpr long kMovieFrames = 40;
constexpr double kMovieRate = 10.0;
constexpr double kMovieFadeFrames = 10.0;

struct tMovieLines {
  long total = -1;
  long firstRetrace = -1, firstFrame = -1;
  long lastNumber = -1, lastRetrace = -1, lastFrame = -1;
};

tMovieLines movieLines(const tRun& run) {
  static const std::regex kFirst("^movie: frame 0 of ([0-9]+) at retrace ([0-9]+), frame ([0-9]+)");
  static const std::regex kLast("^movie: frame ([0-9]+) last, at retrace ([0-9]+), frame ([0-9]+)");
  tMovieLines movie;
  for (const std::string& line : run.lines) {
    std::smatch m;
    if (std::regex_search(line, m, kFirst))
      movie.total = std::stol(m[1]), movie.firstRetrace = std::stol(m[2]), movie.firstFrame = std::stol(m[3]);
    if (std::regex_search(line, m, kLast))
      movie.lastNumber = std::stol(m[1]), movie.lastRetrace = std::stol(m[2]), movie.lastFrame = std::stol(m[3]);
  }
  return movie;
}

// The frame the first start line of `what` printed; -1 when none did.
long firstStart(const tRun& run, const std::string& what) {
  for (const tStart& s : printedStarts(run))
    if (s.what == what) return s.frame;
  return -1;
}

class SampleMovie : public SampleAudio {
 protected:
  void SetUp() override {
    SampleAudio::SetUp();
    if (IsSkipped()) return;
    movie = movieLines(run);
    ASSERT_NE(movie.firstRetrace, -1) << "the movie never showed its first frame";
    ASSERT_NE(movie.lastRetrace, -1) << "the movie never ended";
  }
  tMovieLines movie;
};

// The movie runs from its first frame to its last at 10 frames per second on the 59.94 Hz
// display: six retraces a frame.
TEST_F(SampleMovie, PlaysItsFortyFramesAtThePace) {
  EXPECT_EQ(movie.total, kMovieFrames);
  EXPECT_EQ(movie.lastNumber, kMovieFrames - 1);
  EXPECT_NEAR(static_cast<double>(movie.lastRetrace - movie.firstRetrace), (kMovieFrames - 1) * 59.94 / kMovieRate,
              2.0);
  EXPECT_EQ(movie.lastFrame - movie.firstFrame, movie.lastRetrace - movie.firstRetrace);
}

// Every picture written while the movie shows: the movie in the middle of the back buffer
// (320 x 240 from (160, 120) on the 640 x 480 frame), black around it, and as bright as the fade
// makes the frame the pacing gives for that retrace (the display shows a frame two retraces
// after it is drawn), within a frame: from black up to the card in full and down to black
// again. What the card shows is held against the goldens of the run's frames.
TEST_F(SampleMovie, ItsPicturesSitInTheMiddleAndFadeInAndOut) {
  const char* dir = std::getenv("QV_SAMPLE_RUN_DIR");
  struct tPicture {
    std::string name;
    long paced;
    double brightness;
  };
  std::vector<tPicture> pictures;
  for (long retrace = (movie.firstRetrace + 2) / 10 * 10 + 10; retrace <= movie.lastRetrace; retrace += 10) {
    char name[32];
    std::snprintf(name, sizeof name, "%06ld.png", retrace);
    const std::string path = std::string(dir) + "/frames/" + name;
    std::vector<u8> rgb;
    u32 width = 0, height = 0;
    ASSERT_TRUE(readPngRgb(path, &rgb, &width, &height)) << path;
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    auto level = [&](u32 x, u32 y) {
      const u8* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      return (p[0] + p[1] + p[2]) / 3.0;
    };
    // Black around the movie: the frame's corners, and just outside each edge.
    const u32 outside[][2] = {{4, 4}, {635, 4}, {4, 475}, {635, 475}, {155, 240}, {484, 240}, {320, 115}, {320, 364}};
    for (const auto& at : outside) EXPECT_LT(level(at[0], at[1]), 24.0) << name << " at " << at[0] << "," << at[1];
    double sum = 0.0;
    for (u32 y = 120; y < 360; ++y)
      for (u32 x = 160; x < 480; ++x) sum += level(x, y);
    const long paced = std::min((retrace - 2 - movie.firstRetrace) * 1000 / 5994, kMovieFrames - 1);
    pictures.push_back({name, paced, sum / (320.0 * 240.0)});
  }
  ASSERT_GE(pictures.size(), 20u) << "too few pictures inside the movie";
  double full = 0.0;
  for (const tPicture& p : pictures) full = std::max(full, p.brightness);
  ASSERT_GT(full, 40.0) << "the card never shows";
  for (const tPicture& p : pictures) {
    double low = 1.0, high = 0.0;
    for (long f = std::max(p.paced - 1, 0L); f <= std::min(p.paced + 1, kMovieFrames - 1); ++f) {
      const double fade = qvtools::thpFade(static_cast<double>(f), kMovieFrames - 1.0, kMovieFadeFrames);
      low = std::min(low, fade), high = std::max(high, fade);
    }
    EXPECT_GE(p.brightness / full, low - 0.05) << p.name << " (frame " << p.paced << ")";
    EXPECT_LE(p.brightness / full, high + 0.05) << p.name << " (frame " << p.paced << ")";
  }
}

// The movie's call sounds only while the movie plays: each note of the note list the movie was
// made from at its pitch, in the middle of its time from the movie's first frame (the sound
// starts with the first frame's decode, a few frames ahead of its picture), at its level (0.3
// of full scale, mixed 1:1) times the fade at that time, within 2 dB; and none of its pitches
// anywhere else in the run at a fifth of that level (the lamp's voice line passes through
// 392 Hz at a tenth of it).
TEST_F(SampleMovie, ItsCallSoundsOnlyWhileItPlays) {
  const std::string path = std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/movies/Welcome.txt";
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  qvtools::MusicDesc call;
  std::string error;
  ASSERT_TRUE(qvtools::parseMusic(text.str(), call, error)) << path << ": " << error;
  const double length = kMovieFrames / kMovieRate, fade = kMovieFadeFrames / kMovieRate;
  std::vector<double> pitches;
  double at = 0.0;
  for (const qvtools::MusicNote& note : call.notes) {
    const double middle = at + note.seconds / 2.0;
    at += note.seconds;
    if (note.hertz <= 0.0f) continue;
    pitches.push_back(note.hertz);
    const long frame = movie.firstFrame + std::lround(middle * 60.0);
    const double expected = 0.3 * qvtools::thpFade(middle, length, fade);
    const double heard = frameLevel(run.audio, frame, note.hertz);
    EXPECT_NEAR(20.0 * std::log10(heard / expected), 0.0, 2.0)
        << note.hertz << " Hz at " << middle << " s (frame " << frame << "): heard " << heard << ", expected " << expected;
  }
  ASSERT_FALSE(pitches.empty()) << "the call has no notes";
  const long frames = static_cast<long>(run.audio.frames() / kFrame);
  for (long f = 0; f < frames; ++f) {
    if (f >= movie.firstFrame - 3 && f <= movie.lastFrame + 1) continue;
    for (double hertz : pitches) EXPECT_LT(frameLevel(run.audio, f, hertz), 0.06) << hertz << " Hz in frame " << f;
  }
}

class SampleEmitter : public SampleAudio {
 protected:
  // Both sides together: the panning shares one level between them.
  double both(long frame, double hertz) const {
    const size_t from = static_cast<size_t>(frame * kFrame), count = static_cast<size_t>(kFrame);
    return amplitude(run.audio.left, from, count, hertz) + amplitude(run.audio.right, from, count, hertz);
  }
};

// The emitter's hum and ambient stream start as the level is made, beside the player, and go
// on under the movie.
TEST_F(SampleEmitter, ItsHumAndStreamGoOnUnderTheMovie) {
  const tMovieLines movie = movieLines(run);
  ASSERT_NE(movie.firstFrame, -1);
  const long hum = firstStart(run, "Hum");
  const long ambient = firstStart(run, "GAMEDATA/AMBIENT/BREEZE");
  ASSERT_NE(hum, -1) << "the hum never started";
  ASSERT_NE(ambient, -1) << "the ambient stream never started";
  EXPECT_LT(hum, movie.firstFrame);
  EXPECT_LT(ambient, movie.firstFrame);
  const long heard = onset(run.audio, hum - 3, kHum, 0.01);
  ASSERT_NE(heard, -1) << "the hum is never heard";
  EXPECT_LE(std::labs(heard - hum), 3);
  const double humLevel = both(hum + 5, kHum), ambientLevel = both(ambient + 5, kAmbient);
  EXPECT_GT(humLevel, 0.1);
  EXPECT_GT(ambientLevel, 0.05);
  for (long f = movie.firstFrame; f <= movie.lastFrame; ++f) {
    EXPECT_GT(both(f, kHum), humLevel * 0.7) << "frame " << f;
    EXPECT_GT(both(f, kAmbient), ambientLevel * 0.7) << "frame " << f;
  }
}

// The ambient stream (two seconds that loop) plays on through its seams, as the hum does: on
// every frame from its start for as long as the hum is heard at a fifth of its level beside the
// emitter (the two share the emitter's roll-off, so they keep their ratio as the player walks),
// the stream keeps 0.7 of that ratio. The frames checked span at least two seams.
TEST_F(SampleEmitter, ItsStreamPlaysOnThroughItsLoopSeams) {
  const long ambient = firstStart(run, "GAMEDATA/AMBIENT/BREEZE");
  ASSERT_NE(ambient, -1) << "the ambient stream never started";
  const double humLevel = both(ambient + 5, kHum), ratio = both(ambient + 5, kAmbient) / humLevel;
  ASSERT_GT(humLevel, 0.1);
  ASSERT_GT(ratio, 0.1);
  const long frames = static_cast<long>(run.audio.frames() / kFrame);
  long f = ambient + 5;
  for (; f < frames; ++f) {
    const double hum = both(f, kHum);
    if (hum < humLevel * 0.2) break;
    EXPECT_GT(both(f, kAmbient), hum * ratio * 0.7) << "frame " << f;
  }
  constexpr long kLoopFrames = 120;  // two seconds
  EXPECT_GE(f - ambient, 2 * kLoopFrames + 10) << "the run checks fewer than two of the stream's seams";
}

// The hum and the stream fall off as the player walks away and are silent past the emitter's
// 12 m: at each frame where the trace printed the listener's position (the starts of other
// positioned sounds), both sides together carry the level heard beside the emitter times the
// linear roll-off from 1 m to 12 m (within 1 dB), and nothing once the listener is past 12 m.
TEST_F(SampleEmitter, ItsHumFallsAwayAndIsSilentPastItsRadius) {
  static const std::regex kStart(
      "^sound: frame ([0-9]+) (cue|stream)-starts [0-9]+ (\\S+ )?owner [0-9]+ at \\((\\S+), (\\S+), (\\S+)\\) listener "
      "\\((\\S+), (\\S+), (\\S+)\\)");
  static const std::regex kEmitter("^sound: frame ([0-9]+) cue-starts ([0-9]+) owner [0-9]+ at \\((\\S+), (\\S+), (\\S+)\\)");
  static const std::regex kHumPlay("^sound: play ([0-9]+) Hum owner");
  // The hum's handle comes from its play line, before its start line (the last play counts).
  long hum = -1;
  double emitter[3] = {0, 0, 0};
  long humStart = -1;
  for (const std::string& line : run.lines) {
    std::smatch m;
    if (std::regex_search(line, m, kHumPlay)) hum = std::stol(m[1]);
    if (hum != -1 && std::regex_search(line, m, kEmitter) && std::stol(m[2]) == hum) {
      humStart = std::stol(m[1]);
      for (int i = 0; i < 3; ++i) emitter[i] = std::stod(m[3 + i]);
    }
  }
  ASSERT_NE(hum, -1) << "the hum was never played";
  ASSERT_NE(humStart, -1) << "the hum's start printed no position";
  const double nearHum = both(humStart + 5, kHum), nearAmbient = both(humStart + 5, kAmbient);
  int inside = 0, outside = 0;
  for (const std::string& line : run.lines) {
    std::smatch m;
    if (!std::regex_search(line, m, kStart)) continue;
    const long frame = std::stol(m[1]);
    if (frame < humStart + 10) continue;
    double d2 = 0.0;
    for (int i = 0; i < 3; ++i) d2 += std::pow(std::stod(m[7 + i]) - emitter[i], 2);
    const double distance = std::sqrt(d2);
    const double rolloff = std::clamp(1.0 - (std::max(distance, 1.0) - 1.0) / 11.0, 0.0, 1.0);
    for (const auto& [hertz, nearLevel] : {std::pair{kHum, nearHum}, std::pair{kAmbient, nearAmbient}}) {
      const double heard = both(frame, hertz), expected = nearLevel * rolloff;
      if (expected < 0.02) {
        EXPECT_LT(heard, expected + 0.01) << line << " (" << distance << " m)";
      } else {
        EXPECT_NEAR(20.0 * std::log10(heard / expected), 0.0, 1.0) << line << " (" << distance << " m)";
      }
    }
    if (distance > 12.0) ++outside;
    else if (rolloff > 0.1) ++inside;
  }
  EXPECT_GE(inside, 2) << "too few positions within the emitter's reach";
  EXPECT_GE(outside, 2) << "too few positions past the emitter's reach";
}

// The lamp's voice line starts after the lamp's switch cue, as its clip's tags come, and is
// heard within three frames of its start line and not before.
TEST_F(SampleEmitter, TheLampsVoiceLineFollowsItsCue) {
  const long cue = firstStart(run, "LampSwitch");
  const long line = firstStart(run, "VO/ENGLISH/LAMPON");
  ASSERT_NE(cue, -1) << "the lamp's cue never started";
  ASSERT_NE(line, -1) << "the voice line never started";
  EXPECT_GT(line, cue);
  for (long f = 0; f < line - 3; ++f) ASSERT_LT(frameLevel(run.audio, f, kVoiceLine), 0.01) << "frame " << f;
  const long heard = onset(run.audio, line - 3, kVoiceLine, 0.01);
  ASSERT_NE(heard, -1) << "the voice line is never heard";
  EXPECT_LE(std::labs(heard - line), 3);
}

}  // namespace
