// Pixels the rasteriser draws through GX calls alone, probed against values worked out by
// hand. Every scene is drawn twice and its frame-buffer bytes compared.
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include "tests/support/PngRead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gx/gx.h"
#include "platform/gx/gxTexture.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace raster_test {

constexpr u32 kFifoSize = 0x40000;
constexpr u32 kW = GX_HOST_EFB_WIDTH;

struct AlignedFree {
  void operator()(void* p) const { std::free(p); }
};
std::unique_ptr<u8, AlignedFree> alignedBlock(size_t size) {
  u8* p = static_cast<u8*>(std::aligned_alloc(32, (size + 31) & ~size_t(31)));
  std::memset(p, 0, (size + 31) & ~size_t(31));
  return std::unique_ptr<u8, AlignedFree>(p);
}

u32 rgba(u32 r, u32 g, u32 b, u32 a = 255) { return r << 24 | g << 16 | b << 8 | a; }
u32 channel(u32 c, u32 i) { return (c >> (24 - 8 * i)) & 255; }

// Pixel coordinates straight through: an orthographic projection of x 0..640, y 0..480 (y
// down), eye z 0 to -1 onto depth 0 to 1.
void setPixelOrtho() {
  const f32 p[4][4] = {{2.0f / 640, 0, 0, -1}, {0, -2.0f / 480, 0, 1}, {0, 0, -1, -1}, {0, 0, 0, 1}};
  GXSetProjection(p, GX_ORTHOGRAPHIC);
}

const f32 kIdentity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

// Vertex layout: position (3 floats), colour (RGBA8), optional texture coordinate.
void setLayout(bool textured) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  if (textured) GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
}

struct V {
  f32 x, y, z;
  u32 color;
  f32 s = 0, t = 0;
};

void draw(GXPrimitive prim, std::initializer_list<V> vs, bool textured = false) {
  setLayout(textured);
  GXBegin(prim, GX_VTXFMT0, static_cast<u16>(vs.size()));
  for (const V& v : vs) {
    GXPosition3f32(v.x, v.y, v.z);
    GXColor1u32(v.color);
    if (textured) GXTexCoord2f32(v.s, v.t);
  }
  GXEnd();
}

// A rectangle at depth -z, as a quad.
void rect(f32 x0, f32 y0, f32 x1, f32 y1, f32 depth, u32 color) {
  draw(GX_QUADS, {{x0, y0, -depth, color}, {x1, y0, -depth, color}, {x1, y1, -depth, color}, {x0, y1, -depth, color}});
}
void texturedRect(f32 x0, f32 y0, f32 x1, f32 y1, f32 s0, f32 t0, f32 s1, f32 t1) {
  const u32 white = 0xFFFFFFFFu;
  draw(GX_QUADS, {{x0, y0, 0, white, s0, t0}, {x1, y0, 0, white, s1, t0}, {x1, y1, 0, white, s1, t1}, {x0, y1, 0, white, s0, t1}},
       true);
}

void useVertexColour() {
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
}

void useTexture(GXTevMode mode = GX_REPLACE) {
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, mode);
}

// ---- Texture images in the GPU's tiles -----------------------------------------------------
struct TileShape {
  u32 w, h, bytes;
};
TileShape shapeOf(u32 format) {
  switch (format) {
    case GX_TF_I4: case GX_TF_C4: case GX_TF_CMPR: return {8, 8, 32};
    case GX_TF_I8: case GX_TF_IA4: case GX_TF_C8: return {8, 4, 32};
    case GX_TF_RGBA8: return {4, 4, 64};
    default: return {4, 4, 32};
  }
}

// Builds a tiled image from raw texel values (the format's own bits), texel by texel.
std::vector<u8> tiled(u32 format, u32 width, u32 height, const std::function<u32(u32, u32)>& value) {
  const TileShape t = shapeOf(format);
  const u32 across = (width + t.w - 1) / t.w, down = (height + t.h - 1) / t.h;
  std::vector<u8> out(across * down * t.bytes, 0);
  for (u32 y = 0; y < height; ++y)
    for (u32 x = 0; x < width; ++x) {
      u8* tile = &out[((y / t.h) * across + x / t.w) * t.bytes];
      const u32 n = (y % t.h) * t.w + x % t.w;
      const u32 v = value(x, y);
      switch (format) {
        case GX_TF_I4: case GX_TF_C4: tile[n / 2] |= static_cast<u8>(n & 1 ? v & 15 : (v & 15) << 4); break;
        case GX_TF_I8: case GX_TF_IA4: case GX_TF_C8: tile[n] = static_cast<u8>(v); break;
        case GX_TF_RGBA8:  // value as red << 24 | green << 16 | blue << 8 | alpha
          tile[2 * n] = static_cast<u8>(v), tile[2 * n + 1] = static_cast<u8>(v >> 24);
          tile[32 + 2 * n] = static_cast<u8>(v >> 16), tile[32 + 2 * n + 1] = static_cast<u8>(v >> 8);
          break;
        default: tile[2 * n] = static_cast<u8>(v >> 8), tile[2 * n + 1] = static_cast<u8>(v); break;
      }
    }
  return out;
}

struct AlignedImage {
  std::unique_ptr<u8, AlignedFree> block;
  u32 size;
};
AlignedImage aligned(const std::vector<u8>& bytes) {
  AlignedImage img{alignedBlock(bytes.size()), static_cast<u32>(bytes.size())};
  std::memcpy(img.block.get(), bytes.data(), bytes.size());
  return img;
}

