#include "engine/core/SoundSystem/kSoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Foundation/kString.h"
#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundManager.h"
#include "engine/core/SoundSystem/kSoundUtil.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/sc/sc.h"
#include "tests/support/SoundDoubles.h"

namespace {

using soundtest::soundLog;
using soundtest::TestCue;
using soundtest::TestSound;
using soundtest::TestStream;

kTokenPath path(const char* text) { return kTokenPath(kString(text)); }

constexpr float kFrame = 1.0f / 60.0f;

// A started facade whose bank manager and sound manager are the doubles; cues "ONE",
// "TWO" and "HUGE" have 1, 2 and 65 tracks, "NOTHING" picks no sound and "EMPTY" one
// without tracks.
class SoundFixture : public testing::Test {
 protected:
  void SetUp() override {
    soundLog().clear();
    system = new kSoundSystem();
    ASSERT_TRUE(system->initialise());
    banks = new soundtest::RecordingBankManager();
    kBankManager::destroy();
    kBankManager::set(banks);
    kSoundManager::destroy();
    kSoundManager::set(new soundtest::TestSoundManager());
    banks->cues = {{"ONE", &one}, {"TWO", &two}, {"HUGE", &huge}, {"NOTHING", &nothing}, {"EMPTY", &empty}};
    soundLog().clear();
  }
  void TearDown() override { delete system; }

  kSoundManager& manager() { return *kSoundManager::get(); }
  kHardwareManagerBase& hardware() { return *kHardwareManagerBase::get(); }
  TestSound& sound(kSoundHandle h) { return *static_cast<TestSound*>(manager().findSound(h)); }
  TestStream& stream(kStreamHandle h) { return *static_cast<TestStream*>(manager().findStream(h)); }

  kSoundHandle play(const char* cue, kOwnerHandle owner, const kVectorF3& at = kVectorF3()) {
    const kSoundHandle h = manager().playSound(kToken(cue), owner);
    if (h >= 0) manager().findSound(h)->set3dPosition(at);
    return h;
  }
  kStreamHandle prime(const char* name, bool loop, bool mono, kOwnerHandle owner = -1) {
    kStreamDesc desc;
    desc.path = path(name);
    desc.flags = static_cast<u8>((loop ? kStreamDesc::eLoop : 0) | (mono ? kStreamDesc::eMono : 0));
    return manager().primeStream(desc, owner);
  }

