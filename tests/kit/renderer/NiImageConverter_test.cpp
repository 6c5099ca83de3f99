// Reading image files through the base and the development converter, and the base
// converter's equal-format conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/main/NiNode.h"
#include "kit/renderer/NiDevImageConverter.h"
#include "kit/renderer/NiSourceTexture.h"
#include "kit/system/NiFile.h"
#include "platform/dvd/dvd.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

namespace fs = std::filesystem;

namespace ni_imageconverter_test {

using PF = NiPixelFormat;

// Pixel data whose bytes count up from seed.
NiPixelData* Image(u32 w, u32 h, const PF& format = PF::RGBA32, u32 levels = 1, u8 seed = 1) {
  auto* data = new (nullptr, __FILE__, __LINE__) NiPixelData(w, h, format, levels);
  for (u32 l = 0; l < data->GetNumMipmapLevels(); ++l)
    for (u32 i = 0; i < data->GetSizeInBytes(l); ++i) data->GetPixels(l)[i] = static_cast<u8>(seed + i + 40 * l);
  return data;
}

// A disc root with NIF image files: one pixel-data object (also under upper-case names), two
// top-level objects, a node, and bytes that are not a NIF stream.
class NiImageFiles : public NiKitTest {
 protected:
  void SetUp() override {
    NiKitTest::SetUp();
    root = fs::path(QV_TEST_BINARY_DIR) / "image_disc";
    fs::remove_all(root);
    fs::create_directories(root / "img");
    NiPixelDataPtr one = Image(4, 2, PF::RGBA32, 2);
    NiPixelDataPtr other = Image(2, 2, PF::RGB24);
    NiNodePtr node = new (nullptr, __FILE__, __LINE__) NiNode;
    Write("img/one.nif", NiTestSaveToBytes(one));
    Write("img/CAPS.NIF", NiTestSaveToBytes(other));
    Write("img/two.nif", NiTestSaveAllToBytes({one, other}));
    Write("img/node.nif", NiTestSaveToBytes(node));
    Write("img/junk.nif", {'n', 'o', 't', ' ', 'a', ' ', 'n', 'i', 'f'});
    Write("img/one.png", NiTestSaveToBytes(one));
    DVDInit();
    ASSERT_TRUE(DVDHostSetRoot(root.c_str()));
  }
  void TearDown() override {
    DVDHostReset();
    DVDHostSetRoot(nullptr);
    NiKitTest::TearDown();
  }
  void Write(const char* name, const std::vector<u8>& bytes) {
    std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  fs::path root;
};

TEST_F(NiImageFiles, TheBaseConverterReadsNifImagesAndClosesEveryFile) {
  NiImageConverterPtr converter = new (nullptr, __FILE__, __LINE__) NiImageConverter;
  struct Case {
    const char* path;
    bool reads;
  };
  const Case cases[] = {
      {"img/one.nif", true},  {"img/caps.Nif", true},   {"img/two.nif", false}, {"img/node.nif", false},
      {"img/junk.nif", false}, {"img/missing.nif", false}, {"img/one.png", false}, {nullptr, false},
  };
  // Twice: the second round shows that no file or buffer stays allocated.
  int live = 0;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path ? c.path : "null");
      NiPixelDataPtr data = converter->ReadImageFile(c.path, nullptr);
      EXPECT_EQ(data != nullptr, c.reads);
      PF format;
      bool mipmapped = true;
      u32 w = 0, h = 0, faces = 0;
      EXPECT_EQ(converter->ReadImageFileInfo(c.path, format, mipmapped, w, h, faces), c.reads);
    }
    if (round == 0) live = m_kAllocator.live;
  }
  EXPECT_EQ(m_kAllocator.live, live);
  EXPECT_EQ(DVDHostRepeatedCloseCount(), 0u);

  PF format;
  bool mipmapped = false;
  u32 w = 0, h = 0, faces = 0;
  ASSERT_TRUE(converter->ReadImageFileInfo("img/one.nif", format, mipmapped, w, h, faces));
  EXPECT_EQ(format, PF::RGBA32);
  EXPECT_TRUE(mipmapped);
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(h, 2u);
  EXPECT_EQ(faces, 1u);
  ASSERT_TRUE(converter->ReadImageFileInfo("img/CAPS.NIF", format, mipmapped, w, h, faces));
  EXPECT_EQ(format, PF::RGB24);
  EXPECT_FALSE(mipmapped);
  NiPixelDataPtr data = converter->ReadImageFile("img/one.nif", nullptr);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetPixels(1)[0], 41);
}

class NiImageConverterBase : public NiKitTest {};

