#include "engine/core/VideoSystem/THPSimplePlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/FileSystem/kiDvdReadFailureHandler.h"
#include "platform/bytes.h"
#include "platform/gx/gx.h"
#include "platform/thp/thp.h"
#include "platform/vi/vi.h"
#include "tests/engine/core/VideoSystem/MovieDisc.h"

namespace {

using movietest::makeMovie;
using movietest::Movie;
using movietest::MovieDisc;
using movietest::put32;
using movietest::putFloat;

// The audio DMA callback installed now (left installed).
AIDCallback installedCallback() {
  const AIDCallback current = AIRegisterDMACallback(nullptr);
  AIRegisterDMACallback(current);
  return current;
}

constexpr u32 kRecords = qvtools::cThpComponentInfoOffset + qvtools::cThpComponentInfoBytes;

// Every way a movie file can be wrong makes the open fail, and leaves the player closed and
// free to open the next movie.
TEST_F(MovieDisc, OpenRefusesEveryFaultyMovie) {
  const Movie good = makeMovie(3);
  const u32 length = static_cast<u32>(good.bytes.size());
  const u32 firstFrame = good.layout.firstFrameOffset;
  auto rate = [](float fps) { return [fps](std::vector<u8>& b) { putFloat(b, movietest::kFrameRateOffset, fps); }; };
  struct tCase {
    const char* what;
    std::function<void(std::vector<u8>&)> corrupt;
    bool opens;
  };
  const tCase cases[] = {
      {"the movie as written", [](std::vector<u8>&) {}, true},
      {"another magic", [](std::vector<u8>& b) { b[0] = 'X'; }, false},
      {"another version", [](std::vector<u8>& b) { put32(b, 4, 0x10000); }, false},
      {"no frames", [](std::vector<u8>& b) { put32(b, 0x14, 0); }, false},
      {"largest frame 0", [](std::vector<u8>& b) { put32(b, 0x08, 0); }, false},
      {"largest frame beyond the player's", [](std::vector<u8>& b) { put32(b, 0x08, THP_MAX_FRAME_BYTES + 32); }, false},
      {"first frame larger than the largest", [](std::vector<u8>& b) { put32(b, 0x18, 0x7FFFFFE0); }, false},
      {"no components", [](std::vector<u8>& b) { put32(b, kRecords - 20, 0); }, false},
      {"17 components", [](std::vector<u8>& b) { put32(b, kRecords - 20, 17); }, false},
      {"an unknown component", [](std::vector<u8>& b) { b[kRecords - 15] = 2; }, false},
      {"two video components", [](std::vector<u8>& b) { b[kRecords - 15] = 0; }, false},
      {"two audio components", [](std::vector<u8>& b) { b[kRecords - 16] = 1; }, false},
      {"a picture of width 0", [](std::vector<u8>& b) { put32(b, kRecords, 0); }, false},
      {"a picture the decoder cannot fill", [](std::vector<u8>& b) { put32(b, kRecords, 40); }, false},
      {"a picture of 4096 lines", [](std::vector<u8>& b) { put32(b, kRecords + 4, 4096); }, false},
      {"three sound channels", [](std::vector<u8>& b) { put32(b, kRecords + 12, 3); }, false},
      {"no sound tracks", [](std::vector<u8>& b) { put32(b, kRecords + 24, 0); }, false},
      {"too many samples a frame", [](std::vector<u8>& b) { put32(b, 0x0C, THP_MAX_AUDIO_SAMPLES + 1); }, false},
      {"a truncated file", [](std::vector<u8>& b) { b.resize(20); }, false},
      // Frame rates the retrace clock cannot pace, and the ends of the range it can.
      {"a frame rate that is not a number", rate(std::numeric_limits<float>::quiet_NaN()), false},
      {"an infinite frame rate", rate(std::numeric_limits<float>::infinity()), false},
      {"a huge frame rate", rate(1e30f), false},
      {"a frame rate above the fastest", rate(THP_MAX_FRAME_RATE * 1.01f), false},
      {"a frame rate of 0", rate(0.0f), false},
      {"a negative frame rate", rate(-30.0f), false},
      {"a frame rate below the slowest", rate(THP_MIN_FRAME_RATE * 0.99f), false},
      {"the slowest frame rate", rate(THP_MIN_FRAME_RATE), true},
      {"the fastest frame rate", rate(THP_MAX_FRAME_RATE), true},
      // Sizes, counts and offsets the file cannot hold.
      {"largest frame beyond the file", [length](std::vector<u8>& b) { put32(b, 0x08, length + 32); }, false},
      {"component information past the end", [length](std::vector<u8>& b) { put32(b, 0x20, length & ~3u); }, false},
      {"component information misaligned", [](std::vector<u8>& b) { put32(b, 0x20, 49); }, false},
      {"first frame past the end", [length](std::vector<u8>& b) { put32(b, 0x28, length); }, false},
      {"first frame misaligned", [firstFrame](std::vector<u8>& b) { put32(b, 0x28, firstFrame + 2); }, false},
      {"more frames than the file holds", [](std::vector<u8>& b) { put32(b, 0x14, 1000); }, false},
  };
  ASSERT_TRUE(THPSimpleInit(1));
  const u32 closesBefore = DVDHostRepeatedCloseCount();
  EXPECT_FALSE(THPSimpleOpen("VIDEO/MISSING.THP"));
  for (const tCase& c : cases) {
    std::vector<u8> bytes = good.bytes;
    c.corrupt(bytes);
    const std::string path = write("CASE", bytes);
    EXPECT_EQ(THPSimpleOpen(path.c_str()) != FALSE, c.opens) << c.what;
    EXPECT_EQ(THPSimpleHostIsOpen(), c.opens) << c.what;
    if (c.opens) {
      EXPECT_EQ(THPSimpleGetTotalFrame(), 3u);
      EXPECT_TRUE(THPSimpleClose());
    }
  }
  EXPECT_EQ(DVDHostRepeatedCloseCount(), closesBefore);
  // Nothing is open: the queries answer as for no movie.
  THPVideoInfo video{};
  EXPECT_FALSE(THPSimpleGetVideoInfo(&video));
  EXPECT_EQ(THPSimpleCalcNeedMemory(), 0u);
  EXPECT_EQ(THPSimpleGetVolume(), -1);
  EXPECT_FALSE(THPSimpleClose());
}

TEST_F(MovieDisc, WorkMemoryHoldsTexturesReadBuffersAndSound) {
  const Movie movie = makeMovie(4, 64, 32);
  ASSERT_TRUE(THPSimpleInit(1));
  ASSERT_TRUE(THPSimpleOpen(write("M", movie.bytes).c_str()));
  auto pad = [](u32 v) { return (v + 31) / 32 * 32; };
  const u32 expected = pad(64 * 32) + 2 * pad(64 * 32 / 4) + 10 * pad(movie.layout.largestFrameBytes) +
                       3 * pad(movie.layout.largestAudioSamples * 4) + 4096;
  EXPECT_EQ(THPSimpleCalcNeedMemory(), expected);
  THPAudioInfo audio{};
  ASSERT_TRUE(THPSimpleGetAudioInfo(&audio));
  EXPECT_EQ(audio.sndChannels, 1u);
  EXPECT_EQ(audio.sndFrequency, 32000u);
  EXPECT_EQ(audio.sndNumTracks, 1u);
}

// A short movie pre-loaded without looping reads each frame once; looping reads on from its
// first frame until the ten buffers are full.
TEST_F(MovieDisc, PreLoadFillsTheReadAheadWithAndWithoutLooping) {
  const std::string path = write("FIVE", makeMovie(5).bytes);
  struct tCase {
    s32 loop;
    u32 reads;
    s32 frames[10];
  };
  const tCase cases[] = {{0, 5, {0, 1, 2, 3, 4, -1, -1, -1, -1, -1}}, {1, 10, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}}};
  for (const tCase& c : cases) {
    ASSERT_TRUE(start(path, c.loop)) << c.loop;
    EXPECT_EQ(THPSimpleHostFramesRead(), c.reads);
    for (u32 i = 0; i < 10; ++i) EXPECT_EQ(THPSimpleHostBufferFrame(i), c.frames[i]) << c.loop << " buffer " << i;
    EXPECT_FALSE(THPSimplePreLoad(c.loop)) << "pre-loading twice";
    EXPECT_FALSE(THPSimpleClose()) << "closing while pre-loaded";
    movietest::shutPlayer();
  }
}

