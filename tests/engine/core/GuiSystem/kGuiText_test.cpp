#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kGeometryDesc.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/Math/kTriangleI3.h"
#include "engine/core/Math/kUVCoordF2.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using Lines = std::vector<std::string>;

// The last mesh a text built, as handed to its model data.
struct CapturedMesh {
  std::vector<kVectorF3> vertices;
  std::vector<kTriangleI3> triangles;
  std::vector<kUVCoordF2> coords;
  u32 flags = 0;
  u8 alphaBlending = 0;
};

struct CapturingModelData : rendertest::tModelData {
  CapturingModelData(rendertest::RecordingRenderer& owner, CapturedMesh& mesh) : tModelData(owner), m_mesh(mesh) {}
  void setVertices(const ktBuffer<kVectorF3, 16>& v) override {
    tModelData::setVertices(v);
    m_mesh.vertices.assign(v.getRaw(), v.getRaw() + v.getCount());
  }
  void setTriangles(const ktBuffer<kTriangleI3, 16>& t) override {
    tModelData::setTriangles(t);
    m_mesh.triangles.assign(t.getRaw(), t.getRaw() + t.getCount());
  }
  void setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& uv) override {
    tModelData::setUVCoords(set, uv);
    m_mesh.coords.assign(uv.getRaw(), uv.getRaw() + uv.getCount());
  }
  CapturedMesh& m_mesh;
};

class CapturingRenderer : public rendertest::RecordingRenderer {
 public:
  using rendertest::RecordingRenderer::createModelData;
  kABCModelData* createModelData(const kGeometryDesc& desc) override {
    mesh = CapturedMesh();
    mesh.flags = desc.getGeometryFlags();
    mesh.alphaBlending = desc.getMaterialValue(eMaterialValueAlphaBlending);
    log("createModelData desc");
    return new CapturingModelData(*this, mesh);
  }
  CapturedMesh mesh;
};

// Glyph "A" 10 x 20 at the texture's corner; "B" 6 x 10 hanging 10 below the line's top.
// Gap 2 and default width 5: "A" advances 12, "B" 8 and a space 5 at text size 20.
const char* const cFont =
    "<Font><HorizontalGap Value=\"2\"/><DefaultWidth Value=\"5\"/>"
    "<Char Code=\"65\" X=\"0\" Y=\"0\" Width=\"10\" Height=\"20\" VPad=\"0\"/>"
    "<Char Code=\"66\" X=\"16\" Y=\"32\" Width=\"6\" Height=\"10\" VPad=\"10\"/></Font>";

void parseFont(kGuiTextData& font, const char* xml) {
  kXmlDocument document;
  ASSERT_TRUE(document.LoadString(kString(xml), kXML_ENCODING_UTF8));
  font.parseTemplate(document);
}

std::string num(float v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", v + 0.0f);
  return text;
}

// Each quad as its top-left and bottom-right corners, "x,z x,z".
Lines quads(const CapturedMesh& mesh) {
  Lines out;
  for (size_t i = 0; i + 3 < mesh.vertices.size(); i += 4) {
    const kVectorF3& a = mesh.vertices[i];
    const kVectorF3& d = mesh.vertices[i + 3];
    out.push_back(num(a.x) + "," + num(a.z) + " " + num(d.x) + "," + num(d.z));
  }
  return out;
}

// A render queue that only counts what it is given.
struct kGuiStubQueue : kiGuiRenderQueue {
  void queueCamera(kiGuiCamera&) override {}
  void queueLayer(kiGuiLayer&) override {}
  void queueLight(kiGuiLight&) override {}
  void queueRenderable(kiGuiRenderable&) override { ++renderables; }
  int renderables = 0;
};

template <class T>
std::string recorded(T* object) {
  auto* r = dynamic_cast<rendertest::tRecorded*>(object);
  return r != nullptr ? r->name() : "none";
}

class GuiTextTest : public ::testing::Test {
 protected:
  GuiTextTest() {
    renderer = new CapturingRenderer();
    renderer->install();
    presentation = std::make_unique<kGuiPresentation>(kToken("screen"), kCameraParams(), kLightDesc());
    font = presentation->createTextData(texturePath, templatePath);
  }
  ~GuiTextTest() override {
    presentation.reset();
    kRenderer::destroy();
  }
  kGuiText* text(const char* string, float size = 20.0f) {
    kGuiText* t = presentation->createText(texturePath, templatePath, kToken());
    t->setTextSize(size);
    t->setString(kString(string));
    return t;
  }

