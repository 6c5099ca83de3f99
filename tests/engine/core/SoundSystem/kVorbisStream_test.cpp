// Ogg Vorbis streams read from a test disc through the asynchronous reader and decoded into
// a hardware stream of the console manager. The files are made here with libvorbisenc.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kStream.h"
#include "platform/ax/ax.h"
#include "platform/os/osArena.h"
#include "tests/engine/core/FileSystem/DiscFixture.h"
#include "tests/support/OggFiles.h"

namespace {

using qvtest::encodeOgg;
using qvtest::tOgg;


// The file decoded straight through without seeking, as a stream reads it, host-order
// 16-bit interleaved; the hole the decoder reports between chained links is passed over.
std::vector<u8> decodeDirect(const std::string& file) {
  OggVorbis_File vf;
  std::vector<u8> out;
  FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return out;
  if (ov_open_callbacks(in, &vf, nullptr, 0, OV_CALLBACKS_STREAMONLY) != 0) {
    std::fclose(in);
    return out;
  }
  char buffer[4096];
  int section = 0;
  long n;
  while ((n = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &section)) != 0)
    if (n > 0) out.insert(out.end(), buffer, buffer + n);
  ov_clear(&vf);  // closes the file
  return out;
}

class VorbisProbe : public kVorbisStream {
 public:
  void setLength(u32 i, s32 length) { m_lengths[i] = length; }
  u32 readIndex() const { return m_readIndex; }
};

class OggStreams : public qvtest::DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    writeLoose("MAIN.PAK", std::vector<u8>(64, 0));  // the reader's file 0
    startReader();
    hardware = new kHardwareManagerWii();
    kHardwareManagerBase::set(hardware);
    ASSERT_TRUE(hardware->initialise());
  }
  void TearDown() override {
    delete stream;
    stream = nullptr;
    kHardwareManagerBase::destroy();
    DiscFixture::TearDown();
  }

  std::string write(const char* name, const std::vector<u8>& bytes) {
    writeLoose(std::string(name) + ".OGG", bytes);
    return (root_ / (std::string(name) + ".OGG")).string();
  }

  VorbisProbe& open(const char* name, u8 flags = 0) {
    stream = new VorbisProbe();
    kStreamDesc desc;
    desc.path = qvtest::path(name);
    desc.flags = flags;
    EXPECT_TRUE(stream->initialise(desc, -1));
    stream->prime();
    return *stream;
  }

  // One update as the sound manager runs it, after a disc poll; a primed stream is given
  // hardware and started. Each committed sub-buffer is collected and then played at once
  // (the play position is moved onto it), so the ring never fills.
  void update(bool startWhenPrimed = true) {
    reader_->pollAsyncReadRequests();
    if (startWhenPrimed && stream->getState() == kVorbisStream::ePrimed) {
      stream->acquireHardware();
      stream->start();
    }
    kHardwareStreamWii* hw = stream->getHardwareStream();
    const u32 before = hw != nullptr ? hw->getWriteIndex() : 0;
    const bool hadVoice = hw != nullptr && hw->getVoice(0) != nullptr;
    stream->update();
    hw = stream->getHardwareStream();
    if (hw == nullptr || hw->getVoice(0) == nullptr) return;
    if (hw->getWriteIndex() != before || !hadVoice) collect(*hw);
    if (stream->getState() == kVorbisStream::eFinishing && hw->getPlayIndex() == hw->getEndIndex() &&
        (hw->getStreamFlags() & kHardwareStreamWii::eSilencePlaced) != 0)
      playAt(*hw, (hw->getEndIndex() + 1) % 5);
  }

  void collect(kHardwareStreamWii& hw) {
    const u32 index = (hw.getWriteIndex() + 4) % 5;
    const u32 size = hw.getSubBufferSize();
    const u8* left = static_cast<const u8*>(OSPhysicalToCached(hw.getVoice(0)->pb.addr.loopAddress * 2)) + index * size;
    if (hw.getVoice(1) == nullptr) {
      heard.insert(heard.end(), left, left + size);
    } else {
      const u8* right = static_cast<const u8*>(OSPhysicalToCached(hw.getVoice(1)->pb.addr.loopAddress * 2)) + index * size;
      for (u32 i = 0; i < size; i += 2) {
        heard.insert(heard.end(), left + i, left + i + 2);
        heard.insert(heard.end(), right + i, right + i + 2);
      }
    }
    playAt(hw, index);
  }

  static void playAt(kHardwareStreamWii& hw, u32 index) {
    for (u32 v = 0; v < 2; ++v)
      if (AXVPB* voice = hw.getVoice(v))
        voice->pb.addr.currentAddress = voice->pb.addr.loopAddress + index * hw.getSubBufferSize() / 2;
  }

  // Updates until the own state is one of the wanted, at most limit times; the count.
  s32 runUntil(std::initializer_list<s32> states, s32 limit = 400) {
    for (s32 i = 1; i <= limit; ++i) {
      update();
      for (s32 s : states)
        if (stream->getState() == s) return i;
    }
    return -1;
  }

  kHardwareManagerWii* hardware = nullptr;
  VorbisProbe* stream = nullptr;
  std::vector<u8> heard;
};

