#include <gtest/gtest.h>
#include <ucl/ucl.h>

#include "platform/tpl/tpl.h"
#include "tools/src/devtools/TplWriter.h"

namespace {

qvtools::RgbaImage solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  qvtools::RgbaImage image;
  image.width = w;
  image.height = h;
  for (uint32_t i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, a});
  return image;
}

TEST(TplWriter, Rgb5a3Encoding) {
  EXPECT_EQ(qvtools::toRgb5a3(255, 0, 0, 255), 0xFC00);
  EXPECT_EQ(qvtools::toRgb5a3(0, 255, 0, 255), 0x83E0);
  EXPECT_EQ(qvtools::toRgb5a3(0, 0, 0, 0), 0x0000);
  EXPECT_EQ(qvtools::toRgb5a3(0xFF, 0x80, 0x10, 0x80), 0x4F81);
}

TEST(TplWriter, BannerAndIconSizesBindAndSurvivePacking) {
  std::string error;
  struct Case {
    uint32_t w, h;
    size_t fileSize;
    qvtools::UclMethod method;
  };
  for (const Case& c : {Case{192, 64, 24640, qvtools::UclMethod::Nrv2e}, Case{48, 48, 4672, qvtools::UclMethod::Nrv2d}}) {
    std::vector<uint8_t> tpl, packed;
    ASSERT_TRUE(qvtools::buildTpl({solid(c.w, c.h, 255, 0, 0, 255)}, tpl, error)) << error;
    EXPECT_EQ(tpl.size(), c.fileSize);
    TPLPalette palette;
    ASSERT_TRUE(TPLBind(&palette, tpl.data(), static_cast<u32>(tpl.size())));
    const TPLHeader* header = TPLGet(&palette, 0)->textureHeader;
    EXPECT_EQ(header->width, c.w);
    EXPECT_EQ(header->height, c.h);
    EXPECT_EQ(header->format, static_cast<u32>(TPL_FMT_RGB5A3));
    EXPECT_EQ(header->data, tpl.data() + 64);
    EXPECT_EQ(header->data[0], 0xFC);

    ASSERT_TRUE(qvtools::uclPack(c.method, tpl, packed, error)) << error;
    std::vector<uint8_t> back(tpl.size());
    ucl_uint length = static_cast<ucl_uint>(back.size());
    const int r = c.method == qvtools::UclMethod::Nrv2e
                      ? ucl_nrv2e_decompress_safe_8(packed.data(), static_cast<ucl_uint>(packed.size()), back.data(), &length, nullptr)
                      : ucl_nrv2d_decompress_safe_8(packed.data(), static_cast<ucl_uint>(packed.size()), back.data(), &length, nullptr);
    ASSERT_EQ(r, UCL_E_OK);
    EXPECT_EQ(back, tpl);
  }
}

TEST(TplWriter, RefusesBadImages) {
  std::string error;
  std::vector<uint8_t> tpl;
  EXPECT_FALSE(qvtools::buildTpl({}, tpl, error));
  qvtools::RgbaImage wrong = solid(4, 4, 0, 0, 0, 255);
  wrong.pixels.pop_back();
  EXPECT_FALSE(qvtools::buildTpl({wrong}, tpl, error));
}

}  // namespace