// Drive problems while pre-loading: passing ones are reported and waited out, a fatal one
// fails the pre-load with the read error set.
TEST_F(MovieDisc, PreLoadWaitsOutDriveProblemsAndFailsOnAFatalOne) {
  struct Counter : kiDvdReadFailureHandler {
    void dvdReadFailure() override { ++reports; }
    int reports = 0;
  } counter;
  kiDvdReadFailureHandler* previous = kiDvdReadFailureHandler::getHandler();
  kiDvdReadFailureHandler::setHandler(&counter);
  const std::string path = write("DRIVE", makeMovie(3).bytes);
  ASSERT_TRUE(THPSimpleInit(1));
  ASSERT_TRUE(THPSimpleOpen(path.c_str()));
  std::vector<u8> work(THPSimpleCalcNeedMemory() + 32);
  u8* aligned = reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(work.data()) + 31) & ~uintptr_t(31));
  ASSERT_TRUE(THPSimpleSetBuffer(aligned));
  DVDHostSetDriveError(DVD_STATE_COVER_OPEN, 4);
  EXPECT_TRUE(THPSimplePreLoad(0));
  EXPECT_GT(counter.reports, 0);
  EXPECT_FALSE(THPSimpleHostReadError());

  ASSERT_TRUE(THPSimpleLoadStop());
  counter.reports = 0;
  DVDHostSetDriveError(DVD_STATE_FATAL_ERROR, -1);
  EXPECT_FALSE(THPSimplePreLoad(0));
  EXPECT_TRUE(THPSimpleHostReadError());
  EXPECT_EQ(counter.reports, 1);
  DVDHostClearDriveError();
  kiDvdReadFailureHandler::setHandler(previous);
}