TEST_F(OggStreams, FilesPlayThroughAndMatchADirectDecode) {
  struct tCase {
    const char* what;
    tOgg ogg;
  };
  const tCase cases[] = {
      {"mono", {1, 32000, 48000, 0}},
      {"stereo at 44.1 kHz", {2, 44100, 30000, 0}},
      {"shorter than one read", {1, 32000, 300, 0}},
      {"headers across two reads", {1, 32000, 20000, 9000}},
  };
  for (const tCase& c : cases) {
    heard.clear();
    const std::string file = write("MUSIC/TUNE", encodeOgg(c.ogg));
    const std::vector<u8> direct = decodeDirect(file);
    ASSERT_FALSE(direct.empty()) << c.what;
    VorbisProbe& s = open("MUSIC/TUNE");
    EXPECT_EQ(s.getState(), kVorbisStream::ePriming) << c.what;
    EXPECT_GT(runUntil({kVorbisStream::ePlaying, kVorbisStream::eFailed}), 0) << c.what;
    EXPECT_EQ(s.getState(), kVorbisStream::ePlaying) << c.what;
    EXPECT_GT(runUntil({kVorbisStream::eStoppedState, kVorbisStream::eFailed}), 0) << c.what;
    EXPECT_EQ(s.getState(), kVorbisStream::eStoppedState) << c.what;
    EXPECT_EQ(s.getChannels(), c.ogg.channels) << c.what;
    EXPECT_EQ(s.getSampleRate(), c.ogg.rate) << c.what;
    ASSERT_GE(heard.size(), direct.size()) << c.what;
    EXPECT_EQ(heard.size() % 16384, 0u) << c.what;
    EXPECT_TRUE(std::equal(direct.begin(), direct.end(), heard.begin())) << c.what;
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<long>(direct.size()), heard.end(), [](u8 b) { return b == 0; }))
        << c.what;
    EXPECT_EQ(hardware->getFreeStreamCount(), kHardwareManagerBase::cMaxStreams) << c.what;
    delete stream;
    stream = nullptr;
  }
}

TEST_F(OggStreams, PrimingTakesFourUpdatesWithPromptReads) {
  write("A", encodeOgg({1, 32000, 320000, 0}));
  VorbisProbe& s = open("A");
  EXPECT_TRUE(s.isReadPending());
  const s32 expected[] = {kVorbisStream::ePriming, kVorbisStream::ePriming, kVorbisStream::ePriming,
                          kVorbisStream::ePrimed};
  for (s32 state : expected) {
    update(false);
    EXPECT_EQ(s.getState(), state);
  }
  EXPECT_EQ(s.getCompletedReads(), 2u);
  // Not started: the ring fills to four and then waits.
  for (int i = 0; i < 40; ++i) update(false);
  EXPECT_EQ(s.getCompletedReads(), 4u);
  EXPECT_FALSE(s.isReadPending());
}

// Fault: the last read's count was padded to 32 bytes and the padding reached the decoder.
TEST_F(OggStreams, TheLastReadHoldsOnlyTheFilesBytes) {
  write("B", std::vector<u8>(20010, 0x55));
  VorbisProbe& s = open("B");
  for (int i = 0; i < 12; ++i) update(false);
  EXPECT_EQ(s.getBufferLength(0), 8192);
  EXPECT_EQ(s.getBufferLength(1), 8192);
  EXPECT_EQ(s.getBufferLength(2), 3626);
  EXPECT_EQ(s.getBufferLength(3), 0);  // the end marker
  EXPECT_TRUE(s.isEndOfData());
}

