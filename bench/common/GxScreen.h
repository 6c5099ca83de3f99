#pragma once
// The GPU started afresh for a benchmark that draws in screen pixels: a viewport and scissor of
// the whole frame, an orthographic projection of pixel positions (a vertex's z is minus its
// depth), the identity position matrix, one colour channel taken from the vertices, no culling.
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"

inline void gxScreenSetUp(u8* fifo, u32 fifoSize, u32 width, u32 height) {
  GXHostReset();
  VIHostSetPacing(FALSE);
  GXInit(fifo, fifoSize);
  GXSetScissor(0, 0, width, height);
  const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
  const f32 ortho[4][4] = {{2.0f / w, 0, 0, -1}, {0, -2.0f / h, 0, 1}, {0, 0, -1, -1}, {0, 0, 0, 1}};
  GXSetViewport(0, 0, w, h, 0, 1);
  GXSetProjection(ortho, GX_ORTHOGRAPHIC);
  const f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetCullMode(GX_CULL_NONE);
}