std::vector<u8> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OSHostResetInterrupts();
    GXHostReset();
    VIHostReset();
    VIHostSetPacing(FALSE);
    m_fifo = alignedBlock(kFifoSize);
    m_xfb = alignedBlock(640 * 480 * 2);
    ASSERT_NE(GXInit(m_fifo.get(), kFifoSize), nullptr);
  }
  void TearDown() override {
    GXHostReset();
    VIHostReset();
  }

  // The state every scene starts from: pixel coordinates, vertex colours, depth test on,
  // no culling or blending, the frame buffer cleared to the clear colour.
  void baseState(u32 clear = rgba(0, 0, 0)) {
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    setPixelOrtho();
    GXLoadPosMtxImm(kIdentity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    useVertexColour();
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetZCompLoc(GX_TRUE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetCopyClear(GXColor{static_cast<u8>(channel(clear, 0)), static_cast<u8>(channel(clear, 1)),
                           static_cast<u8>(channel(clear, 2)), static_cast<u8>(channel(clear, 3))},
                   0xFFFFFF);
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    GXCopyDisp(m_xfb.get(), GX_TRUE);
  }

  std::vector<u32> snapshot() {
    std::vector<u32> out(kW * 480);
    for (u32 y = 0; y < 480; ++y)
      for (u32 x = 0; x < kW; ++x) out[y * kW + x] = GXHostGetEfbPixel(x, y);
    return out;
  }

  // Draws the scene twice from a reset GPU and checks that both frames are the same bytes.
  void render(const std::function<void()>& scene) {
    std::vector<u32> first;
    for (int pass = 0; pass < 2; ++pass) {
      GXHostReset();
      ASSERT_NE(GXInit(m_fifo.get(), kFifoSize), nullptr);
      scene();
      GXDrawDone();
      if (pass == 0) first = snapshot();
    }
    EXPECT_TRUE(first == snapshot()) << "the same scene drew different pixels";
  }

  static void expectPixel(u32 x, u32 y, u32 want, u32 tolerance = 0, bool withAlpha = false) {
    const u32 got = GXHostGetEfbPixel(x, y);
    for (u32 i = 0; i < (withAlpha ? 4u : 3u); ++i)
      EXPECT_LE(std::abs(static_cast<int>(channel(got, i)) - static_cast<int>(channel(want, i))), static_cast<int>(tolerance))
          << "pixel " << x << "," << y << " channel " << i << ": got " << std::hex << got << " want " << want;
  }

  std::unique_ptr<u8, AlignedFree> m_fifo;
  std::unique_ptr<u8, AlignedFree> m_xfb;
};

// ---- Triangles, fill rule and culling ------------------------------------------------------
// Texel coordinates with 8 fraction bits are floor(v * 256) held to +/-1e9, for every float:
// negative fractions, the edges of the float's fractions, the bounds, infinities and NaN.
TEST(TextureCoordinateTest, FixedPointIsTheFloorOfTheScaledValueHeldToItsBounds) {
  auto expected = [](f32 v) -> s32 {
    const f32 scaled = std::floor(v * 256.0f);
    if (!(scaled > -1.0e9f)) return -1000000000;
    if (scaled > 1.0e9f) return 1000000000;
    return static_cast<s32>(scaled);
  };
  const f32 inf = std::numeric_limits<f32>::infinity();
  const f32 edges[] = {0.0f, -0.0f, 1.0f / 512, -1.0f / 512, -1.0f / 256, 0.999f, -0.999f, -1.5f, 8388607.5f / 256,
                       -8388607.5f / 256, 8388608.0f / 256, -8388609.0f / 256, 1.0e9f / 256, -1.0e9f / 256,
                       std::nextafter(1.0e9f, inf) / 256, std::nextafter(-1.0e9f, -inf) / 256, 3.0e38f, -3.0e38f,
                       inf, -inf, std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::denorm_min(),
                       -std::numeric_limits<f32>::denorm_min()};
  for (const f32 v : edges) EXPECT_EQ(gxtex::fixed8(v), expected(v)) << v;
  // A sweep through every exponent, stepping the mantissa by a prime.
  u32 differ = 0;
  for (u64 bits = 0; bits < (1ull << 32); bits += 4099) {
    f32 v;
    const u32 b = static_cast<u32>(bits);
    std::memcpy(&v, &b, 4);
    differ += gxtex::fixed8(v) != expected(v);
  }
  EXPECT_EQ(differ, 0u);
}

TEST_F(RasterTest, AFlatTriangleCoversThePixelsWhoseCentresItHoldsByTheTopLeftRule) {
  const u32 red = rgba(200, 30, 40);
  render([&] {
    baseState();
    draw(GX_TRIANGLES, {{10, 10, 0, red}, {50, 10, 0, red}, {10, 50, 0, red}});
  });
  expectPixel(20, 20, red);
  expectPixel(10, 10, red);   // top-left corner: on the top and left edges
  expectPixel(29, 29, red);   // centre 59 from the diagonal's 60
  expectPixel(30, 29, 0);     // centre on the diagonal, a right edge: not drawn
  expectPixel(9, 20, 0);
  expectPixel(20, 9, 0);
  expectPixel(45, 45, 0);
}

TEST_F(RasterTest, CullingDropsClockwiseFrontOrBackFacesAsSet) {
  const u32 c = rgba(255, 255, 255);
  struct Case {
    GXCullMode mode;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {{GX_CULL_NONE, true, true}, {GX_CULL_BACK, true, false}, {GX_CULL_FRONT, false, true}, {GX_CULL_ALL, false, false}};
  for (const Case& k : cases) {
    render([&] {
      baseState();
      GXSetCullMode(k.mode);
      draw(GX_TRIANGLES, {{10, 10, 0, c}, {50, 10, 0, c}, {10, 50, 0, c}});     // clockwise on the screen
      draw(GX_TRIANGLES, {{110, 10, 0, c}, {110, 50, 0, c}, {150, 10, 0, c}});  // counter-clockwise
    });
    expectPixel(15, 15, k.clockwiseDrawn ? c : 0);
    expectPixel(115, 15, k.counterDrawn ? c : 0);
  }
}

TEST_F(RasterTest, GouraudShadingInterpolatesVertexColours) {
  render([&] {
    baseState();
    draw(GX_TRIANGLES, {{0, 0, 0, rgba(255, 0, 0)}, {64, 0, 0, rgba(0, 255, 0)}, {0, 64, 0, rgba(0, 0, 255)}});
  });
  // Centre (15.5, 31.5): weights 0.265625 red, 0.2421875 green, 0.4921875 blue.
  expectPixel(15, 31, rgba(68, 62, 126), 1);
  expectPixel(0, 0, rgba(251, 2, 2), 1);  // centre (0.5, 0.5)
}

TEST_F(RasterTest, StripsFansAndQuadsCoverTheirTriangles) {
  const u32 c = rgba(10, 200, 10);
  render([&] {
    baseState();
    draw(GX_TRIANGLESTRIP, {{0, 0, 0, c}, {0, 20, 0, c}, {20, 0, 0, c}, {20, 20, 0, c}, {40, 0, 0, c}, {40, 20, 0, c}});
    draw(GX_TRIANGLEFAN, {{100, 10, 0, c}, {90, 0, 0, c}, {110, 0, 0, c}, {110, 20, 0, c}, {90, 20, 0, c}, {90, 0, 0, c}});
  });
  for (u32 x : {1u, 10u, 19u, 21u, 30u, 39u}) expectPixel(x, 10, c);
  expectPixel(40, 10, 0);
  for (u32 x : {90u, 95u, 105u, 109u}) expectPixel(x, 5, c), expectPixel(x, 15, c);
  expectPixel(110, 5, 0);
}

// ---- Depth -----------------------------------------------------------------------------------
TEST_F(RasterTest, TheDepthTestKeepsTheNearerSurfaceByItsFunction) {
  const u32 red = rgba(255, 0, 0), green = rgba(0, 255, 0);
  struct Case {
    GXCompare func;
    bool update;
    u32 want;
  } cases[] = {{GX_LEQUAL, true, red}, {GX_GREATER, true, green}, {GX_ALWAYS, true, green}, {GX_NEVER, true, red},
               {GX_EQUAL, true, red}, {GX_LESS, true, red}};
  for (const Case& k : cases) {
    render([&] {
      baseState();
      rect(0, 0, 32, 32, 0.5f, red);
      GXSetZMode(GX_TRUE, k.func, k.update);
      rect(0, 0, 32, 32, 0.7f, green);
    });
    expectPixel(16, 16, k.want);
  }
  // Without depth writes a farther surface drawn with ALWAYS leaves the depth untouched.
  render([&] {
    baseState();
    rect(0, 0, 32, 32, 0.5f, red);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
    rect(0, 0, 32, 32, 0.9f, green);
    GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
    rect(0, 0, 32, 32, 0.6f, rgba(0, 0, 255));
  });
  expectPixel(16, 16, rgba(0, 255, 0));
}

// ---- Blending ------------------------------------------------------------------------------
TEST_F(RasterTest, EachBlendModeCombinesSourceAndFrameBufferAsWorkedOut) {
  const u32 dst = rgba(64, 128, 192);
  const u32 src = rgba(200, 100, 0, 128);
  struct Case {
    const char* name;
    GXBlendMode mode;
    GXBlendFactor sf, df;
    GXLogicOp op;
    u32 want;
  } cases[] = {
      {"none", GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, rgba(200, 100, 0)},
      {"alpha", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY, rgba(132, 114, 96)},
      {"add", GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, rgba(255, 228, 192)},
      {"modulate", GX_BM_BLEND, GX_BL_ZERO, GX_BL_SRCCLR, GX_LO_COPY, rgba(50, 50, 0)},
      {"dest colour", GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, GX_LO_COPY, rgba(50, 50, 0)},
      {"inverse", GX_BM_BLEND, GX_BL_INVDSTCLR, GX_BL_ZERO, GX_LO_COPY, rgba(150, 50, 0)},
      {"dest alpha", GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_COPY, rgba(200, 100, 0)},
      {"subtract", GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, rgba(0, 28, 192)},
      {"xor", GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, static_cast<GXLogicOp>(6), rgba(136, 228, 192)},
      {"clear", GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR, rgba(0, 0, 0)},
      {"noop", GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP, dst},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    render([&] {
      baseState(dst);
      GXSetBlendMode(k.mode, k.sf, k.df, k.op);
      rect(0, 0, 16, 16, 0, src);
    });
    expectPixel(8, 8, k.want);
  }
}

TEST_F(RasterTest, ColourAndAlphaUpdatesMaskWhatIsWritten) {
  render([&] {
    baseState(rgba(1, 2, 3));
    GXSetColorUpdate(GX_FALSE);
    rect(0, 0, 16, 16, 0, rgba(200, 200, 200));
  });
  expectPixel(8, 8, rgba(1, 2, 3));
}

// ---- Pixel formats -----------------------------------------------------------------------
TEST_F(RasterTest, PixelFormatsKeepTheirBitsOfEachChannel) {
  struct Case {
    GXPixelFmt fmt;
    u32 want;
  } cases[] = {{GX_PF_RGB8_Z24, rgba(201, 102, 55, 255)}, {GX_PF_RGBA6_Z24, rgba(203, 101, 52, 101)}, {GX_PF_RGB565_Z16, rgba(206, 101, 49, 255)}};
  for (const Case& k : cases) {
    render([&] {
      baseState();
      GXSetPixelFmt(k.fmt, GX_ZC_LINEAR);
      rect(0, 0, 8, 8, 0, rgba(201, 102, 55, 100));
    });
    expectPixel(4, 4, k.want, 0, true);
  }
}

// ---- Texture environment ------------------------------------------------------------------
TEST_F(RasterTest, TwoTevStagesCombineConstantColoursWithBiasScaleAndSubtraction) {
  render([&] {
    baseState();
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetTevKColor(GX_KCOLOR0, GXColor{100, 150, 200, 200});
    GXSetTevKColor(GX_KCOLOR1, GXColor{0, 0, 0, 100});
    GXSetNumTevStages(2);
    // Stage 0: the constant colour K0 and its alpha.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Stage 1: (previous + rasterised - 1/2) x 2; alpha: previous - K1's alpha.
    GXSetTevOrder(static_cast<GXTevStageID>(1), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevKAlphaSel(static_cast<GXTevStageID>(1), GX_TEV_KASEL_K1_A);
    GXSetTevColorIn(static_cast<GXTevStageID>(1), GX_CC_ZERO, GX_CC_ONE, GX_CC_RASC, GX_CC_CPREV);
    GXSetTevAlphaIn(static_cast<GXTevStageID>(1), GX_CA_ZERO, GX_CA_KONST, GX_CA_RASA, GX_CA_APREV);
    GXSetTevColorOp(static_cast<GXTevStageID>(1), GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(static_cast<GXTevStageID>(1), GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    rect(0, 0, 8, 8, 0, rgba(50, 50, 50, 255));
  });
  // (100 + 50 - 128) x 2 = 44, (150 + 50 - 128) x 2 = 144, (200 + 50 - 128) x 2 = 244;
  // alpha 200 - 100 = 100; then six bits a channel.
  expectPixel(4, 4, rgba(44, 146, 247, 101), 0, true);
}

TEST_F(RasterTest, SwapTablesRearrangeTheRasterisedColour) {
  render([&] {
    baseState();
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_RED, GX_CH_GREEN, GX_CH_ALPHA);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP1, GX_TEV_SWAP0);
    rect(0, 0, 8, 8, 0, rgba(10, 20, 30));
  });
  expectPixel(4, 4, rgba(30, 10, 20));
}

// ---- Alpha compare and where depth is compared --------------------------------------------
TEST_F(RasterTest, AlphaCompareDiscardsAndTheDepthCompareLocationDecidesDepthWrites) {
  struct Case {
    GXCompare comp;
    u8 ref;
    bool drawn;
  } cases[] = {{GX_GREATER, 128, false}, {GX_GREATER, 50, true}, {GX_EQUAL, 100, true}, {GX_NEVER, 0, false}};
  for (const Case& k : cases) {
    render([&] {
      baseState();
      GXSetAlphaCompare(k.comp, k.ref, GX_AOP_AND, GX_ALWAYS, 0);
      rect(0, 0, 8, 8, 0, rgba(90, 90, 90, 100));
    });
    expectPixel(4, 4, k.drawn ? rgba(90, 90, 90) : 0);
  }
  // A discarded pixel still writes its depth when depth is compared before texturing.
  for (const bool before : {true, false}) {
    render([&] {
      baseState();
      GXSetZCompLoc(before ? GX_TRUE : GX_FALSE);
      GXSetAlphaCompare(GX_GREATER, 200, GX_AOP_AND, GX_ALWAYS, 0);
      rect(0, 0, 8, 8, 0.2f, rgba(90, 90, 90, 100));
      GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
      rect(0, 0, 8, 8, 0.5f, rgba(0, 0, 255));
    });
    expectPixel(4, 4, before ? 0 : rgba(0, 0, 255));
  }
}

// ---- Fog -------------------------------------------------------------------------------------
TEST_F(RasterTest, LinearFogMixesTheFogColourByEyeDepth) {
  struct Case {
    f32 depth;
    u32 want;
  } cases[] = {{0.25f, rgba(64, 64, 64)}, {0.75f, rgba(191, 191, 191)}, {0.0f, rgba(0, 0, 0)}, {1.0f, rgba(255, 255, 255)}};
  for (const Case& k : cases) {
    render([&] {
      baseState(rgba(9, 9, 9));
      GXSetFog(GX_FOG_PERSP_LIN, 0.0f, 1.0f, 0.1f, 1.0f, GXColor{255, 255, 255, 255});
      rect(0, 0, 8, 8, k.depth, rgba(0, 0, 0));
    });
    expectPixel(4, 4, k.want, 1);
  }
}

// ---- Lines and points -----------------------------------------------------------------------
TEST_F(RasterTest, LinesAndPointsCoverThePixelsOfTheirWidth) {
  const u32 c = rgba(255, 255, 0);
  render([&] {
    baseState();
    GXSetLineWidth(6, 0);
    draw(GX_LINES, {{10.5f, 20.5f, 0, c}, {30.5f, 20.5f, 0, c}});
    draw(GX_LINESTRIP, {{50.5f, 10.5f, 0, c}, {50.5f, 30.5f, 0, c}, {60.5f, 30.5f, 0, c}});
    draw(GX_POINTS, {{40.5f, 40.5f, 0, c}});
    GXSetLineWidth(18, 0);  // three pixels wide
    draw(GX_LINES, {{10.5f, 60.5f, 0, c}, {30.5f, 60.5f, 0, c}});
  });
  for (u32 x = 10; x < 30; ++x) expectPixel(x, 20, c);
  expectPixel(9, 20, 0), expectPixel(30, 20, 0), expectPixel(20, 19, 0), expectPixel(20, 21, 0);
  for (u32 y = 10; y < 30; ++y) expectPixel(50, y, c);
  expectPixel(49, 20, 0), expectPixel(51, 20, 0), expectPixel(55, 30, c);
  expectPixel(40, 40, c), expectPixel(41, 40, 0), expectPixel(40, 41, 0), expectPixel(39, 40, 0);
  for (u32 y : {59u, 60u, 61u}) expectPixel(20, y, c);
  expectPixel(20, 58, 0), expectPixel(20, 62, 0);
}

// ---- Clipping --------------------------------------------------------------------------------
TEST_F(RasterTest, TheNearPlaneClipsWhatLiesBehindTheEye) {
  render([&] {
    baseState();
    GXSetViewport(0, 0, 64, 64, 0, 1);
    // 90 degrees, near 1, far 100.
    const f32 n = 1, f = 100;
    const f32 p[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -n / (f - n), -f * n / (f - n)}, {0, 0, -1, 0}};
    GXSetProjection(p, GX_PERSPECTIVE);
    const u32 c = rgba(0, 200, 255);
    draw(GX_TRIANGLES, {{-1, -1, -2, c}, {1, -1, -2, c}, {0, -1, 2, c}});
  });
  // The floor from 2 in front of the eye to the near plane: a trapezoid from y 48 to 64,
  // x 16..48 at the top and 8..56 at the bottom.
  expectPixel(32, 56, rgba(0, 200, 255));
  expectPixel(10, 63, rgba(0, 200, 255));
  expectPixel(32, 40, 0);
  expectPixel(32, 30, 0);  // where the unclipped vertex behind the eye would project
  expectPixel(12, 50, 0);
}

TEST_F(RasterTest, TheScissorBoxLimitsEveryPixel) {
  const u32 c = rgba(255, 0, 255);
  render([&] {
    baseState();
    GXSetScissor(16, 16, 32, 32);
    rect(0, 0, 640, 480, 0, c);
  });
  expectPixel(16, 16, c), expectPixel(47, 47, c);
  expectPixel(15, 20, 0), expectPixel(48, 20, 0), expectPixel(20, 15, 0), expectPixel(20, 48, 0);
}

TEST_F(RasterTest, VerticesFarOffScreenAreClippedWithoutWrapping) {
  const u32 c = rgba(80, 90, 100);
  render([&] {
    baseState();
    draw(GX_TRIANGLES, {{-1.0e7f, -1.0e7f, 0, c}, {1.0e7f, -1.0e7f, 0, c}, {0, 1.0e7f, 0, c}});
  });
  expectPixel(320, 240, c);
  expectPixel(0, 0, c);
}

TEST_F(RasterTest, AbsurdViewportsAndDepthRangesDrawWithoutOverflow) {
  const u32 c = rgba(200, 100, 50);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    const char* name;
    f32 width, nearZ;
    bool covers;  // whether pixel (20, 20) is drawn
  } cases[] = {{"a viewport 10^15 pixels wide", 1.0e15f, 0, false},
               {"a viewport of no number", nan, 0, false},
               {"a depth range of no number", 640, nan, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    render([&] {
      baseState();
      GXSetViewport(0, 0, k.width, 480, k.nearZ, 1);
      GXSetFog(GX_FOG_PERSP_LIN, nan, 1, 0, 1, GXColor{0, 0, 255, 255});
      draw(GX_TRIANGLES, {{10, 10, 0, c}, {50, 10, 0, c}, {10, 50, 0, c}});
      GXSetLineWidth(255, 0);
      draw(GX_LINES, {{10, 300, 0, c}, {50, 300, 0, c}});
    });
    expectPixel(20, 20, k.covers ? c : 0);
  }
}

// Primitives that cover no pixel leave the cleared frame as it was, through both pixel loops.
TEST_F(RasterTest, PrimitivesThatCoverNoPixelDrawNothing) {
  const u32 c = rgba(200, 100, 50);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const f32 inf = std::numeric_limits<f32>::infinity();
  struct Case {
    const char* name;
    std::function<void()> scene;
  } cases[] = {
      {"a triangle far right of the guard band", [&] { draw(GX_TRIANGLES, {{1.0e6f, 10, 0, c}, {1.0e6f + 50, 10, 0, c}, {1.0e6f, 60, 0, c}}); }},
      {"a triangle far above and left of the guard band",
       [&] { draw(GX_TRIANGLES, {{-3.0e9f, -3.0e9f, 0, c}, {-2.0e9f, -3.0e9f, 0, c}, {-3.0e9f, -2.0e9f, 0, c}}); }},
      {"a triangle whose corners lie on one line", [&] { draw(GX_TRIANGLES, {{10, 10, 0, c}, {50, 30, 0, c}, {90, 50, 0, c}}); }},
      {"a triangle of one point", [&] { draw(GX_TRIANGLES, {{20, 20, 0, c}, {20, 20, 0, c}, {20, 20, 0, c}}); }},
      {"a strip of repeated corners", [&] { draw(GX_TRIANGLESTRIP, {{5, 5, 0, c}, {5, 5, 0, c}, {300, 200, 0, c}, {300, 200, 0, c}}); }},
      {"a triangle with a corner of no number", [&] { draw(GX_TRIANGLES, {{10, 10, 0, c}, {nan, 10, 0, c}, {10, 50, 0, c}}); }},
      {"a triangle with a depth of no number", [&] { draw(GX_TRIANGLES, {{10, 10, nan, c}, {50, 10, nan, c}, {10, 50, nan, c}}); }},
      {"a triangle with an infinite corner", [&] { draw(GX_TRIANGLES, {{0, 0, 0, c}, {inf, 0, 0, c}, {0, 480, 0, c}}); }},
      {"lines and points of no number", [&] {
         GXSetLineWidth(60, 0);
         draw(GX_LINES, {{nan, 100, 0, c}, {50, 100, 0, c}});
         draw(GX_POINTS, {{nan, nan, 0, c}});
       }},
      {"a scissor of no size", [&] {
         GXSetScissor(100, 100, 0, 0);
         rect(0, 0, 640, 480, 0, c);
       }},
      {"a scissor of no width", [&] {
         GXSetScissor(0, 0, 0, 480);
         rect(0, 0, 640, 480, 0, c);
       }},
      {"a scissor past the frame buffer", [&] {
         GXSetScissor(700, 600, 100, 100);
         rect(0, 0, 640, 480, 0, c);
       }},
  };
  baseState();
  GXDrawDone();
  const std::vector<u32> blank = snapshot();
  for (const Case& k : cases) {
    for (const bool reference : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (reference ? ", reference loop" : ""));
      GXHostSetReferenceRaster(reference ? TRUE : FALSE);
      baseState();
      k.scene();
      GXDrawDone();
      GXHostSetReferenceRaster(FALSE);
      EXPECT_TRUE(snapshot() == blank) << "pixels drawn";
    }
  }
}

// Seeded random triangles, lines and points, textured, depth-tested and blended, in draws big
// enough to be split into bands: the same bytes on 1, 2 and 8 threads.
TEST_F(RasterTest, RandomTrianglesDrawTheSameBytesOnAnyNumberOfThreads) {
  const AlignedImage texture = aligned(tiled(GX_TF_RGBA8, 16, 16, [](u32 x, u32 y) {
    return rgba(x * 16, y * 16, (x ^ y) * 16, (x + y) * 8 + 3);
  }));
  u32 seed = 2024;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  auto coordinate = [&](f32 range) { return static_cast<f32>(next() >> 8) / 16777216.0f * (range + 200) - 100; };
  std::vector<V> vertices;
  for (u32 i = 0; i < 3 * 60; ++i)
    vertices.push_back({coordinate(640), coordinate(480), -static_cast<f32>(next() >> 8) / 16777216.0f, next() | 0x40,
                        coordinate(4), coordinate(4)});
  auto scene = [&] {
    baseState(rgba(20, 40, 60));
    useTexture(GX_MODULATE);
    GXTexObj obj;
    GXInitTexObj(&obj, texture.block.get(), 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_MIRROR, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    setLayout(true);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(vertices.size()));
    for (const V& v : vertices) {
      GXPosition3f32(v.x, v.y, v.z);
      GXColor1u32(v.color);
      GXTexCoord2f32(v.s, v.t);
    }
    GXEnd();
    useVertexColour();
    GXSetLineWidth(30, 0);
    draw(GX_LINESTRIP, {{-20, 10, 0, rgba(255, 0, 0)}, {660, 470, -0.2f, rgba(0, 255, 0)}, {300, 0, 0, rgba(0, 0, 255)}});
  };
  std::vector<u32> frames[3];
  const u32 threads[3] = {1, 2, 8};
  for (u32 i = 0; i < 3; ++i) {
    GXHostSetThreads(threads[i]);
    GXHostReset();
    ASSERT_NE(GXInit(m_fifo.get(), kFifoSize), nullptr);
    scene();
    GXDrawDone();
    frames[i] = snapshot();
  }
  GXHostSetThreads(0);
  EXPECT_TRUE(frames[1] == frames[0]) << "2 threads drew other pixels than 1";
  EXPECT_TRUE(frames[2] == frames[0]) << "8 threads drew other pixels than 1";
  EXPECT_GT(std::count_if(frames[0].begin(), frames[0].end(), [](u32 c) { return c != rgba(20, 40, 60); }), 50000);
}

TEST_F(RasterTest, MatrixLoadsPastTheMatrixMemoryAreRefusedEvenNearTheTopOfTheirRange) {
  const f32 scale[3][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}};
  for (const u32 id : {62u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(id);
    const u32 errors = GXHostGetErrorCount();
    GXLoadPosMtxImm(scale, id);
    GXLoadNrmMtxImm(scale, id);
    GXLoadTexMtxImm(scale, id, GX_MTX3x4);
    GXDrawDone();
    EXPECT_EQ(GXHostGetErrorCount(), errors + 3);
  }
  // The refused loads changed nothing: the identity still draws at pixel positions.
  const u32 c = rgba(10, 200, 10);
  render([&] {
    baseState();
    draw(GX_TRIANGLES, {{10, 10, 0, c}, {50, 10, 0, c}, {10, 50, 0, c}});
  });
  expectPixel(20, 20, c);
  expectPixel(60, 60, 0);
}

// ---- Textures ------------------------------------------------------------------------------
struct TextureCase {
  const char* name;
  u32 format;
  std::function<u32(u32, u32)> raw;  // the format's bits of texel (x, y)
  u32 tlutFormat;
  std::function<u16(u32)> tlutEntry;
  u32 want;  // texel (5, 2)
};

class TextureTest : public RasterTest {
 protected:
  // Draws the 8 x 8 texture one texel a pixel at the origin.
  void drawTexture(const u8* image, u32 format, u32 width, u32 height, GXTexWrapMode wrap, GXTexFilter filter, f32 x1, f32 y1,
                   f32 s1, f32 t1, bool indexed = false, u32 tlut = 0) {
    baseState();
    useTexture();
    GXTexObj obj;
    if (indexed)
      GXInitTexObjCI(&obj, image, static_cast<u16>(width), static_cast<u16>(height), static_cast<GXCITexFmt>(format), wrap, wrap,
                     GX_FALSE, tlut);
    else
      GXInitTexObj(&obj, image, static_cast<u16>(width), static_cast<u16>(height), static_cast<GXTexFmt>(format), wrap, wrap, GX_FALSE);
    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    texturedRect(0, 0, x1, y1, 0, 0, s1, t1);
  }
};

TEST_F(TextureTest, EveryFormatDecodesItsTiledBigEndianTexels) {
  const TextureCase cases[] = {
      {"I4", GX_TF_I4, [](u32 x, u32 y) { return (x + y) & 15; }, 0, nullptr, rgba(119, 119, 119)},
      {"I8", GX_TF_I8, [](u32 x, u32 y) { return x * 30 + y; }, 0, nullptr, rgba(152, 152, 152)},
      {"IA4", GX_TF_IA4, [](u32 x, u32) { return 0xF0 | x; }, 0, nullptr, rgba(85, 85, 85)},
      {"IA8", GX_TF_IA8, [](u32 x, u32 y) { return 0xFF00 | (x * 20 + y); }, 0, nullptr, rgba(102, 102, 102)},
      {"RGB565", GX_TF_RGB565, [](u32 x, u32 y) { return (x * 4) << 11 | (y * 8) << 5 | 31; }, 0, nullptr, rgba(165, 65, 255)},
      {"RGB5A3 opaque", GX_TF_RGB5A3, [](u32 x, u32 y) { return 0x8000 | (x * 3) << 10 | (y * 4) << 5 | 10; }, 0, nullptr,
       rgba(123, 66, 82)},
      {"RGB5A3 translucent", GX_TF_RGB5A3, [](u32 x, u32 y) { return 3u << 12 | x << 8 | y << 4 | 15; }, 0, nullptr,
       rgba(85, 34, 255)},
      {"RGBA8", GX_TF_RGBA8, [](u32 x, u32 y) { return rgba(x * 30, y * 30, 77); }, 0, nullptr, rgba(150, 60, 77)},
      {"C8 with an RGB565 table", GX_TF_C8, [](u32 x, u32 y) { return x + 8 * y; }, GX_TL_RGB565,
       [](u32 i) { return static_cast<u16>((i & 31) << 11 | (i & 63) << 5); }, rgba(173, 85, 0)},
      {"C4 with an IA8 table", GX_TF_C4, [](u32 x, u32 y) { return (x + y) & 15; }, GX_TL_IA8,
       [](u32 i) { return static_cast<u16>(0xFF00 | i * 16); }, rgba(112, 112, 112)},
      {"C14X2 with an RGB5A3 table", GX_TF_C14X2, [](u32 x, u32 y) { return x * 8 + y; }, GX_TL_RGB5A3,
       [](u32 i) { return static_cast<u16>(0x8000 | (i & 31) << 10 | 31); }, rgba(82, 0, 255)},
  };
  for (const TextureCase& k : cases) {
    SCOPED_TRACE(k.name);
    AlignedImage image = aligned(tiled(k.format, 8, 8, k.raw));
    std::vector<u8> table;
    for (u32 i = 0; k.tlutEntry && i < 64; ++i) {
      const u16 e = k.tlutEntry(i);
      table.push_back(static_cast<u8>(e >> 8)), table.push_back(static_cast<u8>(e));
    }
    AlignedImage tlut = aligned(table.empty() ? std::vector<u8>(32) : table);
    const bool indexed = k.tlutEntry != nullptr;
    render([&] {
      if (indexed) {
        GXTlutObj t;
        GXInitTlutObj(&t, tlut.block.get(), static_cast<GXTlutFmt>(k.tlutFormat), 64);
        GXLoadTlut(&t, 3);
      }
      drawTexture(image.block.get(), k.format, 8, 8, GX_CLAMP, GX_NEAR, 8, 8, 1, 1, indexed, 3);
    });
    expectPixel(5, 2, k.want);
  }
}

TEST_F(TextureTest, CompressedTexturesDecodeTheirFourBlocksPerTile) {
  // One 8 x 8 tile of four blocks: pure red and pure blue, each texel's index (x + y) & 3.
  std::vector<u8> bytes(32);
  for (u32 b = 0; b < 4; ++b) {
    u8* block = &bytes[b * 8];
    block[0] = 0xF8, block[1] = 0x00, block[2] = 0x00, block[3] = 0x1F;
    const u32 bx = (b % 2) * 4, by = (b / 2) * 4;
    for (u32 y = 0; y < 4; ++y)
      for (u32 x = 0; x < 4; ++x) block[4 + y] |= static_cast<u8>(((bx + x + by + y) & 3) << (6 - 2 * x));
  }
  AlignedImage image = aligned(bytes);
  render([&] { drawTexture(image.block.get(), GX_TF_CMPR, 8, 8, GX_CLAMP, GX_NEAR, 8, 8, 1, 1); });
  expectPixel(5, 2, rgba(85, 0, 170));   // index 3: a third of the way from blue to red
  expectPixel(4, 0, rgba(255, 0, 0));    // index 0
  expectPixel(1, 4, rgba(0, 0, 255));    // index 1
  expectPixel(1, 5, rgba(170, 0, 85));   // index 2
}

TEST_F(TextureTest, WrapModesRepeatClampAndMirrorPastTheEdge) {
  AlignedImage image = aligned(tiled(GX_TF_I8, 8, 8, [](u32 x, u32) { return x * 20; }));
  struct Case {
    GXTexWrapMode wrap;
    u32 texel;  // for pixel 12 of a 16-pixel run over s 0..2
  } cases[] = {{GX_REPEAT, 4}, {GX_CLAMP, 7}, {GX_MIRROR, 3}};
  for (const Case& k : cases) {
    render([&] { drawTexture(image.block.get(), GX_TF_I8, 8, 8, k.wrap, GX_NEAR, 16, 8, 2, 1); });
    expectPixel(12, 3, rgba(k.texel * 20, k.texel * 20, k.texel * 20));
  }
}

TEST_F(TextureTest, BilinearFilteringWeighsTheFourNearestTexels) {
  AlignedImage image = aligned(tiled(GX_TF_RGBA8, 4, 4, [](u32 x, u32 y) { return rgba(x * 80, y * 80, 0); }));
  render([&] { drawTexture(image.block.get(), GX_TF_RGBA8, 4, 4, GX_CLAMP, GX_LINEAR, 8, 8, 1, 1); });
  // Pixel 3 samples texel 1.25 across: a quarter of the way from 80 to 160.
  expectPixel(3, 3, rgba(100, 100, 0));
  expectPixel(0, 0, rgba(0, 0, 0));
  expectPixel(4, 7, rgba(140, 240, 0));  // 1.75 across, 3.25 down clamped to 3
}

TEST_F(TextureTest, ACopyToATextureCanBeDrawnWith) {
  struct Case {
    GXTexFmt format;
    u32 want;
  } cases[] = {{GX_TF_RGBA8, rgba(200, 100, 50)}, {GX_TF_RGB565, rgba(206, 101, 49)}, {GX_TF_I8, rgba(123, 123, 123)}};
  for (const Case& k : cases) {
    std::unique_ptr<u8, AlignedFree> texture = alignedBlock(GXGetTexBufferSize(8, 8, k.format, GX_FALSE, 0));
    render([&] {
      baseState();
      rect(0, 0, 8, 8, 0, rgba(200, 100, 50));
      GXSetTexCopySrc(0, 0, 8, 8);
      GXSetTexCopyDst(8, 8, k.format, GX_FALSE);
      GXCopyTex(texture.get(), GX_FALSE);
      GXDrawDone();
      GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
      useTexture();
      GXTexObj obj;
      GXInitTexObj(&obj, texture.get(), 8, 8, k.format, GX_CLAMP, GX_CLAMP, GX_FALSE);
      GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
      GXLoadTexObj(&obj, GX_TEXMAP0);
      draw(GX_QUADS, {{100, 100, 0, ~0u, 0, 0}, {108, 100, 0, ~0u, 1, 0}, {108, 108, 0, ~0u, 1, 1}, {100, 108, 0, ~0u, 0, 1}}, true);
    });
    expectPixel(104, 104, k.want, 1);
  }
}

// A map that many pixels sample is read from its texels decoded once: bytes rewritten in place
// (with or without the map loaded again, or by a texture copy) are decoded anew.
TEST_F(TextureTest, ATextureRewrittenInPlaceIsDecodedAnew) {
  const std::vector<u8> first = tiled(GX_TF_RGBA8, 8, 8, [](u32 x, u32) { return rgba(x * 30, 0, 0); });
  const std::vector<u8> second = tiled(GX_TF_RGBA8, 8, 8, [](u32, u32 y) { return rgba(0, y * 30, 90); });
  AlignedImage image = aligned(first);
  for (const bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "loaded again" : "not loaded again");
    render([&] {
      std::memcpy(image.block.get(), first.data(), first.size());
      drawTexture(image.block.get(), GX_TF_RGBA8, 8, 8, GX_CLAMP, GX_NEAR, 64, 64, 1, 1);
      GXDrawDone();
      expectPixel(60, 4, rgba(210, 0, 0));
      std::memcpy(image.block.get(), second.data(), second.size());
      if (reload) {
        GXTexObj obj;
        GXInitTexObj(&obj, image.block.get(), 8, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
      }
      texturedRect(0, 0, 64, 64, 0, 0, 1, 1);
    });
    expectPixel(60, 4, rgba(0, 0, 90));
    expectPixel(4, 60, rgba(0, 210, 90));
  }
  // A texture copy into the image between two draws.
  render([&] {
    std::memcpy(image.block.get(), first.data(), first.size());
    drawTexture(image.block.get(), GX_TF_RGBA8, 8, 8, GX_CLAMP, GX_NEAR, 64, 64, 1, 1);
    useVertexColour();
    rect(100, 100, 108, 108, 0, rgba(20, 40, 60));
    GXSetTexCopySrc(100, 100, 8, 8);
    GXSetTexCopyDst(8, 8, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(image.block.get(), GX_FALSE);
    useTexture();
    texturedRect(0, 0, 64, 64, 0, 0, 1, 1);
  });
  expectPixel(60, 4, rgba(20, 40, 60));
}

TEST_F(TextureTest, MalformedTexturesAreRefusedWithAReportAndSampleAsZero) {
  AlignedImage image = aligned(tiled(GX_TF_I8, 8, 8, [](u32, u32) { return 200; }));
  struct Case {
    const char* name;
    u32 format;
    u32 width;
    bool indexed;
    u32 tlut;
  } cases[] = {{"unknown format", 7, 8, false, 0},
               {"wider than 1024", GX_TF_I8, 2048, false, 0},
               {"a look-up table that does not exist", GX_TF_C8, 8, true, 40}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    render([&] { drawTexture(image.block.get(), k.format, k.width, 8, GX_REPEAT, GX_NEAR, 8, 8, 1, 1, k.indexed, k.tlut); });
    EXPECT_GT(GXHostGetErrorCount(), 0u);
    EXPECT_NE(std::string(GXHostGetLastError()).find("refused"), std::string::npos);
    expectPixel(4, 4, 0);
  }
  // A colour index past the table's entries reads as zero, never past the table.
  AlignedImage table = aligned(std::vector<u8>(32, 0xFF));  // 16 entries
  render([&] {
    GXTlutObj t;
    GXInitTlutObj(&t, table.block.get(), GX_TL_RGB565, 16);
    GXLoadTlut(&t, 0);
    drawTexture(image.block.get(), GX_TF_C8, 8, 8, GX_CLAMP, GX_NEAR, 8, 8, 1, 1, true, 0);
  });
  expectPixel(4, 4, 0);
}

// ---- Lighting and texture coordinate generation --------------------------------------------
TEST_F(RasterTest, LightsAddDiffuseTermsWithDistanceAttenuationToTheAmbient) {
  struct Case {
    f32 nz;    // normal's z
    f32 lz;    // light's distance along +z
    f32 k1;    // linear distance attenuation
    u32 want;
  } cases[] = {{1, 1000, 0, 251}, {-1, 1000, 0, 51}, {1, 100, 0.02f, 151}};
  for (const Case& k : cases) {
    render([&] {
      baseState();
      GXClearVtxDesc();
      GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
      GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
      GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
      GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
      GXLoadNrmMtxImm(kIdentity, GX_PNMTX0);
      GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
      GXSetChanAmbColor(GX_COLOR0A0, GXColor{51, 51, 51, 255});
      GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
      GXLightObj light{};
      GXInitLightPos(&light, 4, 4, k.lz);
      GXInitLightDir(&light, 0, 0, -1);
      GXInitLightColor(&light, GXColor{200, 200, 200, 255});
      GXInitLightAttn(&light, 1, 0, 0, k.k1 > 0 ? 0 : 1, k.k1, 0);
      GXLoadLightObjImm(&light, GX_LIGHT0);
      GXBegin(GX_QUADS, GX_VTXFMT0, 4);
      const f32 corners[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
      for (const auto& c : corners) {
        GXPosition3f32(c[0], c[1], 0);
        GXNormal3f32(0, 0, k.nz);
      }
      GXEnd();
    });
    expectPixel(4, 4, rgba(k.want, k.want, k.want), 1);
  }
}

TEST_F(RasterTest, ASpotLightLightsInsideItsConeOnly) {
  GXLightObj light{};
  GXInitLightAttn(&light, 0, 0, 1, 1, 0, 0);
  GXInitLightSpot(&light, 0.0f, GX_SP_COS2);  // no cut-off: the cone is off
  EXPECT_EQ(light.a[0], 1.0f);
  EXPECT_EQ(light.a[2], 0.0f);
  GXInitLightSpot(&light, 30.0f, GX_SP_COS2);
  // A cone pointing down the screen from above the rectangle's middle, at (20, -100).
  render([&] {
    baseState();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXLoadNrmMtxImm(kIdentity, GX_PNMTX0);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_NONE, GX_AF_SPOT);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{20, 20, 20, 255});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXInitLightPos(&light, 20, -100, 0);
    GXInitLightDir(&light, 0, 1, 0);
    GXInitLightColor(&light, GXColor{200, 200, 200, 255});
    GXLoadLightObjImm(&light, GX_LIGHT0);
    // Narrow strips lit per vertex: one on the axis, one far outside the cone.
    for (const f32 x : {19.0f, 200.0f}) {
      GXBegin(GX_QUADS, GX_VTXFMT0, 4);
      const f32 corners[4][2] = {{x, 0}, {x + 2, 0}, {x + 2, 2}, {x, 2}};
      for (const auto& c : corners) {
        GXPosition3f32(c[0], c[1], 0);
        GXNormal3f32(0, 0, 1);
      }
      GXEnd();
    }
  });
  expectPixel(20, 1, rgba(220, 220, 220), 2);
  expectPixel(201, 1, rgba(20, 20, 20), 1);
}

TEST_F(TextureTest, TextureCoordinatesComeFromPositionsThroughTheMatrixAndPostMatrix) {
  AlignedImage image = aligned(tiled(GX_TF_I8, 8, 8, [](u32 x, u32) { return x * 20; }));
  for (const bool post : {false, true}) {
    render([&] {
      baseState();
      useTexture();
      const f32 scale[2][4] = {{1.0f / 8, 0, 0, 0}, {0, 1.0f / 8, 0, 0}};
      GXLoadTexMtxImm(scale, GX_TEXMTX0, GX_MTX2x4);
      const f32 shift[3][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
      GXLoadTexMtxImm(shift, GX_PTTEXMTX0, GX_MTX3x4);
      GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_POS, GX_TEXMTX0, GX_FALSE, post ? GX_PTTEXMTX0 : GX_PTIDENTITY);
      GXTexObj obj;
      GXInitTexObj(&obj, image.block.get(), 8, 8, GX_TF_I8, GX_REPEAT, GX_REPEAT, GX_FALSE);
      GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
      GXLoadTexObj(&obj, GX_TEXMAP0);
      rect(0, 0, 8, 8, 0, ~0u);
    });
    const u32 texel = post ? 6 : 2;
    expectPixel(2, 5, rgba(texel * 20, texel * 20, texel * 20));
  }
}

// ---- The specialised pixel loop against the reference one ------------------------------------
// Each state set is drawn twice, through the pixel loop that decodes the state once a
// triangle and through the reference loop that decodes it at every pixel: a screen-aligned
// textured quad (the bloom's kind of draw), seeded random triangles over and past it, a line
// and a point; the frame buffers must be the same bytes.
struct PathCase {
  const char* name;
  std::function<void(const u8* rgba8, const u8* i8)> state;
  // Drawn after the scene, when set (a probe that shows the depths the scene left).
  std::function<void()> after = {};
};

void drawPathScene(bool perspective) {
  const u32 white = rgba(255, 255, 255, 255);
  if (perspective) {
    // Eye-space positions at depths 1 to 3 through a frustum of the screen's proportions.
    const f32 p[4][4] = {{1, 0, 0, 0}, {0, 1.333f, 0, 0}, {0, 0, -1.01f, -0.2f}, {0, 0, -1, 0}};
    GXSetProjection(p, GX_PERSPECTIVE);
    draw(GX_QUADS, {{-2, -1.5f, -2, white, 0, 0}, {2, -1.5f, -1, rgba(200, 100, 50, 128), 3, 0},
                    {2, 1.5f, -1.2f, rgba(30, 60, 90, 250), 3, 3}, {-2, 1.5f, -3, white, 0, 3}},
         true);
    setPixelOrtho();
  } else {
    draw(GX_QUADS, {{0, 0, 0, white, 0, 0}, {200, 0, 0, white, 1, 0}, {200, 150, 0, white, 1, 1}, {0, 150, 0, white, 0, 1}}, true);
  }
  u32 seed = 20261215;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  auto coord = [&](u32 range) { return static_cast<f32>(next() % (range * 16)) / 16.0f - 20.0f; };
  for (u32 i = 0; i < 24; ++i) {
    V v[3];
    for (V& k : v) {
      k.x = coord(240), k.y = coord(190), k.z = -static_cast<f32>(next() % 1000) / 1000.0f;
      k.color = next() | (i % 3 == 0 ? 0xFFu : 0u);
      k.s = static_cast<f32>(next() % 4096) / 1024.0f - 1.0f, k.t = static_cast<f32>(next() % 4096) / 1024.0f - 1.0f;
    }
    draw(GX_TRIANGLES, {v[0], v[1], v[2]}, true);
  }
  GXSetLineWidth(18, 0);
  draw(GX_LINES, {{5, 140, 0, rgba(255, 0, 0), 0, 0}, {190, 8, 0, rgba(0, 0, 255), 1, 1}}, true);
  draw(GX_POINTS, {{100.5f, 75.5f, 0, rgba(0, 255, 0), 0.5f, 0.5f}}, true);
}

void loadMap(const u8* image, u32 format, u32 size, GXTexWrapMode wrap, GXTexFilter filter, GXTexMapID map = GX_TEXMAP0) {
  GXTexObj obj;
  GXInitTexObj(&obj, image, static_cast<u16>(size), static_cast<u16>(size), static_cast<GXTexFmt>(format), wrap, wrap, GX_FALSE);
  GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, map);
}