TEST_F(NiImageConverterBase, TheNifReaderAcceptsTheNifExtensionInAnyCase) {
  NiNIFImageReader reader;
  for (const char* ext : {".nif", ".NIF", ".Nif"}) EXPECT_TRUE(reader.CanReadFile(ext)) << ext;
  for (const char* ext : {"nif", ".nifx", ".kf", "", static_cast<const char*>(nullptr)})
    EXPECT_FALSE(reader.CanReadFile(ext)) << (ext ? ext : "null");
}

// A reader that also claims .nif files: it reads only those whose name it is told, as a 1 x 1
// RGB24 image, and counts what it was asked.
class ClaimingReader : public NiImageReader {
 public:
  explicit ClaimingReader(u32 size) : m_uiSize(size) {}
  bool CanReadFile(const char* ext) const override { return ext && std::strcmp(ext, ".nif") == 0; }
  NiPixelData* ReadFile(NiFile& file, NiPixelData*) override {
    ++reads;
    if (file.GetFileSize() != m_uiSize) return nullptr;
    m_spMine = Image(1, 1, PF::RGB24);
    return m_spMine;
  }
  bool ReadHeader(NiFile& file, u32& w, u32& h, NiPixelFormat& format, bool& mipmapped, u32& faces) override {
    ++headers;
    if (file.GetFileSize() != m_uiSize) return false;
    w = h = faces = 1;
    format = PF::RGB24;
    mipmapped = false;
    return true;
  }
  int reads = 0, headers = 0;

 private:
  u32 m_uiSize;
  NiPixelDataPtr m_spMine;
};

TEST_F(NiImageFiles, TheDevelopmentConverterAsksAddedReadersFirst) {
  NiDevImageConverterPtr converter = new (nullptr, __FILE__, __LINE__) NiDevImageConverter;
  EXPECT_EQ(converter->GetImageReaderList().GetSize(), 1u);
  const u32 twoSize = static_cast<u32>(fs::file_size(root / "img/two.nif"));
  auto* claiming = new (nullptr, __FILE__, __LINE__) ClaimingReader(twoSize);
  converter->AddReader(claiming);
  EXPECT_EQ(converter->GetImageReaderList().GetSize(), 2u);
  EXPECT_EQ(converter->GetImageReaderList().GetHead(), claiming);

  // The added reader reads two.nif itself; one.nif falls through to the NIF reader.
  NiPixelDataPtr two = converter->ReadImageFile("img/two.nif", nullptr);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->GetPixelFormat(), PF::RGB24);
  EXPECT_EQ(two->GetWidth(), 1u);
  NiPixelDataPtr one = converter->ReadImageFile("img//one.nif", nullptr);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->GetWidth(), 4u);
  EXPECT_EQ(claiming->reads, 2);

  PF format;
  bool mipmapped = false;
  u32 w = 0, h = 0, faces = 0;
  EXPECT_TRUE(converter->ReadImageFileInfo("img\\one.nif", format, mipmapped, w, h, faces));
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(claiming->headers, 1);
  EXPECT_FALSE(converter->ReadImageFileInfo("img/node.nif", format, mipmapped, w, h, faces));
  EXPECT_EQ(claiming->headers, 2);

  // A file that cannot be opened ends the search: no reader is asked.
  EXPECT_FALSE(converter->ReadImageFile("img/missing.nif", nullptr));
  EXPECT_FALSE(converter->ReadImageFileInfo("img/missing.nif", format, mipmapped, w, h, faces));
  EXPECT_EQ(claiming->reads, 2);
  EXPECT_EQ(claiming->headers, 2);

  EXPECT_TRUE(converter->CanReadImageFile("img/one.nif"));
  EXPECT_FALSE(converter->CanReadImageFile("img/missing.nif"));
  EXPECT_FALSE(converter->CanReadImageFile("img/one.png"));

  // A path longer than the readers take is refused, not cut to another file's name.
  std::string longPath(1024 - std::strlen("img/one.nif"), '/');
  longPath += "img/one.nif";
  ASSERT_EQ(longPath.size(), 1024u);
  EXPECT_FALSE(converter->ReadImageFile(longPath.c_str(), nullptr));
  EXPECT_FALSE(converter->ReadImageFileInfo(longPath.c_str(), format, mipmapped, w, h, faces));
  EXPECT_FALSE(converter->CanReadImageFile(longPath.c_str()));
  EXPECT_TRUE(converter->CanReadImageFile(longPath.c_str() + 1));
  EXPECT_FALSE(converter->ReadImageFile(nullptr, nullptr));
}