// After the read-ahead, each decode frees a buffer and the next frame streams into it; a
// drive error holds the reads back, and a stop cancels the one in flight.
TEST_F(MovieDisc, StreamingReadsFollowTheDecodes) {
  ASSERT_TRUE(start(write("LONG", makeMovie(14).bytes), 0));
  DVDHostHoldDrive(TRUE);
  EXPECT_EQ(THPSimpleDecode(0), THP_DECODE_OK);
  EXPECT_EQ(THPSimpleHostDecodedFrame(), 0);
  EXPECT_TRUE(THPSimpleHostReadInProgress());
  EXPECT_EQ(DVDHostStepDrive(1), 1u);
  EXPECT_EQ(THPSimpleHostBufferFrame(0), 10);
  EXPECT_FALSE(THPSimpleHostReadInProgress());

  // The sound must be played before more pictures decode.
  THPSimpleAudioStart();
  std::vector<s16> out(4000 * 2);
  for (int f = 1; f < 4; ++f) {
    ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK) << f;
    MixAudio(out.data(), nullptr, 4000);
  }
  DVDHostSetDriveError(DVD_STATE_COVER_OPEN, -1);
  EXPECT_EQ(DVDHostStepDrive(5), 0u);
  EXPECT_TRUE(THPSimpleHostReadInProgress());
  DVDHostClearDriveError();
  EXPECT_EQ(DVDHostStepDrive(5), 3u);
  EXPECT_EQ(THPSimpleHostBufferFrame(3), 13);

  // Decoding on catches up with what was read; past the movie's end nothing more is read.
  for (int f = 4; f < 14; ++f) {
    ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK) << f;
    MixAudio(out.data(), nullptr, 4000);
  }
  EXPECT_EQ(THPSimpleDecode(0), THP_DECODE_NOT_READ);
  EXPECT_FALSE(THPSimpleHostReadInProgress());
  EXPECT_EQ(THPSimpleHostDecodedFrame(), 13);
  THPSimpleAudioStop();

  // A stop cancels a read still running.
  movietest::shutPlayer();
  DVDHostHoldDrive(FALSE);
  ASSERT_TRUE(start(write("LONG", makeMovie(14).bytes), 1));
  DVDHostHoldDrive(TRUE);
  ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK);
  ASSERT_TRUE(THPSimpleHostReadInProgress());
  EXPECT_FALSE(THPSimpleClose()) << "closing while reading";
  EXPECT_TRUE(THPSimpleLoadStop());
  EXPECT_FALSE(THPSimpleHostReadInProgress());
  EXPECT_EQ(DVDHostQueuedReadCount(), 0u);
  EXPECT_EQ(THPSimpleHostDecodedFrame(), -1);
  EXPECT_TRUE(THPSimpleClose());
  DVDHostHoldDrive(FALSE);
}

