#include "engine/framework/WardlowCommon/kXMLUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/framework/WardlowCommon/kTextNumber.h"

namespace {

// One element <e .../> with the given attribute text.
class XMLUtil : public ::testing::Test {
 protected:
  const kXmlElement& element(const std::string& attributes) {
    const std::string text = "<e " + attributes + "/>";
    kXmlDocument& doc = m_docs.emplace_back();
    EXPECT_TRUE(doc.LoadMemory(static_cast<u32>(text.size()), text.data(), kXML_ENCODING_UNKNOWN));
    const kXmlElement* e = doc.FirstChildElement("e");
    EXPECT_NE(e, nullptr);
    return *e;
  }
  std::list<kXmlDocument> m_docs;
};

TEST_F(XMLUtil, BoolTexts) {
  struct Case {
    const char* attribute;
    bool supplied;
    bool value;  // with the default true
  };
  const Case cases[] = {
      {"v=\"TRUE\"", true, true},   {"v=\"True\"", true, true},    {"v=\"1\"", true, true},
      {"v=\"false\"", true, false}, {"v=\"FaLsE\"", true, false},  {"v=\"0\"", true, false},
      {"v=\"yes\"", false, true},   {"v=\"2\"", false, true},      {"v=\" true\"", false, true},
      {"v=\"\"", false, true},      {"other=\"1\"", false, true},
  };
  for (const Case& c : cases) {
    bool out = false;
    EXPECT_EQ(kXMLUtil::parseXMLBool(element(c.attribute), "v", out, true), c.supplied) << c.attribute;
    EXPECT_EQ(out, c.value) << c.attribute;
  }
  // The default is stored even when it is false and out held true.
  bool out = true;
  EXPECT_FALSE(kXMLUtil::parseXMLBool(element("v=\"maybe\""), "v", out, false));
  EXPECT_FALSE(out);
}

TEST_F(XMLUtil, IntTexts) {
  struct Case {
    const char* attribute;
    s32 value;
  };
  const Case cases[] = {
      {"v=\"12abc\"", 12},
      {"v=\"abc\"", 0},
      {"v=\"\"", 0},
      {"v=\"  -42\"", -42},
      {"v=\"+7\"", 7},
      {"v=\"2147483647\"", 2147483647},
      {"v=\"-2147483648\"", -2147483647 - 1},
      // Long digit runs saturate instead of being undefined.
      {"v=\"2147483648\"", 2147483647},
      {"v=\"99999999999999999999999999\"", 2147483647},
      {"v=\"-99999999999999999999999999\"", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    s32 out = 5;
    EXPECT_TRUE(kXMLUtil::parseXMLInt(element(c.attribute), "v", out, 99)) << c.attribute;
    EXPECT_EQ(out, c.value) << c.attribute;
  }
  s32 out = 5;
  EXPECT_FALSE(kXMLUtil::parseXMLInt(element("w=\"3\""), "v", out, 99));
  EXPECT_EQ(out, 99);
}

TEST_F(XMLUtil, FloatTexts) {
  float out = 7.0f;
  EXPECT_TRUE(kXMLUtil::parseXMLFloat(element("v=\"1e3\""), "v", out, 2.0f));
  EXPECT_EQ(out, 1000.0f);
  EXPECT_TRUE(kXMLUtil::parseXMLFloat(element("v=\"\""), "v", out, 2.0f));
  EXPECT_EQ(out, 0.0f);
  EXPECT_TRUE(kXMLUtil::parseXMLFloat(element("v=\"-2.5xyz\""), "v", out, 2.0f));
  EXPECT_EQ(out, -2.5f);
  EXPECT_TRUE(kXMLUtil::parseXMLFloat(element("v=\"1e300\""), "v", out, 2.0f));
  EXPECT_TRUE(std::isinf(out) && out > 0.0f);
  out = 7.0f;
  EXPECT_FALSE(kXMLUtil::parseXMLFloat(element("w=\"1\""), "v", out, 2.0f));
  EXPECT_EQ(out, 2.0f);
}

TEST_F(XMLUtil, TokenTexts) {
  kToken out("before");
  EXPECT_TRUE(kXMLUtil::parseXMLToken(element("v=\"Name\""), "v", out, kToken("fallback")));
  EXPECT_EQ(out, kToken("Name"));
  EXPECT_TRUE(kXMLUtil::parseXMLToken(element("v=\"\""), "v", out, kToken("fallback")));
  EXPECT_TRUE(out.isEmpty());
  out = "before";
  EXPECT_FALSE(kXMLUtil::parseXMLToken(element("w=\"x\""), "v", out, kToken("fallback")));
  EXPECT_EQ(out, kToken("fallback"));
}

TEST(TextNumber, FloatNarrowingSaturates) {
  EXPECT_EQ(kTextNumber::toFloat("2.5f"), 2.5f);
  EXPECT_EQ(kTextNumber::toFloat("5"), 5.0f);
  const float big = kTextNumber::toFloat("-1000000000000000000000000000000000000000000");
  EXPECT_TRUE(std::isinf(big) && big < 0.0f);
  EXPECT_EQ(kTextNumber::toFloat(nullptr), 0.0f);
  EXPECT_EQ(kTextNumber::toLong(nullptr), 0);
}

}  // namespace
