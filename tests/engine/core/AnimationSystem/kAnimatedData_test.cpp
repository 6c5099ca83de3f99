#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"

namespace {

using namespace qvtest;

qvtools::ModelData sampleModel() {
  qvtools::ModelData model;
  model.bones = {{"root", {0, 0, 0, 1, 0, 0, 0, 1}, 255, 0},
                 {"arm", {1, 2, 3, 2, 0, 0, 1, 0}, 0, 1},
                 {"hand", {0, 0, 1, 1, 0, 0, 0, 1}, 1, 0}};
  model.second = {{{5, 0, 0, 1, 0, 0, 0, 1}, {1, 2, 3}, 0}, {{6, 0, 0, 1, 0, 0, 0, 1}, {4, 5}, 0}};
  model.third = {{{7, 0, 0, 1, 0, 0, 0, 1}, {}, 0x1234}, {{8, 0, 0, 1, 0, 0, 0, 1}, {}, 0xFF}};
  return model;
}

class Animated : public ClipFixture {
 protected:
  void SetUp() override {
    ClipFixture::SetUp();
    kiAssetRenderer::setRenderer(&renderer_);
  }
  void TearDown() override {
    data_.clear();
    ClipFixture::TearDown();
  }
  kAnimatedData& make(const kAnimationTemplate& t) {
    data_.emplace_back(new (kMemorySystem::getDefaultHeap()) kAnimatedData(t));
    return *data_.back();
  }
  kAnimationTemplate inlineTemplate(const char* model) {
    kAnimationTemplate t;
    t.setModelFilename(path(model));
    return t;
  }
  FakeRenderer renderer_;
  std::vector<std::unique_ptr<kAnimatedData>> data_;
};

TEST_F(Animated, ModelDataTablesAndBoneNames) {
  start({{"m.kmf", qvtools::buildModelData(sampleModel())}});
  kAnimatedData& data = make(inlineTemplate("m.kmf"));
  data.load(true);
  ASSERT_TRUE(data.isLoaded());
  kAnimationModelData& model = *data.getModelData();
  EXPECT_FALSE(model.getModelData().isValid());  // no mesh: animates, draws nothing
  ASSERT_EQ(model.getBoneCount(), 3u);
  EXPECT_STREQ(model.getBoneName(1), "arm");
  EXPECT_EQ(model.getBoneParent(2), 1u);
  EXPECT_EQ(model.getBoneParent(0), 255u);
  EXPECT_TRUE(model.hasBillboardBones());
  const kTransform rest = model.getBoneRestTransform(1);
  EXPECT_FLOAT_EQ(rest.getTranslate().y, 2.0f);
  EXPECT_FLOAT_EQ(rest.getScale(), 2.0f);
  EXPECT_FLOAT_EQ(rest.getRotate().z, 1.0f);
  EXPECT_EQ(model.getBoneIndex(kToken("hand")), 2u);
  EXPECT_EQ(model.getBoneIndex(kToken("root")), 0u);
  EXPECT_EQ(model.getBoneIndex(kToken("tail")), 255u);
  EXPECT_EQ(model.getSecondCount(), 2u);
  EXPECT_FLOAT_EQ(model.getSecondTransform(1).getTranslate().x, 6.0f);
  EXPECT_FLOAT_EQ(model.getThirdTransform(0).getTranslate().x, 7.0f);
  ASSERT_EQ(model.getSecondData().getCount(), 5u);
  EXPECT_EQ(model.getSecondData()[4], 5);
  ASSERT_EQ(model.getThirdBytes().getCount(), 2u);
  EXPECT_EQ(model.getThirdBytes()[0], 0x34);
  EXPECT_EQ(model.getThirdBytes()[1], 0xFF);
}

TEST_F(Animated, DamagedModelDataFailsTheLoad) {
  const std::vector<uint8_t> good = qvtools::buildModelData(sampleModel());
  const size_t bones = 32, second = bones + 3 * 80, third = second + 2 * 48;
  auto damaged = [&](auto change) {
    std::vector<uint8_t> copy = good;
    change(copy);
    return copy;
  };
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
      {"31 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 31)},
      {"version 4", damaged([](auto& c) { putBig32(c, 4, 4); })},
      {"magic", damaged([](auto& c) { c[3] = 'Z'; })},
      {"256 bones", damaged([](auto& c) { putBig32(c, 8, 256); })},
      {"bone table past the end", damaged([](auto& c) { putBig32(c, 8, 200); })},
      {"bone table offset outside", damaged([](auto& c) { putBig32(c, 20, 0xFFFFFFF0u); })},
      {"second table past the end", damaged([](auto& c) { putBig32(c, 12, 0x10000000u); })},
      {"third table offset outside", damaged([&](auto& c) { putBig32(c, 28, static_cast<uint32_t>(c.size() - 47)); })},
      {"name without its end", damaged([&](auto& c) { std::memset(&c[bones + 80], 'a', 32); })},
      {"parent after the bone", damaged([&](auto& c) { putBig32(c, bones + 80 + 64, 2); })},
      {"bone its own parent", damaged([&](auto& c) { putBig32(c, bones + 2 * 80 + 64, 2); })},
      {"data range outside", damaged([&](auto& c) { putBig32(c, second + 48 + 32, 100000); })},
      {"data ranges descending", damaged([&](auto& c) { putBig32(c, second + 48 + 36, static_cast<uint32_t>(third)); })},
  };
  std::vector<qvtools::PakMember> members;
  for (size_t i = 0; i < files.size(); ++i) members.push_back({"m" + std::to_string(i) + ".kmf", files[i].second});
  start(members);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].first);
    kAnimatedData& data = make(inlineTemplate(members[i].path.c_str()));
    data.load(true);
    EXPECT_FALSE(data.isLoaded());
    EXPECT_TRUE(data.hasErrors());
    EXPECT_FALSE(data.isLoading());
  }
}