  kSoundSystem* system = nullptr;
  soundtest::RecordingBankManager* banks = nullptr;
  TestCue one{1}, two{2}, huge{65}, nothing{1, false}, empty{0};
};

TEST_F(SoundFixture, HandlesComeInOrderAndFailedRequestsConsumeNone) {
  struct tCase {
    const char* what;
    bool sound;  // a cue, else a stream
    const char* name;
    kSoundHandle expected;
  };
  const tCase cases[] = {
      {"first cue", true, "ONE", 0},
      {"then a stream", false, "MUSIC/A", 1},
      {"unknown cue", true, "UNKNOWN", -1},
      {"cue picking no sound", true, "NOTHING", -1},
      {"sound without tracks", true, "EMPTY", -1},
      {"stream that cannot open", false, "MISSING", -1},
      {"next cue", true, "TWO", 2},
      {"next stream", false, "MUSIC/B", 3},
  };
  for (const tCase& c : cases) {
    const s32 h = c.sound ? system->playSound(kToken(c.name)) : system->primeStream(path(c.name), true, true, false);
    EXPECT_EQ(h, c.expected) << c.what;
  }
  EXPECT_EQ(manager().getSoundList().getCount(), 2);
  EXPECT_EQ(manager().getStreamList().getCount(), 2);

  // Ended sounds and streams leave; their handles are never given again.
  system->stopSound(0);
  system->stopStream(1);
  system->tick(kFrame);
  EXPECT_EQ(manager().findSound(0), nullptr);
  EXPECT_EQ(manager().findStream(1), nullptr);
  EXPECT_EQ(system->playSound(kToken("ONE")), 4);
}

TEST_F(SoundFixture, RequestsForUnknownHandlesDoNothingAndReadStopped) {
  for (const s32 h : {-1, 0, 7, std::numeric_limits<s32>::max(), std::numeric_limits<s32>::min()}) {
    system->stopSound(h);
    system->stopStream(h);
    system->startStream(h);
    system->setSoundVolume(h, -6.0f);
    system->setStreamVolume(h, -6.0f);
    EXPECT_EQ(system->getSoundState(h), eSoundStopped) << h;
    EXPECT_EQ(system->getStreamState(h), eStreamStopped) << h;
  }
}

TEST_F(SoundFixture, ASoundIsPendingThenPlaysThenStops) {
  const kSoundHandle h = system->playSound(kToken("TWO"));
  EXPECT_EQ(system->getSoundState(h), eSoundPending);
  EXPECT_EQ(sound(h).getStartTime(), -1.0f);
  system->tick(kFrame);
  EXPECT_EQ(system->getSoundState(h), eSoundPlaying);
  EXPECT_FLOAT_EQ(sound(h).getStartTime(), kFrame);
  EXPECT_EQ(hardware().getFreeChannelCount(), kHardwareManagerBase::cMaxChannels - 2);
  system->tick(kFrame);
  EXPECT_EQ(system->getSoundState(h), eSoundPlaying);
  system->setSoundVolume(h, -4.0f);
  EXPECT_EQ(sound(h).getVolume(), -4.0f);

  system->stopSound(h);
  EXPECT_EQ(system->getSoundState(h), eSoundStopped);
  EXPECT_EQ(hardware().getFreeChannelCount(), kHardwareManagerBase::cMaxChannels);  // given back at once
  system->stopSound(h);  // the second stop does nothing
  ASSERT_NE(manager().findSound(h), nullptr);
  system->tick(kFrame);
  EXPECT_EQ(manager().findSound(h), nullptr);
  EXPECT_EQ(system->getSoundState(h), eSoundStopped);
}

TEST_F(SoundFixture, The65thCueWaitsForAChannel) {
  std::vector<kSoundHandle> handles;
  for (int i = 0; i < 65; ++i) handles.push_back(system->playSound(kToken("ONE")));
  system->tick(kFrame);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(system->getSoundState(handles[i]), eSoundPlaying) << i;
  EXPECT_EQ(system->getSoundState(handles[64]), eSoundPlayingWithoutHardware);
  EXPECT_EQ(hardware().getFreeChannelCount(), 0);

  sound(handles[10]).ended = true;
  system->tick(kFrame);
  EXPECT_EQ(system->getSoundState(handles[10]), eSoundStopped);
  EXPECT_EQ(system->getSoundState(handles[64]), eSoundPlayingWithoutHardware);  // freed one update late
  system->tick(kFrame);
  EXPECT_EQ(system->getSoundState(handles[64]), eSoundPlaying);
}

TEST_F(SoundFixture, CuesRankByOwnerThenNearnessToAnyListener) {
  struct tSound {
    const char* cue;
    kOwnerHandle owner;
    kVectorF3 at;
  };
  struct tCase {
    const char* what;
    std::vector<kVectorF3> listeners;
    std::vector<tSound> sounds;
    std::vector<int> order;  // request indices in rank order
  };
  const kVectorF3 far(30, 0, 0), near(1, 0, 0);
  const tCase cases[] = {
      {"owner-less first, then nearest; equal distances keep request order",
       {kVectorF3()},
       {{"ONE", 0, far}, {"ONE", -1, far}, {"ONE", 1, near}, {"ONE", 2, far}, {"ONE", -1, near}},
       {1, 4, 2, 0, 3}},
      {"no listeners: every positioned cue after the owner-less ones, in request order",
       {},
       {{"ONE", 0, near}, {"ONE", 1, far}, {"ONE", -1, far}, {"ONE", 2, kVectorF3()}},
       {2, 0, 1, 3}},
      {"the nearest of two listeners counts",
       {kVectorF3(), kVectorF3(100, 0, 0)},
       {{"ONE", 0, kVectorF3(50, 0, 0)}, {"ONE", 1, kVectorF3(99, 0, 0)}, {"ONE", 2, kVectorF3(-3, 0, 0)}},
       {1, 2, 0}},
  };
  for (const tCase& c : cases) {
    manager().stopAllSounds();
    system->setListenerCount(static_cast<u32>(c.listeners.size()));
    for (u32 i = 0; i < c.listeners.size(); ++i)
      system->setListener(i, c.listeners[i], kVectorF3(0, 1, 0), kVectorF3(0, 0, 1));
    std::vector<kSound*> requested;
    for (const tSound& s : c.sounds) requested.push_back(manager().findSound(play(s.cue, s.owner, s.at)));
    system->tick(kFrame);
    const ktArray<kSound*>& ranked = manager().getSoundList();
    ASSERT_EQ(ranked.getCount(), static_cast<s32>(c.order.size())) << c.what;
    for (s32 i = 0; i < ranked.getCount(); ++i) EXPECT_EQ(ranked[i], requested[c.order[i]]) << c.what << " rank " << i;
  }
}

TEST_F(SoundFixture, ChannelsGoByRankAndTheWalkGoesOnPastARefusal) {
  system->setListenerCount(1);
  system->setListener(0, kVectorF3(), kVectorF3(0, 1, 0), kVectorF3(0, 0, 1));
  std::vector<kSoundHandle> unowned;
  for (int i = 0; i < 31; ++i) unowned.push_back(play("TWO", -1));
  const kSoundHandle nearTwo = play("TWO", 0, kVectorF3(1, 0, 0));
  const kSoundHandle fartherTwo = play("TWO", 1, kVectorF3(2, 0, 0));
  const kSoundHandle farthestOne = play("ONE", 2, kVectorF3(3, 0, 0));
  system->tick(kFrame);
  // 62 channels owner-less, the near cue takes the last 2; nothing is left behind it.
  EXPECT_EQ(system->getSoundState(nearTwo), eSoundPlaying);
  EXPECT_EQ(system->getSoundState(fartherTwo), eSoundPlayingWithoutHardware);
  EXPECT_EQ(system->getSoundState(farthestOne), eSoundPlayingWithoutHardware);

  // The near cue ends: the next in rank is granted one update later.
  sound(nearTwo).ended = true;
  system->tick(kFrame);
  system->tick(kFrame);
  EXPECT_EQ(system->getSoundState(fartherTwo), eSoundPlaying);
  EXPECT_EQ(system->getSoundState(farthestOne), eSoundPlayingWithoutHardware);

  // With one channel left, a two-track cue is refused and the one-track cue behind it
  // still takes that channel.
  sound(fartherTwo).ended = true;
  sound(unowned[0]).ended = true;
  system->tick(kFrame);
  const kSoundHandle unownedTwo = play("TWO", -1);
  const kSoundHandle unownedOne = play("ONE", -1);
  const kSoundHandle positionedTwo = play("TWO", 5, kVectorF3(2, 0, 0));
  system->tick(kFrame);
  EXPECT_EQ(system->getSoundState(unownedTwo), eSoundPlaying);
  EXPECT_EQ(system->getSoundState(unownedOne), eSoundPlaying);
  EXPECT_EQ(system->getSoundState(positionedTwo), eSoundPlayingWithoutHardware);
  EXPECT_EQ(system->getSoundState(farthestOne), eSoundPlaying);
  EXPECT_EQ(hardware().getFreeChannelCount(), 0);

  // A cue of more tracks than there are channels is never granted, even alone.
  manager().stopAllSounds();
  const kSoundHandle hugeCue = play("HUGE", -1);
  system->tick(kFrame);
  EXPECT_EQ(system->getSoundState(hugeCue), eSoundPlayingWithoutHardware);
  EXPECT_EQ(hardware().getFreeChannelCount(), kHardwareManagerBase::cMaxChannels);
}

TEST_F(SoundFixture, StreamsShareSixUnitsByCost) {
  struct tStream {
    bool mono;
    bool loop;
  };
  struct tCase {
    const char* what;
    std::vector<tStream> streams;
    std::vector<keStreamState> after;
  };
  const tStream m{true, true}, s{false, true}, oneShotMono{true, false};
  const keStreamState P = eStreamPlaying, W = eStreamPrimed, X = eStreamStopped;
  const tCase cases[] = {
      {"seven looping mono: the seventh waits primed", {m, m, m, m, m, m, m}, {P, P, P, P, P, P, W}},
      {"a refused one-shot stream stops", {m, m, m, m, m, m, oneShotMono}, {P, P, P, P, P, P, X}},
      {"four looping stereo: three play", {s, s, s, s}, {P, P, P, W}},
      {"stereo, stereo, mono, mono, mono", {s, s, m, m, m}, {P, P, P, P, W}},
      {"mono x3, stereo x2: the second stereo is refused with a unit left", {m, m, m, s, s}, {P, P, P, P, W}},
      {"a later mono stream still takes that unit", {m, m, m, s, s, m}, {P, P, P, P, W, P}},
  };
  for (const tCase& c : cases) {
    manager().stopAllStreams();
    std::vector<kStreamHandle> handles;
    for (const tStream& t : c.streams) {
      handles.push_back(prime("MUSIC/T", t.loop, t.mono));
      stream(handles.back()).setState(kVorbisStream::ePrimed);
      system->startStream(handles.back());
    }
    system->tick(kFrame);
    for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(system->getStreamState(handles[i]), c.after[i]) << c.what << " " << i;
    EXPECT_GE(hardware().getFreeStreamCount(), 0);
  }
}

TEST_F(SoundFixture, AWaitingStreamStartsWhenAnotherEnds) {
  std::vector<kStreamHandle> handles;
  for (int i = 0; i < 7; ++i) {
    handles.push_back(prime("MUSIC/T", true, true));
    stream(handles.back()).setState(kVorbisStream::ePrimed);
    system->startStream(handles.back());
  }
  system->tick(kFrame);
  EXPECT_EQ(system->getStreamState(handles[6]), eStreamPrimed);
  stream(handles[2]).setState(kVorbisStream::eStoppedState);
  system->tick(kFrame);
  EXPECT_EQ(system->getStreamState(handles[2]), eStreamStopped);
  system->tick(kFrame);
  EXPECT_EQ(system->getStreamState(handles[6]), eStreamPlaying);
  EXPECT_EQ(hardware().getFreeStreamCount(), 0);
}

TEST_F(SoundFixture, AStreamStartsOnlyOnceRequestedPrimedAndGranted) {
  const kStreamHandle h = prime("MUSIC/T", true, false);
  EXPECT_EQ(system->getStreamState(h), eStreamPriming);
  system->tick(kFrame);
  EXPECT_EQ(system->getStreamState(h), eStreamPriming);  // not primed yet
  stream(h).setState(kVorbisStream::ePrimed);
  system->tick(kFrame);
  EXPECT_EQ(system->getStreamState(h), eStreamPrimed);  // not requested yet
  EXPECT_NE(stream(h).getHardwareStream(), nullptr);
  system->startStream(h);
  system->tick(kFrame);
  EXPECT_EQ(system->getStreamState(h), eStreamPlaying);

  // The facade's volume reaches the hardware stream it holds.
  system->setStreamVolume(h, -9.0f);
  EXPECT_EQ(stream(h).getVolume(), -9.0f);
  EXPECT_EQ(stream(h).getHardwareStream()->getVolume(), -9.0f);
  EXPECT_TRUE(stream(h).getHardwareStream()->getParametersChanged());
}

TEST_F(SoundFixture, RefusedStreamsFollowTheirLoopFlag) {
  // Three owner-less stereo streams take the whole budget; the positioned stream behind
  // them is refused in the state each case gives.
  struct tCase {
    const char* what;
    bool loop;
    s32 ownState;
    keStreamState after;
    bool restartPending;
  };
  const tCase cases[] = {
      {"one-shot, still priming", false, kVorbisStream::ePriming, eStreamStopped, false},
      {"looping, priming: keeps priming", true, kVorbisStream::ePriming, eStreamPriming, false},
      {"looping, primed: waits", true, kVorbisStream::ePrimed, eStreamPrimed, false},
      {"looping, playing: starts over", true, kVorbisStream::ePlaying, eStreamPriming, true},
  };
  for (const tCase& c : cases) {
    manager().stopAllStreams();
    for (int i = 0; i < 3; ++i) stream(prime("MUSIC/BUSY", true, false)).setState(kVorbisStream::ePlaying);
    const kStreamHandle h = prime("MUSIC/T", c.loop, true, 0);
    stream(h).setState(c.ownState);
    const s32 stopsBefore = stream(h).stops;
    system->tick(kFrame);
    EXPECT_EQ(system->getStreamState(h), c.after) << c.what;
    if (manager().findStream(h) == nullptr) continue;
    EXPECT_EQ(stream(h).stops - stopsBefore, c.restartPending ? 1 : 0) << c.what;
    EXPECT_EQ(stream(h).getHardwareStream(), nullptr) << c.what;
  }
}

TEST_F(SoundFixture, OwnStreamStatesReadAsTheFourPublicOnes) {
  const keStreamState expected[] = {eStreamPriming, eStreamPriming, eStreamPriming, eStreamPrimed, eStreamPlaying,
                                    eStreamPlaying, eStreamPlaying, eStreamStopped, eStreamStopped};
  const kStreamHandle h = prime("MUSIC/T", true, true);
  for (s32 own = 0; own < 9; ++own) {
    stream(h).setState(own);
    EXPECT_EQ(system->getStreamState(h), expected[own]) << own;
  }
  stream(h).setState(-1);
  EXPECT_EQ(system->getStreamState(h), eStreamStopped);
  stream(h).setState(kVorbisStream::eFailed);
  system->tick(kFrame);
  EXPECT_EQ(manager().findStream(h), nullptr);
}

TEST_F(SoundFixture, ActiveSoundsAreAppendedNewestFirstByOwner) {
  const kSoundHandle a = play("ONE", 3);
  play("ONE", 4);
  const kSoundHandle c = play("ONE", 3);
  const kStreamHandle s = prime("MUSIC/T", true, true, 3);
  ktArray<kSoundHandle> out;
  out.add(99);
  manager().getActiveSounds(out, 3);
  manager().getActiveSounds(out, 3);
  const kSoundHandle expected[] = {99, c, a, c, a};
  ASSERT_EQ(out.getCount(), 5);
  for (s32 i = 0; i < 5; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  ktArray<kStreamHandle> streams;
  manager().getActiveStreams(streams, 3);
  manager().getActiveStreams(streams, -1);
  ASSERT_EQ(streams.getCount(), 1);
  EXPECT_EQ(streams[0], s);
}

TEST_F(SoundFixture, UnloadingABankStopsEveryCueButNotTheStreams) {
  for (const bool wave : {true, false}) {
    const kSoundHandle cue = system->playSound(kToken("ONE"));
    const kStreamHandle music = system->primeStream(path("MUSIC/T"), true, true, false);
    system->tick(kFrame);
    soundLog().clear();
    if (wave)
      system->unloadWaveBank(path("SOUND/LEVEL.XWB"));
    else
      system->unloadSoundBank(path("SOUND/LEVEL.XSB"));
    ASSERT_EQ(soundLog().size(), 2u);
    EXPECT_EQ(soundLog()[0], "delete sound banks hardware");
    EXPECT_EQ(soundLog()[1], wave ? "unload wave bank SOUND/LEVEL.XWB" : "unload sound bank SOUND/LEVEL.XSB");
    EXPECT_EQ(system->getSoundState(cue), eSoundStopped);
    EXPECT_NE(system->getStreamState(music), eStreamStopped);
    EXPECT_EQ(hardware().getFreeChannelCount(), kHardwareManagerBase::cMaxChannels);
  }
  EXPECT_EQ(system->playSound(kToken("ONE")), 4);  // the counter goes on
}

TEST_F(SoundFixture, TheTickServesHardwareBanksThenCues) {
  system->playSound(kToken("ONE"));
  system->setMasterSoundVolume(-3.0f);
  EXPECT_TRUE(hardware().getLevelsChanged());
  EXPECT_FALSE(system->tick(kFrame));
  EXPECT_FALSE(hardware().getLevelsChanged());
  const std::vector<std::string> expected = {"bank update", "sound update"};
  EXPECT_EQ(soundLog(), expected);
  EXPECT_FLOAT_EQ(manager().getTime(), kFrame);
}

TEST_F(SoundFixture, StopAllEndsEverySoundAndKillsEveryStream) {
  system->playSound(kToken("ONE"));
  system->primeStream(path("MUSIC/T"), true, true, false);
  system->tick(kFrame);
  soundLog().clear();
  system->stopAll();
  const std::vector<std::string> expected = {"delete sound banks hardware", "kill stream MUSIC/T",
                                             "delete stream MUSIC/T"};
  EXPECT_EQ(soundLog(), expected);
  EXPECT_EQ(manager().getSoundList().getCount(), 0);
  EXPECT_EQ(manager().getStreamList().getCount(), 0);
}

TEST(kSoundSystem, SingletonsAreMadeInOrderAndDestroyedInReverse) {
  soundLog().clear();
  // One that exists already is replaced.
  kBankManager::set(new soundtest::RecordingBankManager());
  kSoundSystem* system = new kSoundSystem();
  EXPECT_EQ(soundLog(), std::vector<std::string>{"delete bank manager"});
  ASSERT_NE(kHardwareManagerBase::get(), nullptr);
  ASSERT_NE(kBankManager::get(), nullptr);
  ASSERT_NE(kSoundManager::get(), nullptr);
  EXPECT_EQ(&kHardwareManagerBase::get()->getPlatform(), kHardwareManagerBase::get());

  // The sound manager goes first: its sounds still see the other two.
  kSoundManager::destroy();
  kSoundManager::set(new soundtest::TestSoundManager());
  TestCue cue(1);
  kBankManager::destroy();
  auto* banks = new soundtest::RecordingBankManager();
  banks->cues = {{"ONE", &cue}};
  kBankManager::set(banks);
  ASSERT_EQ(system->playSound(kToken("ONE")), 0);
  soundLog().clear();
  delete system;
  const std::vector<std::string> expected = {"delete sound banks hardware", "delete bank manager"};
  EXPECT_EQ(soundLog(), expected);
  EXPECT_EQ(kHardwareManagerBase::get(), nullptr);
  EXPECT_EQ(kBankManager::get(), nullptr);
  EXPECT_EQ(kSoundManager::get(), nullptr);
}

TEST(kSoundSystem, InitialiseStartsTheAudioLibraryAndTheDestructorStopsIt) {
  struct tCase {
    u8 mode;
    s32 speakers;
    u32 axMode;
  };
  const tCase cases[] = {{SC_SOUND_MODE_MONO, 1, AX_MODE_STEREO},
                         {SC_SOUND_MODE_STEREO, 2, AX_MODE_STEREO},
                         {SC_SOUND_MODE_SURROUND, 3, AX_MODE_SURROUND}};
  for (const tCase& c : cases) {
    SCHostSetSoundMode(c.mode);
    const u32 quits = AXHostQuitCount(), resets = AIHostResetCount();
    {
      kSoundSystem system;
      EXPECT_FALSE(AXIsInitialised());
      ASSERT_TRUE(system.initialise());
      EXPECT_TRUE(AXIsInitialised());
      EXPECT_TRUE(AIIsInitialised());
      EXPECT_EQ(AXGetMode(), c.axMode);
      EXPECT_EQ(kHardwareManagerBase::get()->getSpeakerCount(), c.speakers);
      EXPECT_EQ(kHardwareManagerBase::get()->getFreeChannelCount(), kHardwareManagerBase::cMaxChannels);
      EXPECT_EQ(kHardwareManagerBase::get()->getFreeStreamCount(), kHardwareManagerBase::cMaxStreams);
    }
    EXPECT_FALSE(AXIsInitialised());
    EXPECT_EQ(AXHostQuitCount() - quits, 1u);
    EXPECT_EQ(AIHostResetCount() - resets, 1u);
  }
  SCHostSetSoundMode(SC_SOUND_MODE_STEREO);
}

// With the real bank manager no bank ever registers: no cue exists and no cue plays.
TEST(kSoundSystem, WithoutBanksNoCuePlays) {
  kSoundSystem sound;
  ASSERT_TRUE(sound.initialise());
  EXPECT_TRUE(sound.loadWaveBank(path("SOUND/LEVEL.XWB")));
  EXPECT_TRUE(sound.loadSoundBank(path("SOUND/LEVEL.XSB")));
  sound.tick(kFrame);
  EXPECT_FALSE(sound.cueExists(kToken("SELECT")));
  EXPECT_EQ(sound.playSound(kToken("SELECT")), -1);
  sound.unloadWaveBank(path("SOUND/LEVEL.XWB"));
  sound.unloadSoundBank(path("SOUND/LEVEL.XSB"));
  sound.unloadSoundBank(path("SOUND/NEVER.XSB"));
  // Without the disc reader no stream can be opened either.
  const kStreamHandle stream = sound.primeStream(path("MUSIC/MENU"), true, true, false);
  EXPECT_EQ(stream, -1);
  EXPECT_EQ(sound.getStreamState(stream), eStreamStopped);
  sound.stopAll();

  kVideoSystem video;
  const kVideoStreamHandle movie = video.playStream(path("FMV/INTRO.THP"), false);
  EXPECT_LT(movie, 0);
  EXPECT_EQ(video.getStreamState(movie), kVideoSystem::STREAM_DONE);
}

TEST(kSoundSystem, DecibelsOfGains) {
  struct tCase {
    float gain;
    float db;
  };
  const tCase cases[] = {
      {1.0f, 0.0f},
      {0.5f, -6.0206f},
      {2.0f, 6.0206f},
      {0.001f, -60.0f},
      {0.0001f, -80.0f},                              // exactly the floor
      {0.00005f, -80.0f},                             // below it: raised to it
      {FLT_EPSILON, -80.0f},                          // the smallest gain converted
      {FLT_EPSILON * 0.5f, -80.0f},                   // below the epsilon
      {0.0f, -80.0f},
      {-1.0f, -80.0f},
      {std::numeric_limits<float>::quiet_NaN(), -80.0f},
  };
  for (const tCase& c : cases) {
    EXPECT_NEAR(kSoundSystem::gainToDecibels(c.gain), c.db, 1e-3f) << c.gain;
    EXPECT_NEAR(kSoundUtil::linearToDecibels(c.gain), c.db, 1e-3f) << c.gain;
  }
  EXPECT_NEAR(kSoundUtil::decibelsToLinear(-6.0206f), 0.5f, 1e-5f);
  EXPECT_NEAR(kSoundUtil::cInvLogTenScalar, 8.685889f, 1e-6f);
  EXPECT_NEAR(kSoundUtil::cInvLogTwo, 1.4426950f, 1e-6f);
  EXPECT_FLOAT_EQ(kSoundUtil::cInvSemitonesScalar, 0.083333336f);
  EXPECT_FLOAT_EQ(kSoundUtil::cInvdBScalar, 0.05f);
}

TEST(kSoundSystem, MasterLevelsAreStoredAtZeroDecibelsOrBelow) {
  struct tCase {
    float set;
    float stored;
  };
  const tCase cases[] = {{3.0f, 0.0f},
                         {0.0f, 0.0f},
                         {-12.0f, -12.0f},
                         {-80.0f, -80.0f},
                         {std::numeric_limits<float>::infinity(), 0.0f},
                         {std::numeric_limits<float>::quiet_NaN(), -80.0f}};
  kSoundSystem sound;
  EXPECT_EQ(sound.getMasterSoundVolume(), 0.0f);
  EXPECT_EQ(sound.getMasterStreamVolume(), 0.0f);
  for (const tCase& c : cases) {
    sound.setMasterSoundVolume(c.set);
    sound.setMasterStreamVolume(-40.0f);
    EXPECT_EQ(sound.getMasterSoundVolume(), c.stored) << c.set;
    EXPECT_EQ(sound.getMasterStreamVolume(), -40.0f) << c.set;
    sound.setMasterStreamVolume(c.set);
    EXPECT_EQ(sound.getMasterStreamVolume(), c.stored) << c.set;
  }
}

TEST(kSoundSystem, ListenersAreOrthonormalAndIndicesBeyondTheCountIgnored) {
  kSoundSystem sound;
  EXPECT_EQ(sound.getListenerCount(), 1u);  // one at the origin facing +y
  EXPECT_EQ(sound.getListener(0).right, kVectorF3(1, 0, 0));
  sound.setListenerCount(3);
  EXPECT_EQ(sound.getListener(2).forward, kVectorF3());  // added ones are zero
  sound.setListener(1, kVectorF3(1, 2, 3), kVectorF3(0, 2, 0), kVectorF3(0, 0.5f, 4));
  sound.setListener(3, kVectorF3(9, 9, 9), kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  sound.setListener(0xFFFFFFFFu, kVectorF3(9, 9, 9), kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  ASSERT_EQ(sound.getListenerCount(), 3u);
  const kListener& l = sound.getListener(1);
  EXPECT_EQ(l.position, kVectorF3(1, 2, 3));
  EXPECT_EQ(l.forward, kVectorF3(0, 1, 0));
  EXPECT_EQ(l.right, kVectorF3(1, 0, 0));
  EXPECT_EQ(l.up, kVectorF3(0, 0, 1));
  sound.setListener(2, kVectorF3(), kVectorF3(), kVectorF3(0, 0, 1));
  EXPECT_EQ(sound.getListener(2).up, kVectorF3());  // a zero forward gives all-zero directions
  sound.setListenerCount(0x7FFFFFFFu);  // refused: the listeners stay
  EXPECT_EQ(sound.getListenerCount(), 3u);
  sound.setListenerCount(0);
  EXPECT_EQ(sound.getListenerCount(), 0u);
}

TEST(kSoundSystem, PrimedStreamsCarryTheDefaultParametersAndTheFlags) {
  soundLog().clear();
  kSoundSystem system;
  kSoundManager::destroy();
  kSoundManager::set(new soundtest::TestSoundManager());
  struct tCase {
    bool loop, music, mono;
    u8 flags;
  };
  const tCase cases[] = {{true, false, false, 0x80}, {false, true, false, 0x40}, {false, false, true, 0x20},
                         {true, true, true, 0xE0}, {false, false, false, 0x00}};
  for (const tCase& c : cases) {
    const kStreamHandle h = system.primeStream(path("MUSIC/T"), c.loop, c.music, c.mono);
    ASSERT_GE(h, 0);
    const kVorbisStream* stream = kSoundManager::get()->findStream(h);
    EXPECT_EQ(stream->getFlags(), c.flags);
    EXPECT_EQ(stream->getOwner(), -1);
    EXPECT_EQ(stream->getPath(), path("MUSIC/T"));
    const k3dParameters& p = stream->get3dParameters();
    EXPECT_EQ(p.MinRolloff, 1.0f);
    EXPECT_EQ(p.MaxRolloff, 40.0f);
    EXPECT_EQ(p.DistanceFactor, 1.0f);
    EXPECT_EQ(p.RolloffFactor, 1.0f);
    EXPECT_FALSE(p.Disable3d);
  }
}


// The request trace as a program prints it: one line per request, after it, with its result.
std::vector<std::string>& requestLines() {
  static std::vector<std::string> lines;
  return lines;
}
void recordRequest(const kSoundRequest& request, void* context) {
  requestLines().push_back(std::string(static_cast<const char*>(context)) + kSoundSystem::describeRequest(request).str());
}

TEST_F(SoundFixture, TheRequestTraceHearsEveryCueAndStreamRequestWithItsResult) {
  requestLines().clear();
  static const char kPrefix[] = "sound: ";
  kSoundSystem::setRequestTrace(&recordRequest, const_cast<char*>(kPrefix));
  const kStreamHandle stream = system->primeStream(path("MUSIC/A.OGG"), true, true, false);
  system->primeStream(path("MISSING"), false, true, false);
  system->startStream(stream);
  system->setStreamVolume(stream, -6.0206f);
  system->stopStream(stream);
  const kSoundHandle cue = system->playSound(kToken("ONE"));
  system->playSound(kToken("UNKNOWN"));
  system->stopSound(cue);
  system->setSoundVolume(cue, -3.0f);  // not a traced request
  kSoundSystem::setRequestTrace(nullptr, nullptr);
  system->startStream(stream);
  EXPECT_EQ(requestLines(), (std::vector<std::string>{
                                "sound: prime 0 MUSIC/A.OGG", "sound: prime -1 MISSING", "sound: start 0",
                                "sound: volume 0 -6.02 dB", "sound: stop 0", "sound: play 1 ONE", "sound: play -1 UNKNOWN",
                                "sound: stop-cue 1"}));
}

// World sound instances reach the manager with their owner: their plays and primes are traced
// there, once; every cue and stream is traced again when it starts, positioned ones (owned and
// not Disable3d) with their place and the first listener's place and right-hand axis.
TEST_F(SoundFixture, TheTraceHearsWorldSoundRequestsAndEveryStartWithItsPlace) {
  requestLines().clear();
  static const char kPrefix[] = "sound: ";
  kSoundSystem::setRequestTrace(&recordRequest, const_cast<char*>(kPrefix));
  system->setListenerCount(1);
  // Facing +x with +z up: its right hand points to -y.
  system->setListener(0, kVectorF3(1, 2, 3), kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  system->playSound(kToken("ONE"));                 // 0
  const kSoundHandle placed = play("ONE", 7, kVectorF3(4, 5, 6.5f));  // 1, heard within 20 units after the factor
  manager().findSound(placed)->set3dParameters(k3dParameters{1.0f, 40.0f, 2.0f, 1.0f, false}, ktPrimitiveMask<u32>(0x04));
  play("UNKNOWN", 7);                               // refused
  const kSoundHandle flat = play("ONE", 8);         // 2, not positioned
  manager().findSound(flat)->set3dParameters(k3dParameters{1.0f, 40.0f, 1.0f, 1.0f, true}, ktPrimitiveMask<u32>(0x10));
  const kStreamHandle music = system->primeStream(path("MUSIC/A"), true, true, false);  // 3
  const kStreamHandle owned = prime("AMBIENCE/B", true, true, 7);                       // 4
  stream(owned).setPosition(kVectorF3(-1, 0, 2));
  system->tick(kFrame);
  stream(music).setState(kVorbisStream::ePrimed);
  stream(owned).setState(kVorbisStream::ePrimed);
  system->startStream(music);
  manager().startStream(owned);
  system->tick(kFrame);
  system->tick(kFrame);  // started once only
  kSoundSystem::setRequestTrace(nullptr, nullptr);
  play("ONE", 7);
  system->tick(kFrame);

  std::vector<std::string> lines = requestLines();
  ASSERT_EQ(lines.size(), 12u);
  // Starts within one update come in the manager's own order.
  std::sort(lines.begin() + 6, lines.begin() + 9);
  std::sort(lines.begin() + 10, lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "sound: play 0 ONE", "sound: play 1 ONE owner 7", "sound: play -1 UNKNOWN owner 7",
                       "sound: play 2 ONE owner 8", "sound: prime 3 MUSIC/A", "sound: prime 4 AMBIENCE/B owner 7",
                       "sound: cue-starts 0",
                       "sound: cue-starts 1 owner 7 at (4.00, 5.00, 6.50) listener (1.00, 2.00, 3.00) right (0.00, -1.00, 0.00) "
                       "rolloff 0.50-20.00 x1.00",
                       "sound: cue-starts 2 owner 8", "sound: start 3", "sound: stream-starts 3 MUSIC/A",
                       "sound: stream-starts 4 AMBIENCE/B owner 7 at (-1.00, 0.00, 2.00) listener (1.00, 2.00, 3.00) "
                       "right (0.00, -1.00, 0.00) rolloff 1.00-40.00 x1.00"}));
}

}  // namespace