// Each answer of the decode, and that a failed one leaves the frame where it was.
TEST_F(MovieDisc, DecodeAnswers) {
  Movie movie = makeMovie(6, 32, 16, 30.0f, 2, 2);
  // Frame 1's picture is damaged, frame 2's sound claims more samples than a frame holds,
  // frame 3's component table claims more than the frame.
  const u32 table1 = movie.layout.frameOffsets[1];
  std::memset(movie.bytes.data() + table1 + 16, 0x55, 64);
  const u32 f2 = movie.layout.frameOffsets[2];
  const u32 video2 = (u32(movie.bytes[f2 + 8]) << 24) | (u32(movie.bytes[f2 + 9]) << 16) | (u32(movie.bytes[f2 + 10]) << 8) |
                     movie.bytes[f2 + 11];
  put32(movie.bytes, f2 + 16 + video2 + 4, movie.layout.largestAudioSamples + 1);
  put32(movie.bytes, movie.layout.frameOffsets[3] + 12, 0x01000000);
  ASSERT_TRUE(start(write("DAMAGED", movie.bytes), 0));
  EXPECT_EQ(THPSimpleDecode(-1), THP_DECODE_BAD_TRACK);
  EXPECT_EQ(THPSimpleDecode(2), THP_DECODE_BAD_TRACK);
  EXPECT_EQ(THPSimpleDecode(1), THP_DECODE_OK);
  EXPECT_EQ(THPSimpleHostDecodedFrame(), 0);
  EXPECT_GT(THPSimpleHostAudioSamplesLeft(0), 0);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(THPSimpleDecode(1), THP_DECODE_VIDEO_FAILED);
    EXPECT_EQ(THPSimpleHostBufferFrame(1), 1) << "the frame stays to be decoded";
  }
  movietest::shutPlayer();

  // Without the damaged picture, the bad sound block and the oversized component fail too.
  Movie second = makeMovie(6, 32, 16, 30.0f, 2, 2);
  const u32 s1 = second.layout.frameOffsets[1];
  const u32 video1 = (u32(second.bytes[s1 + 8]) << 24) | (u32(second.bytes[s1 + 9]) << 16) |
                     (u32(second.bytes[s1 + 10]) << 8) | second.bytes[s1 + 11];
  put32(second.bytes, s1 + 16 + video1 + 4, second.layout.largestAudioSamples + 1);
  put32(second.bytes, second.layout.frameOffsets[2] + 12, 0x01000000);
  ASSERT_TRUE(start(write("DAMAGED2", second.bytes), 0));
  ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK);
  EXPECT_EQ(THPSimpleDecode(0), THP_DECODE_VIDEO_FAILED);
  movietest::shutPlayer();

  // Three frames of sound not yet played hold the pictures back.
  ASSERT_TRUE(start(write("GOOD", makeMovie(6).bytes), 0));
  for (int f = 0; f < 3; ++f) ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK);
  EXPECT_EQ(THPSimpleDecode(0), THP_DECODE_AUDIO_BEHIND);
  EXPECT_EQ(THPSimpleHostDecodedFrame(), 2);
}

