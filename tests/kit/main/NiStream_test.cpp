#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/main/NiColor.h"
#include "kit/main/NiObjectNET.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTransform.h"
#include "kit/renderer/NiTexture.h"
#include "kit/system/NiBinaryStream.h"
#include "kit/system/NiMemStream.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NifBuilder.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace ni_stream_test {

using Body = NifBuilder::Body;
constexpr u32 NUL = NifBuilder::NUL;
constexpr u32 V(u32 a, u32 b, u32 c, u32 d) { return NifBuilder::V(a, b, c, d); }

// A controller whose block is its next link and a value.
class TestController : public NiTimeController {
  NiDeclareRTTI;

 public:
  u32 m_uiValue = 0;
  static NiObject* CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) TestController; }
  void LoadBinary(NiStream& stream) override {
    NiTimeController::LoadBinary(stream);
    stream.ReadLinkID();
    NiStreamLoadBinary(stream, m_uiValue);
  }
  void LinkObject(NiStream& stream) override {
    NiTimeController::LinkObject(stream);
    SetNext(NiDynamicCast(NiTimeController, stream.GetObjectFromLinkID()));
  }
  bool RegisterStreamables(NiStream& stream) override {
    if (!NiTimeController::RegisterStreamables(stream)) return false;
    if (GetNext()) GetNext()->RegisterStreamables(stream);
    return true;
  }
  void SaveBinary(NiStream& stream) override {
    NiTimeController::SaveBinary(stream);
    stream.SaveLinkID(GetNext());
    NiStreamSaveBinary(stream, m_uiValue);
  }
  bool IsEqual(NiObject* other) override {
    return NiTimeController::IsEqual(other) && static_cast<TestController*>(other)->m_uiValue == m_uiValue;
  }
};
NiImplementRTTI(TestController, NiTimeController);

// A named object of no further fields; it may be skipped by readers when asked.
class TestNamed : public NiObjectNET {
  NiDeclareRTTI;

 public:
  bool m_bCanSkip = false;
  static NiObject* CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) TestNamed; }
  bool StreamCanSkip() override { return m_bCanSkip; }
};
NiImplementRTTI(TestNamed, NiObjectNET);

// A block of a transform and a colour.
class TestMaths : public NiObject {
  NiDeclareRTTI;

 public:
  NiTransform m_kTransform;
  NiColorA m_kColor;
  static NiObject* CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) TestMaths; }
  void LoadBinary(NiStream& stream) override {
    NiObject::LoadBinary(stream);
    m_kTransform.LoadBinary(stream);
    m_kColor.LoadBinary(stream);
  }
  void SaveBinary(NiStream& stream) override {
    NiObject::SaveBinary(stream);
    m_kTransform.SaveBinary(stream);
    m_kColor.SaveBinary(stream);
  }
  bool IsEqual(NiObject* other) override {
    return NiObject::IsEqual(other) && static_cast<TestMaths*>(other)->m_kTransform == m_kTransform &&
           static_cast<TestMaths*>(other)->m_kColor == m_kColor;
  }
};
NiImplementRTTI(TestMaths, NiObject);

class TestTexture : public NiTexture {
 public:
  u32 GetWidth() const override { return 0; }
  u32 GetHeight() const override { return 0; }
};

NiObject* CreateVertWeights(const NiMemObject* owner) { return new (owner, nullptr, 0) NiVertWeightsExtraData; }

class NiStreams : public NiKitTest {
 protected:
  void SetUp() override {
    NiKitTest::SetUp();
    NiStream::RegisterLoader("TestNamed", TestNamed::CreateObject);
    NiStream::RegisterLoader("TestController", TestController::CreateObject);
    NiStream::RegisterLoader("NiVertWeightsExtraData", CreateVertWeights);
    NiStream::RegisterLoader("TestMaths", TestMaths::CreateObject);
  }
  void TearDown() override {
    NiBinaryStream::SetEndianMatchHint(false);
    NiStream::UnregisterLoader("TestNamed");
    NiStream::UnregisterLoader("TestController");
    NiStream::UnregisterLoader("NiVertWeightsExtraData");
    NiStream::UnregisterLoader("TestMaths");
    NiKitTest::TearDown();
  }

  static bool Load(NiStream& stream, std::vector<u8> bytes) {
    return stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
  }

