#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlOutStream.h"

#include <string>

namespace {

std::string streamed(const kXmlNode& node) {
  kXmlOutStream out;
  node.StreamOut(&out);
  return out.text.c_str();
}

// Parsed nodes and strings live in the document's arena: what is changed after the parse,
// cloned out of it or parsed again must not be freed twice nor outlive its memory (the
// sanitizers check what these do).
TEST(XmlMemory, ParsedTreesOutliveChangesClonesAndReparses) {
  const std::string text = "<r a='1' b=\"two\"><!--c--><t>x &amp; y</t><e k='v'/></r>";
  kXmlNode* clone = nullptr;
  {
    kXmlDocument doc;
    ASSERT_TRUE(doc.LoadMemory(static_cast<u32>(text.size()), text.data(), kXML_ENCODING_UNKNOWN));
    kXmlElement* root = doc.FirstChildElement("r");
    ASSERT_NE(root, nullptr);
    root->SetAttribute("a", "a much longer value than the parsed one");
    root->SetAttribute("c", "3");
    root->SetValue("root");
    root->FirstChildElement("t")->FirstChild()->SetValue("changed");
    clone = root->Clone();
    // A second parse into the same document adds to the tree; a cleared document parses
    // afresh.
    ASSERT_TRUE(doc.LoadMemory(static_cast<u32>(text.size()), text.data(), kXML_ENCODING_UNKNOWN));
    EXPECT_EQ(streamed(doc),
              "<root a=\"a much longer value than the parsed one\" b=\"two\" c=\"3\"><!--c--><t>changed</t>"
              "<e k=\"v\" /></root>"
              "<r a=\"1\" b=\"two\"><!--c--><t>x &amp; y</t><e k=\"v\" /></r>");
    doc.Clear();
    const std::string bad = "<r><x></r>";
    ASSERT_TRUE(doc.LoadMemory(static_cast<u32>(bad.size()), bad.data(), kXML_ENCODING_UNKNOWN));
    EXPECT_TRUE(doc.Error());
    doc.Clear();
    ASSERT_TRUE(doc.LoadMemory(static_cast<u32>(text.size()), text.data(), kXML_ENCODING_UNKNOWN));
    EXPECT_FALSE(doc.Error());
    EXPECT_EQ(streamed(doc), "<r a=\"1\" b=\"two\"><!--c--><t>x &amp; y</t><e k=\"v\" /></r>");
  }
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(streamed(*clone),
            "<root a=\"a much longer value than the parsed one\" b=\"two\" c=\"3\"><!--c--><t>changed</t>"
            "<e k=\"v\" /></root>");
  delete clone;
}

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