// A frame whose size is impossible can never arrive. While pre-loading that fails the
// pre-load; while streaming it fails the decode that waits for it (as a picture that cannot be
// decoded does), so the movie ends instead of waiting for ever.
TEST_F(MovieDisc, AFrameThatCanNeverArriveFailsInsteadOfWaiting) {
  struct tCase {
    const char* what;
    // The frame whose next-frame size is replaced.
    u32 frame;
    u32 nextSize;
  };
  const tCase cases[] = {
      {"a size beyond the largest frame", 11, 0x7FFFFFE0},
      {"a size off the disc's blocks", 11, 40},
      {"a size of 0 just after the read-ahead", 9, 0},
      {"a size of 0 while pre-loading", 4, 0},
  };
  for (const tCase& c : cases) {
    Movie movie = makeMovie(14, 32, 16, 30.0f, 0);
    put32(movie.bytes, movie.layout.frameOffsets[c.frame], c.nextSize);
    const bool preLoaded = start(write("BADSIZE", movie.bytes), 0);
    EXPECT_EQ(preLoaded, c.frame >= THP_READ_BUFFERS - 1) << c.what;
    if (preLoaded) {
      for (u32 f = 0; f <= c.frame; ++f) {
        ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK) << c.what << " frame " << f;
        DVDHostCompleteAllReads();
      }
      EXPECT_EQ(THPSimpleDecode(0), THP_DECODE_VIDEO_FAILED) << c.what;
      EXPECT_EQ(THPSimpleDecode(0), THP_DECODE_VIDEO_FAILED) << c.what << ": it stays failed";
    } else {
      EXPECT_TRUE(THPSimpleHostReadError()) << c.what;
    }
    movietest::shutPlayer();
  }
}

// The decoder's own refusals: sizes, sampling and blocks that do not fit.
TEST(THPDecoder, RefusesWhatDoesNotMatch) {
  ASSERT_TRUE(THPInit());
  const Movie movie = makeMovie(1, 32, 16);
  const u32 frame = movie.layout.frameOffsets[0];
  const u8* at = movie.bytes.data() + frame;
  const u32 videoBytes = (u32(at[8]) << 24) | (u32(at[9]) << 16) | (u32(at[10]) << 8) | at[11];
  const u8* jpeg = at + 16;
  std::vector<u8> y(32 * 16), u(16 * 8), v(16 * 8);
  EXPECT_EQ(THPVideoDecode(jpeg, videoBytes, y.data(), u.data(), v.data(), 32, 16, nullptr), 0);
  EXPECT_NE(THPVideoDecode(jpeg, videoBytes, y.data(), u.data(), v.data(), 48, 16, nullptr), 0);
  EXPECT_NE(THPVideoDecode(jpeg, 20, y.data(), u.data(), v.data(), 32, 16, nullptr), 0);
  EXPECT_NE(THPVideoDecode(jpeg, videoBytes, y.data(), u.data(), v.data(), 40, 16, nullptr), 0);
  // The first bar is white and the last black, in the tiled layout's first and last texel of
  // the top row.
  ASSERT_EQ(THPVideoDecode(jpeg, videoBytes, y.data(), u.data(), v.data(), 32, 16, nullptr), 0);
  EXPECT_GE(y[THPHostTiledOffset(0, 0, 32)], 200);
  EXPECT_LE(y[THPHostTiledOffset(31, 0, 32)], 40);

  const u8* block = jpeg + videoBytes;
  const u32 blockBytes = (u32(at[12]) << 24) | (u32(at[13]) << 16) | (u32(at[14]) << 8) | at[15];
  const u32 samples = movie.layout.largestAudioSamples;
  std::vector<s16> pcm(samples * 2);
  EXPECT_EQ(THPAudioDecode(pcm.data(), block, blockBytes, 1, samples), static_cast<s32>(samples));
  EXPECT_EQ(pcm[100], pcm[101]) << "mono plays on both sides";
  EXPECT_EQ(THPAudioDecode(pcm.data(), block, blockBytes - 1, 1, samples), -1);
  EXPECT_EQ(THPAudioDecode(pcm.data(), block, blockBytes, 1, samples - 1), -1);
  EXPECT_EQ(THPAudioDecode(pcm.data(), block, blockBytes, 3, samples), -1);
  std::vector<u8> lying(block, block + blockBytes);
  put32(lying, 0, 0x7FFFFFF0);
  EXPECT_EQ(THPAudioDecode(pcm.data(), lying.data(), blockBytes, 1, samples), -1);
}

