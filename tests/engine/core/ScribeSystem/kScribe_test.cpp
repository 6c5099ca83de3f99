#include <gtest/gtest.h>

#include "ScribeTestTypes.h"

using namespace scribetest;

namespace {

class ScribeProtocol : public ::testing::TestWithParam<kScribe::keScribeMode> {
 protected:
  void SetUp() override {
    registerTestClasses();
    postLoadLog().clear();
  }
  kScribe::keScribeMode writeMode() const { return GetParam(); }
  kScribe::keScribeMode readMode() const {
    return GetParam() == kScribe::eScribeBinaryWrite ? kScribe::eScribeBinaryRead : kScribe::eScribeTextRead;
  }
  template <class F>
  std::string save(F&& content) {
    return saveToString(writeMode(), content);
  }
  template <class F>
  std::vector<std::string> load(const std::string& data, F&& content) {
    kScribe scribe(static_cast<s32>(data.size()), data.data(), readMode());
    content(scribe);
    scribe.close();
    return messagesOf(scribe);
  }
};

TEST_P(ScribeProtocol, NullOwnedPointerLoadsAsNull) {
  tRecord* none = nullptr;
  const std::string data = save([&](kScribe& s) { s.savePointer("P", none); });
  tRecord* loaded = makeRecord<tRecord>(1, "stale");
  tRecord* stale = loaded;
  EXPECT_TRUE(load(data, [&](kScribe& s) { s.loadPointer("P", loaded); }).empty());
  EXPECT_EQ(loaded, nullptr);
  stale->del();
}

TEST_P(ScribeProtocol, ForwardAndSharedReferencesResolve) {
  tRecord* object = makeRecord<tRecord>(5, "target");
  tRecord* before = object;
  tRecord* after = object;
  tRecord* elsewhere = makeRecord<tRecord>(6, "never saved");
  tRecord* dangling = elsewhere;
  const std::string data = save([&](kScribe& s) {
    s.transcribe("Before", before, false);
    s.transcribe("Dangling", dangling, false);
    s.savePointer("Object", object);
    s.transcribe("After", after, false);
  });
  object->del();
  elsewhere->del();
  tRecord* loaded = nullptr;
  before = after = dangling = nullptr;
  EXPECT_TRUE(load(data, [&](kScribe& s) {
                s.transcribe("Before", before, false);
                s.transcribe("Dangling", dangling, false);
                s.loadPointer("Object", loaded);
                s.transcribe("After", after, false);
                // Nothing is patched before the archive closes.
                EXPECT_EQ(before, nullptr);
              }).empty());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(before, loaded);
  EXPECT_EQ(after, loaded);
  EXPECT_EQ(dangling, nullptr);
  loaded->del();
}

TEST_P(ScribeProtocol, ReferencesPatchOnlySlotsTheObjectFits) {
  tRecord* object = makeRecord<tDerived>(5, "derived");
  kString text("value");
  tRecord* asRecord = object;
  kString* asString = &text;
  const std::string data = save([&](kScribe& s) {
    s.savePointer("Object", object);
    s.transcribe("Text", text);
    s.transcribe("AsRecord", asRecord, false);
    s.transcribe("AsDerived", asRecord, false);
    s.transcribe("AsOther", asRecord, false);
    s.transcribe("AsString", asString, false);
    s.transcribe("StringAsInt", asString, false);
  });
  object->del();

  tRecord* loaded = nullptr;
  kString loadedText;
  tRecord* record = nullptr;
  tDerived* derived = nullptr;
  tOther* other = reinterpret_cast<tOther*>(&loadedText);  // must be cleared, not kept
  kString* string = nullptr;
  s32* integer = nullptr;
  const auto messages = load(data, [&](kScribe& s) {
    s.loadPointer("Object", loaded);
    s.transcribe("Text", loadedText);
    s.transcribe("AsRecord", record, false);
    s.transcribe("AsDerived", derived, false);
    s.transcribe("AsOther", other, false);
    s.transcribe("AsString", string, false);
    s.transcribe("StringAsInt", integer, false);
  });
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(record, loaded);
  EXPECT_EQ(derived, static_cast<tDerived*>(loaded));
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(string, &loadedText);
  EXPECT_EQ(integer, nullptr);
  // Mismatches are reported, and do not fail the load.
  EXPECT_EQ(messages, (std::vector<std::string>{"Reference to oid 1 does not fit its slot; left null.",
                                                "Reference to oid 2 does not fit its slot; left null."}));
  loaded->del();
}

TEST_P(ScribeProtocol, PostLoadRunsInReverseRegistrationOrder) {
  tRecord* root = makeRecord<tRecord>(1, "manager");
  root->m_pChild = makeRecord<tRecord>(2, "record");
  root->m_pChild->m_pChild = makeRecord<tDerived>(3, "inner");
  root->m_pPeer = root->m_pChild->m_pChild;
  tRecord* second = makeRecord<tRecord>(4, "second");
  const std::string data = save([&](kScribe& s) {
    s.savePointer("Root", root);
    s.savePointer("Second", second);
  });
  root->del();
  second->del();
  postLoadLog().clear();
  tRecord* loadedRoot = nullptr;
  tRecord* loadedSecond = nullptr;
  EXPECT_TRUE(load(data, [&](kScribe& s) {
                s.loadPointer("Root", loadedRoot);
                s.loadPointer("Second", loadedSecond);
              }).empty());
  // Owners run after what they own and after everything read after them; references are
  // patched before any post-load call.
  EXPECT_EQ(postLoadLog(), (std::vector<std::string>{"second", "inner", "record", "manager"}));
  ASSERT_NE(loadedRoot, nullptr);
  EXPECT_EQ(loadedRoot->m_pPeer, loadedRoot->m_pChild->m_pChild);
  EXPECT_EQ(static_cast<tDerived*>(loadedRoot->m_pPeer)->m_value, 3);
  loadedRoot->del();
  loadedSecond->del();
}

TEST_P(ScribeProtocol, CloseFinalisesOnce) {
  tRecord* root = makeRecord<tRecord>(1, "once");
  const std::string data = save([&](kScribe& s) { s.savePointer("Root", root); });
  root->del();
  postLoadLog().clear();
  tRecord* loaded = nullptr;
  {
    kScribe scribe(static_cast<s32>(data.size()), data.data(), readMode());
    scribe.loadPointer("Root", loaded);
    scribe.close();
    scribe.close();
    EXPECT_TRUE(scribe.closed());
    // Transcription after closing is ignored.
    s32 ignored = 3;
    scribe.transcribe("More", ignored);
    EXPECT_EQ(ignored, 3);
  }
  EXPECT_EQ(postLoadLog().size(), 1u);
  loaded->del();
}

TEST_P(ScribeProtocol, DerivedObjectsRecreatedByName) {
  tDerived* object = makeRecord<tDerived>(3, "d");
  object->m_extra = 2.5f;
  tRecord* asBase = object;
  const std::string data = save([&](kScribe& s) { s.savePointer("Object", asBase); });
  object->del();
  tRecord* loaded = nullptr;
  EXPECT_TRUE(load(data, [&](kScribe& s) { s.loadPointer("Object", loaded); }).empty());
  auto* derived = dynamic_cast<tDerived*>(loaded);
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->m_extra, 2.5f);
  loaded->del();
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, ScribeProtocol,
                         ::testing::Values(kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite),
                         [](const ::testing::TestParamInfo<kScribe::keScribeMode>& info) {
                           return info.param == kScribe::eScribeBinaryWrite ? "Binary" : "Text";
                         });

class ScribeFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    postLoadLog().clear();
  }
};

template <class F>
std::vector<std::string> readTextArchive(const std::string& text, F&& content) {
  kScribe scribe(static_cast<s32>(text.size()), text.data(), kScribe::eScribeTextRead);
  content(scribe);
  scribe.close();
  return messagesOf(scribe);
}

TEST_F(ScribeFailures, RevisionTexts) {
  struct Case {
    const char* version;
    std::vector<std::string> messages;
    bool loadsName;
  };
  const Case cases[] = {
      {"1", {"Mismatched revision for class: tRecord [Revision 0x00000001, Required 2]"}, false},
      {"2", {}, true},
      {"3", {"Incompatible revision for class: tRecord [Revision 0x00000003, Min 1, Max 2]"}, false},
      {"0", {"Incompatible revision for class: tRecord [Revision 0x00000000, Min 1, Max 2]"}, false},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.version) == "2" ? "Name: \"n\" " : "";
    const std::string text = std::string("Root: typeID: \"tRecord\" pool: \"DefaultHeap\" tRecord Version: ") +
                             c.version + " Value: 4 " + name +
                             "Peer: oid: 0  Child: typeID: \"NULL\" pool: \"\" ";
    tRecord* loaded = nullptr;
    kScribe scribe(static_cast<s32>(text.size()), text.data(), kScribe::eScribeTextRead);
    scribe.loadPointer("Root", loaded);
    scribe.close();
    EXPECT_EQ(messagesOf(scribe), c.messages) << c.version;
    const bool incompatible = std::string(c.version) == "3" || std::string(c.version) == "0";
    EXPECT_EQ(scribe.failed(), incompatible) << c.version;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_value, incompatible ? 0 : 4);
    loaded->del();
  }
}

