#pragma once
// The image converter the display layer installs right after the kit has started, so that
// every image read and pixel conversion goes through it: a list of image readers tried from
// the head, conversion between many pixel formats channel by channel, decoding of
// block-compressed data, mipmap and bump-map generation, alpha scaling, a three-plane split
// and the closest pixel format per platform.
#include "kit/main/NiTPointerList.h"
#include "kit/renderer/NiImageConverter.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiTexture.h"
#include "kit/renderer/NiTextureCodec.h"

class NiDevImageConverter : public NiImageConverter {
 public:
  enum Platform : s32 {
    PLATFORM_GENERIC = 0,
    PLATFORM_PS2 = 1,
    PLATFORM_NGC = 2,
    PLATFORM_XENON = 3,
    PLATFORM_PS3 = 4,
    PLATFORM_DX9 = 5,
  };

  // Where red, green, blue and alpha (for bump formats: u, v, w and luminance) sit in a pixel
  // value read in the format's own byte order: mask and shift from the channel's offset counted
  // from bit 0, and how far an 8-bit value is shifted right to fit the channel.
  struct PixelBits {
    PixelBits() = default;
    explicit PixelBits(const NiPixelFormat& format);
    // An 8-bit channel value placed into the channel, and a channel read back widened to 8 bits
    // by shifting (a set one-bit alpha reads 255: opaque).
    u32 Put(u32 value, u32 channel) const;
    u32 Get(u32 pixel, u32 channel) const;

    u32 m_auiMask[4] = {};
    u8 m_aucShift[4] = {};
    u8 m_aucLoss[4] = {8, 8, 8, 8};
  };

  // One level of one face: width, height, destination size in bytes, destination, source
  // palette, destination bits, source, source bits.
  typedef void (*Converter)(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                            const PixelBits& destBits, const u8* source, const PixelBits& sourceBits);

  NiDevImageConverter();
  ~NiDevImageConverter() override;

  bool ReadImageFileInfo(const char* path, NiPixelFormat& format, bool& mipmapped, u32& width, u32& height,
                         u32& faces) override;
  NiPixelData* ReadImageFile(const char* path, NiPixelData* hint) override;
  bool CanConvertPixelData(const NiPixelFormat& source, const NiPixelFormat& destination) const override;
  NiPixelData* ConvertPixelData(const NiPixelData& source, const NiPixelFormat& destination, NiPixelData* hint,
                                bool mipmap) override;

  // Whether a reader accepts the extension and the file opens.
  virtual bool CanReadImageFile(const char* path) const;
  virtual bool IsASupportedMipmapGenerationFormat(const NiPixelFormat& format) const;
  virtual bool IsAnAlphaSupportedMipmapGenerationFormat(const NiPixelFormat& format) const;
  virtual bool IsANonAlphaSupportedMipmapGenerationFormat(const NiPixelFormat& format) const;
  // Pixel data in RGB24 or RGBA32 with the full mipmap chain, or null.
  virtual NiPixelData* GenerateMipmapLevels(const NiPixelData* source, NiPixelData* hint);
  // One object whose levels come from separate files (level 0 may be given ready), or null.
  virtual NiPixelData* GenerateMipmapPyramidFromFiles(const char** names, u32 levels, const NiPixelData* level0);
  // Fills the destination (allocated by the caller in its format) from the source: every
  // level of the destination for level -1, otherwise that one level.
  virtual bool ConvertPixelDataFormat(NiPixelData& destination, const NiPixelData& source, s32 level);
  // A bump map from the height image's red channel, or null.
  virtual NiPixelData* GenerateBumpMap(const NiPixelData& heights, const NiPixelFormat& format);
  // The converter takes ownership; added readers are tried first.
  virtual void AddReader(NiImageReader* reader);
  virtual const NiPixelFormat* FindClosestPixelFormat(Platform platform, const NiTexture::FormatPrefs& prefs,
                                                      const NiPixelFormat& source,
                                                      const NiPixelFormat& fallback) const;
  virtual NiPixelData* ConvertForPlatform(Platform platform, const NiTexture::FormatPrefs& prefs,
                                          const NiPixelData* data, const NiPixelFormat& fallback);
  virtual bool ScalePixelDataAlpha(NiPixelData* data, float scale);
  virtual NiPixelData* ConvertForPS2ThreePass(NiPixelData* data, float scale);
  virtual NiTPointerList<NiImageReader*>& GetImageReaderList() { return m_kReaders; }
  virtual const NiPixelFormat* FindClosestPixelFormatPS2(const NiTexture::FormatPrefs& prefs,
                                                         const NiPixelFormat& source,
                                                         const NiPixelFormat& fallback) const;
  virtual const NiPixelFormat* FindClosestPixelFormatDX9(const NiTexture::FormatPrefs& prefs,
                                                         const NiPixelFormat& source,
                                                         const NiPixelFormat& fallback) const;
  virtual const NiPixelFormat* FindClosestPixelFormatXenon(const NiTexture::FormatPrefs& prefs,
                                                           const NiPixelFormat& source,
                                                           const NiPixelFormat& fallback) const;
  virtual const NiPixelFormat* FindClosestPixelFormatPS3(const NiTexture::FormatPrefs& prefs,
                                                         const NiPixelFormat& source,
                                                         const NiPixelFormat& fallback) const;
  virtual const NiPixelFormat* FindClosestPixelFormatNGC(const NiTexture::FormatPrefs& prefs,
                                                         const NiPixelFormat& source,
                                                         const NiPixelFormat& fallback) const;

