#include "engine/core/SoundSystem/kSoundBank.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/core/SoundSystem/SoundBankFixtures.h"

namespace {

using namespace soundbanks;

// Parses a copy of exactly the given bytes, so that a read past them is caught.
bool parse(kSoundBank& bank, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> exact(bytes);
  exact.shrink_to_fit();
  return bank.parseFile(exact.data(), static_cast<u32>(exact.size()));
}

TEST(kSoundBank, EveryRecordAndEventKindReachesTheDataModel) {
  kSoundBank bank;
  ASSERT_TRUE(parse(bank, qvtools::writeSoundBank(everyKind())));
  EXPECT_EQ(bank.getName(), kToken("EVERY"));
  EXPECT_EQ(bank.getCueCount(), 4);
  EXPECT_EQ(bank.getSoundCount(), 3);
  EXPECT_EQ(bank.getTrackCount(), 6);
  EXPECT_EQ(bank.get3dParametersCount(), 2);

  // The first cue of a name is the one found; the second stays in the array only.
  kSoundCue* single = bank.getCue(kToken("SINGLE"));
  ASSERT_EQ(single, &bank.getCueAt(0));
  ASSERT_EQ(single->getCount(), 1u);
  EXPECT_EQ(single->getEntry(0).sound, 0u);
  EXPECT_EQ(single->getEntry(0).soundBank, kToken("EVERY"));
  EXPECT_EQ(single->getWeight(0), 100.0f);
  EXPECT_EQ(bank.getCueAt(3).getEntry(0).sound, 1u);

  kSoundCue* varied = bank.getCue(kToken("VARIED"));
  ASSERT_NE(varied, nullptr);
  EXPECT_EQ(varied->getSelection(), kSoundVariation::eOrderedFromRandom);
  ASSERT_EQ(varied->getCount(), 2u);
  EXPECT_EQ(varied->getEntry(1).sound, 2u);
  EXPECT_EQ(varied->getWeight(0), 1.0f);
  EXPECT_EQ(varied->getWeight(1), 3.0f);
  ASSERT_NE(bank.getCue(kToken("EMPTY")), nullptr);
  EXPECT_EQ(bank.getCue(kToken("EMPTY"))->getCount(), 0u);
  EXPECT_EQ(bank.getCue(kToken("MISSING")), nullptr);

  // One wave, its own 3-D record, volume 50 steps and pitch +4096.
  kSoundEffect* one = bank.getSound(0);
  ASSERT_NE(one, nullptr);
  EXPECT_FLOAT_EQ(one->getVolume(), -8.0f);
  EXPECT_FLOAT_EQ(one->getPitch(), 2.0f);
  EXPECT_EQ(one->get3dParameters().MinRolloff, 2.0f);
  EXPECT_EQ(one->get3dParameters().MaxRolloff, 30.0f);
  EXPECT_EQ(one->get3dParameters().DistanceFactor, 2.0f);
  EXPECT_EQ(one->get3dParameters().RolloffFactor, 0.5f);
  EXPECT_FALSE(one->get3dParameters().Disable3d);
  ASSERT_EQ(one->getTrackCount(), 1);
  const kSoundTrack& lone = one->getTrack(0);
  ASSERT_EQ(lone.getCount(), 1u);
  EXPECT_EQ(lone.getWaveEntry(0).wave, 3u);
  EXPECT_EQ(lone.getWaveEntry(0).waveBank, kToken("OTHER"));
  EXPECT_EQ(lone.getWeight(0), 100.0f);
  EXPECT_EQ(lone.getLoopMode(), kSoundTrack::eLoopNone);
  EXPECT_EQ(lone.getLoopCount(), -1);
  EXPECT_EQ(lone.getStopTime(), -1.0f);

  // A wave table: the default 3-D record, shuffled waves with their weights.
  kSoundEffect* table = bank.getSound(1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(&table->get3dParameters(), &kSoundEffect::DEFAULT_PARAMETERS);
  EXPECT_EQ(table->getVolume(), 0.0f);
  EXPECT_EQ(table->getPitch(), 1.0f);
  ASSERT_EQ(table->getTrackCount(), 1);
  EXPECT_EQ(table->getTrack(0).getSelection(), kSoundVariation::eShuffled);
  ASSERT_EQ(table->getTrack(0).getCount(), 2u);
  EXPECT_EQ(table->getTrack(0).getWaveEntry(1).waveBank, kToken("OTHER"));
  EXPECT_EQ(table->getTrack(0).getWeight(1), 2.0f);

  // Tracks of events, with the mode-2 record.
  kSoundEffect* tracks = bank.getSound(2);
  ASSERT_NE(tracks, nullptr);
  EXPECT_TRUE(tracks->get3dParameters().Disable3d);
  ASSERT_EQ(tracks->getTrackCount(), 4);
  const kSoundTrack& stopped = tracks->getTrack(0);
  EXPECT_FLOAT_EQ(stopped.getStartTime(), 0.25f);
  EXPECT_FLOAT_EQ(stopped.getStopTime(), 1.5f);
  EXPECT_EQ(stopped.getLoopMode(), kSoundTrack::eLoopWave);
  EXPECT_EQ(stopped.getLoopCount(), -1);
  EXPECT_EQ(stopped.getWaveEntry(0).wave, 2u);

  const kSoundTrack& ranged = tracks->getTrack(1);
  EXPECT_EQ(ranged.getSelection(), kSoundVariation::eRandom);
  ASSERT_EQ(ranged.getCount(), 2u);
  EXPECT_EQ(ranged.getWaveEntry(1).wave, 5u);
  EXPECT_FLOAT_EQ(ranged.getStartTime(), 0.1f);
  EXPECT_FLOAT_EQ(ranged.getMinPitch(), 0.5f);
  EXPECT_FLOAT_EQ(ranged.getMaxPitch(), 2.0f);
  EXPECT_FLOAT_EQ(ranged.getMinVolume(), -6.0f);
  EXPECT_FLOAT_EQ(ranged.getMaxVolume(), -1.0f);
  EXPECT_FLOAT_EQ(ranged.getStartTimeVariation(), 0.25f);
  EXPECT_EQ(ranged.getLoopMode(), kSoundTrack::eLoopTrack);
  EXPECT_EQ(ranged.getLoopCount(), 3);

  EXPECT_EQ(tracks->getTrack(2).getLoopMode(), kSoundTrack::eLoopNone);
  EXPECT_EQ(tracks->getTrack(3).getLoopMode(), kSoundTrack::eLoopTrack);
  EXPECT_EQ(tracks->getTrack(3).getLoopCount(), -1);

  EXPECT_EQ(bank.getSound(3), nullptr);
}

TEST(kSoundBank, TheBankNameIsBoundedByItsField) {
  SoundBankDesc desc = oneCue("ABCDEFGHIJKLMNOP", "CUE", "W");
  std::vector<uint8_t> bytes = qvtools::writeSoundBank(desc);
  bytes[cueRecord(0)] = 'Q';  // the unread byte right after the field
  kSoundBank bank;
  ASSERT_TRUE(parse(bank, bytes));
  EXPECT_EQ(bank.getName(), kToken("ABCDEFGHIJKLMNOP"));
}

// An image that reads every failure path.
struct Corruption {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
};

TEST(kSoundBank, DamagedFilesFailWithoutReadingPastThem) {
  auto trackTable = [](const std::vector<uint8_t>& b) { return get32(b, soundRecord(b, 2)); };
  auto eventList = [&](const std::vector<uint8_t>& b, size_t track) { return get32(b, trackTable(b) + 4 * track) >> 8; };
  const std::vector<Corruption> cases = {
      {"55 bytes", [](auto& b) { b.resize(55); }},
      {"magic", [](auto& b) { b[0] ^= 1; }},
      {"version 10", [](auto& b) { set16(b, 4, 10); }},
      {"version 12", [](auto& b) { set16(b, 4, 12); }},
      {"length field one over", [](auto& b) { set32(b, 0x14, get32(b, 0x14) + 1); }},
      {"one byte short", [](auto& b) { b.pop_back(); }},
      {"cue count past the end", [](auto& b) { set16(b, 0x1E, 0xFFFF); }},
      {"sound count past the end", [](auto& b) { set16(b, 0x1C, 0xFFFF); }},
      {"cue name offset past the end", [](auto& b) { set32(b, cueRecord(0) + 4, static_cast<uint32_t>(b.size())); }},
      {"cue variation table past the end",
       [](auto& b) { set32(b, cueRecord(1) + 8, static_cast<uint32_t>(b.size() - 2)); }},
      {"cue variation count past the end", [](auto& b) { b[get32(b, cueRecord(1) + 8)] = 255; }},
      {"wave bank name table past the end", [](auto& b) { set32(b, 0x08, static_cast<uint32_t>(b.size() - 8)); }},
      {"wave bank name index past the table", [](auto& b) { set16(b, soundRecord(b, 0) + 2, 0xFFFF); }},
      {"3-D table past the end", [](auto& b) { set32(b, 0x10, static_cast<uint32_t>(b.size() - 40)); }},
      {"3-D index 0xFFFF", [](auto& b) { set16(b, soundRecord(b, 0) + 0x0C, 0xFFFF); }},
      {"wave table past the end", [](auto& b) { set32(b, soundRecord(b, 1), static_cast<uint32_t>(b.size())); }},
      {"wave table count past the end", [](auto& b) { b[get32(b, soundRecord(b, 1))] = 255; }},
      {"track table past the end", [&](auto& b) { set32(b, soundRecord(b, 2), static_cast<uint32_t>(b.size() - 4)); }},
      {"track count past the end", [](auto& b) { b[soundRecord(b, 2) + 8] = 255; }},
      {"event list past the end",
       [&](auto& b) { set32(b, trackTable(b), (get32(b, trackTable(b)) & 0xFF) | 0xFFFFFF00u); }},
      {"event count past the end", [&](auto& b) { b[trackTable(b)] = 255; }},
      {"unknown event type", [&](auto& b) { b[eventList(b, 0) + 12] = 2; }},
      {"play variation table past the end",
       [&](auto& b) { set32(b, eventList(b, 1) + 8, static_cast<uint32_t>(b.size() - 4)); }},
  };
  const std::vector<uint8_t> good = qvtools::writeSoundBank(everyKind());
  {
    kSoundBank bank;
    ASSERT_TRUE(parse(bank, good));
  }
  for (const Corruption& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.apply(bytes);
    // Fields other than the length keep the header's length field true to the file.
    if (bytes.size() != good.size() && bytes.size() >= 0x18 && std::string(c.name) != "one byte short")
      set32(bytes, 0x14, static_cast<uint32_t>(bytes.size()));
    kSoundBank bank;
    EXPECT_FALSE(parse(bank, bytes)) << c.name;
    EXPECT_EQ(bank.getCue(kToken("SINGLE")), nullptr) << c.name;
    EXPECT_EQ(bank.getSound(0), nullptr) << c.name;
  }
}

TEST(kSoundBank, ACueNameThatRunsOffTheFileFails) {
  // Without sounds the last cue's name ends the file; its terminator is taken away.
  SoundBankDesc desc;
  desc.name = "NAMES";
  desc.cues = {cue("FIRST", -1), cue("LAST", -1)};
  std::vector<uint8_t> bytes = qvtools::writeSoundBank(desc);
  kSoundBank whole;
  ASSERT_TRUE(parse(whole, bytes));
  ASSERT_EQ(bytes.back(), 0);
  bytes.back() = 'X';
  kSoundBank bank;
  EXPECT_FALSE(parse(bank, bytes));
}

}  // namespace
