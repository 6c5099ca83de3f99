#include <algorithm>
#include <cstring>
#include <random>

#include "engine/core/FileSystem/kFileNativeWii.h"
#include "engine/core/FileSystem/kFileSystemNativeWii.h"
#include "engine/core/FileSystem/kNativeAsyncFile.h"
#include "tests/engine/core/FileSystem/DiscFixture.h"

namespace {

using namespace qvtest;

class NativeDisc : public DiscFixture {
 protected:
  kFileNativeWii* openNative(const char* text) {
    return static_cast<kFileNativeWii*>(native_.open(path(text), 0x8001, 0x1FF));
  }
  kFileSystemNativeWii native_;
};

TEST_F(NativeDisc, FindsFilesWithoutRegardToCase) {
  writeLoose("Data/Boot.xml", pattern(10, 1));
  ASSERT_TRUE(native_.initialise(kString("Some/ROOT")));
  EXPECT_STREQ(native_.getRoot().str(), "some/root");
  EXPECT_TRUE(native_.isValid());
  EXPECT_TRUE(native_.exists(path("data/boot.XML")));
  EXPECT_EQ(native_.size(path("DATA/BOOT.XML")), 10u);
  EXPECT_FALSE(native_.exists(path("data/missing.xml")));
  EXPECT_EQ(native_.size(path("data/missing.xml")), 0u);
  EXPECT_EQ(native_.open(path("data/missing.xml"), 0x8001, 0x1FF), nullptr);
  EXPECT_EQ(native_.open(kTokenPath(), 0x8001, 0x1FF), nullptr);
  EXPECT_FALSE(native_.exists(kTokenPath()));
}

TEST_F(NativeDisc, EmptyFileHasNoBuffer) {
  writeLoose("empty.bin", {});
  kFileNativeWii* file = openNative("empty.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->getBufferCapacity(), 0u);
  char byte = 0;
  EXPECT_EQ(file->read(&byte, 1), 0);
  EXPECT_EQ(file->lseek(10, kFile::eSeekSet), 0);
  EXPECT_EQ(file->size(), 0);
  EXPECT_TRUE(file->atEndOfFile());
  delete file;
}

TEST_F(NativeDisc, SmallFileIsReadWholeThroughItsBuffer) {
  const std::vector<uint8_t> data = pattern(1000, 2);
  writeLoose("small.bin", data);
  kFileNativeWii* file = openNative("small.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->getBufferCapacity(), 1024u);
  std::vector<uint8_t> out(2000, 0);
  EXPECT_EQ(file->read(out.data(), 2000), 1000);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  EXPECT_EQ(file->read(out.data(), 10), 0);
  EXPECT_EQ(file->write(out.data(), 1), -1);
  EXPECT_EQ(file->read(nullptr, 10), -1);
  EXPECT_TRUE(file->close());
  EXPECT_FALSE(file->close());
  EXPECT_EQ(file->read(out.data(), 1), -1);
  EXPECT_EQ(file->tell(), -1);
  EXPECT_EQ(file->size(), -1);
  EXPECT_TRUE(file->atEndOfFile());
  delete file;
}

TEST_F(NativeDisc, SeekOutsideTheBufferRefillsAtOnce) {
  const std::vector<uint8_t> data = pattern(5000, 3);
  writeLoose("big.bin", data);
  kFileNativeWii* file = openNative("big.bin");
  ASSERT_NE(file, nullptr);
  DVDHostResetCounters();
  EXPECT_EQ(file->lseek(3001, kFile::eSeekSet), 3001);
  EXPECT_EQ(DVDHostFinishedReadCount(), 1u);  // refilled immediately
  EXPECT_EQ(file->tell(), 3001);
  uint8_t byte = 0;
  EXPECT_EQ(file->read(&byte, 1), 1);
  EXPECT_EQ(byte, data[3001]);
  EXPECT_EQ(file->lseek(-2, kFile::eSeekCur), 3000);  // inside the buffer: no drive read
  EXPECT_EQ(DVDHostFinishedReadCount(), 1u);
  EXPECT_EQ(file->lseek(-1, kFile::eSeekEnd), 4999);
  EXPECT_TRUE(file->atEndOfFile());
  EXPECT_EQ(file->lseek(99999, kFile::eSeekSet), 5000);  // never past the end
  EXPECT_EQ(file->read(&byte, 1), 0);
  delete file;
}

// Random reads and seeks against the same bytes held in memory, into destinations of each
// alignment (memory aligned to 4 bytes or more takes the direct path).
TEST_F(NativeDisc, RandomReadsAndSeeksMatchTheFile) {
  const std::vector<uint8_t> data = pattern(70001, 4);
  writeLoose("random.bin", data);
  alignas(32) static u8 storage[5000 + 64];
  for (size_t alignment : {0u, 1u, 4u, 16u}) {
    kFileNativeWii* file = openNative("random.bin");
    ASSERT_NE(file, nullptr);
    std::mt19937 random(7 + static_cast<unsigned>(alignment));
    s64 position = 0;
    u8* out = storage + alignment;
    for (int step = 0; step < 400; ++step) {
      if (random() % 3 == 0) {
        const s64 target = random() % (data.size() + 10);
        position = std::min<s64>(target, static_cast<s64>(data.size()));
        ASSERT_EQ(file->lseek(target, kFile::eSeekSet), position);
      }
      const u32 length = random() % 2 ? random() % 64 : random() % 5000;
      std::memset(out, 0xEE, length);
      const s32 got = file->read(out, length);
      const s64 expected = std::min<s64>(length, static_cast<s64>(data.size()) - position);
      ASSERT_EQ(got, expected) << "alignment " << alignment << " step " << step;
      ASSERT_TRUE(std::equal(out, out + got, data.begin() + position)) << "alignment " << alignment << " step " << step;
      ASSERT_EQ(out[got], got < static_cast<s32>(length) ? 0xEE : out[got]);  // nothing written past the count
      position += got;
      ASSERT_EQ(file->tell(), position);
    }
    delete file;
  }
}

TEST_F(NativeDisc, DriveErrorsMakeSynchronousReadsWaitNotFail) {
  const std::vector<uint8_t> data = pattern(3000, 5);
  writeLoose("err.bin", data);
  CountingFailureHandler handler;
  kiDvdReadFailureHandler::setHandler(&handler);
  kFileNativeWii* file = openNative("err.bin");
  ASSERT_NE(file, nullptr);
  DVDHostSetDriveError(DVD_STATE_RETRY, 4);
  std::vector<uint8_t> out(3000);
  EXPECT_EQ(file->read(out.data(), 3000), 3000);
  EXPECT_EQ(out, data);
  EXPECT_EQ(handler.calls, 4);
  delete file;
}

class AsyncDisc : public DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    data_ = pattern(10 * 2048 + 100, 6);
    writeLoose("MAIN.PAK", data_);
    writeLoose("other.bin", pattern(4096, 7));
    startReader();
  }
  std::vector<uint8_t> data_;
  alignas(32) static inline u8 buffers_[4][4 * 2048];
};

TEST_F(AsyncDisc, ReadsRunInRecordsTakenFromTheTopOfTheStack) {
  DVDHostHoldDrive(TRUE);
  const kAsyncReadHandle read = reader_->requestAsyncRead(buffers_[0], 1, 2, 0);
  EXPECT_EQ(static_cast<s32>(read), 2);  // the first record taken is number 2
  kNativeAsyncFileRequestsWii::keReadResult result = kNativeAsyncFileRequestsWii::eReadFinished;
  u32 length = 0;
  ASSERT_TRUE(reader_->asyncReadCompleted(read, result, length));
  EXPECT_EQ(result, kNativeAsyncFileRequestsWii::eReadInFlight);
  EXPECT_EQ(length, 4096u);
  DVDHostHoldDrive(FALSE);
  reader_->pollAsyncReadRequests();
  ASSERT_TRUE(reader_->asyncReadCompleted(read, result, length));
  EXPECT_EQ(result, kNativeAsyncFileRequestsWii::eReadFinished);
  EXPECT_TRUE(std::equal(buffers_[0], buffers_[0] + 4096, data_.begin() + 2048));
  // Collected once: the record is free again.
  EXPECT_FALSE(reader_->asyncReadCompleted(read, result, length));
  EXPECT_FALSE(reader_->asyncReadCompleted(kAsyncReadHandle(-1), result, length));
}

// Each read's command block is closed once, whether its record is collected after the
// read ends, given back while it runs, or left to the reader's destructor.
TEST_F(AsyncDisc, EachReadClosesItsFileOnce) {
  DVDHostResetCounters();
  const kAsyncReadHandle collected = reader_->requestAsyncRead(buffers_[0], 0, 1, 0);
  const kAsyncReadHandle returned = reader_->requestAsyncRead(buffers_[1], 1, 1, 0);
  const kAsyncReadHandle left = reader_->requestAsyncRead(buffers_[2], 2, 1, 0);
  ASSERT_GE(static_cast<s32>(left), 0);
  reader_->pollAsyncReadRequests();
  kNativeAsyncFileRequestsWii::keReadResult result;
  u32 length = 0;
  ASSERT_TRUE(reader_->asyncReadCompleted(collected, result, length));
  EXPECT_EQ(result, kNativeAsyncFileRequestsWii::eReadFinished);
  reader_->returnReadHandle(returned);
  stopReader();
  EXPECT_EQ(DVDHostRepeatedCloseCount(), 0u);
}

TEST_F(AsyncDisc, RangesPastTheEndAreCutOrRefused) {
  EXPECT_EQ(static_cast<s32>(reader_->requestAsyncRead(buffers_[0], 11, 1, 0)), -1);
  EXPECT_EQ(static_cast<s32>(reader_->requestAsyncRead(buffers_[0], 0xFFFFFFFFu, 2, 0)), -1);
  EXPECT_EQ(static_cast<s32>(reader_->requestAsyncRead(buffers_[0], 0, 1, 5)), -1);  // no such file
  const kAsyncReadHandle read = reader_->requestAsyncRead(buffers_[0], 10, 3, 0);
  ASSERT_GE(static_cast<s32>(read), 0);
  kNativeAsyncFileRequestsWii::keReadResult result;
  u32 length = 0;
  reader_->asyncReadCompleted(read, result, length);
  EXPECT_EQ(length, 128u);  // 100 bytes left, rounded up to 32
  reader_->returnReadHandle(read);
  EXPECT_TRUE(std::equal(buffers_[0], buffers_[0] + 100, data_.begin() + 10 * 2048));
}

TEST_F(AsyncDisc, AFourthReadWaitsForAFreeRecord) {
  DVDHostHoldDrive(TRUE);
  kNativeAsyncFile reads[4];
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(reads[i].startRead(buffers_[i], i, 1, 0));
  EXPECT_EQ(static_cast<s32>(reader_->requestAsyncRead(buffers_[3], 3, 1, 0)), -2);
  ASSERT_TRUE(reads[3].startRead(buffers_[3], 3, 1, 0));  // kept and retried
  EXPECT_FALSE(reads[3].pollCompletion());
  EXPECT_LE(DVDHostQueuedReadCount(), 3u);
  DVDHostHoldDrive(FALSE);
  for (int frame = 0; frame < 10; ++frame) {
    reader_->pollAsyncReadRequests();
    bool all = true;
    for (auto& read : reads) all = read.pollCompletion() && all;
    if (all) break;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(reads[i].isInFlight());
    EXPECT_TRUE(std::equal(buffers_[i], buffers_[i] + 2048, data_.begin() + 2048 * i)) << i;
  }
  EXPECT_LE(DVDHostPeakQueuedReadCount(), 3u);
  EXPECT_FALSE(reads[0].startRead(buffers_[0], 50, 1, 0));  // nothing to read
}

TEST_F(AsyncDisc, RemovingAFileWithAReadRunningWaitsForIt) {
  const kAsyncFileHandle other = reader_->addAsyncFile(path("OTHER.BIN"));
  ASSERT_EQ(static_cast<s32>(other), 1);
  EXPECT_EQ(static_cast<s32>(reader_->addAsyncFile(path("missing.bin"))), -1);
  DVDHostHoldDrive(TRUE);
  const kAsyncReadHandle read = reader_->requestAsyncRead(buffers_[0], 0, 1, other);
  ASSERT_GE(static_cast<s32>(read), 0);
  reader_->removeAsyncFile(other);
  EXPECT_EQ(reader_->getFileLength(other), 4096u);  // still open
  reader_->pollAsyncReadRequests();
  EXPECT_EQ(reader_->getFileLength(other), 4096u);
  DVDHostHoldDrive(FALSE);
  reader_->pollAsyncReadRequests();  // the read ends and the file closes in the same poll
  EXPECT_EQ(reader_->getFileLength(other), 0u);
  reader_->returnReadHandle(read);
  // The freed record is reused.
  EXPECT_EQ(static_cast<s32>(reader_->addAsyncFile(path("other.bin"))), 1);
}

TEST_F(AsyncDisc, DriveErrorsWhilePollingGoToTheErrorSystem) {
  CountingFailureHandler handler;
  kiDvdReadFailureHandler::setHandler(&handler);
  kNativeAsyncFile read;
  ASSERT_TRUE(read.startRead(buffers_[0], 0, 1, 0));
  DVDHostSetDriveError(DVD_STATE_NO_DISK, 3);
  int polls = 0;
  while (!read.pollCompletion()) {
    reader_->pollAsyncReadRequests();
    ASSERT_LT(++polls, 20);
  }
  EXPECT_EQ(handler.calls, 3);
  EXPECT_TRUE(std::equal(buffers_[0], buffers_[0] + 2048, data_.begin()));
}

TEST_F(AsyncDisc, CancelledReadsReportAsFinished) {
  DVDHostHoldDrive(TRUE);
  kNativeAsyncFile read;
  ASSERT_TRUE(read.startRead(buffers_[0], 0, 1, 0));
  DVDHostReset();  // cancels every queued read
  reader_->pollAsyncReadRequests();
  EXPECT_TRUE(read.pollCompletion());
  EXPECT_EQ(reader_->getActiveReadCount(), 0);
}

}  // namespace
