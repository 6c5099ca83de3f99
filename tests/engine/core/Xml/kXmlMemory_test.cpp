#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"

namespace {

// Under the sanitizers every heap block comes from the C allocator, and the test's
// environment makes requests over 32 MB fail: a 40 MB text cannot be copied.
#if defined(QV_SANITIZE)
TEST(XmlMemory, FailedStringAllocationKeepsTheOldTextAndRecordsError3) {
  const char* options = std::getenv("ASAN_OPTIONS");
  if (options == nullptr || std::strstr(options, "max_allocation_size_mb=32") == nullptr) {
    GTEST_SKIP() << "needs the test's ASAN_OPTIONS (run through ctest)";
  }
  const size_t size = 40u * 1024 * 1024;
  char* huge = static_cast<char*>(::mmap(nullptr, size + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(huge, MAP_FAILED);
  std::memset(huge, 'a', size);
  huge[size] = '\0';

  kXmlDocument doc;
  doc.SetValue("old name");
  doc.SetValue(huge);
  EXPECT_STREQ(doc.Value(), "old name");
  EXPECT_EQ(doc.ErrorId(), kXmlBase::kXML_ERROR_OUT_OF_MEMORY);
  EXPECT_STREQ(doc.ErrorDesc(), "Memory allocation failed.");

  // A parse that cannot copy its text reports false and records nothing.
  kXmlDocument other;
  EXPECT_FALSE(other.LoadMemory(static_cast<u32>(size), huge, kXML_ENCODING_UNKNOWN));
  EXPECT_FALSE(other.Error());
  ::munmap(huge, size + 1);
}
#endif

}  // namespace