// A second stage adding a texture's colour to the first's (the bloom's composite), on a
// coordinate of its own: the first scaled and shifted.
void addSecondTexture(const u8* image, GXTexMapID map, GXTexWrapMode wrap, GXTexFilter filter, u32 format = GX_TF_RGBA8) {
  if (image) loadMap(image, format, 16, wrap, filter, map);
  const f32 m[2][4] = {{0.75f, 0, 0, 0.3f}, {0, 1.5f, 0, -0.2f}};
  GXLoadTexMtxImm(m, GX_TEXMTX0 + 3, GX_MTX2x4);
  GXSetNumTexGens(2);
  GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0 + 3);
  GXSetNumTevStages(2);
  const GXTevStageID st1 = static_cast<GXTevStageID>(1);
  GXSetTevOrder(st1, GX_TEXCOORD1, map, GX_COLOR_NULL);
  GXSetTevColorIn(st1, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
  GXSetTevAlphaIn(st1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
  GXSetTevColorOp(st1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(st1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

// Coordinate 0 scaled so that the scene's 200x150 quad takes a texel of a square map per pixel,
// shifted by (dx, dy) texels; no depth test (the bloom's full-screen quads).
void texelForPixel(f32 dx, f32 dy, f32 size = 256) {
  const f32 m[2][4] = {{200.0f / size, 0, 0, dx / size}, {0, 150.0f / size, 0, dy / size}};
  GXLoadTexMtxImm(m, GX_TEXMTX0 + 6, GX_MTX2x4);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0 + 6);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
}

// The bloom's composite: a map read texel for pixel (shifted by dx, dy texels), modulated by a
// colour of the channel's register (or passed), and a bilinear glow added.
void composite(const u8* image, u32 size, f32 dx, f32 dy, const u8* glow, bool modulate = true) {
  useTexture(modulate ? GX_MODULATE : GX_REPLACE);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetChanMatColor(GX_COLOR0A0, GXColor{224, 240, 130, 200});
  loadMap(image, GX_TF_RGBA8, size, GX_CLAMP, GX_NEAR);
  addSecondTexture(glow, GX_TEXMAP1, GX_CLAMP, GX_LINEAR);
  texelForPixel(dx, dy, static_cast<f32>(size));
}

// Depth written at 0 over a rectangle (by default part of the scene's quad), which a compare of
// less then rejects there: the pixels that pass are gathered around the gap.
void depthGap(f32 x0 = 37, f32 y0 = 21, f32 x1 = 121, f32 y1 = 93) {
  GXSetNumTexGens(0);
  useVertexColour();
  GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
  GXSetColorUpdate(GX_FALSE);
  draw(GX_QUADS, {{x0, y0, 0, 0}, {x1, y0, 0, 0}, {x1, y1, 0, 0}, {x0, y1, 0, 0}});
  GXSetColorUpdate(GX_TRUE);
}

// Three stages through every part of the combiner: the texture modulated by the channel into
// register 1; a second, bilinear and clamped texture lerped with it by its alpha, a constant
// subtracted, biased down and halved, left unclamped in register 2 (negative values included);
// that read back through its alpha with the second channel, scaled by four.
void threeStages(const u8* nearMap, const u8* linearMap) {
  loadMap(nearMap, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
  loadMap(linearMap, GX_TF_RGBA8, 16, GX_CLAMP, GX_LINEAR, GX_TEXMAP1);
  GXSetNumChans(2);
  GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(2);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  const f32 m[2][4] = {{0.5f, 0.25f, 0, 0.1f}, {0, 1.25f, 0, -0.3f}};
  GXLoadTexMtxImm(m, GX_TEXMTX0 + 9, GX_MTX2x4);
  GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0 + 9);
  GXSetTevColor(GX_TEVREG0, GXColor{30, 200, 90, 60});
  GXSetTevKColor(GX_KCOLOR2, GXColor{120, 10, 250, 77});
  GXSetNumTevStages(3);
  const GXTevStageID s0 = GX_TEVSTAGE0, s1 = static_cast<GXTevStageID>(1), s2 = static_cast<GXTevStageID>(2);
  GXSetTevOrder(s0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevColorIn(s0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
  GXSetTevAlphaIn(s0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
  GXSetTevColorOp(s0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG1);
  GXSetTevAlphaOp(s0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG1);
  GXSetTevOrder(s1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
  GXSetTevKColorSel(s1, GX_TEV_KCSEL_K2);
  GXSetTevKAlphaSel(s1, GX_TEV_KASEL_K2_A);
  GXSetTevColorIn(s1, GX_CC_C1, GX_CC_TEXC, GX_CC_TEXA, GX_CC_KONST);
  GXSetTevAlphaIn(s1, GX_CA_A1, GX_CA_KONST, GX_CA_TEXA, GX_CA_A0);
  GXSetTevColorOp(s1, GX_TEV_SUB, GX_TB_SUBHALF, GX_CS_DIVIDE_2, GX_FALSE, GX_TEVREG2);
  GXSetTevAlphaOp(s1, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_2, GX_FALSE, GX_TEVREG2);
  GXSetTevOrder(s2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
  GXSetTevColorIn(s2, GX_CC_C2, GX_CC_RASC, GX_CC_A2, GX_CC_C0);
  GXSetTevAlphaIn(s2, GX_CA_ZERO, GX_CA_A2, GX_CA_RASA, GX_CA_ZERO);
  GXSetTevColorOp(s2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(s2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

// A stage as a row: what it reads, its colour inputs and operation, its alpha inputs and operation.
struct TevOps {
  GXTevOp op;
  GXTevBias bias;
  GXTevScale scale;
  GXBool clamp;
  GXTevRegID out;
};
struct TevRow {
  GXTexCoordID coord;
  u32 map;
  GXChannelID chan;
  GXTevColorArg color[4];
  TevOps colorOps;
  GXTevAlphaArg alpha[4];
  TevOps alphaOps;
};
constexpr TevOps kToPrev{GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV};

void setStages(std::initializer_list<TevRow> rows) {
  GXSetNumTevStages(static_cast<u8>(rows.size()));
  u32 n = 0;
  for (const TevRow& r : rows) {
    const GXTevStageID st = static_cast<GXTevStageID>(n++);
    GXSetTevOrder(st, r.coord, r.map, r.chan);
    GXSetTevColorIn(st, r.color[0], r.color[1], r.color[2], r.color[3]);
    GXSetTevColorOp(st, r.colorOps.op, r.colorOps.bias, r.colorOps.scale, r.colorOps.clamp, r.colorOps.out);
    GXSetTevAlphaIn(st, r.alpha[0], r.alpha[1], r.alpha[2], r.alpha[3]);
    GXSetTevAlphaOp(st, r.alphaOps.op, r.alphaOps.bias, r.alphaOps.scale, r.alphaOps.clamp, r.alphaOps.out);
  }
}

// Two maps: the first on coordinate 0, the second (16 texels a side, bilinear, clamped) on a
// coordinate 1 of its own.
void twoMaps(const u8* first, const u8* second) {
  loadMap(first, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
  loadMap(second, GX_TF_RGBA8, 16, GX_CLAMP, GX_LINEAR, GX_TEXMAP1);
  GXSetNumTexGens(2);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  const f32 m[2][4] = {{0.5f, 0.25f, 0, 0.1f}, {0, 1.25f, 0, -0.3f}};
  GXLoadTexMtxImm(m, GX_TEXMTX0 + 9, GX_MTX2x4);
  GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0 + 9);
}

// A floor lit by a projected map: the texel into register 0, one minus the second map's texel
// times it into register 2, the channel, times register 2; alpha zero but for the channel's.
void floorStages(const u8* texture, const u8* light) {
  twoMaps(texture, light);
  const TevOps toReg0{GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0};
  const TevOps fromOne{GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG2};
  const TevOps toReg2{GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG2};
  setStages({
      {GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_ZERO}, toReg0,
       {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO}, toReg0},
      {GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ONE}, fromOne,
       {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO}, toReg2},
      {GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC}, kToPrev,
       {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA}, kToPrev},
      {GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_C2, GX_CC_CPREV, GX_CC_ZERO}, kToPrev,
       {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV}, kToPrev},
  });
}

// Register 1 holds values past a byte (-300, 100, -1024) read as lerp inputs (their low byte)
// and as d (whole) before a stage writes it, then again after the stage has written unclamped,
// quadrupled sums (some held at the bounds whatever the inputs) and halved differences (some
// negative, their low byte read) there; a lerp of a value with itself; a result past a byte
// held at the end. Alpha blended, so that alpha shows.
void unclampedStages(const u8* texture, const u8* second) {
  twoMaps(texture, second);
  GXSetTevColorS10(GX_TEVREG1, GXColorS10{-300, 100, -1024, 100});
  const TevOps quadrupled{GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, GX_FALSE, GX_TEVREG1};
  const TevOps halved{GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_DIVIDE_2, GX_FALSE, GX_TEVREG1};
  const TevOps unclamped{GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV};
  setStages({
      {GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, {GX_CC_C1, GX_CC_TEXC, GX_CC_RASC, GX_CC_C1}, quadrupled,
       {GX_CA_A1, GX_CA_TEXA, GX_CA_RASA, GX_CA_A1}, halved},
      {GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0, {GX_CC_C1, GX_CC_TEXC, GX_CC_C1, GX_CC_ZERO}, kToPrev,
       {GX_CA_A1, GX_CA_A1, GX_CA_TEXA, GX_CA_A1}, unclamped},
  });
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
}

// Register 2 holds 0, 255 and 128 read as c (a lerp that is a, one that is b, a mix by a
// constant), the constant colour as d, texels and channel swapped; then a constant and the
// previous alpha mixed by the channel, subtracted, biased and doubled, that alpha read again
// as the next alpha's d; alpha in other forms than colour, blended so that it shows.
void constantWeightStages(const u8* texture, const u8* second) {
  twoMaps(texture, second);
  GXSetTevColor(GX_TEVREG2, GXColor{0, 255, 128, 255});
  GXSetTevKColor(GX_KCOLOR3, GXColor{17, 0, 40, 99});
  const GXTevStageID s0 = GX_TEVSTAGE0, s1 = static_cast<GXTevStageID>(1);
  setStages({
      {GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, {GX_CC_TEXC, GX_CC_RASC, GX_CC_C2, GX_CC_KONST}, kToPrev,
       {GX_CA_KONST, GX_CA_TEXA, GX_CA_A2, GX_CA_ZERO}, kToPrev},
      {GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0, {GX_CC_KONST, GX_CC_APREV, GX_CC_RASC, GX_CC_CPREV},
       {GX_TEV_SUB, GX_TB_SUBHALF, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV}, {GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_APREV},
       {GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV}},
  });
  for (const GXTevStageID st : {s0, s1}) {
    GXSetTevKColorSel(st, GX_TEV_KCSEL_K3);
    GXSetTevKAlphaSel(st, GX_TEV_KASEL_K3_A);
  }
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA, GX_CH_RED);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_RED, GX_CH_GREEN, GX_CH_ALPHA);
  GXSetTevSwapMode(s0, GX_TEV_SWAP2, GX_TEV_SWAP1);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
}

// Constant inputs through bias and scale: a stage of constants alone (worked out once, left
// past a byte) as d of a mix; an alpha whose clamp holds every input at 255; a constant lerp
// (b = a) added to a register and one subtracted, biased and halved; a mix of the channel
// and two constants, alpha blended so that it shows. The first map's texels fold away; the
// second's alpha is never read, nor is the alpha the third stage writes.
void foldedStages(const u8* texture, const u8* second) {
  twoMaps(texture, second);
  const GXTevStageID s0 = GX_TEVSTAGE0, s2 = static_cast<GXTevStageID>(2), s3 = static_cast<GXTevStageID>(3);
  const TevOps toReg1{GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG1};
  setStages({
      {GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, {GX_CC_ONE, GX_CC_HALF, GX_CC_KONST, GX_CC_ZERO},
       {GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_4, GX_FALSE, GX_TEVREG0}, {GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_KONST},
       {GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_4, GX_TRUE, GX_TEVREG0}},
      {GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_C0},
       {GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_2, GX_TRUE, GX_TEVREG1}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0}, kToPrev},
      {GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, {GX_CC_KONST, GX_CC_KONST, GX_CC_RASC, GX_CC_C1}, toReg1,
       {GX_CA_RASA, GX_CA_ZERO, GX_CA_KONST, GX_CA_ZERO}, {GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG2}},
      {GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, {GX_CC_KONST, GX_CC_KONST, GX_CC_RASA, GX_CC_C1},
       {GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVPREV}, {GX_CA_RASA, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV},
       {GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV}},
  });
  GXSetTevKColor(GX_KCOLOR0, GXColor{60, 200, 1, 250});
  GXSetTevKColorSel(s0, static_cast<GXTevKColorSel>(0x04));  // 127: a mix of constants by a constant
  GXSetTevKAlphaSel(s0, GX_TEV_KASEL_K0_A);
  for (const GXTevStageID st : {s2, s3}) {
    GXSetTevKColorSel(st, GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(st, static_cast<GXTevKAlphaSel>(0x04));  // 127
  }
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
}

// Two maps' texels mixed half and half, alpha by the second's alpha, with no channel read.
void mixedMapStages(const u8* texture, const u8* second) {
  twoMaps(texture, second);
  setStages({
      {GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL, {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC}, kToPrev,
       {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA}, kToPrev},
      {GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL, {GX_CC_CPREV, GX_CC_TEXC, GX_CC_HALF, GX_CC_ZERO}, kToPrev,
       {GX_CA_APREV, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO}, kToPrev},
  });
}

TEST_F(RasterTest, TheSpecialisedPixelLoopDrawsTheReferenceLoopsPixelsForEveryStateSet) {
  const AlignedImage rgba8 = aligned(tiled(GX_TF_RGBA8, 16, 16, [](u32 x, u32 y) {
    return rgba(x * 16, y * 16, (x ^ y) * 16, (x + y) * 8 + 3);
  }));
  const AlignedImage i8 = aligned(tiled(GX_TF_I8, 16, 16, [](u32 x, u32 y) { return x * 15 + y; }));
  // Copies of a glow target: black with some alpha, and black but for one blue texel.
  const AlignedImage black = aligned(tiled(GX_TF_RGBA8, 16, 16, [](u32 x, u32 y) { return rgba(0, 0, 0, (x + y) * 8); }));
  const AlignedImage oneBlue =
      aligned(tiled(GX_TF_RGBA8, 16, 16, [](u32 x, u32 y) { return rgba(0, 0, x == 9 && y == 3 ? 200 : 0, 255); }));
  const AlignedImage big = aligned(tiled(GX_TF_RGBA8, 256, 256, [](u32 x, u32 y) {
    return rgba(x, y, (x * 7) ^ (y * 3), (x + 2 * y) & 255);
  }));
  // More texels than the scene has pixels (so read from their tiles, not decoded), the last
  // tiles of each row and column part padding.
  const AlignedImage ragged = aligned(tiled(GX_TF_RGBA8, 254, 254, [](u32 x, u32 y) {
    return rgba(255 - x, y, (x * 5) ^ y, (3 * x + y) & 255);
  }));
  // The big map two bytes past an aligned address: its words cannot be read in place.
  AlignedImage askew{alignedBlock(big.size + 2), big.size + 2};
  std::memcpy(askew.block.get() + 2, big.block.get(), big.size);
  // Copies of a cleared target: one texel value throughout.
  const AlignedImage clearedBlack = aligned(tiled(GX_TF_RGBA8, 16, 16, [](u32, u32) { return rgba(0, 0, 0, 255); }));
  const AlignedImage clearedGrey = aligned(tiled(GX_TF_RGBA8, 16, 16, [](u32, u32) { return rgba(90, 160, 30, 100); }));
  // An odd size: the last tile of each row and column mostly padding.
  const AlignedImage odd = aligned(tiled(GX_TF_RGBA8, 203, 203, [](u32 x, u32 y) { return rgba(x, 202 - y, x * y, (x ^ y) & 255); }));
  // Wider and taller than the frame, by an odd count of texels.
  const AlignedImage wide = aligned(tiled(GX_TF_RGBA8, 646, 483, [](u32 x, u32 y) { return rgba(x & 255, y & 255, x >> 2, (x + y) & 255); }));
  // Twelve texels a side: repeating it cannot mask the coordinates.
  const AlignedImage twelve = aligned(tiled(GX_TF_RGBA8, 12, 12, [](u32 x, u32 y) { return rgba(x * 20, y * 20, 200 - x * y, 255); }));
  auto noDepth = [] { GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE); };
  auto tev = [](GXTevMode mode) { useTexture(mode); };
  // A varied frame, then the scene in black of the given alpha (from a register) blended by its
  // alpha, depth tested and written; the probe then shows its depths.
  auto blackOverFrame = [](u8 alpha) {
    drawPathScene(false);
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, alpha});
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
  };
  auto depthProbe = [] {
    useVertexColour();
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetColorUpdate(GX_TRUE);
    GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
    rect(0, 0, 240, 190, 0.5f, rgba(200, 30, 220));
  };
  const PathCase cases[] = {
      {"black of alpha 0 blended over a varied frame, depth on", [&](const u8*, const u8*) { blackOverFrame(0); }, depthProbe},
      {"black of alpha 0 from the vertices' material colour, depth compared after texturing",
       [&](const u8*, const u8*) {
         blackOverFrame(0);
         useVertexColour();
         GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
         GXSetChanMatColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
         GXSetZCompLoc(GX_FALSE);
       },
       depthProbe},
      {"black of alpha 0 over six-bit pixels", [&](const u8*, const u8*) {
         blackOverFrame(0);
         GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
       }, depthProbe},
      {"black of alpha 0 over six-bit pixels, colour and alpha update off", [&](const u8*, const u8*) {
         blackOverFrame(0);
         GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
         GXSetColorUpdate(GX_FALSE);
         GXSetAlphaUpdate(GX_FALSE);
       }, depthProbe},
      {"black of alpha 0 with colour update off", [&](const u8*, const u8*) {
         blackOverFrame(0);
         GXSetColorUpdate(GX_FALSE);
       }, depthProbe},
      {"black of alpha 0 failing the alpha compare, depth compared after texturing", [&](const u8*, const u8*) {
         blackOverFrame(0);
         GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
         GXSetZCompLoc(GX_FALSE);
       }, depthProbe},
      {"black of alpha 0 failing the alpha compare, depth compared before texturing", [&](const u8*, const u8*) {
         blackOverFrame(0);
         GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
       }, depthProbe},
      {"black of alpha 1 blended over a varied frame", [&](const u8*, const u8*) { blackOverFrame(1); }, depthProbe},
      {"vertex colour", [](const u8*, const u8*) { useVertexColour(); }},
      {"replace, nearest RGBA8, clamped",
       [&](const u8* t, const u8*) { tev(GX_REPLACE), loadMap(t, GX_TF_RGBA8, 16, GX_CLAMP, GX_NEAR); }},
      {"modulate, nearest RGBA8, repeated, alpha blended",
       [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
       }},
      {"modulate, bilinear RGBA8, mirrored", [&](const u8* t, const u8*) { tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_MIRROR, GX_LINEAR); }},
      {"modulate, bilinear RGBA8, repeated", [&](const u8* t, const u8*) { tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR); }},
      {"modulate, bilinear I8, clamped", [&](const u8*, const u8* t) { tev(GX_MODULATE), loadMap(t, GX_TF_I8, 16, GX_CLAMP, GX_LINEAR); }},
      {"replace, nearest and bilinear RGBA8 of twelve texels, repeated",
       [&](const u8*, const u8*) {
         tev(GX_REPLACE), loadMap(twelve.block.get(), GX_TF_RGBA8, 12, GX_REPEAT, GX_NEAR);
         loadMap(twelve.block.get(), GX_TF_RGBA8, 12, GX_REPEAT, GX_LINEAR, GX_TEXMAP1);
         GXSetNumTexGens(2);
         GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
         GXSetNumTevStages(2);
         const GXTevStageID st1 = static_cast<GXTevStageID>(1);
         GXSetTevOrder(st1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
         GXSetTevColorIn(st1, GX_CC_TEXC, GX_CC_CPREV, GX_CC_HALF, GX_CC_ZERO);
       }},
      {"modulate, bilinear RGBA8, repeated, alpha compared, depth compared after texturing",
       [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR);
         GXSetAlphaCompare(GX_GREATER, 50, GX_AOP_AND, GX_ALWAYS, 0);
         GXSetZCompLoc(GX_FALSE);
       }},
      {"pass texture, nearest RGBA8, clamped, added to the frame", [&](const u8* t, const u8*) {
         tev(GX_REPLACE), loadMap(t, GX_TF_RGBA8, 16, GX_CLAMP, GX_NEAR);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
       }},
      {"modulate, nearest I8", [&](const u8*, const u8* t) { tev(GX_MODULATE), loadMap(t, GX_TF_I8, 16, GX_REPEAT, GX_NEAR); }},
      {"decal", [&](const u8* t, const u8*) { tev(GX_DECAL), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR); }},
      {"blend", [&](const u8* t, const u8*) { tev(GX_BLEND), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR); }},
      {"pass colour, added", [&](const u8*, const u8*) {
         useVertexColour();
         GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
       }},
      {"two stages with constants, bias, scale and subtraction, six-bit pixels",
       [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
         GXSetTevColor(GX_TEVREG0, GXColor{30, 60, 90, 120});
         GXSetTevKColor(GX_KCOLOR1, GXColor{10, 200, 50, 70});
         GXSetNumTevStages(2);
         const GXTevStageID st1 = static_cast<GXTevStageID>(1);
         GXSetTevOrder(st1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
         GXSetTevKColorSel(st1, GX_TEV_KCSEL_K1);
         GXSetTevKAlphaSel(st1, GX_TEV_KASEL_K1_A);
         GXSetTevColorIn(st1, GX_CC_C0, GX_CC_KONST, GX_CC_TEXA, GX_CC_CPREV);
         GXSetTevAlphaIn(st1, GX_CA_A0, GX_CA_KONST, GX_CA_RASA, GX_CA_APREV);
         GXSetTevColorOp(st1, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_2, GX_FALSE, GX_TEVREG1);
         GXSetTevAlphaOp(st1, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVPREV);
       }},
      {"modulate with swapped texture and rasterised channels",
       [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_RED, GX_CH_GREEN, GX_CH_ALPHA);
         GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_RED, GX_CH_GREEN);
         GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP2, GX_TEV_SWAP1);
       }},
      {"alpha compare with depth compared after texturing",
       [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetAlphaCompare(GX_GREATER, 60, GX_AOP_AND, GX_LESS, 200);
         GXSetZCompLoc(GX_FALSE);
         GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
       }},
      {"linear fog, no depth test", [&](const u8* t, const u8*) {
         tev(GX_REPLACE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR);
         GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
         GXSetFog(GX_FOG_PERSP_LIN, 0.1f, 0.8f, 0.1f, 1.0f, GXColor{40, 40, 80, 255});
       }},
      {"RGB565 pixels", [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
       }},
      {"colour update off, alpha on", [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
         GXSetColorUpdate(GX_FALSE);
         GXSetAlphaUpdate(GX_TRUE);
       }},
      {"subtract and xor blends", [&](const u8* t, const u8*) {
         tev(GX_REPLACE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
       }},
      {"logic op", [&](const u8* t, const u8*) {
         tev(GX_REPLACE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, static_cast<GXLogicOp>(6));
       }},
      {"a texture stage without coordinates", [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetNumTexGens(0);
       }},
      {"texture inputs without a map", [&](const u8*, const u8*) {
         tev(GX_MODULATE);
         GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP_NULL, GX_COLOR0A0);
       }},
      {"rasterised inputs without a channel", [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         GXSetNumChans(0);
       }},
      {"second colour channel on a later stage", [&](const u8* t, const u8*) {
         tev(GX_REPLACE), loadMap(t, GX_TF_RGBA8, 16, GX_CLAMP, GX_NEAR);
         GXSetNumChans(2);
         GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
         GXSetChanMatColor(GX_COLOR1A1, GXColor{90, 180, 45, 200});
         GXSetNumTevStages(2);
         const GXTevStageID st1 = static_cast<GXTevStageID>(1);
         GXSetTevOrder(st1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
         GXSetTevOp(st1, GX_MODULATE);
         GXSetTevColorIn(st1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
       }},
      {"replace, bilinear RGBA8, clamped", [&](const u8* t, const u8*) { tev(GX_REPLACE), loadMap(t, GX_TF_RGBA8, 16, GX_CLAMP, GX_LINEAR); }},
      {"modulate, then a bilinear RGBA8 texture added on a second coordinate",
       [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_CLAMP, GX_NEAR);
         addSecondTexture(t, GX_TEXMAP1, GX_REPEAT, GX_LINEAR);
       }},
      {"passed texture, then a nearest texture added, alpha blended and compared",
       [&](const u8* t, const u8*) {
         tev(GX_REPLACE), loadMap(t, GX_TF_RGBA8, 16, GX_MIRROR, GX_LINEAR);
         addSecondTexture(t, GX_TEXMAP1, GX_CLAMP, GX_NEAR);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetAlphaCompare(GX_GREATER, 40, GX_AOP_OR, GX_NEVER, 0);
       }},
      {"vertex colour, then an I8 texture added", [&](const u8*, const u8* t) {
         useVertexColour();
         addSecondTexture(t, GX_TEXMAP1, GX_REPEAT, GX_NEAR, GX_TF_I8);
       }},
      {"an added texture black everywhere", [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         addSecondTexture(black.block.get(), GX_TEXMAP1, GX_REPEAT, GX_LINEAR);
       }},
      {"an added texture black but for one texel", [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         addSecondTexture(oneBlue.block.get(), GX_TEXMAP1, GX_REPEAT, GX_LINEAR);
       }},
      {"an added texture stage without a map", [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         addSecondTexture(nullptr, GX_TEXMAP_NULL, GX_REPEAT, GX_NEAR);
       }},
      {"an added texture whose first stage writes a register", [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_NEAR);
         addSecondTexture(t, GX_TEXMAP1, GX_REPEAT, GX_LINEAR);
         GXSetTevColor(GX_TEVPREV, GXColor{70, 80, 90, 100});
         GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0);
       }},
      {"texel for pixel", [&](const u8*, const u8*) {
         tev(GX_REPLACE), loadMap(big.block.get(), GX_TF_RGBA8, 256, GX_CLAMP, GX_NEAR);
         texelForPixel(0, 0);
       }},
      {"texel for pixel, shifted and a sixth of a texel off, modulated by white, a black texture added",
       [&](const u8*, const u8*) {
         tev(GX_MODULATE), loadMap(big.block.get(), GX_TF_RGBA8, 256, GX_REPEAT, GX_NEAR);
         addSecondTexture(black.block.get(), GX_TEXMAP1, GX_REPEAT, GX_LINEAR);
         texelForPixel(3.16f, 41.84f);
       }},
      {"texel for pixel, half a texel off", [&](const u8*, const u8*) {
         tev(GX_REPLACE), loadMap(big.block.get(), GX_TF_RGBA8, 256, GX_CLAMP, GX_NEAR);
         texelForPixel(7.5f, 0.5f);
       }},
      {"texel for pixel but for a scale a thousandth over", [&](const u8*, const u8*) {
         tev(GX_REPLACE), loadMap(big.block.get(), GX_TF_RGBA8, 256, GX_CLAMP, GX_NEAR);
         texelForPixel(1, 2);
         const f32 m[2][4] = {{200.2f / 256, 0, 0, 1.0f / 256}, {0, 150.0f / 256, 0, 2.0f / 256}};
         GXLoadTexMtxImm(m, GX_TEXMTX0 + 6, GX_MTX2x4);
       }},
      {"a glow added to a map passed texel for pixel", [&](const u8* t, const u8*) {
         composite(big.block.get(), 256, 0, 0, t, false);
       }},
      {"a glow added to a map modulated texel for pixel, shifted and a sixth of a texel off, alpha blended",
       [&](const u8* t, const u8*) {
         composite(big.block.get(), 256, 3.16f, 41.84f, t);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
       }},
      {"a glow added texel for pixel, depth compared before texturing with a gap in the quad", [&](const u8* t, const u8*) {
         depthGap();
         composite(big.block.get(), 256, 9, 2, t);
         GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
       }},
      {"a glow added texel for pixel, alpha compared, depth compared after texturing", [&](const u8* t, const u8*) {
         depthGap();
         composite(big.block.get(), 256, 4, 1, t);
         GXSetZMode(GX_TRUE, GX_LESS, GX_FALSE);
         GXSetZCompLoc(GX_FALSE);
         GXSetAlphaCompare(GX_GREATER, 90, GX_AOP_AND, GX_ALWAYS, 0);
       }},
      {"a glow added texel for pixel into a frame buffer with alpha, the alpha kept", [&](const u8* t, const u8*) {
         composite(big.block.get(), 256, 1, 3, t);
         GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
         GXSetAlphaUpdate(GX_FALSE);
       }},
      {"a glow added texel for pixel to a map of an odd size, up to its last column", [&](const u8* t, const u8*) {
         composite(odd.block.get(), 203, 3, 50, t);
       }},
      {"a glow added texel for pixel over the whole frame, depth compared with a gap: pixels running on from row to row",
       [&](const u8* t, const u8*) {
         depthGap(523, 10, 610, 40);  // an odd count of pixels shortly before rows' ends
         composite(big.block.get(), 256, 0, 0, t);
         GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
         GXTexObj obj;
         GXInitTexObj(&obj, wide.block.get(), 646, 483, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
         GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
         GXLoadTexObj(&obj, GX_TEXMAP0);
         const f32 m[2][4] = {{640.0f / 646, 0, 0, 3.0f / 646}, {0, 480.0f / 483, 0, 2.0f / 483}};
         GXLoadTexMtxImm(m, GX_TEXMTX0 + 6, GX_MTX2x4);
         // One triangle past the frame's right and lower edges, in a viewport twice the frame's
         // size, drawn on one thread: its rows are whole, each running on into the next.
         GXHostSetThreads(1);
         GXSetViewport(0, 0, 1280, 960, 0, 1);
         const u32 white = rgba(255, 255, 255);
         draw(GX_TRIANGLES, {{0, 0, 0, white, 0, 0}, {640, 0, 0, white, 2, 0}, {0, 480, 0, white, 0, 2}}, true);
       }},
      {"a glow added to a map half a texel off texel for pixel", [&](const u8* t, const u8*) {
         composite(big.block.get(), 256, 7.5f, 0.5f, t);
       }},
      {"a glow added to a map scaled a thousandth over texel for pixel", [&](const u8* t, const u8*) {
         composite(big.block.get(), 256, 0, 0, t);
         const f32 m[2][4] = {{200.2f / 256, 0, 0, 0}, {0, 150.0f / 256, 0, 0}};
         GXLoadTexMtxImm(m, GX_TEXMTX0 + 6, GX_MTX2x4);
       }},
      {"a glow added texel for pixel to a map off its alignment", [&](const u8* t, const u8*) {
         composite(askew.block.get() + 2, 256, 2, 2, t);
       }},
      {"a glow added texel for pixel past the map's edge", [&](const u8* t, const u8*) {
         composite(big.block.get(), 256, 0, 107, t);
       }},
      {"modulate, bilinear RGBA8 too big to decode, repeated", [&](const u8*, const u8*) {
         tev(GX_MODULATE), loadMap(big.block.get(), GX_TF_RGBA8, 256, GX_REPEAT, GX_LINEAR);
       }},
      {"replace, nearest and bilinear RGBA8 too big to decode, with padded tiles, clamped, one added",
       [&](const u8*, const u8*) {
         tev(GX_REPLACE), loadMap(ragged.block.get(), GX_TF_RGBA8, 254, GX_CLAMP, GX_NEAR);
         addSecondTexture(ragged.block.get(), GX_TEXMAP1, GX_CLAMP, GX_LINEAR);
       }},
      {"bilinear RGBA8 too big to decode, off its alignment", [&](const u8*, const u8*) {
         tev(GX_MODULATE), loadMap(askew.block.get() + 2, GX_TF_RGBA8, 256, GX_REPEAT, GX_LINEAR);
       }},
      {"texel for pixel past the map's edge", [&](const u8*, const u8*) {
         tev(GX_REPLACE), loadMap(big.block.get(), GX_TF_RGBA8, 256, GX_REPEAT, GX_NEAR);
         texelForPixel(100, 0);
       }},
      {"a texture of one texel value, modulated, no depth", [&](const u8*, const u8*) {
         tev(GX_MODULATE), loadMap(clearedGrey.block.get(), GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR), noDepth();
       }},
      {"a texture of one texel value on a white quad, alpha blended, no depth", [&](const u8*, const u8*) {
         tev(GX_MODULATE), loadMap(clearedGrey.block.get(), GX_TF_RGBA8, 16, GX_CLAMP, GX_NEAR), noDepth();
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
       }},
      {"a texture of one texel value whose alpha on the white quad fails the compare", [&](const u8*, const u8*) {
         tev(GX_MODULATE), loadMap(clearedGrey.block.get(), GX_TF_RGBA8, 16, GX_CLAMP, GX_NEAR), noDepth();
         GXSetAlphaCompare(GX_LESS, 100, GX_AOP_AND, GX_ALWAYS, 0);
       }},
      {"a black texture summed over seven stages with constant weights (a blur), no depth",
       [&](const u8*, const u8*) {
         noDepth();
         GXSetTevKColor(GX_KCOLOR1, GXColor{40, 70, 100, 130});
         GXSetNumTexGens(7);
         GXSetNumTevStages(7);
         for (u32 i = 0; i < 7; ++i) {
           const GXTevStageID st = static_cast<GXTevStageID>(i);
           const GXTexCoordID coord = static_cast<GXTexCoordID>(i);
           const GXTexMapID map = static_cast<GXTexMapID>(i);
           GXSetTexCoordGen(coord, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
           loadMap(i == 3 ? clearedGrey.block.get() : clearedBlack.block.get(), GX_TF_RGBA8, 16, GX_CLAMP, GX_LINEAR, map);
           GXSetTevOrder(st, coord, map, GX_COLOR0A0);
           GXSetTevKColorSel(st, static_cast<GXTevKColorSel>(GX_TEV_KCSEL_K0_R + 1 + 4 * (i % 4)));  // K1 red, green, blue, alpha
           GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, i == 0 ? GX_CC_ZERO : GX_CC_CPREV);
           GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
           GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
           GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         }
       }},
      {"vertex colour alone, no depth", [&](const u8*, const u8*) { useVertexColour(), noDepth(); }},
      {"two bilinear stages through the combiner", [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR);
         addSecondTexture(t, GX_TEXMAP1, GX_MIRROR, GX_LINEAR);
         GXSetTevColorIn(static_cast<GXTevStageID>(1), GX_CC_TEXC, GX_CC_CPREV, GX_CC_HALF, GX_CC_ZERO);
       }},
      {"three stages through registers, unclamped and halved, two channels and two textures",
       [&](const u8* t, const u8*) { threeStages(t, t); }},
      {"a floor lit by a projected map: four stages through two registers", [&](const u8* t, const u8*) { floorStages(t, t); }},
      {"register values past a byte read as lerp inputs and as d, before and after a stage writes them unclamped",
       [&](const u8* t, const u8*) { unclampedStages(t, t); }},
      {"register weights of 0, 255 and 128, constant colours as a, b and d, alpha in other forms",
       [&](const u8* t, const u8*) { constantWeightStages(t, t); }},
      {"constant inputs biased and scaled, worked out once or held by the clamp, what nothing reads left out",
       [&](const u8* t, const u8*) { foldedStages(t, t); }},
      {"two maps mixed by a constant, no channel read", [&](const u8* t, const u8*) { mixedMapStages(t, t); }},
      {"vertex colour alpha blended, depth compared and written after texturing", [&](const u8*, const u8*) {
         useVertexColour();
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetZCompLoc(GX_FALSE);
       }},
      {"three stages, blended and alpha compared, depth compared after texturing", [&](const u8* t, const u8*) {
         threeStages(t, oneBlue.block.get());
         GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetAlphaCompare(GX_LEQUAL, 200, GX_AOP_OR, GX_NEVER, 0);
         GXSetZCompLoc(GX_FALSE);
       }},
      {"a lit model's stages: texture times channel, then times the second channel plus a map never loaded",
       [&](const u8* t, const u8*) {
         tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR);
         GXSetNumChans(2);
         GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
         GXSetChanMatColor(GX_COLOR1A1, GXColor{200, 150, 100, 180});
         GXSetNumTevStages(2);
         const GXTevStageID st1 = static_cast<GXTevStageID>(1);
         GXSetTevOrder(st1, GX_TEXCOORD0, GX_TEXMAP2, GX_COLOR1A1);
         GXSetTevColorIn(st1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_TEXC);
         GXSetTevAlphaIn(st1, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_TEXA);
         GXSetTevColorOp(st1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         GXSetTevAlphaOp(st1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
       }},
  };
  // Every depth compare, before and after texturing, and the 16-bit depths tested after it; the
  // probe then shows the depths left.
  std::vector<PathCase> all(std::begin(cases), std::end(cases));
  const char* const compares[] = {"never", "less", "equal", "less or equal", "greater", "not equal", "greater or equal", "always"};
  std::vector<std::string> names;
  names.reserve(2 * 8 + 1);
  for (u32 f = GX_NEVER; f <= GX_ALWAYS; ++f)
    for (const bool early : {true, false}) {
      names.push_back(std::string("modulate, bilinear RGBA8, depth compared by ") + compares[f] + (early ? " before" : " after") +
                      " texturing");
      all.push_back({names.back().c_str(),
                     [&tev, f, early](const u8* t, const u8*) {
                       tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR);
                       GXSetZMode(GX_TRUE, static_cast<GXCompare>(f), GX_TRUE);
                       GXSetZCompLoc(early ? GX_TRUE : GX_FALSE);
                     },
                     depthProbe});
    }
  all.push_back({"RGB565 pixels, depth compared after texturing",
                 [&](const u8* t, const u8*) {
                   tev(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR);
                   GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
                   GXSetZCompLoc(GX_FALSE);
                 },
                 depthProbe});
  for (const bool perspective : {false, true}) {
    for (const PathCase& k : all) {
      SCOPED_TRACE(std::string(k.name) + (perspective ? ", in perspective" : ""));
      std::vector<u32> frames[2];
      for (int reference = 0; reference < 2; ++reference) {
        GXHostSetReferenceRaster(reference ? TRUE : FALSE);
        render([&] {
          baseState(rgba(20, 40, 60, 128));
          k.state(rgba8.block.get(), i8.block.get());
          drawPathScene(perspective);
          if (k.after) k.after();
        });
        GXHostSetThreads(0);  // back to the usual count, should a case have asked for another
        frames[reference] = snapshot();
      }
      GXHostSetReferenceRaster(FALSE);
      u32 differ = 0;
      for (size_t i = 0; i < frames[0].size(); ++i) differ += frames[0][i] != frames[1][i];
      EXPECT_EQ(differ, 0u) << "pixels the two loops drew differently";
      // A row that left the clear colour alone would prove nothing.
      EXPECT_GT(std::count_if(frames[0].begin(), frames[0].end(), [&](u32 c) { return c != rgba(20, 40, 60, 128); }), 1000);
    }
  }
}

