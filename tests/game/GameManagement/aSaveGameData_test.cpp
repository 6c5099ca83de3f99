#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aSaveGameData.h"

namespace {

typedef std::vector<unsigned char> Bytes;
constexpr u32 SIZE = aSaveGameData::SAVE_FILE_SIZE;

void word(Bytes& bytes, u32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
}

Bytes bytesOf(kSink& sink) {
  char* data = nullptr;
  s32 length = 0;
  sink.getBuffer(&data, length);
  return Bytes(data, data + length);
}

// A record in the stored layout, from its fields, padded to the record's size.
Bytes record(u32 version, const std::string& reference, s32 puffwicks, s32 bananas, const std::vector<u32>& keys,
             Bytes options) {
  Bytes bytes;
  word(bytes, version);
  word(bytes, static_cast<u32>(reference.size()));
  bytes.insert(bytes.end(), reference.begin(), reference.end());
  word(bytes, static_cast<u32>(puffwicks));
  word(bytes, static_cast<u32>(bananas));
  word(bytes, static_cast<u32>(keys.size()));
  for (u32 key : keys) word(bytes, key);
  bytes.insert(bytes.end(), options.begin(), options.end());
  bytes.resize(SIZE, 0);
  return bytes;
}

class SaveRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    kSoundSystem::set(new (kMemorySystem::getDefaultHeap()) kSoundSystem());
    kVideoSystem::set(new (kMemorySystem::getDefaultHeap()) kVideoSystem());
  }
  void TearDown() override {
    kVideoSystem::destroy();
    kSoundSystem::destroy();
  }

  static Bytes save(const kToken& lastLevel, aGameData& data, aSaveGameData::eRecordResult expected =
                                                                  aSaveGameData::eRecordComplete) {
    kSink sink;
    kToken reference = lastLevel;
    EXPECT_EQ(aSaveGameData::transferRecord(sink, reference, data, SIZE), expected);
    return bytesOf(sink);
  }
  static aSaveGameData::eRecordResult load(const Bytes& bytes, kToken& lastLevel, aGameData& data) {
    kSink sink(reinterpret_cast<const char*>(bytes.data()), static_cast<s32>(bytes.size()));
    return aSaveGameData::transferRecord(sink, lastLevel, data, SIZE);
  }
  // Progress that a load must not touch unless the record says so.
  static void populate(aGameData& data) {
    data.setCurrentLevel(kToken("M4"));
    data.getCollectiblePickupManager().addCollectablePickupToCollectedList(kToken("p1"), kToken("Puffwick"));
    data.getCollectiblePickupManager().addCollectablePickupToCollectedList(kToken("b1"), kToken("RedoVizudu"));
    data.setInvertY(true);
    data.setUseRumble(false);
  }
};

TEST_F(SaveRecord, AFreshGameSavesItsDefaults) {
  aGameData data;
  const Bytes bytes = save(kToken(), data);
  Bytes expected(SIZE, 0);
  expected[3] = 4;
  expected[22] = 1;  // use rumble
  EXPECT_EQ(bytes, expected);
}

TEST_F(SaveRecord, APopulatedGameSavesEveryFieldBigEndian) {
  aGameData data;
  populate(data);
  data.setInvertX(true);
  const aCollectiblePickupManager& collected = data.getCollectiblePickupManager();
  const Bytes bytes = save(kToken("M3"), data);
  EXPECT_EQ(bytes, record(4, "M3", 1, 1, {collected.getCollectedKey(0), collected.getCollectedKey(1)}, {1, 1, 0}));
}

TEST_F(SaveRecord, ARecordReadsBackByteForByte) {
  aGameData written;
  populate(written);
  for (int i = 0; i < 40; ++i)
    written.getCollectiblePickupManager().addCollectablePickupToCollectedList(kToken(kString::format("k%d", i)),
                                                                              kToken("Puffwick"));
  const Bytes bytes = save(kToken("M12"), written);

  aGameData read;
  read.setSoundVolumeFloat(0.25f);
  kToken lastLevel;
  ASSERT_EQ(load(bytes, lastLevel, read), aSaveGameData::eRecordComplete);
  EXPECT_EQ(lastLevel, kToken("M12"));
  const aCollectiblePickupManager& collected = read.getCollectiblePickupManager();
  EXPECT_EQ(collected.getTotalPuffwicksCollected(), 41);
  EXPECT_EQ(collected.getTotalRedoVizudusCollected(), 1);
  EXPECT_EQ(collected.getCollectedCount(), 42);
  EXPECT_FALSE(read.getInvertX());
  EXPECT_TRUE(read.getInvertY());
  EXPECT_FALSE(read.getUseRumble());
  EXPECT_FLOAT_EQ(read.getSoundVolumeFloat(), 0.25f);  // volumes are not in the record
  EXPECT_TRUE(read.getCurrentLevel().isEmpty());
  EXPECT_EQ(save(lastLevel, read), bytes);

  // A second load appends the keys again; membership stays the same.
  ASSERT_EQ(load(bytes, lastLevel, read), aSaveGameData::eRecordComplete);
  EXPECT_EQ(collected.getCollectedCount(), 84);
  read.setCurrentLevel(kToken("M4"));
  EXPECT_TRUE(collected.isCollectiblePickedUp(kToken("p1")));
}

