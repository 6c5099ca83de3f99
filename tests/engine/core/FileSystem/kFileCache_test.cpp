#include <cstring>

#include "engine/core/FileSystem/kFileCacheBlock.h"
#include "engine/core/FileSystem/kFileDataMemory.h"
#include "engine/core/TaskSystem/kTaskSystem.h"
#include "tests/engine/core/FileSystem/DiscFixture.h"

namespace {

using namespace qvtest;
using qvtools::PakMember;

constexpr u32 kSector = 2048;

class ReadCache : public DiscFixture {
 protected:
  // Members named m0, m1, ... with the given sizes, each starting a sector.
  // `edit` may change the image's records before it is written.
  void build(const std::vector<size_t>& sizes, void (*edit)(std::vector<uint8_t>&) = nullptr) {
    std::vector<PakMember> members;
    for (size_t i = 0; i < sizes.size(); ++i) members.push_back({name(i), pattern(sizes[i], static_cast<u32>(i))});
    std::vector<uint8_t> image = buildPak(members);
    if (edit != nullptr) edit(image);
    writeLoose("MAIN.PAK", image);
    startReader();
    ASSERT_TRUE(startFileSystem());
  }
  static std::string name(size_t i) { return "m" + std::to_string(i) + ".bin"; }
  s32 request(size_t i) { return facade_->requestAsyncLoad(path(name(i).c_str())); }
  const u8* data(size_t i, u32* size = nullptr) {
    return static_cast<const u8*>(facade_->getAsyncFileData(path(name(i).c_str()), size));
  }
  void release(size_t i) { facade_->releaseAsyncFileData(path(name(i).c_str())); }
  void releaseDirect(size_t i) { pak_->releaseAsyncFileData(path(name(i).c_str())); }
  // Frames until member i's request answers 5 (at most limit frames).
  bool loadUntilReady(size_t i, int limit = 40) {
    for (int f = 0; f < limit; ++f) {
      if (request(i) == kFileSystemPAK::eAsyncLoaded) return true;
      frame();
    }
    return request(i) == kFileSystemPAK::eAsyncLoaded;
  }
  bool holds(size_t i) {
    u32 size = 0;
    const u8* bytes = data(i, &size);
    const std::vector<uint8_t> expected = pattern(size, static_cast<u32>(i));
    return bytes != nullptr && std::memcmp(bytes, expected.data(), size) == 0;
  }
  std::vector<kFileCacheBlock*> blocks() {
    std::vector<kFileCacheBlock*> out;
    for (kFileCacheBlock* b = pak_->getFirstBlock(); b != nullptr; b = b->m_pNextBlock) out.push_back(b);
    return out;
  }
  const kFileDirectoryFile* entry(size_t i) { return pak_->getDirectoryBase() + i; }
};

TEST_F(ReadCache, StatusCodesThroughPendingAndLoaded) {
  build({100, 200});
  EXPECT_EQ(facade_->requestAsyncLoad(kTokenPath()), kFileSystemPAK::eAsyncRefused);
  EXPECT_EQ(facade_->requestAsyncLoad(path("nothing.bin")), kFileSystemPAK::eAsyncNotFound);
  EXPECT_EQ(request(0), kFileSystemPAK::eAsyncAccepted);
  EXPECT_EQ(entry(0)->status, kFileDirectoryFile::ePending | kFileDirectoryFile::eRequested);
  EXPECT_EQ(request(0), kFileSystemPAK::eAsyncPending);
  EXPECT_EQ(data(0), nullptr);
  u32 size = 0;
  EXPECT_EQ(data(0, &size), nullptr);
  EXPECT_EQ(size, 100u);  // a covering block gives the size before the data
  // The block waits 8 updates for neighbours before its read starts.
  frame(8);
  EXPECT_FALSE(blocks()[0]->hasBuffer());
  frame();
  EXPECT_TRUE(blocks()[0]->hasBuffer());
  ASSERT_TRUE(loadUntilReady(0));
  EXPECT_EQ(entry(0)->status, kFileDirectoryFile::eLoaded | kFileDirectoryFile::eRequested);
  EXPECT_TRUE(holds(0));
}

TEST_F(ReadCache, NeighboursRequestedTogetherShareOneRead) {
  build({3000, 100, 5000, 10});
  DVDHostResetCounters();
  EXPECT_EQ(request(2), kFileSystemPAK::eAsyncAccepted);
  EXPECT_EQ(request(0), kFileSystemPAK::eAsyncAccepted);
  ASSERT_EQ(blocks().size(), 1u);
  // The member between the two was not requested but is read with them.
  EXPECT_EQ(entry(1)->status, kFileDirectoryFile::ePending);
  EXPECT_EQ(blocks()[0]->getReferenceCount(), 2);
  ASSERT_TRUE(loadUntilReady(0));
  ASSERT_TRUE(loadUntilReady(2));
  EXPECT_EQ(DVDHostFinishedReadCount(), 1u);
  EXPECT_TRUE(holds(0));
  EXPECT_TRUE(holds(2));
  // Member 1 is covered and loaded: requesting it re-uses the cached bytes.
  EXPECT_EQ(request(1), kFileSystemPAK::eAsyncAccepted);
  EXPECT_EQ(request(1), kFileSystemPAK::eAsyncLoaded);
  EXPECT_TRUE(holds(1));
  EXPECT_EQ(DVDHostFinishedReadCount(), 1u);
}

// An empty member moved to sector 0 between two others: one read from the first would not
// hold it, so the three are read apart and each answers with its own bytes.
TEST_F(ReadCache, RecordsOutOfDiscOrderAreNotReadTogether) {
  build({100, 100, 0, 100}, [](std::vector<uint8_t>& image) {
    const size_t record = pakRecordOffsets(image)[2];
    putBig32(image, record + 4, 0);
    putBig32(image, record + 8, 0);
  });
  EXPECT_EQ(request(1), kFileSystemPAK::eAsyncAccepted);
  EXPECT_EQ(request(3), kFileSystemPAK::eAsyncAccepted);
  EXPECT_EQ(request(2), kFileSystemPAK::eAsyncAccepted);
  for (size_t i : {1u, 2u, 3u}) ASSERT_TRUE(loadUntilReady(i)) << i;
  EXPECT_TRUE(holds(1));
  EXPECT_TRUE(holds(3));
  u32 size = 1;
  EXPECT_NE(data(2, &size), nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(ReadCache, AnchorReachIs256Sectors) {
  // m0 at sector s; a filler of 255 or 256 sectors; m2 at s + 256 or s + 257.
  build({100, 255 * kSector, 100, 256 * kSector, 100});
  const u32 s = entry(0)->sector;
  ASSERT_EQ(entry(2)->sector, s + 256);
  ASSERT_EQ(entry(4)->sector, s + 256 + 257);
  request(0);
  request(2);
  EXPECT_EQ(blocks().size(), 1u);  // 256 sectors away: joins
  request(4);
  EXPECT_EQ(blocks().size(), 2u);  // 257 sectors from m2's block anchor m0... and from itself
  EXPECT_EQ(blocks()[1]->getAnchor(), entry(4));
}

TEST_F(ReadCache, MemberJustPastReachStartsANewBlock) {
  build({100, 256 * kSector, 100});
  ASSERT_EQ(entry(2)->sector, entry(0)->sector + 257);
  request(0);
  request(2);
  EXPECT_EQ(blocks().size(), 2u);
}

TEST_F(ReadCache, SpanLimitIsOneMegabyte) {
  // m0 of 1 sector, then a member whose span from m0 is exactly 1 MB, then one byte more.
  build({2048, 0x100000 - 2048, 2048, 0x100000 - 2048 + 1});
  request(0);
  request(1);
  EXPECT_EQ(blocks().size(), 1u);
  request(2);  // 511 sectors on: a block of its own
  ASSERT_EQ(blocks().size(), 2u);
  EXPECT_EQ(blocks()[1]->calcSectorDistance(entry(3)), kFileCacheBlock::NO_DISTANCE);
  request(3);
  EXPECT_EQ(blocks().size(), 3u);
}

TEST_F(ReadCache, MemberBetweenTwoBlocksJoinsTheSmallerSpanAndTiesGoEarlier) {
  // p at s, m at s + 150, f at s + 300 (too far from each other to join).
  build({100, 149 * kSector, 100, 149 * kSector, 100, 100});
  request(0);
  request(4);
  ASSERT_EQ(blocks().size(), 2u);
  request(2);  // equal spans
  ASSERT_EQ(blocks().size(), 2u);
  EXPECT_EQ(blocks()[0]->getLast(), entry(2));
  EXPECT_EQ(blocks()[1]->getFirst(), entry(4));
}

TEST_F(ReadCache, MemberCloserToTheFollowingBlockJoinsIt) {
  build({100, 200 * kSector, 100, 90 * kSector, 100});
  request(0);
  request(4);
  ASSERT_EQ(blocks().size(), 2u);
  request(2);
  ASSERT_EQ(blocks().size(), 2u);
  EXPECT_EQ(blocks()[1]->getFirst(), entry(2));
  EXPECT_EQ(entry(3)->status, kFileDirectoryFile::ePending);
}

TEST_F(ReadCache, NewBlocksAreKeptInDirectoryOrder) {
  build({100, 300 * kSector, 100, 300 * kSector, 100});
  request(4);
  request(0);
  request(2);
  const auto list = blocks();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->getFirst(), entry(0));
  EXPECT_EQ(list[1]->getFirst(), entry(2));
  EXPECT_EQ(list[2]->getFirst(), entry(4));
  EXPECT_EQ(pak_->getBlockCount(), 3);
}

TEST_F(ReadCache, ReleasedMembersAreServedFromTheCachedBlock) {
  build({500, 700});
  ASSERT_TRUE(loadUntilReady(0));
  DVDHostResetCounters();
  release(0);
  EXPECT_EQ(entry(0)->status, kFileDirectoryFile::eLoaded);
  EXPECT_EQ(data(0), nullptr);  // not requested any more
  EXPECT_EQ(request(0), kFileSystemPAK::eAsyncAccepted);
  EXPECT_EQ(request(0), kFileSystemPAK::eAsyncLoaded);
  EXPECT_TRUE(holds(0));
  EXPECT_EQ(DVDHostFinishedReadCount(), 0u);
}

TEST_F(ReadCache, StrayReleasesDoNotFreeABlockInUse) {
  build({100, 100, 100});
  request(0);
  request(2);
  ASSERT_TRUE(loadUntilReady(0));
  kFileCacheBlock* block = blocks()[0];
  ASSERT_EQ(block->getReferenceCount(), 2);
  releaseDirect(1);  // covered, never requested
  releaseDirect(0);
  releaseDirect(0);  // released twice
  EXPECT_EQ(block->getReferenceCount(), 1);
  frame(200);  // old enough to go, but m2 still holds it
  ASSERT_EQ(blocks().size(), 1u);
  EXPECT_TRUE(holds(2));
}

TEST_F(ReadCache, FacadeIgnoresAReleaseBeforeTheDataArrived) {
  build({100});
  request(0);
  release(0);
  EXPECT_EQ(entry(0)->status, kFileDirectoryFile::ePending | kFileDirectoryFile::eRequested);
  ASSERT_TRUE(loadUntilReady(0));
  release(0);
  EXPECT_EQ(entry(0)->status, kFileDirectoryFile::eLoaded);
}

TEST_F(ReadCache, UnreferencedLoadedBlocksGoAfter128Updates) {
  build({100});
  ASSERT_TRUE(loadUntilReady(0));
  release(0);
  const u32 age = blocks()[0]->getAge();
  // Deleted in the update that makes it 129 updates old, not before.
  frame(static_cast<int>(kFileSystemPAK::EVICT_AGE - age));
  ASSERT_EQ(blocks().size(), 1u);
  EXPECT_EQ(blocks()[0]->getAge(), kFileSystemPAK::EVICT_AGE);
  frame();
  EXPECT_TRUE(blocks().empty());
  EXPECT_EQ(entry(0)->status, 0);
  EXPECT_EQ(total_free_memory(), get_total_memory());
}

TEST_F(ReadCache, FullPoolEvictsLoadedUnreferencedBlocksEarly) {
  // Three members of ~1 MB fill the 3 MB pool; a fourth needs one of them gone.
  const size_t big = 1000000;
  build({big, 300 * kSector, big, 300 * kSector, big, 300 * kSector, big});
  for (size_t i : {0u, 2u, 4u}) ASSERT_TRUE(loadUntilReady(i));
  for (size_t i : {0u, 2u, 4u}) release(i);
  EXPECT_LT(total_free_memory(), big);
  ASSERT_TRUE(loadUntilReady(6));
  EXPECT_TRUE(holds(6));
  EXPECT_LT(blocks().front()->getAge(), kFileSystemPAK::EVICT_AGE);  // evicted young
  EXPECT_EQ(blocks().size(), 1u);
}

TEST_F(ReadCache, FullPoolWithEverythingHeldWaits) {
  const size_t big = 1000000;
  build({big, 300 * kSector, big, 300 * kSector, big, 300 * kSector, big});
  for (size_t i : {0u, 2u, 4u}) ASSERT_TRUE(loadUntilReady(i));
  request(6);
  frame(20);
  EXPECT_EQ(request(6), kFileSystemPAK::eAsyncPending);
  EXPECT_EQ(pak_->tickAsyncLoading_stage0(), eStageYield);
  release(2);
  ASSERT_TRUE(loadUntilReady(6));
  EXPECT_TRUE(holds(0));
  EXPECT_TRUE(holds(4));
}

TEST_F(ReadCache, MemberLargerThanThePoolIsRefused) {
  build({10, kFileSystemPAK::POOL_SIZE + 1, kFileSystemPAK::POOL_SIZE});
  EXPECT_EQ(request(1), kFileSystemPAK::eAsyncRefused);
  EXPECT_TRUE(blocks().empty());
  // A member that exactly fills the pool still loads.
  ASSERT_TRUE(loadUntilReady(2, 60));
  EXPECT_TRUE(holds(2));
}

TEST_F(ReadCache, SuspensionDropsEverythingAndResumptionStartsAfresh) {
  build({100, 100});
  ASSERT_TRUE(loadUntilReady(0));
  request(1);
  pak_->suspendAsyncLoading();
  EXPECT_TRUE(pak_->isSuspended());
  EXPECT_TRUE(blocks().empty());
  EXPECT_EQ(request(0), kFileSystemPAK::eAsyncSuspended);
  EXPECT_EQ(data(0), nullptr);
  EXPECT_EQ(entry(0)->status, 0);
  EXPECT_EQ(pak_->tickAsyncLoading_stage0(), eStageYield);
  pak_->resumeAsyncLoading();
  EXPECT_FALSE(pak_->isSuspended());
  DVDHostResetCounters();
  EXPECT_EQ(request(0), kFileSystemPAK::eAsyncAccepted);
  ASSERT_TRUE(loadUntilReady(0));
  EXPECT_EQ(DVDHostFinishedReadCount(), 1u);
  EXPECT_TRUE(holds(0));
}

TEST_F(ReadCache, SuspensionWaitsForReadsInFlight) {
  build({100});
  request(0);
  frame(9);
  ASSERT_TRUE(blocks()[0]->isReading());
  pak_->suspendAsyncLoading();
  EXPECT_TRUE(blocks().empty());
  EXPECT_EQ(reader_->getActiveReadCount(), 0);
}

TEST_F(ReadCache, SynchronousReadsWaitForBlockReads) {
  build({100, 4000});
  request(0);
  frame(9);
  ASSERT_TRUE(blocks()[0]->isReading());
  EXPECT_EQ(readWhole("m1.bin"), pattern(4000, 1));
  EXPECT_TRUE(blocks()[0]->isFullyLoaded());
  EXPECT_EQ(request(0), kFileSystemPAK::eAsyncLoaded);
}

TEST_F(ReadCache, AtMostThreeDiscReadsRunAtOnce) {
  build({100, 300 * kSector, 100, 300 * kSector, 100, 300 * kSector, 100, 300 * kSector, 100});
  DVDHostHoldDrive(TRUE);
  for (size_t i = 0; i <= 8; i += 2) request(i);
  frame(12);
  EXPECT_EQ(DVDHostQueuedReadCount(), 3u);
  DVDHostHoldDrive(FALSE);
  for (size_t i = 0; i <= 8; i += 2) ASSERT_TRUE(loadUntilReady(i)) << i;
  EXPECT_LE(DVDHostPeakQueuedReadCount(), 3u);
  for (size_t i = 0; i <= 8; i += 2) EXPECT_TRUE(holds(i)) << i;
}

TEST_F(ReadCache, DriveErrorsDelayCacheReadsWithoutLosingThem) {
  build({100});
  CountingFailureHandler handler;
  kiDvdReadFailureHandler::setHandler(&handler);
  request(0);
  DVDHostHoldDrive(TRUE);
  frame(9);
  ASSERT_TRUE(blocks()[0]->isReading());
  DVDHostSetDriveError(DVD_STATE_RETRY, 5);
  DVDHostHoldDrive(FALSE);
  ASSERT_TRUE(loadUntilReady(0));
  EXPECT_GT(handler.calls, 0);
  EXPECT_TRUE(holds(0));
}

TEST_F(ReadCache, LoadingRunsAsAContinuousTaskOfWeightFour) {
  kTaskSystem* tasks = new (kMemorySystem::getDefaultHeap()) kTaskSystem();
  kTaskSystem::set(tasks);
  build({100});
  EXPECT_TRUE(tasks->isContinuous(pak_));
  EXPECT_EQ(tasks->getTotalWeight(), 4);
  EXPECT_STREQ(pak_->taskName(), "kFileSystemPAK");
  request(0);
  for (int f = 0; f < 40 && request(0) != kFileSystemPAK::eAsyncLoaded; ++f) {
    tasks->tick(1.0f / 60.0f);
    reader_->pollAsyncReadRequests();
  }
  EXPECT_EQ(request(0), kFileSystemPAK::eAsyncLoaded);
  stopFileSystem();
  EXPECT_FALSE(tasks->isContinuous(pak_));
  EXPECT_EQ(tasks->getTotalWeight(), 0);
  kTaskSystem::destroy();
}

TEST(FileDataMemory, UnitsRovingSearchAndLazyMerging) {
  ASSERT_TRUE(init_memory_management(4 * 1024 + 1));  // rounds up to 5 units
  EXPECT_EQ(get_total_memory(), 5u * 1024);
  EXPECT_EQ(allocate_memory(0), nullptr);
  void* a = allocate_memory(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 1024, 0u);
  EXPECT_EQ(total_free_memory(), 4u * 1024);
  EXPECT_EQ(get_memory_stats().paddingWaste, 1023u);
  void* b = allocate_memory(1024);
  void* c = allocate_memory(3 * 1024);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(allocate_memory(1), nullptr);  // full
  free_memory(a);
  free_memory(b);
  EXPECT_EQ(total_free_memory(), 2u * 1024);
  // Two free neighbours are merged only when a search fails; then the request succeeds.
  EXPECT_EQ(find_first_fit_free_node(1024), 1u);  // the roving start is b's run
  void* ab = allocate_memory(2048);
  ASSERT_EQ(ab, a);
  EXPECT_EQ(get_memory_stats().rovingIndex, 0u);
  free_memory(ab);
  free_memory(c);
  EXPECT_EQ(compact_free_list(), 1u);
  EXPECT_EQ(compact_free_list(), 0u);
  EXPECT_EQ(allocate_memory(5 * 1024), a);
  EXPECT_EQ(allocate_memory(6 * 1024), nullptr);
  free_memory(a);
  free_memory(a);  // a second release is ignored
  EXPECT_EQ(total_free_memory(), 5u * 1024);
  free_memory(static_cast<u8*>(a) + 100);  // not a run start: ignored
  EXPECT_EQ(total_free_memory(), 5u * 1024);
  EXPECT_FALSE(init_memory_management(FILE_DATA_REGION_SIZE + 1));
}

TEST(FileDataMemory, SmallestRunWinsAfterMerging) {
  ASSERT_TRUE(init_memory_management(8 * 1024));
  void* p[8];
  for (auto& q : p) q = allocate_memory(1024);
  free_memory(p[1]);
  free_memory(p[2]);  // a run of 2 after merging
  free_memory(p[4]);
  free_memory(p[5]);
  free_memory(p[6]);  // a run of 3 after merging
  EXPECT_EQ(allocate_memory(2048), p[1]);
  EXPECT_EQ(allocate_memory(3072), p[4]);
}

}  // namespace
