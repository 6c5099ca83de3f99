#include "platform/gx/gxRenderMode.h"

namespace {
// 640 of the 720 samples of a TV line, centred; PAL shows 528 of its 574 lines, centred.
constexpr u16 kWidth = 640;
constexpr u16 kXOrigin = (720 - kWidth) / 2;
constexpr u16 kPalYOrigin = (574 - 528) / 2;

// Interlaced frames blend neighbouring lines against flicker; progressive frames do not.
constexpr GXRenderModeObj mode(VITVMode tvMode, u16 height, u16 yOrigin) {
  const bool progressive = VIHostScanKindOf(tvMode) == 2;
  GXRenderModeObj m{};
  m.viTVmode = tvMode;
  m.fbWidth = kWidth;
  m.efbHeight = height;
  m.xfbHeight = height;
  m.viXOrigin = kXOrigin;
  m.viYOrigin = yOrigin;
  m.viWidth = kWidth;
  m.viHeight = height;
  m.xFBmode = progressive ? VI_XFBMODE_SF : VI_XFBMODE_DF;
  m.field_rendering = 0;
  m.aa = 0;
  for (auto& sample : m.sample_pattern) sample[0] = sample[1] = 6;  // pixel centres
  const u8 deflicker[7] = {8, 8, 10, 12, 10, 8, 8};
  const u8 sharp[7] = {0, 0, 21, 22, 21, 0, 0};
  for (int i = 0; i < 7; ++i) m.vfilter[i] = progressive ? sharp[i] : deflicker[i];
  return m;
}
}  // namespace

constinit GXRenderModeObj GXNtsc480IntDf = mode(VI_TVMODE_NTSC_INT, 480, 0);
constinit GXRenderModeObj GXNtsc480Prog = mode(VI_TVMODE_NTSC_PROG, 480, 0);
constinit GXRenderModeObj GXMpal480IntDf = mode(VI_TVMODE_MPAL_INT, 480, 0);
constinit GXRenderModeObj GXMpal480Prog = mode(VI_TVMODE_MPAL_PROG, 480, 0);
constinit GXRenderModeObj GXPal528IntDf = mode(VI_TVMODE_PAL_INT, 528, kPalYOrigin);