// Fault: the read callback handed a whole buffer whatever the decoder asked for.
TEST_F(OggStreams, TheReadCallbackHandsAtMostWhatIsAsked) {
  write("C", std::vector<u8>(100, 1));
  VorbisProbe& s = open("C");
  s.setLength(0, 5000);
  std::vector<u8> into(2048);
  const size_t expected[] = {2048, 2048, 904};
  for (size_t n : expected) EXPECT_EQ(kVorbisStream::oggRead(into.data(), 1, into.size(), &s), n);
  EXPECT_EQ(s.getBufferLength(0), -1);
  EXPECT_EQ(s.readIndex(), 1u);
  s.setLength(1, -1);
  EXPECT_EQ(kVorbisStream::oggRead(into.data(), 1, into.size(), &s), 0u);
  EXPECT_NE(errno, 0);  // not arrived: an error the decoder retries
  s.setLength(1, 0);
  EXPECT_EQ(kVorbisStream::oggRead(into.data(), 1, into.size(), &s), 0u);
  EXPECT_EQ(errno, 0);  // the end
  EXPECT_EQ(kVorbisStream::oggSeek(&s, 0, 0), -1);
}

TEST_F(OggStreams, BadFilesFail) {
  struct tCase {
    const char* what;
    std::vector<u8> bytes;
  };
  std::vector<u8> truncatedHeaders = encodeOgg({1, 32000, 1000, 20000});
  truncatedHeaders.resize(5000);
  // The headers open, but the decoder cannot be made ready: the first codebook's first
  // code is made one bit long, which overfills its code tree. Asked again after that
  // failure, the decoder went on with half-made books and divided by zero.
  std::vector<u8> overfull = encodeOgg({1, 32000, 20000, 0});
  const size_t setup = qvtest::oggSetupOffset(overfull);
  ASSERT_LT(setup + 16, overfull.size());
  ASSERT_EQ(overfull[setup + 16] & 3, 0);  // neither ordered nor sparse: the lengths follow
  overfull[setup + 16] &= 0x83;            // the first length field, bits 2 to 6: 0 is one bit
  qvtest::oggSetChecksums(overfull.data(), overfull.size());
  const tCase cases[] = {
      {"not an Ogg file", qvtest::pattern(30000, 3)},
      {"empty", {}},
      {"headers cut short", truncatedHeaders},
      {"headers beyond the first two reads", encodeOgg({1, 32000, 1000, 20000})},
      {"three channels", encodeOgg({3, 32000, 20000, 0})},
      {"a code tree overfilled", overfull},
  };
  for (const tCase& c : cases) {
    write("BAD", c.bytes);
    VorbisProbe& s = open("BAD");
    EXPECT_GT(runUntil({kVorbisStream::eFailed, kVorbisStream::eStoppedState}), 0) << c.what;
    EXPECT_EQ(s.getState(), kVorbisStream::eFailed) << c.what;
    EXPECT_EQ(s.getHardwareStream(), nullptr) << c.what;
    EXPECT_EQ(hardware->getFreeStreamCount(), kHardwareManagerBase::cMaxStreams) << c.what;
    delete stream;
    stream = nullptr;
  }
  kStreamDesc missing;
  missing.path = qvtest::path("NOWHERE");
  kVorbisStream nowhere;
  EXPECT_FALSE(nowhere.initialise(missing, -1));
}