// Black of alpha 0 blended by its alpha stores (0 * 0 + d * 255 + 127) / 255 = d: every value
// of every channel is left as it was, by both pixel loops.
TEST_F(RasterTest, BlackOfAlphaZeroBlendedOverTheFrameLeavesEveryChannelValueAsItWas) {
  for (int reference = 0; reference < 2; ++reference) {
    SCOPED_TRACE(reference ? "reference loop" : "specialised loop");
    GXHostSetReferenceRaster(reference ? TRUE : FALSE);
    baseState(rgba(20, 40, 60));
    for (u32 x = 0; x < 256; ++x)
      rect(static_cast<f32>(x), 0, static_cast<f32>(x + 1), 40, 0.5f, rgba(x, 255 - x, x ^ 0xA5, x));
    GXDrawDone();
    const std::vector<u32> before = snapshot();
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    rect(0, 0, 300, 60, 0.2f, rgba(0, 0, 0, 0));
    GXDrawDone();
    EXPECT_TRUE(before == snapshot());
    EXPECT_EQ(GXHostGetEfbPixel(200, 10), rgba(200, 55, 200 ^ 0xA5, GXHostGetEfbPixel(200, 10) & 255));
  }
  GXHostSetReferenceRaster(FALSE);
}

// The fused loop shades in the SIMD lanes of the widest instruction set the CPU has: each one
// Highway was built for draws the reference loop's pixels.
TEST_F(RasterTest, TheSimdShadingDrawsTheReferencePixelsOnEveryInstructionSet) {
  const AlignedImage rgba8 = aligned(tiled(GX_TF_RGBA8, 16, 16, [](u32 x, u32 y) {
    return rgba(x * 16, y * 16, (x ^ y) * 16, (x + y) * 8 + 3);
  }));
  const AlignedImage big = aligned(tiled(GX_TF_RGBA8, 256, 256, [](u32 x, u32 y) {
    return rgba(x, y, (x * 7) ^ (y * 3), (x + 2 * y) & 255);
  }));
  const PathCase cases[] = {
      {"vertex colour", [](const u8*, const u8*) { useVertexColour(); }},
      {"modulate, bilinear RGBA8, repeated", [](const u8* t, const u8*) { useTexture(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR); }},
      {"replace, nearest RGBA8, clamped, alpha compared after the depth test",
       [](const u8* t, const u8*) {
         useTexture(GX_REPLACE), loadMap(t, GX_TF_RGBA8, 16, GX_CLAMP, GX_NEAR);
         GXSetAlphaCompare(GX_GREATER, 50, GX_AOP_AND, GX_ALWAYS, 0);
         GXSetZMode(GX_TRUE, GX_GREATER, GX_TRUE);
       }},
      {"three stages through registers, unclamped and halved, two channels and two textures",
       [](const u8* t, const u8*) { threeStages(t, t); }},
      {"modulate, alpha blended, depth compared after texturing", [](const u8* t, const u8*) {
         useTexture(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_REPEAT, GX_LINEAR);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetZCompLoc(GX_FALSE);
       }},
      {"modulate, then a bilinear RGBA8 texture added on a second coordinate", [](const u8* t, const u8*) {
         useTexture(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 16, GX_CLAMP, GX_NEAR);
         addSecondTexture(t, GX_TEXMAP1, GX_REPEAT, GX_LINEAR);
       }},
      {"bilinear RGBA8 of a size not a power of two, clamped past every edge",
       [](const u8* t, const u8*) { useTexture(GX_MODULATE), loadMap(t, GX_TF_RGBA8, 12, GX_CLAMP, GX_LINEAR); }},
      {"bilinear RGBA8 too big to decode, read from its tiles", [&](const u8*, const u8*) {
         useTexture(GX_MODULATE), loadMap(big.block.get(), GX_TF_RGBA8, 256, GX_REPEAT, GX_LINEAR);
       }},
      {"a floor lit by a projected map: four stages through two registers", [](const u8* t, const u8*) { floorStages(t, t); }},
      {"register values past a byte read as lerp inputs and as d, before and after a stage writes them unclamped",
       [](const u8* t, const u8*) { unclampedStages(t, t); }},
      {"register weights of 0, 255 and 128, constant colours as a, b and d, alpha in other forms",
       [](const u8* t, const u8*) { constantWeightStages(t, t); }},
      {"constant inputs biased and scaled, worked out once or held by the clamp, what nothing reads left out",
       [](const u8* t, const u8*) { foldedStages(t, t); }},
      {"two maps mixed by a constant, no channel read", [](const u8* t, const u8*) { mixedMapStages(t, t); }},
      {"a glow added texel for pixel, depth compared before texturing with a gap in the quad", [&](const u8* t, const u8*) {
         depthGap();
         composite(big.block.get(), 256, 5, 7, t);
         GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
       }},
  };
  auto frame = [&](const PathCase& k, bool perspective) {
    render([&] {
      baseState(rgba(20, 40, 60, 128));
      k.state(rgba8.block.get(), nullptr);
      drawPathScene(perspective);
    });
    return snapshot();
  };
  for (const bool perspective : {false, true}) {
    for (const PathCase& k : cases) {
      GXHostSetReferenceRaster(TRUE);
      const std::vector<u32> want = frame(k, perspective);
      GXHostSetReferenceRaster(FALSE);
      for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(std::string(k.name) + (perspective ? ", in perspective, " : ", ") + hwy::TargetName(target));
        const std::vector<u32> got = frame(k, perspective);
        u32 differ = 0;
        for (size_t i = 0; i < want.size(); ++i) differ += want[i] != got[i];
        EXPECT_EQ(differ, 0u) << "pixels drawn otherwise than by the reference loop";
      }
      hwy::SetSupportedTargetsForTest(0);
    }
  }
}

