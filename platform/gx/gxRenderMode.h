#pragma once
// The video render mode shared by the graphics processor (frame-buffer sizes, copy filter)
// and the video interface (TV mode, display window).
#include "platform/types.h"

// TV modes: the TV format times four plus the scan kind.
enum VITVMode : u32 {
  VI_TVMODE_NTSC_INT = 0,
  VI_TVMODE_NTSC_DS = 1,
  VI_TVMODE_NTSC_PROG = 2,
  VI_TVMODE_PAL_INT = 4,
  VI_TVMODE_PAL_DS = 5,
  VI_TVMODE_MPAL_INT = 8,
  VI_TVMODE_MPAL_DS = 9,
  VI_TVMODE_MPAL_PROG = 10,
  VI_TVMODE_EURGB60_INT = 20,
};
constexpr u32 VIHostTvFormatOf(u32 tvMode) { return tvMode >> 2; }
// 0 interlaced, 1 non-interlaced (double strike), 2 progressive.
constexpr u32 VIHostScanKindOf(u32 tvMode) { return tvMode & 3; }

// External frame buffer: one field per buffer (single field) or both fields interleaved.
enum VIXFBMode : u32 { VI_XFBMODE_SF = 0, VI_XFBMODE_DF = 1 };

struct GXRenderModeObj {
  VITVMode viTVmode;
  u16 fbWidth;    // embedded and external frame-buffer width
  u16 efbHeight;  // embedded frame-buffer height
  u16 xfbHeight;  // external frame-buffer lines
  u16 viXOrigin;  // display window on the TV
  u16 viYOrigin;
  u16 viWidth;
  u16 viHeight;
  VIXFBMode xFBmode;
  u8 field_rendering;  // draw one field per frame (jittered viewport)
  u8 aa;               // anti-aliased (multisampled) embedded frame buffer
  u8 sample_pattern[12][2];
  u8 vfilter[7];  // vertical copy filter, sums to 64
};
typedef GXRenderModeObj _GXRenderModeObj;

extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480Prog;
extern GXRenderModeObj GXMpal480IntDf;
extern GXRenderModeObj GXMpal480Prog;
extern GXRenderModeObj GXPal528IntDf;