TEST_F(Animated, TemplateFileWithClipsAndSwaps) {
  qvtools::Clip second = sampleClip();
  second.duration = 4.0f;
  const std::string xml =
      "<ActorTemplate><Model File='m.kmf'/><Mesh File='m.nif'/><Radius Value='1.5'/>"
      "<Animations><Animation Name='walk' File='missing.kaf'/><Animation Name='walk' File='walk.kaf'/>"
      "<Animation Name='walk' File='other.kaf'/><Animation Name='run' File='other.kaf'/></Animations>"
      "<Textures><Texture Name='dirty'><Swap Map='BASE' Geometry='0-3' File='dirt.tpl'/><Restore Map='GLOW'/></Texture>"
      "<Texture Name='clean'><Restore Map='BASE'/></Texture>"
      "<Texture Name='gone'><Swap Map='BASE' File='nothing.tpl'/></Texture></Textures></ActorTemplate>";
  start({{"a.xml", text(xml)},
         {"m.kmf", qvtools::buildModelData(sampleModel())},
         {"m.nif", pattern(64, 1)},
         {"dirt.tpl", pattern(32, 2)},
         {"walk.kaf", clipFile(sampleClip())},
         {"other.kaf", clipFile(second)}});
  kAnimatedData& data = make(kAnimationTemplate(path("a.xml")));
  data.load(false);
  bool loaded = false;
  for (int f = 0; f < 100 && !(loaded = data.isLoaded()); ++f) appFrame();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(data.getTemplate().getData(), nullptr);  // parsed, built, then dropped
  EXPECT_TRUE(data.getModelData()->getModelData().isValid());
  EXPECT_TRUE(data.isRadiusSet());
  EXPECT_FLOAT_EQ(data.getRadius(), 1.5f);
  EXPECT_FALSE(data.isMaxRingSet());
  kAnimationData* walk = data.getAnimation(kToken("walk"));
  kAnimationData* run = data.getAnimation(kToken("run"));
  ASSERT_NE(walk, nullptr);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(walk->getPath(), path("walk.kaf"));  // the first of the files that exist
  run->incRefCount();
  EXPECT_FLOAT_EQ(run->getDuration(), 4.0f);
  run->decRefCount();
  EXPECT_EQ(data.getAnimation(kToken("jump")), nullptr);
  kTextureSwapData* dirty = data.getTextureSwap(kToken("dirty"));
  ASSERT_NE(dirty, nullptr);
  EXPECT_EQ(dirty->getSwapCount(), 1u);
  EXPECT_EQ(dirty->getRestoreCount(), 1u);
  kTextureSwapData::tMapMask map;
  kTextureSwapData::tGeometryMask geometry;
  kTextureData texture;
  dirty->getTextureSwap(0, map, geometry, texture);
  EXPECT_TRUE(texture.isValid());
  EXPECT_EQ(geometry[0], 0xFu);
  kTextureSwapData* clean = data.getTextureSwap(kToken("clean"));
  ASSERT_NE(clean, nullptr);
  EXPECT_TRUE(clean->isLoaded());  // restores only: nothing to load
  EXPECT_EQ(data.getTextureSwap(kToken("gone")), nullptr);
}

