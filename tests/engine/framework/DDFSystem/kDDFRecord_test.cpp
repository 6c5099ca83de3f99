#include "engine/framework/DDFSystem/kDDFRecord.h"

#include <gtest/gtest.h>

#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"

using ddftest::tMemoryDDFOwner;

namespace {

TEST(DDFRecord, EmptyRecordAnswersNothing) {
  kDDFRecord record;
  EXPECT_FALSE(record.hasInstanceScope(kToken("x")));
  EXPECT_FALSE(record.isItemDerivable(kToken("x")));
  EXPECT_FALSE(record.isItemUnspecified(kToken("x")));
  EXPECT_EQ(record.getVariant(kToken("x")), nullptr);
  EXPECT_EQ(record.getVariant(kToken()), nullptr);
  EXPECT_STREQ(record.errorMessage.str(), "");
}

TEST(DDFRecord, FlagQueriesAndLookups) {
  tMemoryDDFOwner owner;
  owner.add("t",
            "self { int version = 3; };\n"
            "int plain = 1 { int max = 2; };\n"
            "static int fixed = 2;\n"
            "derivable float soft = 1.5;\n"
            "unspecified derivable string open;\n");
  kDDFRecord record;
  EXPECT_EQ(record.load(kString("t"), false, owner), kDDFRecord::eParseUnspecified);
  EXPECT_STREQ(record.ddfName.str(), "t");
  EXPECT_STREQ(record.errorMessage.str(), "open was left unspecified after parsing t");
  EXPECT_TRUE(record.itemMetaDataMap.isEmpty());

  EXPECT_TRUE(record.hasInstanceScope(kToken("plain")));
  EXPECT_FALSE(record.isItemDerivable(kToken("plain")));
  EXPECT_FALSE(record.isItemUnspecified(kToken("plain")));
  EXPECT_FALSE(record.hasInstanceScope(kToken("fixed")));
  EXPECT_TRUE(record.isItemDerivable(kToken("soft")));
  EXPECT_TRUE(record.isItemUnspecified(kToken("open")));
  EXPECT_TRUE(record.isItemDerivable(kToken("open")));
  EXPECT_TRUE(record.hasInstanceScope(kToken("open")));
  ASSERT_NE(record.getVariant(kToken("open")), nullptr);
  EXPECT_TRUE(record.getVariant(kToken("open"))->get<kToken>().isEmpty());
  EXPECT_EQ(record.getVariant(kToken("fixed"))->get<s32>(), 2);
  // Names sorting before the first item and after the last.
  EXPECT_EQ(record.getVariant(kToken("aaaa")), nullptr);
  EXPECT_EQ(record.getVariant(kToken("zzzz")), nullptr);
  EXPECT_FALSE(record.hasInstanceScope(kToken("aaaa")));
  EXPECT_FALSE(record.isItemUnspecified(kToken("zzzz")));

  kDDFRecord withMeta;
  EXPECT_EQ(withMeta.load(kString("t"), true, owner), kDDFRecord::eParseUnspecified);
  EXPECT_EQ(withMeta.itemMetaDataMap.getCount(), 2);
  EXPECT_EQ(withMeta.itemMetaDataMap.find(kToken("plain"))->data().find(kToken("max"))->data().get<s32>(), 2);
}

TEST(DDFRecord, LoadResults) {
  tMemoryDDFOwner owner;
  owner.add("good", "int a = 1;");
  owner.add("bad", "int a = 1\n");
  kDDFRecord good;
  EXPECT_EQ(good.load(kString("good"), false, owner), kDDFRecord::eParseOk);
  EXPECT_STREQ(good.errorMessage.str(), "");
  kDDFRecord bad;
  EXPECT_EQ(bad.load(kString("bad"), false, owner), kDDFRecord::eParseNoSemicolon);
  EXPECT_STREQ(bad.errorMessage.str(), "Missing semicolon after setting item: a - In \"bad\" Line #2");
  EXPECT_STREQ(bad.ddfName.str(), "bad");
  kDDFRecord missing;
  EXPECT_EQ(missing.load(kString("none"), false, owner), kDDFRecord::eParseFileNotFound);
  EXPECT_STREQ(missing.errorMessage.str(), "Unable to find DDF file matching the name: none. Record will be ignored.");
}

}  // namespace