// A picture the library fails on, in its header or in its data, does not spoil the pictures
// decoded after it.
TEST(THPDecoder, AFailedPictureDoesNotSpoilTheNext) {
  ASSERT_TRUE(THPInit());
  Movie movie = makeMovie(2, 32, 16, 30.0f, 0);
  movietest::spoilHuffmanTable(movie, 0);
  // A silent movie's frame: next and previous frame sizes, the picture's size, the picture.
  auto picture = [&movie](u32 f) {
    const u8* at = movie.bytes.data() + movie.layout.frameOffsets[f];
    return std::make_pair(at + 12, be32(at + 8));
  };
  const auto [bad, badBytes] = picture(0);
  const auto [good, goodBytes] = picture(1);
  struct tCase {
    const char* what;
    const u8* jpeg;
    u32 bytes;
  };
  // Cut short by a few bytes, the header still reads but the picture data ends early.
  const tCase cases[] = {{"a bad Huffman table", bad, badBytes}, {"a picture cut short", good, goodBytes - 8}};
  std::vector<u8> y(32 * 16), u(16 * 8), v(16 * 8);
  for (const tCase& c : cases) {
    EXPECT_NE(THPVideoDecode(c.jpeg, c.bytes, y.data(), u.data(), v.data(), 32, 16, nullptr), 0) << c.what;
    for (int again = 0; again < 2; ++again)
      EXPECT_EQ(THPVideoDecode(good, goodBytes, y.data(), u.data(), v.data(), 32, 16, nullptr), 0)
          << "after " << c.what;
  }
}

// The movie's sound over another system's output: scaled by the volume's gain, added,
// clamped, handed from one buffer to the next, ramped when asked.
TEST_F(MovieDisc, MixAudioAddsTheMoviesSoundAtItsVolume) {
  const Movie movie = makeMovie(4);
  ASSERT_TRUE(start(write("MIX", movie.bytes), 0));
  EXPECT_EQ(THPSimpleVolumeGain(127), 32768);
  EXPECT_EQ(THPSimpleVolumeGain(64), 8321);
  EXPECT_EQ(THPSimpleVolumeGain(0), 0);
  // What the first two frames' sound decodes to.
  std::vector<s16> expected[2];
  for (u32 f = 0; f < 2; ++f) {
    const u8* at = movie.bytes.data() + movie.layout.frameOffsets[f];
    const u32 videoBytes = (u32(at[8]) << 24) | (u32(at[9]) << 16) | (u32(at[10]) << 8) | at[11];
    const u32 blockBytes = (u32(at[12]) << 24) | (u32(at[13]) << 16) | (u32(at[14]) << 8) | at[15];
    expected[f].resize(movie.layout.largestAudioSamples * 2);
    const s32 n = THPAudioDecode(expected[f].data(), at + 16 + videoBytes, blockBytes, 1, movie.layout.largestAudioSamples);
    ASSERT_GT(n, 96);
    expected[f].resize(static_cast<size_t>(n) * 2);
  }
  ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK);
  ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK);

  std::vector<s16> input(96 * 2), out(96 * 2);
  for (u32 i = 0; i < input.size(); ++i) input[i] = static_cast<s16>(i % 2 ? 32000 : -100);
  // Not playing yet: the input passes unchanged, and no input gives silence.
  MixAudio(out.data(), input.data(), 96);
  EXPECT_EQ(out, input);
  MixAudio(out.data(), nullptr, 96);
  EXPECT_EQ(out, std::vector<s16>(96 * 2, 0));

  THPSimpleAudioStart();
  ASSERT_TRUE(THPSimpleSetVolume(64, 0));
  MixAudio(out.data(), input.data(), 96);
  for (u32 i = 0; i < 96 * 2; ++i) {
    const s32 sum = input[i] + ((8321 * expected[0][i]) >> 15);
    ASSERT_EQ(out[i], static_cast<s16>(sum < -32768 ? -32768 : (sum > 32767 ? 32767 : sum))) << i;
  }
  // Leave 40 frames in the first buffer: the next request takes them and 56 from the second.
  const u32 first = static_cast<u32>(expected[0].size() / 2);
  std::vector<s16> rest((first - 96 - 40) * 2);
  MixAudio(rest.data(), nullptr, first - 96 - 40);
  ASSERT_EQ(THPSimpleHostAudioSamplesLeft(0), 40);
  ASSERT_TRUE(THPSimpleSetVolume(127, 0));
  MixAudio(out.data(), nullptr, 96);
  for (u32 i = 0; i < 40 * 2; ++i) ASSERT_EQ(out[i], expected[0][(first - 40) * 2 + i]) << i;
  for (u32 i = 0; i < 56 * 2; ++i) ASSERT_EQ(out[80 + i], expected[1][i]) << i;
  // With the third buffer empty the rest of a request is the input.
  const u32 second = static_cast<u32>(expected[1].size() / 2) - 56;
  std::vector<s16> tail((second + 10) * 2);
  std::vector<s16> tailInput((second + 10) * 2, 7);
  MixAudio(tail.data(), tailInput.data(), second + 10);
  for (u32 i = second * 2; i < tail.size(); ++i) ASSERT_EQ(tail[i], 7) << i;

  // A ramp to 0 over 1000 ms at 32 kHz takes 32000 frames; halfway the volume is halved.
  ASSERT_TRUE(THPSimpleSetVolume(0, 1000));
  ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK);
  ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK);
  std::vector<s16> ramp(1000 * 2);
  MixAudio(ramp.data(), nullptr, 1000);
  EXPECT_NEAR(THPSimpleHostCurrentVolume(), 127.0f - 127.0f * 1000 / 32000, 0.01f);
  EXPECT_EQ(THPSimpleGetVolume(), static_cast<s32>(127.0f - 127.0f * 1000 / 32000));
  // Out-of-range values are clamped; a movie without sound takes none.
  ASSERT_TRUE(THPSimpleSetVolume(500, -5));
  EXPECT_EQ(THPSimpleGetVolume(), 127);
}

