#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kit/main/NiMainSDM.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiLogger.h"
#include "kit/system/NiMemManager.h"
#include "kit/system/NiStaticDataManager.h"
#include "kit/system/NiSystem.h"
#include "kit/system/NiSystemDesc.h"
#include "platform/os/os.h"
#include "tests/kit/NiTestAllocator.h"

namespace {

struct Sized : NiMemObject {
  char bytes[40];
};
struct Empty : NiMemObject {};

TEST(NiStandardAllocator, ArraysKeepTheirCountInAHeaderOfAtLeastSixteenBytes) {
  NiStandardAllocator allocator;
  struct Case {
    s32 count;
    u32 elementSize;
    u32 alignment;
    u32 header;
  } cases[] = {{3, 12, 32, 32}, {3, 12, 4, 16}, {0, 12, 32, 32}, {1000, 24, 64, 64}, {7, 1, 16, 16}};
  for (const Case& c : cases) {
    EXPECT_EQ(NiStandardAllocator::ArrayHeaderSize(c.alignment), c.header);
    u8* p = static_cast<u8*>(allocator.AllocateArray(c.count, c.elementSize, c.alignment, nullptr, nullptr, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u) << c.count;
    EXPECT_EQ(allocator.GetArrayCount(p, c.elementSize), u32(c.count));
    std::memset(p, 0xAB, size_t(c.count) * c.elementSize);  // the sanitizer checks the room
    allocator.DeallocateArray(p);
  }
  EXPECT_EQ(allocator.GetArrayCount(nullptr, 4), 0u);
  allocator.DeallocateArray(nullptr);
}

TEST(NiStandardAllocator, RefusesNegativeCountsAndSizesThatOverflow) {
  NiStandardAllocator allocator;
  EXPECT_EQ(allocator.AllocateArray(-1, 4, 32, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(allocator.AllocateArray(0x7FFFFFFF, 4, 32, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(allocator.AllocateArray(0x10000000, 16, 32, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(allocator.PhysicalAlloc(64, 0, 32, 0, nullptr, nullptr, 0), nullptr);
}

TEST(NiStandardAllocator, HonoursTheAlignmentAsked) {
  NiStandardAllocator allocator;
  for (u32 alignment : {0u, 4u, 16u, 32u, 64u, 4096u}) {
    void* p = allocator.Allocate(10, alignment, nullptr, nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (alignment < 16 ? 16 : alignment), 0u);
    allocator.Deallocate(p);
  }
  allocator.Deallocate(nullptr);
}

class NiEntryPoints : public NiKitTest {};

TEST_F(NiEntryPoints, PassOwnerHintsAndAlignmentAndCorrectSizeZero) {
  Empty owner;
  Sized* object = new (&owner, nullptr, 0) Sized;
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(m_kAllocator.last.size, sizeof(Sized));
  EXPECT_EQ(m_kAllocator.last.alignment, 32u);
  EXPECT_EQ(m_kAllocator.last.owner, &owner);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 32, 0u);
  delete object;

  void* raw = NiMemObject::operator new(0, nullptr, nullptr, 0);
  EXPECT_EQ(m_kAllocator.last.size, 1u);
  EXPECT_EQ(m_kAllocator.last.owner, nullptr);
  NiMemObject::operator delete(raw);

  void* buffer = _NiMalloc(0, 32, &owner, nullptr, 0);
  EXPECT_EQ(m_kAllocator.last.size, 1u);
  EXPECT_EQ(m_kAllocator.last.owner, &owner);
  _NiFree(buffer);

  EXPECT_EQ(_NiPhysicalAlloc(0, 5, 32, 7, &owner, nullptr, 0), nullptr);
  EXPECT_EQ(m_kAllocator.last.size, 0u);
  EXPECT_EQ(m_kAllocator.last.reserved, 5u);
  EXPECT_EQ(m_kAllocator.last.flags, 7u);
  EXPECT_EQ(m_kAllocator.last.alignment, 32u);
}

TEST_F(NiEntryPoints, NullReachesNoAllocator) {
  const int frees = m_kAllocator.deallocations;
  _NiFree(nullptr);
  NiMemObject::operator delete(nullptr);
  _NiPhysicalFree(nullptr);
  EXPECT_EQ(m_kAllocator.deallocations, frees);
  EXPECT_EQ(m_kAllocator.physicalFrees, 0);
}

TEST_F(NiEntryPoints, AFailedAllocationYieldsNullWithoutConstructing) {
  m_kAllocator.failNext = true;
  EXPECT_EQ(new (nullptr, nullptr, 0) Sized, nullptr);
}

TEST(NiStaticDataManager, DefaultOptionsCreateAndDestroyTheirOwnAllocator) {
  ASSERT_FALSE(NiMemManager::IsInitialized());
  NiStaticDataManager::Init();
  EXPECT_TRUE(NiStaticDataManager::IsInitialized());
  EXPECT_TRUE(NiStaticDataManager::OptionsAutoCreated());
  const NiInitOptions* options = NiStaticDataManager::GetInitOptions();
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(options->OwnsAllocator());
  EXPECT_NE(dynamic_cast<NiStandardAllocator*>(options->GetAllocator()), nullptr);
  ASSERT_TRUE(NiMemManager::IsInitialized());
  EXPECT_EQ(NiMemManager::Get()->GetAllocator(), options->GetAllocator());
  ASSERT_NE(NiSystemDesc::GetSystemDesc(), nullptr);
  EXPECT_EQ(NiSystemDesc::GetSystemDesc()->GetNumProcessors(), 1);
  EXPECT_EQ(NiSystemDesc::GetSystemDesc()->GetTimerFrequency(), static_cast<f32>(OS_BUS_CLOCK_HZ / 4));
  EXPECT_TRUE(NiMainSDM::IsInitialized());
  NiStaticDataManager::Shutdown();  // LeakSanitizer checks the options and allocator went
  EXPECT_FALSE(NiStaticDataManager::IsInitialized());
  EXPECT_FALSE(NiMemManager::IsInitialized());
  EXPECT_EQ(NiSystemDesc::GetSystemDesc(), nullptr);
  EXPECT_FALSE(NiMainSDM::IsInitialized());
  EXPECT_EQ(NiStaticDataManager::GetInitOptions(), nullptr);
}

TEST(NiStaticDataManager, CallerOptionsKeepTheirAllocator) {
  int destroyed = 0;
  {
    NiTestAllocator allocator;
    allocator.destroyed = &destroyed;
    NiInitOptions options(&allocator);
    EXPECT_FALSE(options.OwnsAllocator());
    for (int round = 0; round < 2; ++round) {
      NiStaticDataManager::Init(&options);
      EXPECT_FALSE(NiStaticDataManager::OptionsAutoCreated());
      EXPECT_EQ(NiMemManager::Get()->GetAllocator(), &allocator);
      EXPECT_GT(allocator.allocations, 0);  // the system description
      NiStaticDataManager::Shutdown();
      EXPECT_EQ(destroyed, 0);
      EXPECT_EQ(allocator.live, 0);
    }
  }
  EXPECT_EQ(destroyed, 1);  // only by its owner
}

TEST(NiStaticDataManager, TheRootLibraryIsRegisteredOnce) {
  int runs = 0;
  static int* s_runs;
  s_runs = &runs;
  NiStaticDataManager::SetRootLibrary([] { ++*s_runs; }, [] { ++*s_runs; });
  NiMainSDM another;  // a later main-library object does not register again
  NiStaticDataManager::Init();
  NiStaticDataManager::Shutdown();
  EXPECT_EQ(runs, 2);
  NiStaticDataManager::SetRootLibrary(NiMainSDM::Init, NiMainSDM::Shutdown);
}

TEST(NiLogger, StartUpClearsTheLogFilesAndKeepsTheDefaultBehaviour) {
  EXPECT_NE(NiLogBehavior::Get(), nullptr);
  NiStaticDataManager::Init();
  for (u32 i = 0; i < NiLogger::MAX_NUM_LOGFILES; ++i) EXPECT_TRUE(NiLogger::GetLogFile(i).IsFree());
  const NiLogMessageOptions& options = NiLogger::GetMessageOptions(31);
  EXPECT_FALSE(options.m_bOutputToDebugWindow);
  EXPECT_EQ(options.m_iLogID, -1);
  EXPECT_FALSE(options.m_bPrependTimestamp);
  NiStaticDataManager::Shutdown();
}

TEST(NiSprintf, KeepsAZeroByteWithinTheBufferAndReportsTheWholeLength) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(NiSprintf(buffer, 8, "%s", "0123456789"), 10);
  EXPECT_STREQ(buffer, "0123456");
  EXPECT_EQ(buffer[8], 'x');

  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(NiSprintf(buffer, 0, "%d", 12345), 1);
  EXPECT_EQ(buffer[0], 'x');

  EXPECT_EQ(NiSprintf(buffer, sizeof(buffer), "%d-%s", 42, "ab"), 5);
  EXPECT_STREQ(buffer, "42-ab");
  EXPECT_EQ(NiSprintf(buffer, 1, "abc"), 3);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