// ---- The richest scene: golden image and byte-identical files across processes --------------
void drawRichScene(RasterTest* test, const u8* texture) {
  (void)test;
  GXSetScissor(0, 0, 64, 48);
  draw(GX_TRIANGLES, {{0, 0, -0.5f, rgba(255, 0, 0)}, {64, 0, -0.5f, rgba(0, 255, 0)}, {0, 48, -0.5f, rgba(0, 0, 255)}});
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
  useTexture(GX_MODULATE);
  GXTexObj obj;
  GXInitTexObj(&obj, texture, 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  draw(GX_QUADS, {{20, 8, -0.3f, rgba(255, 255, 255, 200), 0, 0}, {60, 12, -0.3f, rgba(255, 255, 0, 200), 2, 0},
                  {52, 44, -0.3f, rgba(0, 255, 255, 120), 2, 2}, {16, 40, -0.3f, rgba(255, 0, 255, 200), 0, 2}},
       true);
  useVertexColour();
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
  GXSetFog(GX_FOG_PERSP_LIN, 0.0f, 1.0f, 0.1f, 1.0f, GXColor{40, 40, 80, 255});
  draw(GX_TRIANGLES, {{40, 20, -0.9f, rgba(255, 255, 255)}, {64, 48, -0.1f, rgba(255, 255, 255)}, {30, 48, -0.6f, rgba(255, 255, 255)}});
  GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
  GXSetLineWidth(12, 0);
  draw(GX_LINESTRIP, {{2, 46, 0, rgba(255, 255, 255)}, {30, 2, 0, rgba(255, 128, 0)}, {62, 30, 0, rgba(0, 128, 255)}});
  draw(GX_POINTS, {{5.5f, 5.5f, 0, rgba(255, 255, 255)}, {58.5f, 5.5f, 0, rgba(255, 255, 255)}});
}

std::vector<u8> richTexture() {
  return tiled(GX_TF_RGBA8, 8, 8, [](u32 x, u32 y) { return ((x ^ y) & 1) ? rgba(250, 250, 250, 255) : rgba(40, 80, 160, 160); });
}

std::string goldenPath(const char* name) { return std::string(QV_TEST_SOURCE_DIR) + "/golden/" + name; }

// Made by this rasteriser with QV_GX_WRITE_GOLDENS=1 and checked by eye once.
TEST_F(RasterTest, TheRichSceneMatchesItsGoldenImage) {
  AlignedImage texture = aligned(richTexture());
  render([&] {
    baseState(rgba(20, 20, 20));
    drawRichScene(this, texture.block.get());
  });
  const std::string golden = goldenPath("rich_scene.png");
  if (std::getenv("QV_GX_WRITE_GOLDENS")) {
    ASSERT_TRUE(GXHostDumpEfb(golden.c_str(), 0, 0, 64, 48));
  }
  std::vector<u8> rgb;
  u32 width = 0, height = 0;
  ASSERT_TRUE(readPngRgb(golden, &rgb, &width, &height)) << golden;
  ASSERT_EQ(width, 64u);
  ASSERT_EQ(height, 48u);
  u32 off = 0;
  for (u32 y = 0; y < 48; ++y)
    for (u32 x = 0; x < 64; ++x) {
      const u32 got = GXHostGetEfbPixel(x, y);
      for (u32 i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(channel(got, i)) - static_cast<int>(rgb[(y * 64 + x) * 3 + i])) > 2) ++off;
    }
  EXPECT_EQ(off, 0u) << "channels off the golden image by more than 2";
}