TEST_F(NiImageFiles, ATexturesFileIsReadThroughTheInstalledConverter) {
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7));
  nif.Add("NiSourceTexture", nif.Block().sourceTexture("Tex", true, "img/one.nif", NifBuilder::NUL));
  nif.Top(0);
  NiStream stream;
  ASSERT_TRUE(NiTestLoad(stream, nif.Build())) << stream.GetLastErrorMessage();
  auto* texture = NiDynamicCast(NiSourceTexture, stream.GetObjectAt(0));
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetSourcePixelData(), nullptr);
  texture->LoadPixelDataFromFile();
  ASSERT_TRUE(texture->GetSourcePixelData());
  EXPECT_EQ(texture->GetSourcePixelData()->GetWidth(), 4u);
  EXPECT_EQ(texture->GetSourcePixelData()->GetNumMipmapLevels(), 2u);
}

TEST_F(NiImageFiles, TheDevelopmentConverterInstalledInTheKitGoesAtShutdown) {
  // The display layer's order: the kit's base converter, then the development converter with
  // an added reader; the kit's shutdown releases it (the fixture checks every block came back).
  NiImageConverter* base = NiImageConverter::GetImageConverter();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(dynamic_cast<NiDevImageConverter*>(base), nullptr);
  auto* dev = new (nullptr, __FILE__, __LINE__) NiDevImageConverter;
  dev->AddReader(new (nullptr, __FILE__, __LINE__) ClaimingReader(0));
  NiImageConverter::SetImageConverter(dev);
  EXPECT_EQ(dev->GetRefCount(), 1u);
  NiPixelDataPtr one = NiImageConverter::GetImageConverter()->ReadImageFile("img/one.nif", nullptr);
  EXPECT_TRUE(one);
}

TEST_F(NiImageConverterBase, ConvertsOnlyBetweenEqualFormatsWithAndWithoutHints) {
  {
    NiImageConverter* converter = NiImageConverter::GetImageConverter();
    NiPixelDataPtr source = Image(4, 4, PF::PAL8, 2);
    const NiPalette::PaletteEntry entries[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    source->SetPalette(new (nullptr, __FILE__, __LINE__) NiPalette(false, 2, entries));
    EXPECT_TRUE(converter->CanConvertPixelData(PF::PAL8, PF::PAL8));
    EXPECT_FALSE(converter->CanConvertPixelData(PF::RGBA32, PF::RGB24));
    NiPixelDataPtr rgba = Image(4, 4);
    EXPECT_EQ(converter->ConvertPixelData(*rgba, PF::RGB24, nullptr, false), nullptr);
    EXPECT_EQ(converter->ConvertPixelData(*source, PF::PAL8, source, true), source);

    NiPixelDataPtr copy = converter->ConvertPixelData(*source, PF::PAL8, nullptr, false);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source);
    EXPECT_TRUE(copy->IsEqual(source));
    EXPECT_NE(copy->GetPalette(), source->GetPalette());

    // A hint of the format and size with no more levels is refilled, its palette too.
    NiPixelDataPtr hint = Image(4, 4, PF::PAL8, 2, 99);
    EXPECT_EQ(converter->ConvertPixelData(*source, PF::PAL8, hint, false), hint);
    EXPECT_EQ(std::memcmp(hint->GetPixels(1), source->GetPixels(1), hint->GetSizeInBytes(1)), 0);
    ASSERT_TRUE(hint->GetPalette());
    EXPECT_EQ(hint->GetPalette()->GetEntries()[1].m_ucBlue, 7);
    const NiPalette* kept = hint->GetPalette();
    EXPECT_EQ(converter->ConvertPixelData(*source, PF::PAL8, hint, false), hint);
    EXPECT_EQ(hint->GetPalette(), kept);

    // Hints of another size or with more levels are not used: a copy comes back.
    NiPixelDataPtr wide = Image(8, 4, PF::PAL8);
    NiPixelDataPtr deep = Image(4, 4, PF::PAL8, 2);
    NiPixelDataPtr deeper = Image(4, 4, PF::PAL8, 3);
    NiPixelDataPtr other = converter->ConvertPixelData(*source, PF::PAL8, wide, false);
    EXPECT_NE(other, wide);
    EXPECT_TRUE(other->IsEqual(source));
    EXPECT_EQ(converter->ConvertPixelData(*source, PF::PAL8, deep, false), deep);
    NiPixelDataPtr fresh = converter->ConvertPixelData(*source, PF::PAL8, deeper, false);
    EXPECT_NE(fresh, deeper);
  }
}

}  // namespace ni_imageconverter_test
