#include "engine/framework/RecordSystem/kArchetypeRecord.h"

#include "tests/engine/framework/RecordSystem/RecordTestSupport.h"

using namespace recordtest;

namespace {

class ArchetypeRecords : public RecordFixture {};

TEST_F(ArchetypeRecords, LookupsThroughTheDDF) {
  kString errors;
  kDDFRecord* ogre = owner.loadDDFRecord(kToken("Ogre"), errors, false);
  ASSERT_NE(ogre, nullptr) << errors.str();
  kArchetypeRecord record(*ogre, kToken("Ogre"), kToken("Ogre"));
  EXPECT_EQ(record.getVariant(kToken("health"))->get<s32>(), 50);
  EXPECT_EQ(record.getVariant(kToken("nothing")), nullptr);
  EXPECT_FALSE(record.isAbstract());
  EXPECT_EQ(record.getDDFName(), kToken("Ogre"));

  kDDFRecord* guard = owner.loadDDFRecord(kToken("Guard"), errors, false);
  ASSERT_NE(guard, nullptr);
  kArchetypeRecord abstract(*guard, kToken("Guard"), kToken("Guard"));
  EXPECT_TRUE(abstract.isItemUnspecified(kToken("team")));
  EXPECT_TRUE(abstract.isAbstract());
  abstract.resynch(*ogre);
  EXPECT_FALSE(abstract.isAbstract());
  EXPECT_EQ(abstract.getDDFRecord(), ogre);

  // Unbound records answer nothing.
  kArchetypeRecord unbound;
  EXPECT_EQ(unbound.getVariant(kToken("health")), nullptr);
  EXPECT_FALSE(unbound.isItemUnspecified(kToken("team")));
  EXPECT_FALSE(unbound.isAbstract());
  owner.releaseDDFRecord(*ogre);
  owner.releaseDDFRecord(*guard);
}

TEST_F(ArchetypeRecords, DerivedOverridesComeFirst) {
  kString errors;
  kDDFRecord* guard = owner.loadDDFRecord(kToken("Guard"), errors, false);
  ASSERT_NE(guard, nullptr);
  kDerivedArchetypeRecord derived;
  derived.setNames(kToken("Guard"), kToken("RedGuard"));
  derived.resynch(*guard);
  EXPECT_TRUE(derived.isAbstract());
  derived.getOverriddenItems().insert(kToken("team"), kDDFVariant(static_cast<s32>(2)));
  derived.getOverriddenItems().insert(kToken("model"), kDDFVariant(kToken("red")));
  EXPECT_FALSE(derived.isItemUnspecified(kToken("team")));
  EXPECT_FALSE(derived.isAbstract());
  EXPECT_EQ(derived.getVariant(kToken("team"))->get<s32>(), 2);
  EXPECT_EQ(derived.getVariant(kToken("model"))->get<kToken>(), kToken("red"));
  EXPECT_EQ(derived.getVariant(kToken("health"))->get<s32>(), 10);
  EXPECT_EQ(derived.getVariant(kToken("nothing")), nullptr);
  owner.releaseDDFRecord(*guard);
}

TEST_F(ArchetypeRecords, ResynchDropsOverridesThatNoLongerFit) {
  owner.add("Changed",
            "derivable float team = 1.0;\n"  // another kind
            "string model = \"plain\";\n"    // no longer derivable
            "derivable int armour = 5;\n");  // still fits
  kString errors;
  kDDFRecord* guard = owner.loadDDFRecord(kToken("Guard"), errors, false);
  kDDFRecord* changed = owner.loadDDFRecord(kToken("Changed"), errors, false);
  ASSERT_NE(changed, nullptr) << errors.str();
  kDerivedArchetypeRecord derived;
  derived.setNames(kToken("Guard"), kToken("RedGuard"));
  kDDFVariantMap& overrides = derived.getOverriddenItems();
  overrides.insert(kToken("team"), kDDFVariant(static_cast<s32>(2)));
  overrides.insert(kToken("model"), kDDFVariant(kToken("red")));
  overrides.insert(kToken("armour"), kDDFVariant(static_cast<s32>(9)));
  overrides.insert(kToken("speed"), kDDFVariant(3.0f));   // static and not derivable
  overrides.insert(kToken("ghost"), kDDFVariant(1.0f));   // not in the DDF
  overrides.insert(kToken("empty"), kDDFVariant());
  derived.resynch(*guard);
  EXPECT_EQ(overrides.getCount(), 3);  // team, model, armour
  derived.resynch(*changed);
  ASSERT_EQ(overrides.getCount(), 1);
  EXPECT_EQ(derived.getVariant(kToken("armour"))->get<s32>(), 9);
  EXPECT_EQ(derived.getVariant(kToken("model"))->get<kToken>(), kToken("plain"));
  EXPECT_EQ(derived.getVariant(kToken("team"))->get<float>(), 1.0f);
  EXPECT_EQ(derived.getVariant(kToken("ghost")), nullptr);
  owner.releaseDDFRecord(*guard);
  owner.releaseDDFRecord(*changed);
}

class DerivedArchive : public RecordFixture, public ::testing::WithParamInterface<kScribe::keScribeMode> {};

TEST_P(DerivedArchive, SavedAndLoaded) {
  kDerivedArchetypeRecord* derived = static_cast<kDerivedArchetypeRecord*>(
      kDerivedArchetypeRecord::getFactory().create(kToken("kDerivedArchetypeRecord"), kMemorySystem::getDefaultHeap()));
  ASSERT_NE(derived, nullptr);
  derived->setNames(kToken("Guard"), kToken("RedGuard"));
  derived->getOverriddenItems().insert(kToken("team"), kDDFVariant(static_cast<s32>(2)));
  derived->getOverriddenItems().insert(kToken("model"), kDDFVariant(kToken("red")));
  const std::string bytes = saveArchive(GetParam(), [&](kScribe& s) { s.transcribe("Archetype", derived, true); });
  derived->del();

  kDerivedArchetypeRecord* loaded = nullptr;
  EXPECT_EQ(loadArchive(readModeOf(GetParam()), bytes, [&](kScribe& s) { s.transcribe("Archetype", loaded, true); }), "");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getArchetypeName(), kToken("RedGuard"));
  EXPECT_EQ(loaded->getDDFName(), kToken("Guard"));
  EXPECT_EQ(loaded->getDDFRecord(), nullptr);
  EXPECT_EQ(loaded->getVariant(kToken("team"))->get<s32>(), 2);
  EXPECT_EQ(loaded->getVariant(kToken("model"))->get<kToken>(), kToken("red"));
  EXPECT_EQ(loaded->getVariant(kToken("health")), nullptr);  // not bound yet
  loaded->del();
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, DerivedArchive,
                         ::testing::Values(kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite));