TEST_F(SaveRecord, DamagedRecordsTakeNothingOrStopWhereTheyBreak) {
  const Bytes full = record(4, "M2", 7, 3, {11, 12, 13}, {1, 0, 0});
  auto cut = [&](size_t n) { return Bytes(full.begin(), full.begin() + static_cast<long>(n)); };
  auto patched = [&](size_t at, std::initializer_list<unsigned char> bytes) {
    Bytes out = full;
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<long>(at));
    return out;
  };
  constexpr auto REFUSED = aSaveGameData::eRecordRefused;
  constexpr auto INCOMPLETE = aSaveGameData::eRecordIncomplete;
  struct Case {
    const char* what;
    Bytes bytes;
    aSaveGameData::eRecordResult result;
    const char* lastLevel;
    s32 puffwicks, bananas, keys;
    bool invertX;
  };
  // Before each load: last level M4, 1 Puffwick, 1 banana, 2 keys, invert X false, invert Y true.
  const Case cases[] = {
      {"version 0", record(0, "M2", 7, 3, {}, {1, 0, 0}), REFUSED, "M4", 1, 1, 2, false},
      {"version 3", record(3, "M2", 7, 3, {}, {1, 0, 0}), REFUSED, "M4", 1, 1, 2, false},
      {"version 5", record(5, "M2", 7, 3, {}, {1, 0, 0}), REFUSED, "M4", 1, 1, 2, false},
      {"empty", Bytes(), REFUSED, "M4", 1, 1, 2, false},
      {"version cut", cut(3), REFUSED, "M4", 1, 1, 2, false},
      {"reference cut", cut(9), REFUSED, "M4", 1, 1, 2, false},
      {"reference past the buffer", record(4, std::string(1012, 'x'), 7, 3, {}, {1, 0, 0}), REFUSED, "M4", 1, 1, 2,
       false},
      {"reference past the end", patched(4, {0x00, 0x00, 0x14, 0x02}), REFUSED, "M4", 1, 1, 2, false},
      {"totals cut", cut(14), INCOMPLETE, "M2", 7, 1, 2, false},
      {"count cut", cut(20), INCOMPLETE, "M2", 7, 3, 2, false},
      {"keys cut", cut(30), INCOMPLETE, "M2", 7, 3, 2, false},
      {"options cut", cut(35), INCOMPLETE, "M2", 7, 3, 5, true},
      {"count too large", patched(18, {0x7F}), INCOMPLETE, "M2", 7, 3, 2, false},
      {"count negative", patched(18, {0xFF}), INCOMPLETE, "M2", 7, 3, 2, false},
  };
  for (const Case& c : cases) {
    aGameData data;
    populate(data);
    kToken lastLevel("M4");
    EXPECT_EQ(load(c.bytes, lastLevel, data), c.result) << c.what;
    EXPECT_EQ(lastLevel, kToken(c.lastLevel)) << c.what;
    const aCollectiblePickupManager& collected = data.getCollectiblePickupManager();
    EXPECT_EQ(collected.getTotalPuffwicksCollected(), c.puffwicks) << c.what;
    EXPECT_EQ(collected.getTotalRedoVizudusCollected(), c.bananas) << c.what;
    EXPECT_EQ(collected.getCollectedCount(), c.keys) << c.what;
    EXPECT_EQ(data.getInvertX(), c.invertX) << c.what;
    EXPECT_TRUE(data.getInvertY()) << c.what;  // never reached by any of them
  }
  // The longest reference the reader takes.
  aGameData data;
  kToken lastLevel;
  EXPECT_EQ(load(record(4, std::string(1011, 'x'), 0, 0, {}, {0, 0, 1}), lastLevel, data),
            aSaveGameData::eRecordComplete);
  EXPECT_EQ(lastLevel.length(), 1011u);
}