  const kTokenPath texturePath{kString("UI/T.NIF")};
  const kTokenPath templatePath{kString("UI/T.XML")};
  CapturingRenderer* renderer = nullptr;
  std::unique_ptr<kGuiPresentation> presentation;
  kGuiTextData* font = nullptr;
};

TEST_F(GuiTextTest, TemplateValuesScalesAndCharacters) {
  struct Case {
    const char* what;
    const char* xml;
    u32 glyphs;
    float maxHeight, lineHeight, defaultWidth, gap;
    // Glyph 65 when present: width, height, offset, u, v, u size, v size.
    std::vector<float> a;
  };
  const Case cases[] = {
      {"no texture element maps against 256 x 256",
       "<Font><Char Code=\"65\" X=\"128\" Y=\"64\" Width=\"16\" Height=\"32\" VPad=\"2\"/></Font>", 1, 34, 34, 5, 1,
       {16, 32, 2, 0.5f, 0.25f, 0.0625f, 0.125f}},
      {"texture size and scales",
       "<Font><Texture Width=\"64\" Height=\"32\"/><Scale X=\"2\" Y=\"3\" LineHeight=\"1.5\"/>"
       "<DefaultWidth Value=\"4\"/><HorizontalGap Value=\"0.5\"/><LineHeight Value=\"2\"/>"
       "<Char Code=\"65\" X=\"32\" Y=\"16\" Width=\"8\" Height=\"4\" VPad=\"1\"/></Font>",
       1, 15, 22.5f, 8, 1, {16, 12, 3, 0.5f, 0.5f, 0.125f, 0.125f}},
      {"scale Y 2, height 10, no line height: line height 20 times the factor",
       "<Font><Scale Y=\"2\" LineHeight=\"1.5\"/><Char Code=\"65\" X=\"0\" Y=\"0\" Width=\"4\" Height=\"10\" "
       "VPad=\"0\"/></Font>",
       1, 20, 30, 5, 1, {4, 20, 0, 0, 0, 4 / 256.0f, 10 / 256.0f}},
      {"a shrunk glyph keeps its bottom",
       "<Font><Char Code=\"65\" X=\"0\" Y=\"0\" Width=\"10\" Height=\"20\" VPad=\"4\" Scale=\"0.5\"/></Font>", 1, 24, 24,
       5, 1, {5, 10, 14, 0, 0, 10 / 256.0f, 20 / 256.0f}},
      {"missing VPad skips, the first of a code wins, empty reads 0",
       "<Font><Char Code=\"65\" X=\"0\" Y=\"0\" Width=\"10\" Height=\"20\"/>"
       "<Char Code=\"65\" X=\"\" Y=\"0\" Width=\"8\" Height=\"8\" VPad=\"0\"/>"
       "<Char Code=\"65\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\" VPad=\"0\"/>"
       "<Char Code=\"66\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\" VPad=\"0\"/></Font>",
       2, 9, 9, 5, 1, {8, 8, 0, 0, 0, 8 / 256.0f, 8 / 256.0f}},
      {"a texture without area has no glyphs",
       "<Font><Texture Width=\"0\"/><Char Code=\"65\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\" VPad=\"0\"/></Font>", 0,
       0, 0, 5, 1, {}},
      {"no Font element", "<Other/>", 0, 0, 0, 5, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kGuiTextData data(texturePath, templatePath);
    parseFont(data, c.xml);
    EXPECT_EQ(data.getCharacterCount(), c.glyphs);
    EXPECT_FLOAT_EQ(data.getMaxCharacterHeight(), c.maxHeight);
    EXPECT_FLOAT_EQ(data.getLineHeight(), c.lineHeight);
    EXPECT_FLOAT_EQ(data.getDefaultWidth(), c.defaultWidth);
    EXPECT_FLOAT_EQ(data.getHorizontalGap(), c.gap);
    const kGuiTextData::tGlyph* a = data.getCharacter(65);
    ASSERT_EQ(a != nullptr, !c.a.empty());
    if (a == nullptr) continue;
    const float got[] = {a->width, a->height, a->offset, a->u, a->v, a->uSize, a->vSize};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(got[i], c.a[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(data.getCharacter(67), nullptr);
  }
}

TEST_F(GuiTextTest, OneLineBuildsItsQuadsUVsAndTrianglesThroughTheRenderer) {
  parseFont(*font, cFont);
  kGuiText* t = text("AB");
  t->rebuildModel();
  EXPECT_EQ(quads(renderer->mesh), (Lines{"-10,10 0,-10", "2,0 8,-10"}));
  const std::vector<kTriangleI3> triangles = {{0, 1, 2}, {3, 2, 1}, {4, 5, 6}, {7, 6, 5}};
  EXPECT_EQ(renderer->mesh.triangles, triangles);
  ASSERT_EQ(renderer->mesh.coords.size(), 8u);
  const float uv[8][2] = {{0, 0},           {10 / 256.0f, 0},          {0, 20 / 256.0f},
                          {10 / 256.0f, 20 / 256.0f}, {16 / 256.0f, 32 / 256.0f}, {22 / 256.0f, 32 / 256.0f},
                          {16 / 256.0f, 42 / 256.0f}, {22 / 256.0f, 42 / 256.0f}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(renderer->mesh.coords[i].u, uv[i][0]) << i;
    EXPECT_FLOAT_EQ(renderer->mesh.coords[i].v, uv[i][1]) << i;
  }
  EXPECT_EQ(renderer->mesh.flags & 0xC0u, 0xC0u) << "drawn from both sides";
  EXPECT_EQ(renderer->mesh.alphaBlending, 1);
  const std::string data = recorded(t->getModelData().getObject());
  const std::string model = recorded(t->getModel().getObject());
  const std::string group = recorded(t->getGeometryGroup().getObject());
  EXPECT_EQ(renderer->matching(data + "."),
            (Lines{data + ".lock", data + ".setVertices 8", data + ".setTriangles 4", data + ".setUVCoords 0 8",
                   data + ".unlock 1"}))
      << "without a held texture no texture map is set";
  EXPECT_EQ(renderer->count("createModel " + data), 1);
  EXPECT_EQ(renderer->count("createGeometryGroup " + model), 1);
  EXPECT_FLOAT_EQ(t->getBoxHalfWidth(), 10.0f);
  EXPECT_FLOAT_EQ(t->getBoxHalfHeight(), 10.0f);
  // A rebuild destroys the old mesh first: group, model, then model data.
  renderer->clear();
  t->rebuildModel();
  const Lines calls = renderer->calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(Lines(calls.begin(), calls.begin() + 3),
            (Lines{"destroyGeometryGroup " + group, "destroyModel " + model, "destroyModelData " + data}));
}

TEST_F(GuiTextTest, AlignmentsPlaceEachLine) {
  struct Case {
    const char* what;
    u32 alignment;
    float fixedX, fixedZ;  // manual extents when non-zero
    const char* string;
    Lines expected;
  };
  const u32 top = kGuiObject::eAlignTop, bottom = kGuiObject::eAlignBottom;
  const u32 left = kGuiObject::eAlignLeft, right = kGuiObject::eAlignRight;
  const Case cases[] = {
      {"centred", 0, 0, 0, "AB\nA", {"-10,20 0,0", "2,10 8,0", "-6,0 4,-20"}},
      {"left", left, 0, 0, "AB\nA", {"-10,20 0,0", "2,10 8,0", "-10,0 0,-20"}},
      {"right", right, 0, 0, "AB\nA", {"-10,20 0,0", "2,10 8,0", "-2,0 8,-20"}},
      {"justified spreads a line over the box", left | right, 15, 0, "AB", {"-15,10 -5,-10", "7,0 13,-10"}},
      {"justified single character at the left edge", left | right, 15, 0, "A", {"-15,10 -5,-10"}},
      {"top", top, 0, 30, "AB\nA", {"-10,30 0,10", "2,20 8,10", "-6,10 4,-10"}},
      {"bottom", bottom, 0, 30, "AB\nA", {"-10,10 0,-10", "2,0 8,-10", "-6,-10 4,-30"}},
      {"top and bottom spread the lines", top | bottom, 0, 30, "AB\nA", {"-10,30 0,10", "2,20 8,10", "-6,0 4,-20"}},
      {"a missing glyph advances the default width", 0, 0, 0, "ACA", {"-14.5,10 -4.5,-10", "2.5,10 12.5,-10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parseFont(*font, cFont);
    kGuiText* t = text(c.string);
    t->setTextAlignmentMask(ktPrimitiveMask<u32>(c.alignment));
    if (c.fixedX != 0 || c.fixedZ != 0) {
      t->setExtentsCalculation(kGuiRenderable::eExtentsManual);
      t->setExtents(kVectorF3(c.fixedX, 0.5f, c.fixedZ));
    }
    t->rebuildModel();
    EXPECT_EQ(quads(renderer->mesh), c.expected);
  }
}

TEST_F(GuiTextTest, ExtentsModesAndScale) {
  parseFont(*font, cFont);
  // Always: half the widest line, 0.5, and one line step for two lines.
  kGuiText* always = text("AB\nA");
  always->rebuildModel();
  EXPECT_FLOAT_EQ(always->getExtents().x, 10.0f);
  EXPECT_FLOAT_EQ(always->getExtents().y, 0.5f);
  EXPECT_FLOAT_EQ(always->getExtents().z, 20.0f);
  // A text size of 10 against the tallest glyph's 20 draws every glyph (and the gap) at
  // half size.
  kGuiText* half = text("A", 10.0f);
  half->rebuildModel();
  EXPECT_EQ(quads(renderer->mesh), (Lines{"-3,5 2,-5"}));
  // Once: the first rebuild computes, later ones wrap to what it computed.
  kGuiText* once = text("AA AA");
  once->setExtentsCalculation(kGuiRenderable::eExtentsOnce);
  once->rebuildModel();
  EXPECT_FLOAT_EQ(once->getExtents().x, 26.5f);
  once->setString(kString("AA AA AA AA"));
  once->rebuildModel();
  EXPECT_FLOAT_EQ(once->getExtents().x, 26.5f);
  // A broken line's width starts with the space that became its line feed, so the
  // second line ("AA AA" after that space) overflows too: three lines.
  EXPECT_FLOAT_EQ(once->getBoxHalfHeight(), 30.0f);
  // An empty string draws nothing and keeps box and extents.
  once->setString(kString());
  renderer->clear();
  once->rebuildModel();
  EXPECT_EQ(renderer->count("createModelData"), 0);
  EXPECT_FLOAT_EQ(once->getBoxHalfHeight(), 30.0f);
  EXPECT_TRUE(once->getGeometryGroup().isValid() == false);
}

TEST_F(GuiTextTest, WordWrapTurnsSpacesIntoLineFeeds) {
  parseFont(*font, cFont);
  struct Case {
    const char* in;
    float width;
    const char* out;
  };
  // "AA" is 24 wide, a space 5: "AA AA" is 53.
  const Case cases[] = {
      {"AA AA AA", 53, "AA AA\nAA"},
      {"AA AA AA", 1000, "AA AA AA"},
      {"AAAAA AA", 30, "AAAAA\nAA"},  // a long word stays whole on its own line
      {"AA AAAAA AA", 30, "AA\nAAAAA\nAA"},
      {"AA\nAA AA", 30, "AA\nAA\nAA"},
      {"", 10, ""},
  };
  for (const Case& c : cases) {
    kString out;
    kGuiText::wrapText(out, kString(c.in), c.width, 2.0f, 1.0f, *font);
    EXPECT_EQ(std::string(out.str()), c.out) << c.in << " in " << c.width;
  }
}

TEST_F(GuiTextTest, GlyphsPastTheIndexRangeAreLeftOut) {
  parseFont(*font, cFont);
  kGuiText* t = text(std::string(kGuiText::cMaximumGlyphs + 100, 'A').c_str());
  t->rebuildModel();
  EXPECT_EQ(renderer->mesh.vertices.size(), size_t{kGuiText::cMaximumGlyphs} * 4);
  EXPECT_EQ(renderer->mesh.triangles.back().i1, 65535);
}

TEST_F(GuiTextTest, AFontWithoutGlyphsBuildsNothingAndKeepsTheBox) {
  parseFont(*font, "<Font><Texture Width=\"0\" Height=\"64\"/>"
                   "<Char Code=\"65\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\" VPad=\"0\"/></Font>");
  kGuiText* t = text("AAA");
  t->setExtents(kVectorF3(3, 0.5f, 4));
  t->rebuildModel();
  EXPECT_EQ(renderer->count("createModelData"), 0);
  EXPECT_FLOAT_EQ(t->getExtents().x, 3.0f);
}

TEST_F(GuiTextTest, PropertiesMarkARebuild) {
  kGuiText* t = text("A");
  struct Case {
    const char* name;
    const char* value;
  };
  for (const Case& c : {Case{"string", "B"}, Case{"textAlignment", "4"}, Case{"textSize", "2"},
                        Case{"charSpacing", "2"}, Case{"lineHeight", "2"}, Case{"doubleSided", "false"}}) {
    t->rebuildModel();
    // Clearing happens only through a tick; rebuild by hand and check the flag set again.
    kGuiNamedArgs args;
    args.setText(kGuiParams::propertyName(), kString(c.name));
    args.setText(kGuiParams::propertyValue(), kString(c.value));
    args.setText(kGuiParams::channel(), kString("0"));
    args.setText(kGuiParams::scalar(), kString("1"));
    t->actionSetProperty(args);
    EXPECT_TRUE(t->isRebuildNeeded()) << c.name;
    EXPECT_EQ(std::string(t->getProperty(kToken(c.name), 0).str()).substr(0, 1), std::string(c.value).substr(0, 1))
        << c.name;
  }
  EXPECT_EQ(t->getIntegerProperty(kToken("other"), 0), 0);
}

}  // namespace

namespace {

TEST_F(GuiTextTest, TheRenderPassPushesOnlyTheTintsAndAlphaSetOnThePath) {
  struct Case {
    const char* what;
    float parentAlpha;  // < 0: not set
    float ownAlpha;     // < 0: not set
    bool parentEmissive;
    Lines expected;
  };
  const Case cases[] = {
      {"nothing set", -1, -1, false, {}},
      {"alpha on the parent only", 0.5f, -1, false, {"setMaterialValue 0 127"}},
      {"alphas multiply", 0.5f, 0.5f, false, {"setMaterialValue 0 63"}},
      {"alpha past 1 saturates", 1.5f, -1, false, {"setMaterialValue 0 255"}},
      {"negative alpha is transparent", -0.5f, 0.5f, false, {"setMaterialValue 0 0"}},
      {"emissive on the parent", -1, -1, true, {"setMaterialColour 3 0.5,0.25,0,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parseFont(*font, cFont);
    kGuiSlide* slide = presentation->createSlide(false, kToken());
    kGuiGroup* parent = presentation->createGroup(kToken());
    slide->addChild(parent);
    kGuiText* t = text("A");
    parent->addChild(t);
    t->rebuildModel();
    ASSERT_TRUE(t->getGeometryGroup().isValid());
    if (c.parentAlpha != -1) parent->setAlpha(c.parentAlpha);
    if (c.ownAlpha >= 0) t->setAlpha(c.ownAlpha);
    if (c.parentEmissive) parent->setTintEmissive(kColour(0.5f, 0.25f, 0.0f, 1.0f));
    renderer->clear();
    kGuiStubQueue queue;
    slide->queue(queue);
    const std::string group = recorded(t->getGeometryGroup().getObject()) + ".";
    Lines pushed;
    for (const std::string& line : renderer->matching(group)) pushed.push_back(line.substr(group.size()));
    EXPECT_EQ(pushed, c.expected);
    EXPECT_EQ(queue.renderables, 1);
  }
}

TEST(kGuiRenderable, AlphaByteClampsBeforeScaling) {
  const struct {
    float alpha;
    int byte;
  } cases[] = {{0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {1.5f, 255}, {-0.5f, 0}, {1e30f, 255}, {std::nanf(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(kGuiRenderable::alphaByte(c.alpha), c.byte) << c.alpha;
}

}  // namespace
