#include <cstring>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"

namespace {

using namespace qvtest;

class AssetLoads : public AssetFixture {};

TEST_F(AssetLoads, CompressedFilesUnpackWithEachMethod) {
  const std::vector<uint8_t> data = pattern(20000, 3);
  std::vector<uint8_t> repetitive(30000);
  for (size_t i = 0; i < repetitive.size(); ++i) repetitive[i] = static_cast<uint8_t>("quorvel "[i % 8]);
  start({{"b.bin", kcff(data, 0)}, {"d.bin", kcff(repetitive, 1)}, {"e.bin", kcff(data, 2)}});
  struct Case {
    const char* path;
    const std::vector<uint8_t>* expected;
  };
  for (const Case& c : {Case{"b.bin", &data}, Case{"d.bin", &repetitive}, Case{"e.bin", &data}}) {
    kAssetBlob* blob = assets_->loadBlobSynchronous(path(c.path));
    ASSERT_NE(blob, nullptr) << c.path;
    EXPECT_EQ(blob->getLoadState(), kAssetBase::eAssetLoaded);
    EXPECT_EQ(blob->getSize(), c.expected->size()) << c.path;  // the unpacked size
    ASSERT_EQ(blob->getLength(), c.expected->size()) << c.path;
    EXPECT_EQ(std::memcmp(blob->getData(), c.expected->data(), blob->getLength()), 0) << c.path;
    assets_->returnAsset(*blob, false);
  }
}

TEST_F(AssetLoads, OtherBytesPassThroughAsTheyStand) {
  std::vector<uint8_t> method3 = kcff(pattern(500, 1), 2);
  method3[4] = 3;
  std::vector<uint8_t> sixteen = kcff(pattern(500, 1), 0);
  sixteen.resize(16);
  std::vector<uint8_t> bigEndianMagic = kcff(pattern(500, 1), 0);
  std::swap(bigEndianMagic[0], bigEndianMagic[3]);
  std::swap(bigEndianMagic[1], bigEndianMagic[2]);
  start({{"m3.bin", method3}, {"sixteen.bin", sixteen}, {"be.bin", bigEndianMagic}});
  for (const auto& [name, bytes] : {std::pair{"m3.bin", &method3}, std::pair{"sixteen.bin", &sixteen},
                                    std::pair{"be.bin", &bigEndianMagic}}) {
    kAssetBlob* blob = assets_->loadBlobSynchronous(path(name));
    ASSERT_NE(blob, nullptr) << name;
    ASSERT_EQ(blob->getLength(), bytes->size()) << name;
    EXPECT_EQ(std::memcmp(blob->getData(), bytes->data(), bytes->size()), 0) << name;
    assets_->returnAsset(*blob, false);
  }
}

TEST_F(AssetLoads, DamagedCompressedFilesFailTheLoad) {
  const std::vector<uint8_t> good = kcff(pattern(5000, 2), 0);
  std::vector<uint8_t> corrupt = good;
  for (size_t i = 16; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5A;
  std::vector<uint8_t> truncated = good;
  truncated.resize(good.size() - 40);  // packed size now runs past the file
  std::vector<uint8_t> wrongSize = good;
  wrongSize[8] ^= 1;  // claims one byte more or less than the stream makes
  std::vector<uint8_t> huge = good;
  huge[11] = 0x7F;  // unpacked size of about 2 GB
  std::vector<uint8_t> shortStream = good;
  shortStream[12] = 8;  // packed size 8 (+ high bytes kept) far too short
  shortStream[13] = 0;
  start({{"corrupt.bin", corrupt}, {"truncated.bin", truncated}, {"wrong.bin", wrongSize}, {"huge.bin", huge},
         {"short.bin", shortStream}});
  for (const char* name : {"corrupt.bin", "truncated.bin", "wrong.bin", "huge.bin", "short.bin"}) {
    EXPECT_EQ(assets_->loadBlobSynchronous(path(name)), nullptr) << name;
    EXPECT_EQ(manager().getAssetCount(), 0) << name;
  }
  // The asynchronous path fails the same way.
  kAssetBlob* blob = assets_->loadBlobAsynchronous(path("corrupt.bin"));
  ASSERT_NE(blob, nullptr);
  for (int f = 0; f < 40 && blob->getLoadState() == kAssetBase::eAssetLoading; ++f) appFrame();
  EXPECT_EQ(blob->getLoadState(), kAssetBase::eAssetUnloaded);
  EXPECT_EQ(blob->getError(), kAssetBase::eAssetLoadFailed);
  assets_->returnAsset(*blob, false);
  EXPECT_EQ(manager().getAssetCount(), 0);
}

TEST_F(AssetLoads, AsynchronousLoadReadsThroughTheCache) {
  start({{"data/a.bin", kcff(pattern(3000, 5), 1)}, {"data/raw.bin", pattern(100, 6)}});
  kAssetBlob* a = assets_->loadBlobAsynchronous(path("DATA/A.BIN"));
  kAssetBlob* raw = assets_->loadBlobAsynchronous(path("data/raw.bin"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(a->getLoadState(), kAssetBase::eAssetLoading);
  // loadSynchronous on a loading asset answers at once without reading.
  DVDHostResetCounters();
  EXPECT_TRUE(a->loadSynchronous());
  EXPECT_EQ(DVDHostFinishedReadCount(), 0u);
  for (int f = 0; f < 60 && (a->getLoadState() != kAssetBase::eAssetLoaded || raw->getLoadState() != kAssetBase::eAssetLoaded); ++f) {
    appFrame();
  }
  ASSERT_EQ(a->getLoadState(), kAssetBase::eAssetLoaded);
  ASSERT_EQ(raw->getLoadState(), kAssetBase::eAssetLoaded);
  EXPECT_EQ(std::vector<uint8_t>(a->getData(), a->getData() + a->getLength()), pattern(3000, 5));
  EXPECT_EQ(std::vector<uint8_t>(raw->getData(), raw->getData() + raw->getLength()), pattern(100, 6));
  // The cache's copies were released once taken.
  const kFileDirectoryFile* base = pak_->getDirectoryBase();
  EXPECT_EQ(base[0].status & kFileDirectoryFile::eRequested, 0);
  EXPECT_EQ(base[1].status & kFileDirectoryFile::eRequested, 0);
  assets_->returnAsset(*a, false);
  assets_->returnAsset(*raw, false);
}

TEST_F(AssetLoads, LooseFilesLoadOnlySynchronously) {
  start({{"in.bin", pattern(10, 1)}});
  writeLoose("loose.bin", pattern(20, 2));
  kAssetBlob* sync = assets_->loadBlobSynchronous(path("loose.bin"));
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->getLength(), 20u);
  assets_->returnAsset(*sync, true);
  kAssetBlob* async = assets_->loadBlobAsynchronous(path("loose.bin"));
  ASSERT_NE(async, nullptr);
  appFrame();
  EXPECT_EQ(async->getLoadState(), kAssetBase::eAssetUnloaded);  // not in the archive
  EXPECT_EQ(async->getError(), kAssetBase::eAssetLoadFailed);
  assets_->returnAsset(*async, false);
  EXPECT_EQ(manager().getAssetCount(), 0);
}

TEST_F(AssetLoads, EmptyFileLoadsAsEmptyBlob) {
  start({{"empty.bin", {}}, {"x.bin", pattern(5, 1)}});
  kAssetBlob* blob = assets_->loadBlobSynchronous(path("empty.bin"));
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->getLength(), 0u);
  EXPECT_EQ(blob->getData(), nullptr);
  assets_->returnAsset(*blob, true);
  kAssetBlob* async = assets_->loadBlobAsynchronous(path("empty.bin"));
  for (int f = 0; f < 40 && async->getLoadState() == kAssetBase::eAssetLoading; ++f) appFrame();
  EXPECT_EQ(async->getLoadState(), kAssetBase::eAssetLoaded);
  assets_->returnAsset(*async, false);
}

TEST_F(AssetLoads, RendererKindsNeedARenderer) {
  start({{"m.mdl", pattern(50, 1)}, {"t.tex", pattern(60, 2)}});
  // No renderer: the kinds refuse their data.
  EXPECT_EQ(assets_->loadModelSynchronous(path("m.mdl")), nullptr);
  EXPECT_EQ(assets_->loadTextureSynchronous(path("t.tex")), nullptr);
  FakeRenderer renderer;
  kiAssetRenderer::setRenderer(&renderer);
  kAssetModel* model = assets_->loadModelSynchronous(path("m.mdl"));
  kAssetTexture* texture = assets_->loadTextureSynchronous(path("t.tex"));
  ASSERT_NE(model, nullptr);
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(model->getModelData(), 0u);
  EXPECT_EQ(renderer.suspends, 2);  // every blocking read is bracketed
  EXPECT_EQ(renderer.resumes, 2);
  EXPECT_EQ(assets_->loadTextureSynchronous(path("m.mdl")), nullptr);  // held as a model
  EXPECT_EQ(model->getReferenceCount(), 1);
  assets_->returnAsset(*model, true);
  assets_->returnAsset(*texture, true);
  EXPECT_EQ(renderer.modelsDestroyed, 1);
  EXPECT_EQ(renderer.texturesDestroyed, 1);
  EXPECT_EQ(manager().getAssetCount(), 0);
}

TEST_F(AssetLoads, XmlAssetKeepsItsDocumentEvenWhenItDoesNotParse) {
  start({{"good.xml", text("<r a='1'/>")}, {"bad.xml", text("<r><x></r>")}});
  kAssetXml* good = assets_->loadXMLSynchronous(path("good.xml"));
  kAssetXml* bad = assets_->loadXMLSynchronous(path("bad.xml"));
  ASSERT_NE(good, nullptr);
  ASSERT_NE(bad, nullptr);
  ASSERT_NE(good->getDocument(), nullptr);
  EXPECT_STREQ(good->getDocument()->FirstChildElement("r")->Attribute("a"), "1");
  ASSERT_NE(bad->getDocument(), nullptr);
  EXPECT_EQ(bad->getDocument()->ErrorId(), kXmlBase::kXML_ERROR_READING_END_TAG);
  assets_->returnAsset(*good, false);
  assets_->returnAsset(*bad, false);
}

TEST_F(AssetLoads, XmlFilesLoadThroughTheAssetSystem) {
  start({{"GAMEDATA/BOOT/Boot.xml", text("<Boot><Paths/></Boot>")}, {"empty.xml", {}}});
  kXmlDocument doc;
  EXPECT_TRUE(doc.LoadFile("gamedata\\boot\\boot.xml", kXML_ENCODING_UNKNOWN));
  EXPECT_NE(doc.FirstChildElement("Boot"), nullptr);
  EXPECT_STREQ(doc.Value(), "gamedata\\boot\\boot.xml");
  kXmlDocument missing("nothing/here.xml");
  EXPECT_FALSE(missing.LoadFile(kXML_ENCODING_UNKNOWN));
  EXPECT_EQ(missing.ErrorId(), kXmlBase::kXML_ERROR_OPENING_FILE);
  EXPECT_STREQ(missing.ErrorDesc(), "Failed to open file");
  EXPECT_EQ(missing.ErrorRow(), -1);
  kXmlDocument empty;
  EXPECT_FALSE(empty.LoadFile("empty.xml", kXML_ENCODING_UNKNOWN));
  EXPECT_EQ(empty.ErrorId(), 0);
  // The blobs went back and were flushed at once.
  EXPECT_EQ(manager().getAssetCount(), 0);
}

}  // namespace