// The same scene dumped by two separate processes (other addresses) is the same file.
TEST_F(RasterTest, TheRichSceneDumpsTheSamePngInSeparateProcesses) {
  if (const char* out = std::getenv("QV_GX_DUMP_TO")) {
    AlignedImage texture = aligned(richTexture());
    render([&] {
      baseState(rgba(20, 20, 20));
      drawRichScene(this, texture.block.get());
    });
    ASSERT_TRUE(GXHostDumpEfb(out, 0, 0, 64, 48));
    return;
  }
  const std::filesystem::path dir = std::filesystem::path(QV_TEST_BINARY_DIR) / "dumps";
  std::filesystem::create_directories(dir);
  std::vector<std::vector<u8>> files;
  for (int run = 0; run < 2; ++run) {
    const std::string path = (dir / ("rich_" + std::to_string(run) + ".png")).string();
    std::filesystem::remove(path);
    const std::string command = "QV_GX_DUMP_TO='" + path + "' /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=RasterTest.TheRichSceneDumpsTheSamePngInSeparateProcesses > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    files.push_back(fileBytes(path));
  }
  ASSERT_FALSE(files[0].empty());
  EXPECT_TRUE(files[0] == files[1]);
}

// ---- Frames no one keeps ----------------------------------------------------------------------
bool g_keepFrame = true;
BOOL keepFrameFilter() { return g_keepFrame ? TRUE : FALSE; }