  // The per-pair converters.
  static void ConvertRGB24To16(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertRGB24To32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertRGB24To24(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertRGBA32To16(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertRGBA32To32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertRGBA32To24(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertBGRA8888To32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                  const PixelBits&);
  static void ConvertRGBA32ToBGRA4443(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                      const PixelBits&);
  static void ConvertBGRA8888ToBGRA4443(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                        const PixelBits&);
  static void ConvertRGBA16ToBGRA16(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                    const PixelBits&);
  static void ConvertBGRA16ToRGBA16(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                    const PixelBits&);
  static void ConvertRGBA5551ToRGBA32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                      const PixelBits&);
  static void Convert16AlphaToRGBA32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                     const PixelBits&);
  static void Convert32AlphaToRGBA32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                     const PixelBits&);
  static void Convert16NoAlphaToRGBA32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                       const PixelBits&);
  static void Convert32NoAlphaToRGBA32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                       const PixelBits&);
  static void Convert16ToRGB24(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void Convert32ToRGB24(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void Convert24ToRGB24(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void Convert24ToRGBA32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                const PixelBits&);
  static void ConvertPAL8To16(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertPAL8To32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertPAL8To24(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertPALA8To16(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertPALA8To32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertPALA8To24(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertPAL4To32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertPAL4To24(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertPALA4To32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertPALA4To24(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertBUMP16To16(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertBUMP16To32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*, const PixelBits&);
  static void ConvertBUMPLUMA32To16(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                    const PixelBits&);
  static void ConvertBUMPLUMA32To32(u32, u32, u32, u8*, const NiPalette*, const PixelBits&, const u8*,
                                    const PixelBits&);

  // The longest path the readers are given.
  static constexpr u32 MAX_PATH_LENGTH = 1023;

 private:
  // Asks the readers that accept the path's extension, from the head, with the file opened:
  // ask(reader, file) true ends the search with true. A null or too long path, and a file
  // that does not open, end it with false. Every file opened is deleted.
  template <class Ask>
  bool AskReaders(const char* path, Ask ask) const;
  // Copies levels first to end - 1 of every face unchanged.
  static void CopyLevels(NiPixelData& destination, const NiPixelData& source, u32 first, u32 end);
  // The destination's palette made a copy of the source's; with entries non-zero, a new palette
  // of that many entries without alpha instead.
  void CopyPalette(NiPixelData& destination, const NiPalette& source, u32 entries);

  NiTextureCodec m_kCodec;
  NiTPointerList<NiImageReader*> m_kReaders;
};
NiSmartPointer(NiDevImageConverter);

// Copies count bytes and returns 0; copies nothing and returns -1 when count exceeds the
// destination size.
s32 NiMemcpy(void* destination, u32 destinationSize, const void* source, u32 count);
