#include <sstream>

#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"

namespace {

using namespace qvtest;

std::string hex(uint32_t v) {
  std::ostringstream s;
  s << std::hex << v;
  return s.str();
}

// One line per fact of a record, so a table can say what a document gives.
std::string describe(const kAnimationTemplateData& d) {
  std::string s = "model=" + std::string(d.m_modelPath.asString('/').str()) + " mesh=" + d.m_meshPath.asString('/').str();
  if (d.m_radiusSet) s += " radius=" + std::to_string(d.m_radius).substr(0, 4);
  if (d.m_maxRingSet) s += " ring=" + std::to_string(d.m_maxRing);
  for (const auto& a : d.m_animations) s += std::string(" anim:") + a.name.str() + "=" + a.file.asString('/').str();
  auto geometry = [](const kAnimationTemplateData::tGeometryMask& g) {
    return hex(g[0]) + "." + hex(g[1]) + "." + hex(g[2]) + "." + hex(g[3]);
  };
  for (const auto& w : d.m_swaps)
    s += std::string(" swap:") + w.name.str() + "/" + hex(w.map) + "/" + geometry(w.geometry) + "=" + w.texture.asString('/').str();
  for (const auto& r : d.m_restores) s += std::string(" restore:") + r.name.str() + "/" + hex(r.map) + "/" + geometry(r.geometry);
  return s;
}

class Templates : public AssetFixture {};

TEST_F(Templates, ActorTemplateFilesParse) {
  struct Case {
    const char* name;
    const char* body;    // inside <ActorTemplate>
    const char* result;  // null: the template fails
  } cases[] = {
      {"model only", "<Model File='m.kmf'/>", "model=M.KMF mesh="},
      {"no model", "<Mesh File='x.nif'/>", nullptr},
      {"model without file", "<Model/>", nullptr},
      {"mesh radius ring", "<Model File='m'/><Mesh File='s.nif'/><Radius Value='2.5'/><MaxRing Value='3'/>",
       "model=M mesh=S.NIF radius=2.50 ring=3"},
      {"empty radius sets it to 0", "<Model File='m'/><Radius Value=''/>", "model=M mesh= radius=0.00"},
      {"radius without value", "<Model File='m'/><Radius/><MaxRing/>", "model=M mesh="},
      {"animations, incomplete ones skipped, repeats kept",
       "<Model File='m'/><Animations><Animation Name='a' File='a.kaf'/><Animation Name='b'/>"
       "<Animation File='c.kaf'/><Animation Name='a' File='z.kaf'/></Animations>",
       "model=M mesh= anim:a=A.KAF anim:a=Z.KAF"},
      {"swaps then restores per texture",
       "<Model File='m'/><Textures><Texture Name='t'><Restore Map='glow' Geometry='1' File='ignored'/>"
       "<Swap Map='base, Normal' Geometry='0,2-4' File='x.tpl'/></Texture></Textures>",
       "model=M mesh= swap:t/101/1d.0.0.0=X.TPL restore:t/10/2.0.0.0"},
      {"swap without file skipped, restore without file used",
       "<Model File='m'/><Textures><Texture Name='t'><Swap Map='BASE'/><Restore Map='BASE'/></Texture></Textures>",
       "model=M mesh= restore:t/1/0.0.0.0"},
      {"empty map is valid and empty, missing map skips",
       "<Model File='m'/><Textures><Texture Name='t'><Swap Map='' File='a'/><Swap File='b'/></Texture></Textures>",
       "model=M mesh= swap:t/0/0.0.0.0=A"},
      {"texture without name contributes nothing",
       "<Model File='m'/><Textures><Texture><Swap Map='BASE' File='a'/></Texture></Textures>", "model=M mesh="},
      {"bad lists skip their entry only",
       "<Model File='m'/><Textures><Texture Name='t'><Swap Map='BASE;' File='a'/><Swap Map='BASE' Geometry='x' File='b'/>"
       "<Swap Map='BASE' Geometry='128' File='c'/><Swap Map='light1' Geometry='127,32' File='d'/></Texture></Textures>",
       "model=M mesh= swap:t/40/0.1.0.80000000=D"},
  };
  std::vector<qvtools::PakMember> members;
  for (size_t i = 0; i < std::size(cases); ++i)
    members.push_back({"t" + std::to_string(i) + ".xml", text(std::string("<ActorTemplate>") + cases[i].body + "</ActorTemplate>")});
  members.push_back({"other.xml", text("<Other><Model File='m'/></Other>")});
  start(members);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    kAnimationTemplate t(path(members[i].path.c_str()));
    t.load(true);
    EXPECT_EQ(t.isLoaded(), cases[i].result != nullptr);
    EXPECT_EQ(t.hasErrors(), cases[i].result == nullptr);
    if (cases[i].result != nullptr) {
      ASSERT_NE(t.getData(), nullptr);
      EXPECT_EQ(describe(*t.getData()), cases[i].result);
    } else {
      EXPECT_EQ(t.getData(), nullptr);
    }
  }
  kAnimationTemplate other(path("other.xml"));
  other.load(true);
  EXPECT_FALSE(other.isLoaded());
  EXPECT_TRUE(other.hasErrors());
  kAnimationTemplate missing(path("missing.xml"));
  missing.load(true);
  EXPECT_TRUE(missing.hasErrors());
  EXPECT_FALSE(missing.isLoaded());
}