TEST_F(SaveRecord, AnOversizedRecordIsNeverWritten) {
  aGameData data;
  aCollectiblePickupManager& collected = data.getCollectiblePickupManager();
  // 23 + L + 4N bytes: with L = 5 the record is full at N = 1273 and one key more passes it.
  int added = 0;
  for (int i = 0; collected.getCollectedCount() < 1273; ++i, ++added)
    collected.addCollectablePickupToCollectedList(kToken(kString::format("k%d", i)), kToken("Puffwick"));
  const kToken level("Level");
  EXPECT_EQ(aSaveGameData::getContentSize(level, data), SIZE);
  EXPECT_EQ(save(level, data).size(), SIZE);
  collected.setCurrentLevel(kToken("M9"));
  while (collected.getCollectedCount() < 1274)
    collected.addCollectablePickupToCollectedList(kToken(kString::format("k%d", added++)), kToken("Puffwick"));
  EXPECT_EQ(save(level, data, aSaveGameData::eRecordRefused).size(), 0u);
  // A reference longer than a reader takes is refused too, though it would fit.
  aGameData fresh;
  EXPECT_EQ(save(kToken(std::string(1012, 'x').c_str()), fresh, aSaveGameData::eRecordRefused).size(), 0u);
}

TEST_F(SaveRecord, TheRecordBufferKeepsItsBounds) {
  aSaveGameData buffer;
  ASSERT_TRUE(buffer.isValid());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.getBuffer()) % 64, 0u);
  EXPECT_EQ(std::memcmp(buffer.getBuffer(), Bytes(SIZE, 0).data(), SIZE), 0);

  const Bytes bytes = record(4, "M1", 1, 2, {3}, {1, 1, 1});
  EXPECT_TRUE(buffer.write(bytes.data(), SIZE));
  EXPECT_FALSE(buffer.write(bytes.data(), 1));  // at the end: refused
  EXPECT_FALSE(buffer.seekTo(SIZE + 1));
  EXPECT_EQ(buffer.getPosition(), SIZE);
  ASSERT_TRUE(buffer.seekTo(SIZE - 2));
  unsigned char tail[4] = {9, 9, 9, 9};
  EXPECT_FALSE(buffer.read(tail, 4));
  EXPECT_EQ(tail[0], 9);
  EXPECT_EQ(buffer.getPosition(), SIZE - 2);
  ASSERT_TRUE(buffer.seekTo(0));
  Bytes back(SIZE);
  EXPECT_TRUE(buffer.read(back.data(), SIZE));
  EXPECT_EQ(back, bytes);

  // The load path: the buffer's bytes read as a record.
  aGameData data;
  kToken lastLevel;
  EXPECT_EQ(load(back, lastLevel, data), aSaveGameData::eRecordComplete);
  EXPECT_EQ(data.getCollectiblePickupManager().getTotalRedoVizudusCollected(), 2);
}

TEST_F(SaveRecord, VolumesReachTheSoundAndVideoSystemsInDecibels) {
  aGameData data;
  EXPECT_NEAR(kSoundSystem::get()->getMasterSoundVolume(), 20.0f * std::log10(0.8f), 1e-4f);
  EXPECT_NEAR(kSoundSystem::get()->getMasterStreamVolume(), -6.0206f, 1e-3f);
  EXPECT_FLOAT_EQ(kVideoSystem::get()->getMasterVolume(), 0.0f);

  struct Case {
    float music, stored, streamDb, videoDb;
  };
  for (const Case& c : {Case{1.5f, 1.0f, 0.0f, 0.0f}, Case{0.25f, 0.25f, -12.0412f, -6.0206f},
                        Case{-1.0f, 0.0f, -80.0f, -80.0f}, Case{1e-8f, 1e-8f, -80.0f, -80.0f}}) {
    data.setMusicVolumeFloat(c.music);
    EXPECT_FLOAT_EQ(data.getMusicVolumeFloat(), c.stored) << c.music;
    EXPECT_NEAR(kSoundSystem::get()->getMasterStreamVolume(), c.streamDb, 1e-3f) << c.music;
    EXPECT_NEAR(kVideoSystem::get()->getMasterVolume(), c.videoDb, 1e-3f) << c.music;
  }
  data.setSoundVolumeFloat(0.0f);
  EXPECT_FLOAT_EQ(kSoundSystem::get()->getMasterSoundVolume(), -80.0f);
  data.setSoundVolumeFloat(2.0f);
  EXPECT_FLOAT_EQ(data.getSoundVolumeFloat(), 1.0f);
}

TEST_F(SaveRecord, ResettingForgetsProgressButKeepsOptions) {
  aGameData data;
  populate(data);
  data.setMusicVolumeFloat(0.3f);
  EXPECT_EQ(data.getCollectiblePickupManager().getCurrentLevel(), kToken("M4"));
  data.resetAll();
  EXPECT_TRUE(data.getCurrentLevel().isEmpty());
  EXPECT_TRUE(data.getCollectiblePickupManager().getCurrentLevel().isEmpty());
  EXPECT_EQ(data.getCollectiblePickupManager().getCollectedCount(), 0);
  EXPECT_TRUE(data.getInvertY());
  EXPECT_FLOAT_EQ(data.getMusicVolumeFloat(), 0.3f);
}

}  // namespace