TEST_F(Animated, LoadCounts) {
  start({{"m.kmf", qvtools::buildModelData(sampleModel())}, {"walk.kaf", clipFile(sampleClip())}});
  kAnimationTemplate t = inlineTemplate("m.kmf");
  t.addAnimation(kToken("walk"), path("walk.kaf"));
  kAnimatedData& data = make(t);
  data.unload();  // at a count of 0: nothing
  EXPECT_EQ(data.getLoadCount(), 0);
  data.load(true);
  data.load(true);
  EXPECT_TRUE(data.isLoaded());
  data.unload();
  EXPECT_TRUE(data.isLoaded());
  EXPECT_NE(data.getAnimation(kToken("walk")), nullptr);
  data.unload();
  EXPECT_FALSE(data.isLoaded());
  EXPECT_EQ(data.getModelData(), nullptr);
  EXPECT_EQ(data.getAnimation(kToken("walk")), nullptr);
  data.load(true);  // and again from nothing
  EXPECT_TRUE(data.isLoaded());
  data.unload();
}

TEST_F(Animated, FailuresOfTheParts) {
  qvtools::Clip broken = sampleClip();
  std::vector<uint8_t> bad = clipFile(broken);
  putBig32(bad, 4, 7);
  start({{"m.kmf", qvtools::buildModelData(sampleModel())},
         {"m.nif", pattern(16, 3)},
         {"bad.kaf", bad},
         {"bad.xml", text("<ActorTemplate><Mesh File='m.nif'/></ActorTemplate>")}});
  struct Case {
    const char* name;
    kAnimationTemplate t;
    bool refuseModels;
  };
  kAnimationTemplate missingModel = inlineTemplate("none.kmf");
  kAnimationTemplate missingMesh = inlineTemplate("m.kmf");
  missingMesh.setMeshFilename(path("none.nif"));
  kAnimationTemplate refusedMesh = inlineTemplate("m.kmf");
  refusedMesh.setMeshFilename(path("m.nif"));
  kAnimationTemplate badClip = inlineTemplate("m.kmf");
  badClip.addAnimation(kToken("walk"), path("bad.kaf"));
  kAnimationTemplate noRecord;
  Case cases[] = {{"missing model file", missingModel, false},
                  {"missing mesh file", missingMesh, false},
                  {"mesh the renderer refuses", refusedMesh, true},
                  {"damaged clip", badClip, false},
                  {"template without a record", noRecord, false},
                  {"template file without a model", kAnimationTemplate(path("bad.xml")), false},
                  {"missing template file", kAnimationTemplate(path("none.xml")), false}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer_.refuse = c.refuseModels;
    kAnimatedData& data = make(c.t);
    data.load(true);
    for (int f = 0; f < 4 && !data.hasErrors(); ++f) data.isLoaded();
    EXPECT_FALSE(data.isLoaded());
    EXPECT_TRUE(data.hasErrors());
    data.unload();
    EXPECT_EQ(data.getModelData(), nullptr);
  }
}

}  // namespace