// Initialising in each mode, and the refusals of the shut-down calls.
TEST_F(MovieDisc, InitModesAndShutDownOrder) {
  // Mode 1 needs another system's DMA callback: without one it fails and installs none.
  AXQuit();
  const AIDCallback none = AIRegisterDMACallback(nullptr);
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(THPSimpleInit(1));
  EXPECT_EQ(AIRegisterDMACallback(nullptr), nullptr);
  EXPECT_FALSE(THPSimpleIsInit());
  // Mode 0 owns the DMA: it plays the movie's sound alone and hands the DMA back on quit.
  EXPECT_TRUE(THPSimpleInit(0));
  EXPECT_TRUE(THPSimpleIsInit());
  EXPECT_NE(installedCallback(), nullptr);
  THPSimpleQuit();
  EXPECT_EQ(installedCallback(), nullptr);
  // Mode 1 chains after the mixer and gives its place back.
  AXInit();
  const AIDCallback mixer = installedCallback();
  ASSERT_TRUE(THPSimpleInit(1));
  EXPECT_NE(installedCallback(), mixer);
  AIHostRunBlocks(4);
  THPSimpleQuit();
  EXPECT_EQ(installedCallback(), mixer);

  ASSERT_TRUE(start(write("ORDER", makeMovie(3).bytes), 0));
  ASSERT_EQ(THPSimpleDecode(0), THP_DECODE_OK);
  THPSimpleAudioStart();
  EXPECT_FALSE(THPSimpleLoadStop()) << "load stop while the sound plays";
  EXPECT_TRUE(THPSimpleHostIsPreLoaded());
  EXPECT_TRUE(THPSimpleSetBuffer(m_work.data() + 32)) << "pre-loaded: the buffer stays as it is";
  EXPECT_EQ(THPSimpleHostBufferFrame(1), 1);
  EXPECT_FALSE(THPSimpleClose());
  THPSimpleAudioStop();
  EXPECT_FALSE(THPSimpleClose()) << "close while pre-loaded";
  EXPECT_TRUE(THPSimpleLoadStop());
  EXPECT_TRUE(THPSimpleClose());
  EXPECT_FALSE(THPSimpleLoadStop()) << "nothing open";
}

}  // namespace