  // Root "Root" with extra data A and B (a chain in old files) and two controllers, and a
  // second top-level object "Leaf" with no attachments.
  static std::vector<u8> Scene(u32 version, bool little) {
    NifBuilder nif(version, little);
    const bool old = version < V(5, 0, 0, 11);
    nif.Add("TestNamed", nif.Block().net("Root", old ? std::vector<u32>{1} : std::vector<u32>{1, 2}, 3));
    nif.Add("NiExtraData", nif.Block().extra("A", 2));
    nif.Add("NiExtraData", nif.Block().extra("B"));
    nif.Add("TestController", nif.Block().object().link(4).u32(7));
    nif.Add("TestController", nif.Block().object().link(NUL).u32(8));
    nif.Add("TestNamed", nif.Block().net("Leaf", {}, NUL));
    nif.Top(0);
    nif.Top(5);
    return nif.Build();
  }

  static void ExpectScene(NiStream& stream, u32 version) {
    ASSERT_EQ(stream.GetObjectCount(), 2u);
    TestNamed* root = NiDynamicCast(TestNamed, stream.GetObjectAt(0));
    TestNamed* leaf = NiDynamicCast(TestNamed, stream.GetObjectAt(1));
    ASSERT_TRUE(root && leaf);
    ASSERT_EQ(root->GetExtraDataSize(), 2u);
    if (version >= V(5, 0, 0, 11)) {
      EXPECT_TRUE(root->GetName().Equals("Root"));
      EXPECT_TRUE(leaf->GetName().Equals("Leaf"));
      EXPECT_TRUE(root->GetExtraDataAt(0)->GetName().Equals("A") || root->GetExtraDataAt(0)->GetName().Equals("B"));
    } else {
      // Old chains have no names: each element is named as it is added.
      EXPECT_TRUE(root->GetExtraDataAt(0)->GetName().Equals("NiED000") ||
                  root->GetExtraDataAt(0)->GetName().Equals("NiED001"));
    }
    EXPECT_LT(static_cast<const char*>(root->GetExtraDataAt(0)->GetName()),
              static_cast<const char*>(root->GetExtraDataAt(1)->GetName()));
    TestController* first = NiDynamicCast(TestController, root->GetControllers());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_uiValue, 7u);
    EXPECT_EQ(first->ItemsInList(), 2u);
    EXPECT_EQ(static_cast<TestController*>(first->GetNext())->m_uiValue, 8u);
    EXPECT_EQ(leaf->GetExtraDataSize(), 0u);
    EXPECT_EQ(leaf->GetControllers(), nullptr);
  }
};

// Every version gate the container and the named objects have, in both body orders where
// the version records one.
const u32 kVersions[] = {V(4, 2, 1, 0),   V(5, 0, 0, 1),   V(5, 0, 0, 6),    V(5, 0, 0, 10),  V(5, 0, 0, 11),
                         V(10, 0, 1, 7),  V(10, 0, 1, 8),  V(10, 1, 0, 113), V(10, 1, 0, 114), V(20, 0, 0, 2),
                         V(20, 0, 0, 3),  V(20, 1, 0, 0),  V(20, 1, 0, 1),   V(20, 2, 0, 4),   V(20, 2, 0, 5),
                         V(20, 2, 2, 7)};

TEST_F(NiStreams, EveryVersionLoadsInBothOrdersSavesAndReloadsEqual) {
  for (u32 version : kVersions) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    NiStream little;
    ASSERT_TRUE(Load(little, Scene(version, true))) << little.GetLastErrorMessage();
    EXPECT_EQ(little.GetFileVersion(), version);
    ExpectScene(little, version);
    if (version >= V(20, 0, 0, 3)) {
      NiStream big;
      ASSERT_TRUE(Load(big, Scene(version, false))) << big.GetLastErrorMessage();
      EXPECT_FALSE(big.GetSourceIsLittleEndian());
      ExpectScene(big, version);
      EXPECT_TRUE(little.GetObjectAt(0)->IsEqual(big.GetObjectAt(0)));
      EXPECT_TRUE(little.GetObjectAt(1)->IsEqual(big.GetObjectAt(1)));
    }

    NiStream saver;
    saver.InsertObject(little.GetObjectAt(0));
    saver.InsertObject(little.GetObjectAt(1));
    char* buffer = nullptr;
    int size = 0;
    ASSERT_TRUE(saver.Save(buffer, size));
    NiStream reloaded;
    ASSERT_TRUE(reloaded.Load(buffer, size)) << reloaded.GetLastErrorMessage();
    _NiFree(buffer);
    EXPECT_EQ(reloaded.GetFileVersion(), NiStream::ms_uiNifMaxVersion);
    EXPECT_FALSE(reloaded.GetSourceIsLittleEndian());
    ASSERT_EQ(reloaded.GetObjectCount(), 2u);
    EXPECT_TRUE(little.GetObjectAt(0)->IsEqual(reloaded.GetObjectAt(0)));
    EXPECT_TRUE(little.GetObjectAt(1)->IsEqual(reloaded.GetObjectAt(1)));
    EXPECT_FALSE(little.GetObjectAt(0)->IsEqual(reloaded.GetObjectAt(1)));
  }
}