TEST_F(ScribeFailures, UnknownClassOrHeapStopsTheLoad) {
  struct Case {
    const char* type;
    const char* pool;
    const char* message;
  };
  const Case cases[] = {
      {"tNope", "DefaultHeap", "Failed to instantiate type: tNope from pool: DefaultHeap"},
      {"tRecord", "NoSuchHeap", "Failed to instantiate type: tRecord from pool: NoSuchHeap"},
      {"", "DefaultHeap", "Failed to instantiate type:  from pool: DefaultHeap"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("Root: typeID: \"") + c.type + "\" pool: \"" + c.pool + "\" After: 1";
    tRecord* loaded = nullptr;
    s32 after = 0;
    const auto messages = readTextArchive(text, [&](kScribe& s) {
      s.loadPointer("Root", loaded);
      s.transcribe("After", after);
    });
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(after, 0);
  }
  // A class is created only through a factory it is registered in: tOther is no tRecord.
  tRecord* loaded = nullptr;
  const auto messages =
      readTextArchive("Root: typeID: \"tOther\" pool: \"DefaultHeap\"", [&](kScribe& s) { s.loadPointer("Root", loaded); });
  EXPECT_EQ(messages, std::vector<std::string>{"Failed to instantiate type: tOther from pool: DefaultHeap"});
}

TEST_F(ScribeFailures, ArchivesThatCannotBeMade) {
  s32 value = 9;
  {
    kScribe scribe(kTokenPath(), static_cast<kScribe::keScribeMode>(7));
    scribe.transcribe("V", value);
    EXPECT_TRUE(scribe.failed());
    EXPECT_EQ(messagesOf(scribe), std::vector<std::string>{"Failed to create archive."});
  }
  const char data[] = "V: 1";
  for (kScribe::keScribeMode mode : {kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite,
                                     static_cast<kScribe::keScribeMode>(7)}) {
    kScribe scribe(4, data, mode);
    scribe.transcribe("V", value);
    EXPECT_TRUE(scribe.failed());
    EXPECT_EQ(messagesOf(scribe), std::vector<std::string>{"Failed to create archive."});
  }
  EXPECT_EQ(value, 9);
}

TEST_F(ScribeFailures, ArchiveThatCannotBeSavedReportsIt) {
  // No writable file system here: the save fails instead of passing for success.
  s32 value = 1;
  kScribe scribe(kTokenPath(kString("out/level.kbw")), kScribe::eScribeBinaryWrite);
  scribe.transcribe("V", value);
  EXPECT_FALSE(scribe.failed());
  scribe.close();
  EXPECT_TRUE(scribe.failed());
  EXPECT_EQ(messagesOf(scribe), std::vector<std::string>{"Failed to save archive: OUT\\LEVEL.KBW"});
}

TEST_F(ScribeFailures, TranscribeBoolKeepsTheArgumentOnFailure) {
  EXPECT_TRUE(readTextArchive("Flag: 0", [&](kScribe& s) { EXPECT_FALSE(s.transcribeBool("Flag", true)); }).empty());
  readTextArchive("Other: 0", [&](kScribe& s) { EXPECT_TRUE(s.transcribeBool("Flag", true)); });
}

}  // namespace