// Base revision 1, own revision 2, tokens.
const char* const kDerivedText =
    "\r\nArchetype: typeID: \"kDerivedArchetypeRecord\" pool: \"DefaultHeap\" \r\n"
    "\tkArchetypeRecord Version: 1\r\n"
    "\tArchetypeName: \r\n\t\tString: \"RedGuard\"\r\n"
    "\tDDFName: \r\n\t\tString: \"Guard\"\r\n"
    "\tkDerivedArchetypeRecord Version: 2\r\n"
    "\tOverridenItems: \r\n"
    "\t\tCount: 1\r\n"
    "\t\tKey: \r\n\t\t\tString: \"model\"\r\n"
    "\t\tData: \r\n\t\t\tType: 16\r\n\t\t\tData: \r\n\t\t\t\tString: \"red\"\r\n"
    "\r\n";

TEST_F(ArchetypeRecords, DerivedArchiveText) {
  kDerivedArchetypeRecord derived;
  derived.setNames(kToken("Guard"), kToken("RedGuard"));
  derived.getOverriddenItems().insert(kToken("model"), kDDFVariant(kToken("red")));
  kDerivedArchetypeRecord* pointer = &derived;
  EXPECT_EQ(saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("Archetype", pointer, true); }),
            kDerivedText);
}