class PixelFilterTest : public RasterTest {
 protected:
  // Frame i: in frame 0 an 8x8 texture made once, in every frame one remade each frame, a
  // state change in frame 1 only (the scissor to the left half), then both textures drawn and
  // a rectangle that moves, and the display copy.
  void frame(u32 i) {
    if (i == 0) {
      baseState();
      rect(0, 0, 8, 8, 0, rgba(40, 80, 200));
      copyTo(m_once.get());
    }
    useVertexColour();
    rect(0, 0, 8, 8, 0, rgba(20 * i, 200, 60));
    copyTo(m_steady.get());
    if (i == 1) GXSetScissor(0, 0, 320, 480);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    drawTexture(m_once.get(), 100);
    drawTexture(m_steady.get(), 400);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    useVertexColour();
    rect(10.0f * i, 200, 10.0f * i + 300, 220, 0, rgba(250, 250, 250));
    GXCopyDisp(m_xfb.get(), GX_TRUE);
    GXDrawDone();
    VIWaitForRetrace();
  }
  void copyTo(u8* texture) {
    GXSetTexCopySrc(0, 0, 8, 8);
    GXSetTexCopyDst(8, 8, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(texture, GX_TRUE);
  }
  void drawTexture(u8* texture, f32 x) {
    useTexture();
    GXTexObj obj;
    GXInitTexObj(&obj, texture, 8, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    texturedRect(x, 100, x + 64, 164, 0, 0, 1, 1);
  }
  std::vector<u32> picture() {
    u32 width = 0, lines = 0;
    const u32* pixels = GXHostGetDisplayCopy(m_xfb.get(), &width, &lines);
    return pixels ? std::vector<u32>(pixels, pixels + u64(width) * lines) : std::vector<u32>{};
  }

  std::unique_ptr<u8, AlignedFree> m_once = alignedBlock(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_FALSE, 0));
  std::unique_ptr<u8, AlignedFree> m_steady = alignedBlock(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_FALSE, 0));
};

