// Texture images as the kit reads and converts them. The input's first three bytes choose the
// conversion and the rest is a NIF file, put on the disc and read through the development
// converter's NIF image reader; the pixel data read is decoded by the texture codec and then
// converted, mipmapped, bump-mapped, scaled, split and converted for a platform.
//   byte 0: the destination format, an index into the named formats;
//   byte 1: bit 0 mipmaps wanted, bit 1 the source as the destination hint, bits 2 and 3 the
//           levels of a pyramid made from the file (1 to 4), bits 4 to 7 the alpha scale / 16;
//   byte 2: the platform (byte % 6), then the pixel layout (byte / 6 % 15); its top two bits
//           the alpha format.
// Seeds: zero_side_dxt3 holds a DXT3 level of 0 x 201,326,596 pixels in 48 bytes, which once
// had a converter allocate 805 MB; dxt1/dxt3/dxt5 are that file with a 4 x 4 level and the
// kind set to 4, 5 and 6; the others are texture NIFs of the sample disc behind chosen bytes.
// The kit allocates through an allocator that stops the run at any block far beyond what the
// input could describe: such a block is a size taken from a table the load did not check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kit/renderer/NiDevImageConverter.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiTextureCodec.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiStaticDataManager.h"
#include "platform/dvd/dvd.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

// The largest block an input of at most 64 KB can need: its pixels widened from 4 to 128 bits
// with a full mipmap chain stay below a few megabytes.
constexpr u64 kLargestBlock = 64u << 20;

class BoundedAllocator : public NiStandardAllocator {
 public:
  void* Allocate(u32 size, u32 alignment, const NiMemObject* owner, const char* file, int line) override {
    check(size);
    return NiStandardAllocator::Allocate(size, alignment, owner, file, line);
  }
  void* AllocateArray(s32 count, u32 elementSize, u32 alignment, const NiMemObject* owner, const char* file,
                      int line) override {
    if (count > 0) check(u64(count) * elementSize);
    return NiStandardAllocator::AllocateArray(count, elementSize, alignment, owner, file, line);
  }

 private:
  static void check(u64 bytes) {
    if (bytes <= kLargestBlock) return;
    std::fprintf(stderr, "image_convert: a block of %llu bytes was asked for\n", static_cast<unsigned long long>(bytes));
    std::abort();
  }
};

NiDevImageConverter& started() {
  // Started once and never shut down, so the allocator and options outlive every block.
  static NiDevImageConverter* const converter = [] {
    NiStaticDataManager::Init(new NiInitOptions(new BoundedAllocator));
    const std::filesystem::path root = qvfuzz::scratchFolder() / "images";
    std::filesystem::create_directories(root);
    qvfuzz::writeFile(root / "IMAGE.NIF", nullptr, 0);
    DVDHostSetRoot(root.c_str());
    auto* made = new (nullptr, nullptr, 0) NiDevImageConverter;
    made->IncRefCount();
    return made;
  }();
  return *converter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NiDevImageConverter& converter = started();
  if (size < 3) return 0;
  qvfuzz::writeFile(qvfuzz::scratchFolder() / "images" / "IMAGE.NIF", data + 3, size - 3);
  u32 count = 0;
  const NiPixelFormat::Named* named = NiPixelFormat::GetNamedFormats(count);
  const NiPixelFormat& destination = *named[data[0] % count].m_pkFormat;
  const bool mipmap = (data[1] & 1) != 0, asHint = (data[1] & 2) != 0;
  const u32 pyramidLevels = 1 + ((data[1] >> 2) & 3);
  const float alphaScale = static_cast<float>(data[1] >> 4) * 16.0f;
  const auto platform = static_cast<NiDevImageConverter::Platform>(data[2] % 6);
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = static_cast<NiTexture::FormatPrefs::PixelLayout>(data[2] / 6 % 15);
  prefs.m_eAlphaFormat = static_cast<NiTexture::FormatPrefs::AlphaFormat>(data[2] >> 6);

  NiPixelFormat format;
  bool mipmapped = false;
  u32 width = 0, height = 0, faces = 0;
  converter.ReadImageFileInfo("IMAGE.NIF", format, mipmapped, width, height, faces);
  // The reader keeps the image until its next read; this reference keeps it past that.
  NiPixelDataPtr source = converter.ReadImageFile("IMAGE.NIF", nullptr);
  if (!source) return 0;

  NiTextureCodec codec;
  NiPixelDataPtr decoded = codec.ExpandCompressedData(*source);
  NiPixelDataPtr converted;
  if (converter.CanConvertPixelData(source->GetPixelFormat(), destination))
    converted = converter.ConvertPixelData(*source, destination, asHint ? static_cast<NiPixelData*>(source) : nullptr, mipmap);
  NiPixelDataPtr levels = converter.GenerateMipmapLevels(decoded ? decoded : source, nullptr);
  NiPixelDataPtr bump = converter.GenerateBumpMap(levels ? *levels : *source, destination);
  NiPixelDataPtr planes = converter.ConvertForPS2ThreePass(source, alphaScale);
  NiPixelDataPtr forPlatform = converter.ConvertForPlatform(platform, prefs, source, destination);
  converter.ScalePixelDataAlpha(decoded ? decoded : source, alphaScale);
  const char* names[] = {"IMAGE.NIF", "IMAGE.NIF", "IMAGE.NIF", "IMAGE.NIF"};
  NiPixelDataPtr pyramid = converter.GenerateMipmapPyramidFromFiles(names, pyramidLevels, nullptr);
  return 0;
}