// Fault: a file of headers alone committed a buffer of no channels at no rate, whose voice
// never advanced, so a stream that does not loop never ended and kept its hardware stream,
// and a looping one primed and opened again for ever.
TEST_F(OggStreams, AFileWithoutAudioEndsAtOnceAndGivesItsHardwareBack) {
  const std::vector<u8> headers = qvtest::oggHeaderPages(encodeOgg({2, 44100, 30000, 0}));
  ASSERT_GT(headers.size(), 0u);
  write("H", headers);
  for (u8 flags : {u8(0), u8(kStreamDesc::eLoop)}) {
    heard.clear();
    VorbisProbe& s = open("H", flags);
    for (int i = 0; i < 40 && s.getState() == kVorbisStream::ePriming; ++i) update(false);
    ASSERT_EQ(s.getState(), kVorbisStream::ePrimed) << int(flags);
    update();  // started, and the decoder finds the end at once
    EXPECT_EQ(s.getState(), kVorbisStream::eStoppedState) << int(flags);
    EXPECT_EQ(s.getHardwareStream(), nullptr) << int(flags);
    EXPECT_EQ(hardware->getFreeStreamCount(), kHardwareManagerBase::cMaxStreams) << int(flags);
    EXPECT_TRUE(heard.empty()) << int(flags);
    delete stream;
    stream = nullptr;
  }
}

// Fault: in a chained file whose second link has more channels than the first, the staging
// buffer was left with less room than one frame of the second; the decoder would not fill
// it and nothing more was committed: the stream played on for ever (or, had the whole file
// fitted in the read ring, ended with the rest unheard).
TEST_F(OggStreams, AChainedFileWhoseChannelsGrowPlaysToItsEnd) {
  std::vector<u8> chained = encodeOgg({1, 32000, 3001, 0});  // 6002 bytes: half a frame over
  const std::vector<u8> second = qvtest::oggWithSerial(encodeOgg({2, 32000, 120000, 0}), 8);
  chained.insert(chained.end(), second.begin(), second.end());
  ASSERT_GT(chained.size(), kVorbisStream::cReadBuffers * kVorbisStream::cReadBytes);
  const std::vector<u8> direct = decodeDirect(write("CHAIN", chained));
  ASSERT_EQ(direct.size(), 6002u + 480000u);
  VorbisProbe& s = open("CHAIN");
  EXPECT_GT(runUntil({kVorbisStream::eStoppedState, kVorbisStream::eFailed}), 0);
  EXPECT_EQ(s.getState(), kVorbisStream::eStoppedState);
  // The first buffer ends in the two bytes no frame fits in, silent; the rest follows whole.
  ASSERT_GE(heard.size(), direct.size() + 2);
  EXPECT_TRUE(std::equal(direct.begin(), direct.begin() + 16382, heard.begin()));
  EXPECT_EQ(heard[16382], 0);
  EXPECT_EQ(heard[16383], 0);
  EXPECT_TRUE(std::equal(direct.begin() + 16382, direct.end(), heard.begin() + 16384));
}

TEST_F(OggStreams, ADriveErrorDelaysReadsWithoutFailing) {
  write("D", encodeOgg({1, 32000, 40000, 0}));
  DVDHostSetDriveError(DVD_STATE_RETRY, 20);
  VorbisProbe& s = open("D");
  for (int i = 0; i < 10; ++i) update(false);
  EXPECT_EQ(s.getState(), kVorbisStream::ePriming);
  EXPECT_EQ(s.getCompletedReads(), 0u);
  EXPECT_GT(runUntil({kVorbisStream::eStoppedState, kVorbisStream::eFailed}), 0);
  EXPECT_EQ(s.getState(), kVorbisStream::eStoppedState);
}

TEST_F(OggStreams, StopAndKillDuringARead) {
  write("E", encodeOgg({1, 32000, 64000, 0}));
  VorbisProbe& s = open("E");
  DVDHostHoldDrive(TRUE);
  s.stop();
  EXPECT_EQ(s.getState(), kVorbisStream::eStopping);
  update();
  EXPECT_EQ(s.getState(), kVorbisStream::eStopping);
  DVDHostHoldDrive(FALSE);
  update();
  EXPECT_EQ(s.getState(), kVorbisStream::eStoppedState);
  delete stream;

  VorbisProbe& k = open("E");
  ASSERT_TRUE(k.isReadPending());
  k.kill();  // waits for the read
  EXPECT_FALSE(k.isReadPending());
  EXPECT_EQ(k.getState(), kVorbisStream::eStoppedState);
  EXPECT_EQ(reader_->getActiveReadCount(), 0);
}