// The kept frames show what every frame drawn would have shown: the texture made once in a
// dropped frame, the state a dropped frame set, the texture remade each frame.
TEST_F(PixelFilterTest, KeptFramesShowWhatDrawingEveryFrameShows) {
  const bool keep[] = {false, false, false, true, false, false, true, true};
  std::vector<std::vector<u32>> everyFrame, keptOnly;
  for (u32 i = 0; i < std::size(keep); ++i) {
    frame(i);
    if (keep[i]) everyFrame.push_back(picture());
  }
  GXHostReset();
  ASSERT_NE(GXInit(m_fifo.get(), kFifoSize), nullptr);
  GXHostSetPixelFilter(&keepFrameFilter);
  for (u32 i = 0; i < std::size(keep); ++i) {
    g_keepFrame = keep[i];
    frame(i);
    EXPECT_EQ(GXHostDisplayCopyComplete(m_xfb.get()), keep[i] ? TRUE : FALSE) << "frame " << i;
    if (keep[i]) keptOnly.push_back(picture());
  }
  ASSERT_EQ(keptOnly.size(), everyFrame.size());
  for (size_t k = 0; k < keptOnly.size(); ++k) {
    ASSERT_FALSE(everyFrame[k].empty());
    EXPECT_TRUE(keptOnly[k] == everyFrame[k]) << "kept frame " << k;
  }
  EXPECT_EQ(GXHostGetErrorCount(), 0u);
}

// A texture remade at every retrace is not remade in a dropped frame: a kept frame that reads
// it without remaking it first misses that work and says so.
TEST_F(PixelFilterTest, AKeptFrameReadingATextureADroppedFrameLeftOldIsIncomplete) {
  GXHostSetPixelFilter(&keepFrameFilter);
  g_keepFrame = true;
  for (u32 i = 0; i < 3; ++i) frame(i);
  g_keepFrame = false;
  frame(3);
  g_keepFrame = true;
  drawTexture(m_steady.get(), 400);
  GXCopyDisp(m_xfb.get(), GX_TRUE);
  EXPECT_EQ(GXHostDisplayCopyComplete(m_xfb.get()), FALSE);
  frame(4);
  EXPECT_EQ(GXHostDisplayCopyComplete(m_xfb.get()), TRUE);
}

// A held draw reads its arrays as they were when the GPU ran it: once the GPU has caught up the
// CPU may rewrite them, before the copy that keeps the frame.
TEST_F(PixelFilterTest, AHeldDrawKeepsTheArrayDataTheGpuRanItWith) {
  GXHostSetPixelFilter(&keepFrameFilter);
  g_keepFrame = true;
  baseState();
  alignas(32) static f32 positions[4][3];
  alignas(32) static u32 colors[4];
  const f32 corners[4][2] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  for (u32 i = 0; i < 4; ++i) {
    positions[i][0] = corners[i][0];
    positions[i][1] = corners[i][1];
    positions[i][2] = 0;
    colors[i] = rgba(0, 255, 0);
  }
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetArray(GX_VA_POS, positions, 12, 4);
  GXSetArray(GX_VA_CLR0, colors, 4, 4);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  for (u16 i = 0; i < 4; ++i) {
    GXPosition1x16(i);
    GXColor1x16(i);
  }
  GXEnd();
  GXFlush();  // the GPU runs the draw and waits for more
  for (u32 i = 0; i < 4; ++i) {
    positions[i][0] += 100;
    colors[i] = rgba(255, 0, 0);
  }
  GXCopyDisp(m_xfb.get(), GX_TRUE);
  GXDrawDone();
  EXPECT_EQ(GXHostDisplayCopyComplete(m_xfb.get()), TRUE);
  const std::vector<u32> shown = picture();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[20 * 640 + 20], rgba(0, 255, 0));
  EXPECT_EQ(shown[20 * 640 + 120], rgba(0, 0, 0));
  EXPECT_EQ(GXHostGetErrorCount(), 0u);
}

// Reading the frame buffer draws what waits: nothing held is lost to a read.
TEST_F(PixelFilterTest, ReadingTheFrameBufferDrawsWhatIsHeld) {
  GXHostSetPixelFilter(&keepFrameFilter);
  g_keepFrame = false;
  baseState();
  rect(10, 10, 20, 20, 0, rgba(0, 255, 0));
  GXFlush();
  expectPixel(15, 15, rgba(0, 255, 0));
}

}  // namespace raster_test
