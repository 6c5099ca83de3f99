#include "engine/framework/RecordSystem/kGameObjectRecord.h"

#include "tests/engine/framework/RecordSystem/RecordTestSupport.h"

using namespace recordtest;

namespace {

class GameObjectRecords : public RecordFixture {
 protected:
  kArchetypeRecord* bind(const char* name) {
    kString errors;
    kDDFRecord* ddf = owner.loadDDFRecord(kToken(name), errors, false);
    EXPECT_NE(ddf, nullptr) << errors.str();
    m_ddfs.add(ddf);
    return new (kMemorySystem::getDefaultHeap()) kArchetypeRecord(*ddf, kToken(name), kToken(name));
  }
  void TearDown() override {
    for (s32 i = 0; i < m_ddfs.getCount(); ++i) owner.releaseDDFRecord(*m_ddfs[i]);
    RecordFixture::TearDown();
  }
  ktArray<kDDFRecord*> m_ddfs;
};

kTransform placed() { return kTransform(kVectorF3(1.0f, 2.0f, 3.0f), kQuatF4(0.0f, 0.0f, 0.0f, 1.0f), 1.0f); }

TEST_F(GameObjectRecords, ForLoadingIsEmpty) {
  kGameObjectRecord record;
  EXPECT_EQ(record.getID(), -1);
  EXPECT_TRUE(record.getArchetypeName().isEmpty());
  EXPECT_TRUE(record.getName().isEmpty());
  EXPECT_EQ(record.getTransform().getScale(), 1.0f);
  EXPECT_EQ(record.getTransform().getRotate().w, 1.0f);
  EXPECT_EQ(record.getVariant(kToken("health")), nullptr);
}

TEST_F(GameObjectRecords, InstanceValuesComeFirst) {
  kArchetypeRecord* ogre = bind("Ogre");
  kGameObjectRecord record(*ogre, placed(), kToken("Grunt"), 7);
  EXPECT_EQ(record.getArchetypeName(), kToken("Ogre"));
  EXPECT_EQ(record.getID(), 7);
  EXPECT_EQ(record.getVariant(kToken("health"))->get<s32>(), 50);
  record.getInstanceValues().insert(kToken("health"), kDDFVariant(static_cast<s32>(80)));
  EXPECT_EQ(record.getVariant(kToken("health"))->get<s32>(), 80);
  record.getInstanceValues().remove(record.getInstanceValues().find(kToken("health")));
  EXPECT_EQ(record.getVariant(kToken("health"))->get<s32>(), 50);
  EXPECT_EQ(record.getVariant(kToken("nothing")), nullptr);
  ogre->del();
}

TEST_F(GameObjectRecords, ResynchDropsValuesThatNoLongerFit) {
  owner.add("Reworked", "int health = 1;\nstatic float reach = 1.0;\nint model = 3;\n");
  kArchetypeRecord* ogre = bind("Ogre");
  kArchetypeRecord* reworked = bind("Reworked");
  kGameObjectRecord record(*ogre, placed(), kToken("Grunt"), 1);
  kDDFVariantMap& values = record.getInstanceValues();
  values.insert(kToken("health"), kDDFVariant(static_cast<s32>(80)));  // still fits
  values.insert(kToken("reach"), kDDFVariant(3.0f));                   // becomes static
  values.insert(kToken("model"), kDDFVariant(kToken("big")));          // becomes an int
  values.insert(kToken("speed"), kDDFVariant(2.0f));                   // static in the DDF
  values.insert(kToken("ghost"), kDDFVariant(1.0f));                   // not in the DDF
  record.resynch(*ogre);
  EXPECT_EQ(values.getCount(), 3);
  record.resynch(*reworked);
  ASSERT_EQ(values.getCount(), 1);
  EXPECT_EQ(record.getVariant(kToken("health"))->get<s32>(), 80);
  EXPECT_EQ(record.getArchetypeRecord(), reworked);
  EXPECT_EQ(record.getArchetypeName(), kToken("Ogre"));  // the name stays
  ogre->del();
  reworked->del();
}

class ObjectArchive : public GameObjectRecords, public ::testing::WithParamInterface<kScribe::keScribeMode> {};

TEST_P(ObjectArchive, SavedAndLoaded) {
  kArchetypeRecord* ogre = bind("Ogre");
  kGameObjectRecord* record = new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*ogre, placed(), kToken("Grunt"), 12);
  record->getInstanceValues().insert(kToken("health"), kDDFVariant(static_cast<s32>(80)));
  record->getInstanceValues().insert(kToken("model"), kDDFVariant(kToken("tall")));
  const std::string bytes = saveArchive(GetParam(), [&](kScribe& s) { s.transcribe("Object", record, true); });
  record->del();