// At its end a looping stream primes again and opens the file anew while keeping its hardware
// stream; what the voices play is the file over and over, its last sample followed directly
// by its first, whether the seam falls inside a staging buffer or on its edge.
TEST_F(OggStreams, ALoopingStreamPlaysOnThroughItsSeam) {
  const struct {
    const char* what;
    tOgg ogg;
  } cases[] = {
      {"shorter than a staging buffer", {1, 32000, 3000, 0}},
      {"seam inside a staging buffer", {1, 32000, 20000, 0}},
      {"seam on a staging buffer's edge", {1, 32000, 8192, 0}},
      {"stereo", {2, 44100, 5000, 0}},
  };
  for (const auto& c : cases) {
    heard.clear();
    const std::string file = write("F", encodeOgg(c.ogg));
    const std::vector<u8> direct = decodeDirect(file);
    ASSERT_FALSE(direct.empty()) << c.what;
    VorbisProbe& s = open("F", kStreamDesc::eLoop);
    EXPECT_GT(runUntil({kVorbisStream::ePlaying}), 0) << c.what;
    kHardwareStreamWii* hw = s.getHardwareStream();
    EXPECT_GT(runUntil({kVorbisStream::ePriming}), 0) << c.what;  // the end: back to priming
    EXPECT_EQ(s.getHardwareStream(), hw) << c.what;
    // Three seams at least.
    for (int i = 0; i < 400 && heard.size() < 4 * direct.size(); ++i) update();
    ASSERT_GE(heard.size(), 4 * direct.size()) << c.what;
    for (size_t at = 0; at < 4 * direct.size(); at += direct.size())
      EXPECT_TRUE(std::equal(direct.begin(), direct.end(), heard.begin() + static_cast<long>(at)))
          << c.what << ": the file's bytes do not start again at " << at;
    EXPECT_EQ(s.getHardwareStream(), hw) << c.what;
    delete stream;
    stream = nullptr;
  }
}

TEST_F(OggStreams, WithdrawnHardware) {
  write("G", encodeOgg({1, 32000, 64000, 0}));
  // A looping stream priming just goes on priming.
  VorbisProbe& a = open("G", kStreamDesc::eLoop);
  a.relinquishHardware();
  EXPECT_EQ(a.getState(), kVorbisStream::ePriming);
  // Playing: it stops and primes again from the top of its file.
  EXPECT_GT(runUntil({kVorbisStream::ePlaying}), 0);
  for (int i = 0; i < 5; ++i) update();
  a.relinquishHardware();
  EXPECT_EQ(a.getHardwareStream(), nullptr);
  EXPECT_EQ(hardware->getFreeStreamCount(), kHardwareManagerBase::cMaxStreams);
  EXPECT_GT(runUntil({kVorbisStream::ePrimed}, 20), 0);
  EXPECT_GT(runUntil({kVorbisStream::ePlaying}, 2), 0);
  delete stream;
  // Withdrawn while priming again at its seam: what it had decoded past the last committed
  // sub-buffer is dropped with the hardware stream, and the next one lent (its staging buffer
  // scribbled on meanwhile) plays from the top of the file.
  const std::string shortFile = write("H", encodeOgg({1, 32000, 3000, 0}));
  const std::vector<u8> direct = decodeDirect(shortFile);
  VorbisProbe& c = open("H", kStreamDesc::eLoop);
  EXPECT_GT(runUntil({kVorbisStream::ePlaying}), 0);
  EXPECT_GT(runUntil({kVorbisStream::ePriming}), 0);
  c.relinquishHardware();
  std::vector<kHardwareStreamWii*> lent;
  while (kHardwareStreamWii* hw = hardware->acquireHardwareStream()) {
    u8* buffer = nullptr;
    u32 size = 0;
    if (hw->getCurrentBuffer(buffer, size)) std::memset(buffer, 0x5A, size);
    lent.push_back(hw);
  }
  for (kHardwareStreamWii* hw : lent) hardware->returnHardwareStream(*hw);
  heard.clear();
  for (int i = 0; i < 60 && heard.size() < direct.size(); ++i) update();
  ASSERT_GE(heard.size(), direct.size());
  EXPECT_TRUE(std::equal(direct.begin(), direct.end(), heard.begin()));
  delete stream;
  // A stream that does not loop ends.
  VorbisProbe& b = open("G");
  b.relinquishHardware();
  update();
  update();
  EXPECT_EQ(b.getState(), kVorbisStream::eStoppedState);
}

}  // namespace