TEST(TemplateLists, MapAndGeometryGrammar) {
  struct MapCase {
    const char* text;
    bool valid;
    uint32_t bits;
  } maps[] = {
      {"base, Normal", true, 0x101}, {"BA SE", true, 0x1},   {"Light1", true, 0x40}, {"BASE,FOO", true, 0x1},
      {"", true, 0},                 {",,", true, 0},        {"BASE;", false, 0},    {"SPECULARSPECULARSPECULAR,GLOW", true, 0x10},
      {"parallax,\tspecular", true, 0x600},
  };
  for (const MapCase& c : maps) {
    kAnimationTemplate::tMapMask mask;
    EXPECT_EQ(kAnimationTemplate::parseMap(c.text, mask), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(uint32_t(mask), c.bits) << c.text;
    }
  }
  kAnimationTemplate::tMapMask none;
  EXPECT_TRUE(kAnimationTemplate::parseMap(nullptr, none));
  struct GeometryCase {
    const char* text;
    bool valid;
    std::array<uint32_t, 4> words;
  } geometries[] = {
      {"0,2-4", true, {0x1D, 0, 0, 0}},
      {"5-3", true, {0, 0, 0, 0}},
      {"", true, {1, 0, 0, 0}},
      {"1,2,", true, {7, 0, 0, 0}},
      {"1 2", true, {1u << 12, 0, 0, 0}},
      {"-5", true, {0x3F, 0, 0, 0}},
      {"3a", false, {}},
      {"127", true, {0, 0, 0, 0x80000000u}},
      {"128", false, {}},
      {"99999999999999999999", false, {}},
      {"000000000000000000001", true, {2, 0, 0, 0}},
      {"1-2-3", false, {}},
      {"30-33", true, {0xC0000000u, 3, 0, 0}},
  };
  for (const GeometryCase& c : geometries) {
    kAnimationTemplate::tGeometryMask mask;
    EXPECT_EQ(kAnimationTemplate::parseGeometry(c.text, mask), c.valid) << c.text;
    for (int w = 0; w < 4 && c.valid; ++w) {
      EXPECT_EQ(mask[w], c.words[static_cast<size_t>(w)]) << c.text << " word " << w;
    }
  }
  kAnimationTemplate::tGeometryMask empty;
  EXPECT_TRUE(kAnimationTemplate::parseGeometry(nullptr, empty));
  EXPECT_TRUE(empty.allDisabled());
}

TEST(TemplateRecords, CopiesAndComparisons) {
  kAnimationTemplate inlineA;
  inlineA.setModelFilename(path("m.kmf"));
  inlineA.addAnimation(kToken("a"), path("a.kaf"));
  inlineA.addAnimation(kToken("b"), path("b.kaf"));
  kAnimationTemplate inlineB;
  inlineB.setModelFilename(path("m.kmf"));
  inlineB.addAnimation(kToken("b"), path("b.kaf"));
  inlineB.addAnimation(kToken("a"), path("a.kaf"));
  EXPECT_TRUE(inlineA == inlineB);  // order does not matter
  inlineB.createData().m_radius = 9.0f;
  EXPECT_TRUE(inlineA == inlineB);  // nor does the radius
  inlineB.addAnimation(kToken("c"), path("c.kaf"));
  EXPECT_FALSE(inlineA == inlineB);
  kAnimationTemplate empty, emptyToo;
  EXPECT_TRUE(empty == emptyToo);
  EXPECT_FALSE(empty == inlineA);
  kAnimationTemplate fileA(path("t.xml")), fileB(path("T.XML"));
  fileB.addAnimation(kToken("x"), path("x"));
  EXPECT_TRUE(fileA == fileB);  // same file, whatever the records hold
  EXPECT_FALSE(fileA == inlineA);
  kAnimationTemplate copy(inlineA);
  ASSERT_NE(copy.getData(), nullptr);
  EXPECT_NE(copy.getData(), inlineA.getData());  // a deep copy
  EXPECT_TRUE(copy == inlineA);
  copy = inlineB;
  EXPECT_TRUE(copy == inlineB);
  copy = copy;
  EXPECT_TRUE(copy == inlineB);
  kToken name;
  kTokenPath file;
  copy.getData()->getAnimation(2, name, file);
  EXPECT_STREQ(name.str(), "c");
}

}  // namespace