  kGameObjectRecord* loaded = nullptr;
  EXPECT_EQ(loadArchive(readModeOf(GetParam()), bytes, [&](kScribe& s) { s.transcribe("Object", loaded, true); }), "");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getArchetypeName(), kToken("Ogre"));
  EXPECT_EQ(loaded->getName(), kToken("Grunt"));
  EXPECT_EQ(loaded->getID(), 12);
  EXPECT_EQ(loaded->getTransform().getTranslate(), kVectorF3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(loaded->getArchetypeRecord(), nullptr);
  // Before it is bound, only its own values answer.
  EXPECT_EQ(loaded->getVariant(kToken("health"))->get<s32>(), 80);
  EXPECT_EQ(loaded->getVariant(kToken("reach")), nullptr);
  loaded->resynch(*ogre);
  EXPECT_EQ(loaded->getVariant(kToken("reach"))->get<float>(), 2.0f);
  EXPECT_EQ(loaded->getVariant(kToken("model"))->get<kToken>(), kToken("tall"));
  loaded->del();
  ogre->del();
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, ObjectArchive,
                         ::testing::Values(kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite));

// An object record of a given revision with a name section and one string value.
std::string objectText(int revision, const char* nameSection) {
  return "\r\nObject: typeID: \"kGameObjectRecord\" pool: \"DefaultHeap\" \r\n"
         "\tkGameObjectRecord Version: " + std::to_string(revision) + "\r\n" + nameSection +
         "\tTransform: \r\n"
         "\t\tPosition: \r\n\t\t\tX: 1.000000\r\n\t\t\tY: 2.000000\r\n\t\t\tZ: 3.000000\r\n"
         "\t\tRotation: \r\n\t\t\tX: 0.000000\r\n\t\t\tY: 0.000000\r\n\t\t\tZ: 0.000000\r\n\t\t\tW: 1.000000\r\n"
         "\t\tScale: 1.000000\r\n"
         "\tName: \r\n\t\tString: \"Grunt\"\r\n"
         "\tID: 12\r\n"
         "\tInstanceValues: \r\n"
         "\t\tCount: 1\r\n"
         "\t\tKey: \r\n\t\t\tString: \"model\"\r\n"
         "\t\tData: \r\n\t\t\tType: 3\r\n\t\t\tData: \"tall\"\r\n";
}

const char* const kDDFNameSection = "\tDDFName: \"Ogre\"\r\n";
const char* const kArchetypeNameSection = "\tArchetypeName: \r\n\t\tString: \"Ogre\"\r\n";

TEST_F(GameObjectRecords, OlderRevisions) {
  for (int revision : {2, 3}) {
    kGameObjectRecord* loaded = nullptr;
    const std::string text = objectText(revision, revision == 2 ? kDDFNameSection : kArchetypeNameSection);
    EXPECT_EQ(loadArchive(kScribe::eScribeTextRead, text, [&](kScribe& s) { s.transcribe("Object", loaded, true); }),
              "Mismatched revision for class: kGameObjectRecord [Revision 0x0000000" + std::to_string(revision) +
                  ", Required 4]");
    ASSERT_NE(loaded, nullptr) << revision;
    EXPECT_EQ(loaded->getArchetypeName(), kToken("Ogre"));
    EXPECT_EQ(loaded->getID(), 12);
    const kDDFVariant& model = loaded->getInstanceValues().find(kToken("model"))->data();
    ASSERT_TRUE(model.isType<kToken>()) << revision;
    EXPECT_EQ(model.get<kToken>(), kToken("tall"));

    // Saved again: revision 4 with the archetype name and token values.
    kGameObjectRecord* again = loaded;
    const std::string saved =
        saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("Object", again, true); });
    EXPECT_NE(saved.find("kGameObjectRecord Version: 4\r\n\tArchetypeName: \r\n\t\tString: \"Ogre\""), std::string::npos);
    EXPECT_EQ(saved.find("DDFName"), std::string::npos);
    EXPECT_NE(saved.find("Type: 16\r"), std::string::npos);
    loaded->del();
  }

  // Revision 4 keeps a string value as it is; revisions outside 2 to 4 fail.
  kGameObjectRecord* current = nullptr;
  EXPECT_EQ(loadArchive(kScribe::eScribeTextRead, objectText(4, kArchetypeNameSection),
                        [&](kScribe& s) { s.transcribe("Object", current, true); }),
            "");
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->getInstanceValues().find(kToken("model"))->data().isType<kString>());
  current->del();
  for (int revision : {1, 5}) {
    kGameObjectRecord* loaded = nullptr;
    EXPECT_EQ(loadArchive(kScribe::eScribeTextRead, objectText(revision, kArchetypeNameSection),
                          [&](kScribe& s) { s.transcribe("Object", loaded, true); }),
              "Incompatible revision for class: kGameObjectRecord [Revision 0x0000000" + std::to_string(revision) +
                  ", Min 2, Max 4]");
    if (loaded != nullptr) {
      EXPECT_EQ(loaded->getID(), -1);
      loaded->del();
    }
  }
  // A missing section names itself.
  kGameObjectRecord* loaded = nullptr;
  std::string text = objectText(4, kArchetypeNameSection);
  text.replace(text.find("\tID: 12"), 7, "\tId: 12");
  EXPECT_EQ(loadArchive(kScribe::eScribeTextRead, text, [&](kScribe& s) { s.transcribe("Object", loaded, true); }),
            "Cannot open section :ID");
  if (loaded != nullptr) loaded->del();
}

}  // namespace