TEST_F(NiStreams, SavedStreamHasTheNewestLayoutAndWritesSharedObjectsOnce) {
  NiPointer<TestNamed> a = new (nullptr, nullptr, 0) TestNamed;
  NiPointer<TestNamed> b = new (nullptr, nullptr, 0) TestNamed;
  NiExtraDataPtr shared = new (nullptr, nullptr, 0) NiExtraData;
  shared->SetName("Shared");
  a->SetName("A");
  a->AddExtraData(shared);
  b->AddExtraData(shared);
  b->m_bCanSkip = true;
  NiStream stream;
  stream.InsertObject(a);
  stream.InsertObject(b);
  char* buffer = nullptr;
  int size = 0;
  ASSERT_TRUE(stream.Save(buffer, size));
  const std::string text(buffer, static_cast<size_t>(size));
  _NiFree(buffer);
  ASSERT_EQ(text.rfind("NIF File Format, Version 20.2.2.7\n", 0), 0u);
  const size_t header = std::strlen("NIF File Format, Version 20.2.2.7\n");
  auto le32 = [&](size_t at) {
    u32 v = 0;
    for (int i = 0; i < 4; ++i) v |= u32(u8(text[at + i])) << (8 * i);
    return v;
  };
  EXPECT_EQ(le32(header), NiStream::ms_uiNifMaxVersion);
  EXPECT_EQ(text[header + 4], 0);                // big-endian body
  EXPECT_EQ(le32(header + 5), 0u);               // user version
  EXPECT_EQ(le32(header + 9), 3u);               // a, the shared extra data once, b
  EXPECT_EQ(u8(text[header + 13]), 0);           // class count, big-endian
  EXPECT_EQ(u8(text[header + 14]), 2);
  // Class indices after "TestNamed" and "NiExtraData": b's carries the skippable bit.
  const size_t indices = header + 15 + 4 + 9 + 4 + 11;
  EXPECT_EQ(u8(text[indices + 4]), 0x80);

  NiStream reader;
  ASSERT_TRUE(reader.Load(const_cast<char*>(text.data()), static_cast<int>(text.size())));
  TestNamed* ra = NiDynamicCast(TestNamed, reader.GetObjectAt(0));
  TestNamed* rb = NiDynamicCast(TestNamed, reader.GetObjectAt(1));
  ASSERT_TRUE(ra && rb);
  EXPECT_EQ(ra->GetExtraDataAt(0), rb->GetExtraDataAt(0));
  EXPECT_TRUE(rb->GetName().Equals(nullptr));

  EXPECT_TRUE(stream.RegisterSaveObject(a));
  const u32 id = stream.GetLinkIDFromObject(a);
  EXPECT_FALSE(stream.RegisterSaveObject(a));
  EXPECT_EQ(stream.GetLinkIDFromObject(a), id);
  EXPECT_EQ(stream.GetLinkIDFromObject(nullptr), NUL);
}