TEST_F(ArchetypeRecords, DerivedRevisionOneStringsBecomeTokens) {
  const std::string text =
      "\r\nArchetype: typeID: \"kDerivedArchetypeRecord\" pool: \"DefaultHeap\" \r\n"
      "\tkArchetypeRecord Version: 1\r\n"
      "\tArchetypeName: \r\n\t\tString: \"RedGuard\"\r\n"
      "\tDDFName: \r\n\t\tString: \"Guard\"\r\n"
      "\tkDerivedArchetypeRecord Version: 1\r\n"
      "\tOverridenItems: \r\n"
      "\t\tCount: 3\r\n"
      "\t\tKey: \r\n\t\t\tString: \"model\"\r\n"
      "\t\tData: \r\n\t\t\tType: 3\r\n\t\t\tData: \"red\"\r\n"
      "\t\tKey: \r\n\t\t\tString: \"names\"\r\n"
      "\t\tData: \r\n\t\t\tType: 9\r\n\t\t\tData: \r\n\t\t\t\tCount: 2\r\n\t\t\t\tItem: \"a\"\r\n\t\t\t\tItem: \"b\"\r\n"
      "\t\tKey: \r\n\t\t\tString: \"team\"\r\n"
      "\t\tData: \r\n\t\t\tType: 1\r\n\t\t\tData: 7\r\n";
  kDerivedArchetypeRecord* loaded = nullptr;
  kScribe scribe(static_cast<s32>(text.size()), text.data(), kScribe::eScribeTextRead);
  scribe.transcribe("Archetype", loaded, true);
  scribe.close();
  EXPECT_FALSE(scribe.failed());
  ASSERT_NE(loaded, nullptr);
  const kDDFVariantMap& overrides = loaded->getOverriddenItems();
  EXPECT_EQ(overrides.find(kToken("model"))->data().get<kToken>(), kToken("red"));
  const kDDFVariant& names = overrides.find(kToken("names"))->data();
  ASSERT_TRUE(names.isType<ktArray<kToken>>());
  EXPECT_EQ(names.get<ktArray<kToken>>()[1], kToken("b"));
  EXPECT_EQ(overrides.find(kToken("team"))->data().get<s32>(), 7);

  // Saved again: base revision 1, own revision 2, tokens only.
  kDerivedArchetypeRecord* again = loaded;
  const std::string saved =
      saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("Archetype", again, true); });
  EXPECT_NE(saved.find("kDerivedArchetypeRecord Version: 2"), std::string::npos);
  EXPECT_EQ(saved.find("Type: 3\r"), std::string::npos);
  EXPECT_EQ(saved.find("Type: 9\r"), std::string::npos);
  EXPECT_NE(saved.find("Type: 17\r"), std::string::npos);
  loaded->del();
}

TEST_F(ArchetypeRecords, DerivedRevisionsOutOfRangeFail) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"kArchetypeRecord Version: 1", "kArchetypeRecord Version: 2",
       "Incompatible revision for class: kArchetypeRecord [Revision 0x00000002, Min 1, Max 1]"},
      {"kDerivedArchetypeRecord Version: 2", "kDerivedArchetypeRecord Version: 3",
       "Incompatible revision for class: kDerivedArchetypeRecord [Revision 0x00000003, Min 1, Max 2]"},
      {"kDerivedArchetypeRecord Version: 2", "kDerivedArchetypeRecord Version: 0",
       "Incompatible revision for class: kDerivedArchetypeRecord [Revision 0x00000000, Min 1, Max 2]"},
  };
  for (const Case& c : cases) {
    std::string text = kDerivedText;
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    kDerivedArchetypeRecord* loaded = nullptr;
    EXPECT_EQ(loadArchive(kScribe::eScribeTextRead, text, [&](kScribe& s) { s.transcribe("Archetype", loaded, true); }),
              c.message);
    if (loaded != nullptr) {
      EXPECT_EQ(loaded->getOverriddenItems().getCount(), 0);
      loaded->del();
    }
  }
}

}  // namespace