TEST_F(NiStreams, HeaderErrorsStopTheLoadWithTheirCodeAndMessage) {
  struct Case {
    const char* name;
    std::string line;
    u32 version;
    u32 userVersion;
    bool hint;
    u32 code;
    const char* message;
  };
  const std::string ok = "NIF File Format, Version x\n";
  const Case cases[] = {
      {"no File Format", "NIF Flie Format\n", V(20, 2, 2, 7), 0, false, 2, "Not a NIF file"},
      {"too old", ok, V(4, 2, 0, 255), 0, false, 3, "NIF version is too old."},
      {"too new", ok, V(20, 2, 2, 8), 0, false, 4, "Unknown NIF version."},
      {"user version", ok, V(10, 0, 1, 8), 1, false, 4, "Unknown NIF user defined version."},
      {"endian mismatch", ok, V(20, 2, 2, 7), 0, true, 6, "Endian mismatch."},  // little-endian body
      // Cut at 127 characters: the rest of the line is read as the version.
      {"long line", std::string(150, 'x') + " File Format " + std::string(40, 'y') + "\n", V(20, 2, 2, 7), 0,
       false, 2, "Not a NIF file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiStream stream;
    NifBuilder good(V(20, 2, 2, 7));
    good.Add("NiExtraData", good.Block().extra("kept"));
    good.Top(0);
    ASSERT_TRUE(Load(stream, good.Build()));
    NifBuilder nif(c.version, c.hint);
    nif.headerLine = c.line;
    nif.userVersion = c.userVersion;
    NiBinaryStream::SetEndianMatchHint(c.hint);
    EXPECT_FALSE(Load(stream, nif.Build()));
    NiBinaryStream::SetEndianMatchHint(false);
    EXPECT_EQ(stream.GetLastError(), c.code);
    EXPECT_STREQ(stream.GetLastErrorMessage(), c.message);
    EXPECT_EQ(stream.GetObjectCount(), 1u) << "a header failure keeps the last load's objects";
  }
  // A header line past 127 characters: the cut-off tail is taken as the version.
  NiStream stream;
  NifBuilder nif(V(20, 2, 2, 7));
  nif.headerLine = std::string(110, 'x') + " File Format" + std::string(20, 'z') + "\n";
  EXPECT_FALSE(Load(stream, nif.Build()));
  EXPECT_EQ(stream.GetLastError(), 4u) << "zzzz is a version above the newest";
}

TEST_F(NiStreams, AFileThatDoesNotOpenFailsWithCodeOne) {
  NiStream stream;
  EXPECT_FALSE(stream.Load("no\\such\\model.nif"));
  EXPECT_EQ(stream.GetLastError(), 1u);
  EXPECT_STREQ(stream.GetLastErrorMessage(), "Cannot open file.");
  EXPECT_STREQ(stream.GetFileName(), "no/such/model.nif");
  const std::string longPath(1500, 'p');
  EXPECT_FALSE(stream.Load(longPath.c_str()));
  EXPECT_EQ(std::strlen(stream.GetFileName()), 1023u);
  EXPECT_FALSE(stream.Save("no/such/out.nif"));
}

// The game's files are big-endian: only a little-endian body is warned about (or refused with
// the hint), on any machine, while its reads are still swapped for this machine's real order.
TEST_F(NiStreams, OnlyALittleEndianBodyIsWarnedAboutOrRefused) {
  struct Case {
    u32 version;
    bool little;
    bool hint;
    bool loads;
    u32 code;
    const char* message;
  };
  const char* warning = "Warning:  has to be endian swapped.\n";
  const Case cases[] = {
      {V(20, 0, 0, 3), false, false, true, 0, ""},
      {V(20, 0, 0, 3), false, true, true, 0, ""},
      {V(20, 0, 0, 3), true, false, true, 0, warning},
      {V(20, 0, 0, 3), true, true, false, 6, "Endian mismatch."},
      {V(20, 2, 2, 7), false, true, true, 0, ""},
      {V(20, 2, 2, 7), true, false, true, 0, warning},
      // Before 20.0.0.3 there is no endian byte: the body is little-endian.
      {V(20, 0, 0, 2), true, false, true, 0, warning},
      {V(20, 0, 0, 2), true, true, false, 6, "Endian mismatch."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version << " little " << c.little << " hint " << c.hint);
    NifBuilder nif(c.version, c.little);
    nif.Add("NiExtraData", nif.Block().extra("E"));
    nif.Top(0);
    NiStream stream;
    NiBinaryStream::SetEndianMatchHint(c.hint);
    const bool loaded = Load(stream, nif.Build());
    NiBinaryStream::SetEndianMatchHint(false);
    ASSERT_EQ(loaded, c.loads);
    EXPECT_EQ(stream.GetLastError(), c.code);
    EXPECT_STREQ(stream.GetLastErrorMessage(), c.message);
    if (!loaded) continue;
    EXPECT_EQ(stream.GetSourceIsLittleEndian(), c.little);
    EXPECT_TRUE(static_cast<NiExtraData*>(stream.GetObjectAt(0))->GetName().Equals("E"));
  }
}

TEST_F(NiStreams, UnknownClassesFailUnlessTheBlockIsSkippable) {
  for (bool skippable : {false, true}) {
    SCOPED_TRACE(skippable);
    NifBuilder nif(V(20, 2, 2, 7), false);
    nif.Add("TestNamed", nif.Block().net("Root", {1, 2}, 1));
    nif.Add("NiUnheardOf", nif.Block().u32(1).u32(2).u32(3), skippable);
    nif.Add("NiExtraData", nif.Block().extra("After"));
    nif.Top(0);
    nif.Top(1);
    NiStream stream;
    EXPECT_EQ(Load(stream, nif.Build()), skippable);
    EXPECT_EQ(stream.GetLastError(), 5u);
    EXPECT_STREQ(stream.GetLastErrorMessage(), "NiUnheardOf: cannot find create function.");
    if (!skippable) {
      EXPECT_EQ(stream.GetObjectCount(), 0u);
      continue;
    }
    // Every link to the skipped block is null; the block after it reads from its own bytes.
    TestNamed* root = NiDynamicCast(TestNamed, stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(stream.GetObjectAt(1), nullptr);
    EXPECT_EQ(root->GetControllers(), nullptr);
    ASSERT_EQ(root->GetExtraDataSize(), 1u);
    EXPECT_TRUE(root->GetExtraDataAt(0)->GetName().Equals("After"));
  }
  // Before 5.0.0.1 each block names its class: an unknown one ends the load.
  NifBuilder old(V(4, 2, 1, 0));
  old.Add("NiExtraData", old.Block().extra(nullptr));
  old.Add("NiUnheardOf", old.Block().u32(0));
  NiStream stream;
  EXPECT_FALSE(Load(stream, old.Build()));
  EXPECT_EQ(stream.GetLastError(), 5u);
  EXPECT_STREQ(stream.GetLastErrorMessage(), "NiUnheardOf: cannot find create function.");
}

TEST_F(NiStreams, LinksToObjectsOfAnotherClassAreNull) {
  NifBuilder nif(V(20, 2, 2, 7));
  // The extra-data list names a named object and the controller link an extra data.
  nif.Add("TestNamed", nif.Block().net("Root", {1, 2}, 2));
  nif.Add("TestNamed", nif.Block().net("NotExtra", {}, NUL));
  nif.Add("NiExtraData", nif.Block().extra("Extra"));
  nif.Top(0);
  nif.Top(NUL);
  NiStream stream;
  ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
  TestNamed* root = NiDynamicCast(TestNamed, stream.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetExtraDataSize(), 1u);
  EXPECT_TRUE(root->GetExtraDataAt(0)->GetName().Equals("Extra"));
  EXPECT_EQ(root->GetControllers(), nullptr);
  EXPECT_EQ(stream.GetObjectCount(), 2u);
  EXPECT_EQ(stream.GetObjectAt(1), nullptr);
}

TEST_F(NiStreams, MalformedStreamsFailWithTheirReason) {
  struct Case {
    const char* name;
    u32 version;
    void (*make)(NifBuilder&);
    const char* message;
  };
  const Case cases[] = {
      {"class index", V(20, 2, 2, 7),
       [](NifBuilder& n) {
         n.Add("NiExtraData", n.Block().extra("E"));
         n.classIndexOverride = {u16(5)};
       },
       "Class index out of range."},
      {"link id", V(20, 2, 2, 7),
       [](NifBuilder& n) { n.Add("TestNamed", n.Block().net("R", {7}, NUL)); }, "Link id out of range."},
      {"old link id", V(4, 2, 1, 0),
       [](NifBuilder& n) { n.Add("TestNamed", n.Block().net("R", {}, 1000)); }, "Link id out of range."},
      {"fixed string index", V(20, 2, 2, 7),
       [](NifBuilder& n) { n.Add("NiExtraData", n.Block().object().u32(3)); }, "Fixed string index out of range."},
      {"string length", V(10, 0, 1, 0),
       [](NifBuilder& n) { n.Add("NiExtraData", n.Block().object().u32(0x7FFFFFFF)); },
       "String length passes the end of the stream."},
      {"string beyond the longest", V(20, 2, 2, 7),
       [](NifBuilder& n) {
         n.Add("NiExtraData", n.Block().extra("LongerThanFour"));
         n.longestOverride = 4;
       },
       "Fixed string longer than the longest."},
      {"longest beyond the bytes", V(20, 2, 2, 7),
       [](NifBuilder& n) {
         n.Add("NiExtraData", n.Block().extra("E"));
         n.longestOverride = 0xFFFFFFFF;
       },
       "Longest fixed string passes the end of the stream."},
      {"object count", V(20, 2, 2, 7),
       [](NifBuilder& n) {
         n.Add("NiExtraData", n.Block().extra("E"));
         n.objectCount = 0x10000000;
       },
       "Object count passes the end of the stream."},
      {"skipped block size", V(20, 2, 2, 7),
       [](NifBuilder& n) {
         n.Add("NiUnheardOf", n.Block().u32(1), true);
         n.sizeOverride = {0x00100000u};
       },
       "Skipped block passes the end of the stream."},
      // The block claims the top-level list too: seeking to the very end is refused, so its
      // own bytes would be read as that list.
      {"skipped block up to the end", V(20, 2, 2, 7),
       [](NifBuilder& n) {
         n.Add("NiUnheardOf", n.Block().u32(1), true);
         n.sizeOverride = {8u};
       },
       "Skipped block passes the end of the stream."},
      {"link list count", V(20, 2, 2, 7),
       [](NifBuilder& n) { n.Add("TestNamed", n.Block().object().name("R").u32(0x40000000)); },
       "Link list passes the end of the stream."},
      {"old class name missing", V(4, 2, 1, 0),
       [](NifBuilder& n) {
         n.Add("NiExtraData", n.Block().extra(nullptr));
         n.objectCount = 2;
       },
       "Empty class name."},
      {"old extra data size", V(5, 0, 0, 6),
       [](NifBuilder& n) { n.Add("NiExtraData", n.Block().object().link(NUL).u32(0x80000000u)); },
       "Extra data size passes the end of the stream."},
      {"group count", V(10, 1, 0, 0),
       [](NifBuilder& n) {
         n.Add("NiExtraData", n.Block().extra("E"));
         n.groupCountOverride = 0x10000;
       },
       "Too many object groups."},
      {"group size", V(10, 1, 0, 0),
       [](NifBuilder& n) {
         n.Group(0x7FFFFFFF);
         n.Add("NiExtraData", n.Block().extra("E"));
       },
       "Object group size passes the end of the stream."},
      {"group id", V(10, 1, 0, 0),
       [](NifBuilder& n) { n.Add("NiExtraData", n.Block().u32(9).str("E")); }, "Object group id out of range."},
      {"top-level link", V(20, 2, 2, 7),
       [](NifBuilder& n) {
         n.Add("NiExtraData", n.Block().extra("E"));
         n.Top(1);
       },
       "Top-level link id out of range."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool little : {true, false}) {
      NifBuilder nif(c.version, little);
      c.make(nif);
      NiStream stream;
      EXPECT_FALSE(Load(stream, nif.Build()));
      EXPECT_EQ(stream.GetLastError(), u32(NiStream::ERR_MALFORMED));
      EXPECT_STREQ(stream.GetLastErrorMessage(), c.message);
      EXPECT_EQ(stream.GetObjectCount(), 0u);
    }
  }
}

TEST_F(NiStreams, TruncatedStreamsFailAtEveryLength) {
  const std::vector<u8> whole = Scene(V(20, 2, 2, 7), false);
  for (size_t n = 0; n < whole.size(); ++n) {
    NiStream stream;
    std::vector<u8> cut(whole.begin(), whole.begin() + static_cast<long>(n));
    EXPECT_FALSE(Load(stream, cut)) << n;
    EXPECT_EQ(stream.GetObjectCount(), 0u);
  }
}

TEST_F(NiStreams, GroupsNoObjectTookAreFreedAfterTheLoad) {
  NifBuilder nif(V(10, 1, 0, 0));
  nif.Group(40);
  nif.Group(0);
  nif.Add("NiExtraData", nif.Block().u32(2).str("InGroup"));
  nif.Top(0);
  NiStream stream;
  ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
  EXPECT_TRUE(static_cast<NiExtraData*>(stream.GetObjectAt(0))->GetName().Equals("InGroup"));
}

TEST_F(NiStreams, OldBinaryExtraDataReplacesItsBlock) {
  for (u32 version : {V(4, 2, 1, 0), V(5, 0, 0, 10)}) {
    NifBuilder nif(version);
    nif.Add("TestNamed", nif.Block().net(nullptr, {1}, NUL));
    nif.Add("NiExtraData", nif.Block().extra(nullptr, 2, {1, 2, 3}));
    nif.Add("NiVertWeightsExtraData", nif.Block().extra(nullptr, 3));
    nif.Add("NiExtraData", nif.Block().extra(nullptr, 1));  // loops back to the first
    nif.Top(0);
    nif.Top(1);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
    NiBinaryExtraData* binary = NiDynamicCast(NiBinaryExtraData, stream.GetObjectAt(1));
    ASSERT_NE(binary, nullptr);
    ASSERT_EQ(binary->GetSize(), 3u);
    EXPECT_EQ(binary->GetData()[2], 3);
    TestNamed* root = NiDynamicCast(TestNamed, stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    // The chain's vertex weights are dropped; the loop ends where it comes back.
    ASSERT_EQ(root->GetExtraDataSize(), 2u);
    bool found = false;
    for (u16 i = 0; i < 2; ++i) {
      EXPECT_FALSE(NiIsExactKindOf(NiVertWeightsExtraData, root->GetExtraDataAt(i)));
      found = found || root->GetExtraDataAt(i) == binary;
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(binary->GetName().Equals("NiBinaryED000"));
  }
}

TEST_F(NiStreams, TheDefaultPaletteMatchesPathsExactly) {
  NiStream stream;
  NiTexturePtr texture = new (nullptr, nullptr, 0) TestTexture;
  EXPECT_EQ(stream.GetTexture("a/B.tga", nullptr), nullptr);
  stream.SetTexture("a/B.tga", texture);
  EXPECT_EQ(stream.GetTexture("a/B.tga", nullptr), texture);
  EXPECT_EQ(stream.GetTexture("a/b.tga", nullptr), nullptr);
  EXPECT_EQ(texture->GetRefCount(), 2u);
  stream.SetTexturePalette(nullptr);
  EXPECT_EQ(texture->GetRefCount(), 1u);
  EXPECT_EQ(stream.GetTexture("a/B.tga", nullptr), nullptr);
}

TEST_F(NiStreams, TexturesListThemselvesOldestFirst) {
  NiTexturePtr first = new (nullptr, nullptr, 0) TestTexture;
  NiTexturePtr second = new (nullptr, nullptr, 0) TestTexture;
  EXPECT_EQ(NiTexture::GetListHead(), first);
  EXPECT_EQ(NiTexture::GetListTail(), second);
  EXPECT_EQ(first->GetListNext(), second);
  first = nullptr;
  EXPECT_EQ(NiTexture::GetListHead(), second);
  EXPECT_EQ(second->GetListPrev(), nullptr);
  second = nullptr;
  EXPECT_EQ(NiTexture::GetListHead(), nullptr);
  EXPECT_EQ(NiTexture::GetListTail(), nullptr);
}

TEST_F(NiStreams, MathsTypesStreamAsRunsOfFloats) {
  for (bool little : {true, false}) {
    NifBuilder nif(V(20, 2, 2, 7), little);
    Body body = nif.Block().object();
    for (int i = 1; i <= 13; ++i) body.f32(float(i));
    for (int i = 0; i < 4; ++i) body.f32(0.25f * float(i));
    nif.Add("TestMaths", body);
    nif.Top(0);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
    TestMaths* maths = static_cast<TestMaths*>(stream.GetObjectAt(0));
    EXPECT_EQ(maths->m_kTransform.m_kRotation.GetEntry(0, 1), 2.0f);
    EXPECT_EQ(maths->m_kTransform.m_kRotation.GetEntry(2, 2), 9.0f);
    EXPECT_EQ(maths->m_kTransform.m_kTranslation, NiPoint3(10, 11, 12));
    EXPECT_EQ(maths->m_kTransform.m_fScale, 13.0f);
    EXPECT_EQ(maths->m_kColor, NiColorA(0, 0.25f, 0.5f, 0.75f));
    NiStream saver;
    saver.InsertObject(maths);
    char* buffer = nullptr;
    int size = 0;
    ASSERT_TRUE(saver.Save(buffer, size));
    NiStream reloaded;
    ASSERT_TRUE(reloaded.Load(buffer, size));
    _NiFree(buffer);
    EXPECT_TRUE(maths->IsEqual(reloaded.GetObjectAt(0)));
  }
}

}  // namespace ni_stream_test
