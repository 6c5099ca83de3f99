#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <hwy/targets.h>

#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace {

constexpr u32 kFifoSize = 0x10000;

struct AlignedFree {
  void operator()(void* p) const { std::free(p); }
};
std::unique_ptr<u8, AlignedFree> alignedBlock(size_t size) {
  return std::unique_ptr<u8, AlignedFree>(static_cast<u8*>(std::aligned_alloc(32, size)));
}

// Writes command bytes as the GPU reads them: big-endian, in a block of exactly their size
// (so that a read past the end is caught).
class ListBuilder {
 public:
  ListBuilder& u8v(u8 v) { return m_bytes.push_back(v), *this; }
  ListBuilder& u16v(u16 v) { return u8v(static_cast<u8>(v >> 8)).u8v(static_cast<u8>(v)); }
  ListBuilder& u32v(u32 v) { return u16v(static_cast<u16>(v >> 16)).u16v(static_cast<u16>(v)); }
  ListBuilder& f32v(f32 f) {
    u32 u;
    std::memcpy(&u, &f, 4);
    return u32v(u);
  }
  ListBuilder& draw(u8 primitive, u8 format, u16 count) { return u8v(primitive | format).u16v(count); }
  std::vector<u8>& bytes() { return m_bytes; }
  u32 size() const { return static_cast<u32>(m_bytes.size()); }

 private:
  std::vector<u8> m_bytes;
};

class GXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OSHostResetInterrupts();
    GXHostReset();
    VIHostReset();
    VIHostSetPacing(FALSE);
    m_fifo = alignedBlock(kFifoSize);
    ASSERT_NE(GXInit(m_fifo.get(), kFifoSize), nullptr);
    GXHostSetRecording(TRUE);
  }
  void TearDown() override {
    GXHostReset();
    VIHostReset();
  }

  static std::vector<GXHostEvent> events() {
    u32 n = 0;
    const GXHostEvent* e = GXHostGetEvents(&n);
    return std::vector<GXHostEvent>(e, e + n);
  }
  static std::vector<GXHostVertex> vertices() {
    u32 n = 0;
    const GXHostVertex* v = GXHostGetVertices(&n);
    return std::vector<GXHostVertex>(v, v + n);
  }
  static std::vector<GXHostEvent> draws() {
    std::vector<GXHostEvent> out;
    for (const GXHostEvent& e : events())
      if (e.call == GXHostCall::Draw) out.push_back(e);
    return out;
  }
  void* writePointer() {
    void* read = nullptr;
    void* write = nullptr;
    GXGetFifoPtrs(GXGetCPUFifo(), &read, &write);
    return write;
  }

  std::unique_ptr<u8, AlignedFree> m_fifo;
};

// ---- Geometry shared by the display-list tests: a quad as two triangles -----------------
const f32 kPositions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, -2.5f}};
const u32 kColors[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0x80808040u};
const f32 kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const u16 kIndices[6] = {0, 1, 2, 0, 2, 3};

void setIndexedLayout() {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetArray(GX_VA_POS, kPositions, 12, 4);
  GXSetArray(GX_VA_CLR0, kColors, 4, 4);
  GXSetArray(GX_VA_TEX0, kTexCoords, 8, 4);
}

ListBuilder indexedQuadList() {
  ListBuilder list;
  list.draw(GX_TRIANGLES, GX_VTXFMT0, 6);
  for (u16 i : kIndices) list.u16v(i).u16v(i).u16v(i);
  while (list.size() % 32) list.u8v(0);
  return list;
}

void drawQuadImmediately() {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
  for (u16 i : kIndices) {
    GXPosition3f32(kPositions[i][0], kPositions[i][1], kPositions[i][2]);
    GXColor1u32(kColors[i]);
    GXTexCoord2f32(kTexCoords[i][0], kTexCoords[i][1]);
  }
  GXEnd();
}

bool sameVertex(const GXHostVertex& a, const GXHostVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(GXTest, ABigEndianDisplayListDecodesAsTheSameDrawInImmediateMode) {
  ListBuilder list = indexedQuadList();
  setIndexedLayout();
  GXCallDisplayList(list.bytes().data(), list.size());
  drawQuadImmediately();
  GXDrawDone();

  const auto d = draws();
  ASSERT_EQ(d.size(), 2u);
  for (const GXHostEvent& e : d) {
    EXPECT_EQ(e.primitive, GX_TRIANGLES);
    EXPECT_EQ(e.format, GX_VTXFMT0);
    EXPECT_EQ(e.vertexCount, 6u);
  }
  const auto v = vertices();
  ASSERT_EQ(v.size(), 12u);
  for (u32 i = 0; i < 6; ++i) {
    EXPECT_TRUE(sameVertex(v[i], v[6 + i])) << "vertex " << i;
    EXPECT_EQ(v[i].color[0], kColors[kIndices[i]]);
    EXPECT_FLOAT_EQ(v[i].position[2], kPositions[kIndices[i]][2]);
    EXPECT_FLOAT_EQ(v[i].texCoord[0][1], kTexCoords[kIndices[i]][1]);
  }
  EXPECT_EQ(GXHostGetErrorCount(), 0u);
}

TEST_F(GXTest, ACompiledDisplayListHoldsTheSameBytesAsTheHandBuiltOne) {
  setIndexedLayout();
  auto list = alignedBlock(64);
  GXBeginDisplayList(list.get(), 64);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
  for (u16 i : kIndices) GXPosition1x16(i), GXColor1x16(i), GXTexCoord1x16(i);
  GXEnd();
  const u32 size = GXEndDisplayList();
  ListBuilder expected = indexedQuadList();
  ASSERT_EQ(size, expected.size());
  EXPECT_EQ(std::memcmp(list.get(), expected.bytes().data(), size), 0);
  // Too small a list reports its overflow with a size of 0.
  GXBeginDisplayList(list.get(), 32);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
  for (u16 i : kIndices) GXPosition1x16(i), GXColor1x16(i), GXTexCoord1x16(i);
  GXEnd();
  EXPECT_EQ(GXEndDisplayList(), 0u);
}

TEST_F(GXTest, FixedPointAndNbtDirectDataScaleByTheirFractionBits) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_NBT, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_S16, 5);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NBT, GX_NRM_NBT, GX_S16, 14);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_U16, 12);
  GXBegin(GX_POINTS, GX_VTXFMT1, 1);
  GXPosition3s16(32, -64, 1);
  GXNormal3s16(16384, 0, 0);
  GXNormal3s16(0, -8192, 0);
  GXNormal3s16(0, 0, 4096);
  GXTexCoord2u16(4096, 2048);
  GXEnd();
  GXDrawDone();
  const auto v = vertices();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_FLOAT_EQ(v[0].position[0], 1.0f);
  EXPECT_FLOAT_EQ(v[0].position[1], -2.0f);
  EXPECT_FLOAT_EQ(v[0].position[2], 1.0f / 32);
  EXPECT_FLOAT_EQ(v[0].normal[0], 1.0f);
  EXPECT_FLOAT_EQ(v[0].binormal[1], -0.5f);
  EXPECT_FLOAT_EQ(v[0].tangent[2], 0.25f);
  EXPECT_FLOAT_EQ(v[0].texCoord[0][0], 1.0f);
  EXPECT_FLOAT_EQ(v[0].texCoord[0][1], 0.5f);
}

struct MalformedCase {
  const char* name;
  void (*build)(ListBuilder&);
  const char* message;  // part of the refusal
};

const MalformedCase kMalformed[] = {
    {"unknown command", [](ListBuilder& l) { l.u8v(0xC8).u16v(3); }, "unknown command"},
    {"primitive code 0x88", [](ListBuilder& l) { l.draw(0x88, 0, 1).u16v(0).u16v(0).u16v(0); }, "unknown command"},
    {"count past the end", [](ListBuilder& l) { l.draw(GX_TRIANGLES, 0, 100).u16v(0).u16v(0).u16v(0); }, "remain"},
    {"count header cut off", [](ListBuilder& l) { l.u8v(GX_TRIANGLES).u8v(0); }, "ends inside"},
    {"index past an array", [](ListBuilder& l) { l.draw(GX_TRIANGLES, 0, 1).u16v(4).u16v(0).u16v(0); }, "past its array"},
    {"huge index", [](ListBuilder& l) { l.draw(GX_POINTS, 0, 1).u16v(0).u16v(0xFFFF).u16v(0); }, "past its array"},
    {"nested call", [](ListBuilder& l) { l.u8v(0x40).u32v(0).u32v(0).u32v(32); }, "calls another"},
    {"state load cut off", [](ListBuilder& l) { l.u8v(0x70).u8v(0).u8v(5).u32v(1); }, "malformed state"},
    {"state load of no call", [](ListBuilder& l) { l.u8v(0x70).u8v(0xEE).u8v(0); }, "malformed state"},
};

TEST_F(GXTest, MalformedDisplayListsAreRefusedWithAReportAndNeverReadPastTheirEnd) {
  for (const MalformedCase& c : kMalformed) {
    SCOPED_TRACE(c.name);
    GXHostClearRecording();
    setIndexedLayout();
    ListBuilder list;
    list.draw(GX_POINTS, 0, 1).u16v(1).u16v(1).u16v(1);  // a good draw first
    c.build(list);
    // Exactly sized on the heap, so that any read past the end is caught.
    std::vector<u8> exact(list.bytes());
    const u32 errors = GXHostGetErrorCount();
    GXCallDisplayList(exact.data(), static_cast<u32>(exact.size()));
    GXDrawDone();
    EXPECT_EQ(GXHostGetErrorCount(), errors + 1);
    EXPECT_NE(std::string(GXHostGetLastError()).find(c.message), std::string::npos) << GXHostGetLastError();
    EXPECT_EQ(draws().size(), 1u);  // only the good draw
    EXPECT_EQ(vertices().size(), 1u);
  }
  // The GPU goes on with the commands after a refused list.
  GXSetDrawSync(42);
  GXDrawDone();
  EXPECT_EQ(GXReadDrawSync(), 42);
}

TEST_F(GXTest, ImmediateDrawsWithBadLayoutsOrCountsAreRefused) {
  GXClearVtxDesc();
  const u32 errors = GXHostGetErrorCount();
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);  // no position
  GXPosition3f32(0, 0, 0);
  GXEnd();
  EXPECT_EQ(GXHostGetErrorCount(), errors + 1);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);  // one vertex short: padded
  GXPosition3f32(1, 2, 3);
  GXPosition3f32(4, 5, 6);
  GXEnd();
  EXPECT_EQ(GXHostGetErrorCount(), errors + 2);
  GXSetDrawSync(9);
  GXDrawDone();
  EXPECT_EQ(GXReadDrawSync(), 9);  // the stream stayed readable
  ASSERT_EQ(draws().size(), 1u);
}

TEST_F(GXTest, VertexDataPastTheAnnouncedCountIsDroppedNotReadAsCommands) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  const u32 errors = GXHostGetErrorCount();
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  for (int i = 0; i < 5; ++i) GXPosition3f32(1, 2, 3);  // two vertices too many
  GXEnd();
  EXPECT_EQ(GXHostGetErrorCount(), errors + 1);
  GXSetTevKColor(GX_KCOLOR2, GXColor{5, 6, 7, 8});
  GXDrawDone();
  EXPECT_EQ(GXHostGetTevKColor(GX_KCOLOR2).a, 8);  // the commands after the draw still run
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0].vertexCount, 3u);
  EXPECT_EQ(GXHostGetErrorCount(), errors + 1);
}

TEST_F(GXTest, ADrawLargerThanTheFifoIsRefusedWithoutWaiting) {
  constexpr u32 kSmallFifo = 1024;
  auto fifo = alignedBlock(kSmallFifo);
  ASSERT_NE(GXInit(fifo.get(), kSmallFifo), nullptr);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  const u32 retraces = VIGetRetraceCount();
  const u32 errors = GXHostGetErrorCount();
  GXBegin(GX_POINTS, GX_VTXFMT0, 100);  // 1,203 bytes
  for (int i = 0; i < 100; ++i) GXPosition3f32(1, 2, 3);
  GXEnd();
  EXPECT_EQ(GXHostGetErrorCount(), errors + 1);
  EXPECT_EQ(VIGetRetraceCount(), retraces);
  GXBegin(GX_POINTS, GX_VTXFMT0, 80);  // 963 bytes fit
  for (int i = 0; i < 80; ++i) GXPosition3f32(1, 2, 3);
  GXEnd();
  GXSetDrawSync(4);
  GXDrawDone();
  EXPECT_EQ(GXReadDrawSync(), 4);
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0].vertexCount, 80u);
  EXPECT_EQ(GXHostGetErrorCount(), errors + 1);
  GXHostReset();  // before the small FIFO is freed
}

TEST_F(GXTest, TheRecorderShowsWhichStateLoadsChangedNothing) {
  GXSetCullMode(GX_CULL_BACK);
  GXSetCullMode(GX_CULL_BACK);
  GXSetCullMode(GX_CULL_NONE);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOrder(static_cast<GXTevStageID>(1), GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXCopyDisp(nullptr, GX_FALSE);  // an action: never "unchanged"
  GXCopyDisp(nullptr, GX_FALSE);
  GXDrawDone();
  const auto e = events();
  ASSERT_GE(e.size(), 8u);
  const bool expected[8] = {false, true, false, false, false, true, false, false};
  for (u32 i = 0; i < 8; ++i) EXPECT_EQ(e[i].unchanged, expected[i]) << GXHostCallName(e[i].call) << " #" << i;
  EXPECT_EQ(e[0].call, GXHostCall::GXSetCullMode);
  EXPECT_EQ(e[0].args[0], static_cast<u32>(GX_CULL_BACK));
  EXPECT_EQ(e[4].args[0], 1u);  // the stage
}

TEST_F(GXTest, ClearedVertexDescriptorsReadAsUnsetAndTheirNextSettingIsAChange) {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXDrawDone();
  u32 words[GX_HOST_MAX_ARGS];
  u32 count = 0;
  ASSERT_TRUE(GXHostGetRegister(GXHostCall::GXSetVtxDesc, GX_VA_POS, 0, words, &count));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(words[1], static_cast<u32>(GX_DIRECT));
  GXClearVtxDesc();
  GXDrawDone();
  EXPECT_FALSE(GXHostGetRegister(GXHostCall::GXSetVtxDesc, GX_VA_POS, 0, words, &count));
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXDrawDone();
  EXPECT_TRUE(GXHostGetRegister(GXHostCall::GXSetVtxDesc, GX_VA_POS, 0, words, &count));
  std::vector<bool> unchanged;
  for (const GXHostEvent& e : events())
    if (e.call == GXHostCall::GXSetVtxDesc) unchanged.push_back(e.unchanged);
  EXPECT_EQ(unchanged, (std::vector<bool>{false, true, false}));
}

TEST_F(GXTest, TevConstantColoursReadBackAsTheGpuHoldsThem) {
  GXSetTevKColor(GX_KCOLOR1, GXColor{24, 20, 15, 7});
  GXSetTevKColor(GX_KCOLOR3, GXColor{1, 2, 3, 4});
  EXPECT_EQ(GXHostGetTevKColor(GX_KCOLOR1).r, 0);  // not executed before the flush
  GXFlush();
  const GXColor k1 = GXHostGetTevKColor(GX_KCOLOR1);
  EXPECT_EQ(k1.r, 24);
  EXPECT_EQ(k1.g, 20);
  EXPECT_EQ(k1.b, 15);
  EXPECT_EQ(k1.a, 7);
  EXPECT_EQ(GXHostGetTevKColor(GX_KCOLOR3).a, 4);
  EXPECT_EQ(GXHostGetTevKColor(GX_KCOLOR0).a, 0);
}

TEST_F(GXTest, DrawsReadTheirListsAndArraysWhenTheGpuExecutesThem) {
  ListBuilder list = indexedQuadList();
  f32 positions[4][3];
  std::memcpy(positions, kPositions, sizeof positions);
  setIndexedLayout();
  GXSetArray(GX_VA_POS, positions, 12, 4);
  GXCallDisplayList(list.bytes().data(), list.size());
  EXPECT_TRUE(draws().empty());
  positions[0][0] = 7.0f;  // changed after submission, before execution
  GXFlush();
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_FLOAT_EQ(vertices()[0].position[0], 7.0f);
}

// ---- GPU progress ---------------------------------------------------------------------------
std::vector<std::string> g_log;
void logBreakPoint() { g_log.push_back("bp" + std::to_string(GXReadDrawSync())); }

TEST_F(GXTest, TheGpuRunsToTheArmedBreakPointThenCallsBack) {
  g_log.clear();
  GXSetBreakPtCallback(&logBreakPoint);
  GXSetDrawSync(1);
  GXFlush();
  GXEnableBreakPt(writePointer());
  GXSetDrawSync(2);  // held behind the break point
  GXFlush();
  EXPECT_EQ(g_log, (std::vector<std::string>{"bp1"}));
  EXPECT_EQ(GXReadDrawSync(), 1);
  GXFlush();  // still held: no second call
  EXPECT_EQ(g_log.size(), 1u);
  GXDisableBreakPt();
  EXPECT_EQ(GXReadDrawSync(), 2);
}

TEST_F(GXTest, TheBreakPointCallbackWaitsWhileInterruptsAreDisabled) {
  g_log.clear();
  GXSetBreakPtCallback(&logBreakPoint);
  GXEnableBreakPt(writePointer());
  GXSetDrawSync(5);
  const BOOL level = OSDisableInterrupts();
  GXFlush();
  EXPECT_TRUE(g_log.empty());
  g_log.push_back("restore");
  OSRestoreInterrupts(level);
  EXPECT_EQ(g_log, (std::vector<std::string>{"restore", "bp0"}));
}

// The frame cycle's pattern: each frame's break point lies before its token; the callback
// moves the break point to the next frame's, so frames are released one by one.
std::vector<void*> g_breakPoints;
void releaseOneFrame() {
  g_log.push_back("bp" + std::to_string(GXReadDrawSync()));
  g_breakPoints.erase(g_breakPoints.begin());
  if (g_breakPoints.empty()) GXDisableBreakPt();
  else GXEnableBreakPt(g_breakPoints.front());
}

TEST_F(GXTest, BreakPointsMovedByTheCallbackReleaseFramesInOrder) {
  g_log.clear();
  g_breakPoints.clear();
  GXSetBreakPtCallback(&releaseOneFrame);
  const BOOL level = OSDisableInterrupts();  // as while the frames are queued
  for (u16 token = 1; token <= 3; ++token) {
    g_breakPoints.push_back(writePointer());
    if (token == 1) GXEnableBreakPt(g_breakPoints.front());
    GXSetDrawSync(token);
    GXFlush();
  }
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(GXReadDrawSync(), 0);
  OSRestoreInterrupts(level);
  EXPECT_EQ(g_log, (std::vector<std::string>{"bp0", "bp1", "bp2"}));
  EXPECT_EQ(GXReadDrawSync(), 3);
}

TEST_F(GXTest, AbortingDropsWhatTheGpuHasNotExecuted) {
  GXSetBreakPtCallback(nullptr);
  GXEnableBreakPt(writePointer());
  GXSetDrawSync(8);
  GXFlush();
  GXAbortFrame();
  GXSetDrawSync(9);
  GXDrawDone();
  EXPECT_EQ(GXReadDrawSync(), 9);
  for (const GXHostEvent& e : events()) EXPECT_FALSE(e.call == GXHostCall::GXSetDrawSync && e.args[0] == 8);
}

TEST_F(GXTest, TheFifoWrapsAroundAsItFills) {
  // Far more commands than the FIFO holds, flushed as it fills.
  for (u32 i = 0; i < 3 * kFifoSize / 16; ++i) GXSetTevKColor(GX_KCOLOR2, GXColor{static_cast<u8>(i), 0, 0, 0});
  GXDrawDone();
  EXPECT_EQ(GXHostGetTevKColor(GX_KCOLOR2).r, static_cast<u8>(3 * kFifoSize / 16 - 1));
  EXPECT_EQ(GXHostGetErrorCount(), 0u);
}

// A held GPU is released from the post-retrace callback, as the frame cycle does; the
// sleeping thread pumps the retraces.
OSThreadQueue g_waiting;
void postRetraceRelease(u32 count) {
  if (count == 3) {
    GXDisableBreakPt();
    OSWakeupThread(&g_waiting);
  }
}

TEST_F(GXTest, ASleepingThreadPumpsRetracesUntilTheCallbackReleasesTheGpu) {
  OSInitThreadQueue(&g_waiting);
  GXSetBreakPtCallback(nullptr);
  VISetPostRetraceCallback(&postRetraceRelease);
  GXEnableBreakPt(writePointer());
  GXSetDrawSync(4);
  GXFlush();
  const BOOL level = OSDisableInterrupts();
  OSSleepThread(&g_waiting);
  EXPECT_TRUE(OSHostInterruptsDisabled());
  OSRestoreInterrupts(level);
  EXPECT_EQ(VIGetRetraceCount(), 3u);
  EXPECT_EQ(GXReadDrawSync(), 4);
  // Draw-done waits the same way for a GPU held at a break point.
  GXEnableBreakPt(writePointer());
  GXSetDrawSync(6);
  VISetPostRetraceCallback([](u32) { GXDisableBreakPt(); });
  GXDrawDone();
  EXPECT_EQ(GXReadDrawSync(), 6);
}

// ---- Copies -----------------------------------------------------------------------------------
TEST_F(GXTest, TheDisplayCopyWritesLumaAndChromaPairsAndClears) {
  GXPokeARGB(0, 0, 0xFFFFFFFFu);  // white
  GXPokeARGB(1, 0, 0xFFFFFFFFu);
  GXPokeARGB(2, 0, 0xFFFF0000u);  // red
  GXPokeARGB(3, 0, 0xFFFF0000u);
  EXPECT_EQ(GXHostGetEfbPixel(2, 0), 0xFF0000FFu);
  GXSetDispCopySrc(0, 0, 4, 2);
  GXSetDispCopyDst(4, 2);
  GXSetCopyClear(GXColor{0, 0, 255, 255}, 0x123456);
  std::vector<u8> xfb(4 * 2 * 2, 0xEE);
  GXCopyDisp(xfb.data(), GX_TRUE);
  GXDrawDone();
  EXPECT_EQ(xfb[0], 235);  // white luma
  EXPECT_EQ(xfb[1], 128);
  EXPECT_EQ(xfb[3], 128);
  EXPECT_EQ(xfb[4], 82);   // red luma
  EXPECT_EQ(xfb[7], 240);  // red difference
  EXPECT_EQ(xfb[8], 16);   // the black second line
  EXPECT_EQ(GXHostGetEfbPixel(0, 0), 0x0000FFFFu);  // cleared to the copy-clear colour
  EXPECT_EQ(GXHostGetEfbPixel(4, 0), 0x000000FFu);  // outside the source: untouched
}

// Clears that keep colour or alpha, over widths of whole groups of four pixels and with a tail.
TEST_F(GXTest, ACopyClearKeepsWhatTheUpdateMasksLeaveOut) {
  struct {
    GXBool color, alpha;
    u16 width;
    u32 expected;
  } const cases[] = {
      {GX_TRUE, GX_TRUE, 7, 0x11223344u}, {GX_FALSE, GX_TRUE, 7, 0xA0B0C044u},
      {GX_TRUE, GX_FALSE, 8, 0x112233D0u}, {GX_FALSE, GX_FALSE, 3, 0xA0B0C0D0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.color) << int(c.alpha) << " width " << c.width);
    for (u16 x = 0; x < 10; ++x)
      for (u16 y = 0; y < 2; ++y) GXPokeARGB(x, y, 0xD0A0B0C0u);
    GXSetColorUpdate(c.color);
    GXSetAlphaUpdate(c.alpha);
    GXSetCopyClear(GXColor{0x11, 0x22, 0x33, 0x44}, 0x123456);
    GXSetTexCopySrc(1, 0, c.width, 2);
    GXSetTexCopyDst(c.width, 2, GX_TF_RGBA8, GX_FALSE);
    std::vector<u8> texture(GXGetTexBufferSize(c.width, 2, GX_TF_RGBA8, GX_FALSE, 0));
    GXCopyTex(texture.data(), GX_TRUE);
    GXDrawDone();
    for (u32 y = 0; y < 2; ++y) {
      EXPECT_EQ(GXHostGetEfbPixel(0, y), 0xA0B0C0D0u);
      for (u32 x = 1; x <= c.width; ++x) EXPECT_EQ(GXHostGetEfbPixel(x, y), c.expected) << x << "," << y;
      EXPECT_EQ(GXHostGetEfbPixel(c.width + 1u, y), 0xA0B0C0D0u);
    }
  }
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_TRUE);
}

// Clears with no read between them (the earlier ones may wait for the later ones, and drop out
// when a later one covers them): each pixel shows them written in order, whatever parts of the
// earlier ones the later rectangles and masks leave.
TEST_F(GXTest, BackToBackClearsLeaveWhatTheLaterOnesKeepOfTheEarlier) {
  struct Clear {
    GXBool color, alpha;
    u16 width;
    u8 value;
  };
  // Nine clears, alternately alpha and colour alone over narrowing rectangles: none covers
  // another, so more wait than the pending list holds.
  std::vector<Clear> nine;
  for (u8 i = 0; i < 9; ++i) {
    const GXBool color = i % 2 ? GX_TRUE : GX_FALSE, alpha = i % 2 ? GX_FALSE : GX_TRUE;
    nine.push_back({color, alpha, static_cast<u16>(7 - i / 2), u8(0x10 + i)});
  }
  struct {
    std::vector<Clear> clears;
    u32 atOne, atFive;  // pixels 1 and 5 of row 0 afterwards
  } const cases[] = {
      {{{GX_TRUE, GX_TRUE, 6, 0x11}, {GX_TRUE, GX_TRUE, 6, 0x22}}, 0x22222222u, 0x22222222u},
      {{{GX_TRUE, GX_TRUE, 6, 0x11}, {GX_TRUE, GX_TRUE, 3, 0x22}}, 0x22222222u, 0x11111111u},
      {{{GX_TRUE, GX_TRUE, 6, 0x11}, {GX_FALSE, GX_TRUE, 6, 0x22}}, 0x11111122u, 0x11111122u},
      {{{GX_TRUE, GX_FALSE, 6, 0x11}, {GX_TRUE, GX_TRUE, 6, 0x22}}, 0x22222222u, 0x22222222u},
      {{{GX_FALSE, GX_TRUE, 6, 0x11}, {GX_TRUE, GX_FALSE, 3, 0x22}}, 0x22222211u, 0xA0B0C011u},
      // The third covers the first but not the second, which stays between them.
      {{{GX_TRUE, GX_FALSE, 6, 0x11}, {GX_FALSE, GX_TRUE, 3, 0x22}, {GX_TRUE, GX_FALSE, 6, 0x33}},
       0x33333322u, 0x333333D0u},
      // A frame's shapes: full, depth-only (writes no pixel colour), a smaller one, then full again.
      {{{GX_TRUE, GX_TRUE, 6, 0x11}, {GX_FALSE, GX_FALSE, 6, 0x22}, {GX_TRUE, GX_TRUE, 3, 0x33},
        {GX_TRUE, GX_TRUE, 6, 0x44}},
       0x44444444u, 0x44444444u},
      {nine, 0x17171718u, 0x13131312u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.clears.size() << " clears, first width " << c.clears[0].width << ", then "
                                      << c.clears[1].width << " " << int(c.clears[1].color));
    for (u16 x = 0; x < 8; ++x) GXPokeARGB(x, 0, 0xD0A0B0C0u);
    for (const Clear& k : c.clears) {
      GXSetColorUpdate(k.color);
      GXSetAlphaUpdate(k.alpha);
      GXSetCopyClear(GXColor{k.value, k.value, k.value, k.value}, 0x123456);
      GXSetDispCopySrc(0, 0, k.width, 1);
      GXCopyDisp(nullptr, GX_TRUE);  // a clear that copies nothing
    }
    GXDrawDone();
    EXPECT_EQ(GXHostGetEfbPixel(1, 0), c.atOne);
    EXPECT_EQ(GXHostGetEfbPixel(5, 0), c.atFive);
    EXPECT_EQ(GXHostGetEfbPixel(7, 0), 0xA0B0C0D0u);
  }
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_TRUE);
}

// The studio-range conversion written out with clamps, for every pair of a line of corner and
// seeded colours: on every instruction set the CPU has, over a width of whole vectors and ones
// with a tail (a single vector, a few pixels).
TEST_F(GXTest, TheDisplayCopyMatchesTheClampedLumaAndChromaFormulasForAnyColours) {
  auto clamp8 = [](s32 v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  auto luma = [&](u32 c) { return clamp8(16 + ((66 * s32(c >> 24) + 129 * s32(c >> 16 & 255) + 25 * s32(c >> 8 & 255) + 128) >> 8)); };
  auto blue = [&](u32 c) { return clamp8(128 + ((-38 * s32(c >> 24) - 74 * s32(c >> 16 & 255) + 112 * s32(c >> 8 & 255) + 128) >> 8)); };
  auto red = [&](u32 c) { return clamp8(128 + ((112 * s32(c >> 24) - 94 * s32(c >> 16 & 255) - 18 * s32(c >> 8 & 255) + 128) >> 8)); };
  constexpr u32 kWidth = 640;
  std::vector<u32> argb(kWidth);
  u32 seed = 12345;
  for (u32 x = 0; x < kWidth; ++x) {
    seed = seed * 1664525u + 1013904223u;
    // The first pixels are the colour cube's corners in every pairing; the rest seeded.
    argb[x] = x < 64 ? 0xFF000000u | ((x >> 3 & 4) ? 0xFF0000u : 0) | ((x >> 3 & 2) ? 0xFF00u : 0) | ((x >> 3 & 1) ? 0xFFu : 0) |
                           ((x & 4) ? 0x800000u : 0) | ((x & 2) ? 0x8000u : 0) | ((x & 1) ? 0x80u : 0)
                     : seed;
  }
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    for (const u32 width : {kWidth, 624u, 590u}) {
      SCOPED_TRACE(::testing::Message() << hwy::TargetName(target) << ", width " << width);
      for (u32 x = 0; x < kWidth; ++x) GXPokeARGB(static_cast<u16>(x), 0, argb[x]);
      GXSetDispCopySrc(0, 0, static_cast<u16>(width), 1);
      GXSetDispCopyDst(static_cast<u16>(width), 1);
      std::vector<u8> xfb(width * 2, 0xEE);
      GXCopyDisp(xfb.data(), GX_FALSE);
      GXDrawDone();
      u32 wrong = 0;
      for (u32 x = 0; x < width; x += 2) {
        const u32 a = GXHostGetEfbPixel(x, 0), b = GXHostGetEfbPixel(x + 1, 0);
        const bool right = xfb[2 * x] == luma(a) && xfb[2 * x + 1] == (blue(a) + blue(b) + 1) / 2 &&
                           xfb[2 * x + 2] == luma(b) && xfb[2 * x + 3] == (red(a) + red(b) + 1) / 2;
        if (!right && ++wrong <= 4) ADD_FAILURE() << "pair at " << x << ": " << std::hex << a << " " << b;
      }
      EXPECT_EQ(wrong, 0u);
      u32 shownWidth = 0, lines = 0;
      const u32* exact = GXHostGetDisplayCopy(xfb.data(), &shownWidth, &lines);
      ASSERT_NE(exact, nullptr);
      ASSERT_EQ(shownWidth, width);
      ASSERT_EQ(lines, 1u);
      for (u32 x = 0; x < width; ++x) EXPECT_EQ(exact[x], GXHostGetEfbPixel(x, 0)) << x;
    }
  }
  hwy::SetSupportedTargetsForTest(0);
}

// The exact colours a display copy keeps for pictures are the frame's as copied, whatever is
// drawn or cleared after it: a clear of every colour bit, one that keeps alpha, one of part of
// the frame, a copy that does not clear and is drawn over.
TEST_F(GXTest, TheDisplayCopysExactColoursOutliveWhatFollowsIt) {
  struct Case {
    const char* name;
    bool clear, keepAlpha;
    u16 clearLines;  // the copy's (and its clear's) lines
  } const cases[] = {{"a clear of every colour bit", true, false, 480}, {"a clear that keeps alpha", true, true, 480},
                     {"a clear of the top lines", true, false, 100}, {"no clear, drawn over", false, false, 480}};
  auto before = [](u32 x, u32 y) { return (x * 2654435761u ^ y * 40503u) | 0xFF000000u; };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GXHostReset();
    ASSERT_NE(GXInit(m_fifo.get(), kFifoSize), nullptr);
    GXSetPixelFmt(k.keepAlpha ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    std::vector<u32> frame(GX_HOST_EFB_WIDTH * GX_HOST_EFB_HEIGHT);  // as the frame buffer holds it
    for (u32 y = 0; y < GX_HOST_EFB_HEIGHT; ++y)
      for (u32 x = 0; x < GX_HOST_EFB_WIDTH; ++x) {
        GXPokeARGB(static_cast<u16>(x), static_cast<u16>(y), before(x, y));
        frame[y * GX_HOST_EFB_WIDTH + x] = before(x, y) << 8 | before(x, y) >> 24;
      }
    GXSetAlphaUpdate(k.keepAlpha ? GX_FALSE : GX_TRUE);
    GXSetCopyClear(GXColor{1, 2, 3, 4}, 0x123456);
    GXSetDispCopySrc(0, 0, GX_HOST_EFB_WIDTH, k.clearLines);
    GXSetDispCopyDst(GX_HOST_EFB_WIDTH, k.clearLines);
    std::vector<u8> xfb(GX_HOST_EFB_WIDTH * k.clearLines * 2);
    GXCopyDisp(xfb.data(), k.clear ? GX_TRUE : GX_FALSE);
    GXDrawDone();
    GXPokeARGB(5, 6, 0xFF00FF00u);  // drawn after the copy
    const u32 cleared = k.keepAlpha ? (frame[1] & 0xFFu) | 0x01020300u : 0x01020304u;
    EXPECT_EQ(GXHostGetEfbPixel(1, 0), k.clear ? cleared : frame[1]);
    EXPECT_EQ(GXHostGetEfbPixel(7, 300), k.clear && k.clearLines > 300 ? cleared : frame[300 * GX_HOST_EFB_WIDTH + 7]);
    EXPECT_EQ(GXHostGetEfbPixel(9, 500), frame[500 * GX_HOST_EFB_WIDTH + 9]);  // below the copy: untouched
    EXPECT_EQ(GXHostGetEfbPixel(5, 6), 0x00FF00FFu);
    u32 width = 0, lines = 0;
    const u32* exact = GXHostGetDisplayCopy(xfb.data(), &width, &lines);
    ASSERT_NE(exact, nullptr);
    ASSERT_EQ(width, GX_HOST_EFB_WIDTH);
    ASSERT_EQ(lines, k.clearLines);
    EXPECT_TRUE(std::equal(exact, exact + width * lines, frame.begin())) << "the picture is not the frame as copied";
  }
  GXSetAlphaUpdate(GX_TRUE);
}

// Copies to two frame buffers, one straight after the other, then drawing and two copies to the
// second buffer: each buffer's exact colours are those of its own last copy.
TEST_F(GXTest, EachFrameBufferKeepsTheExactColoursOfItsLastCopy) {
  constexpr u32 kLines = 8;
  GXSetDispCopySrc(0, 0, GX_HOST_EFB_WIDTH, kLines);
  GXSetDispCopyDst(GX_HOST_EFB_WIDTH, kLines);
  std::vector<u8> first(GX_HOST_EFB_WIDTH * kLines * 2), second(first.size());
  auto fill = [](u32 tint) {
    for (u32 y = 0; y < kLines; ++y)
      for (u32 x = 0; x < GX_HOST_EFB_WIDTH; ++x) GXPokeARGB(static_cast<u16>(x), static_cast<u16>(y), 0xFF000000u | (x * 977u ^ y * 131u ^ tint));
  };
  auto frameNow = [] {
    std::vector<u32> frame;
    for (u32 y = 0; y < kLines; ++y)
      for (u32 x = 0; x < GX_HOST_EFB_WIDTH; ++x) frame.push_back(GXHostGetEfbPixel(x, y));
    return frame;
  };
  auto kept = [](const std::vector<u8>& xfb) {
    u32 width = 0, lines = 0;
    const u32* exact = GXHostGetDisplayCopy(xfb.data(), &width, &lines);
    return exact ? std::vector<u32>(exact, exact + u64(width) * lines) : std::vector<u32>();
  };
  fill(0x111111);
  const std::vector<u32> a = frameNow();
  auto copy = [](std::vector<u8>& xfb) {
    GXCopyDisp(xfb.data(), GX_FALSE);
    GXDrawDone();
  };
  copy(first);
  copy(second);  // straight after: the first's colours are still only in the frame buffer
  fill(0x333333);
  const std::vector<u32> c = frameNow();
  copy(second);
  copy(second);
  fill(0x444444);
  EXPECT_TRUE(kept(first) == a) << "the first buffer's colours are not its copy's";
  EXPECT_TRUE(kept(second) == c) << "the second buffer's colours are not its last copy's";
}

TEST_F(GXTest, TextureCopiesWriteRgba8TilesAndTextureSizesFollowTheTiles) {
  GXPokeARGB(1, 0, 0x40112233u);
  GXSetTexCopySrc(0, 0, 4, 4);
  GXSetTexCopyDst(4, 4, GX_TF_RGBA8, GX_FALSE);
  std::vector<u8> texture(GXGetTexBufferSize(4, 4, GX_TF_RGBA8, GX_FALSE, 0));
  ASSERT_EQ(texture.size(), 64u);
  GXCopyTex(texture.data(), GX_FALSE);
  GXDrawDone();
  EXPECT_EQ(texture[2], 0x40);       // texel 1: alpha, red
  EXPECT_EQ(texture[3], 0x11);
  EXPECT_EQ(texture[32 + 2], 0x22);  // green, blue
  EXPECT_EQ(texture[32 + 3], 0x33);
  struct {
    u16 w, h;
    u32 format;
    GXBool mipmap;
    u8 levels;
    u32 bytes;
  } const sizes[] = {
      {256, 256, GX_TF_RGBA8, GX_FALSE, 0, 262144}, {10, 10, GX_TF_C8, GX_FALSE, 0, 2 * 3 * 32},
      {9, 9, GX_TF_CMPR, GX_FALSE, 0, 2 * 2 * 32},  {4, 4, GX_TF_RGB565, GX_TRUE, 3, 32 + 32 + 32},
      {8, 8, GX_TF_RGBA8, GX_TRUE, 2, 256 + 64},
  };
  for (const auto& s : sizes) EXPECT_EQ(GXGetTexBufferSize(s.w, s.h, s.format, s.mipmap, s.levels), s.bytes) << s.w << " " << s.format;
}

// Every texel of RGBA8 copies whose widths fill whole groups of four, part of one and less
// than one, from sources at odd corners, on every instruction set the CPU has.
TEST_F(GXTest, Rgba8TextureCopiesPutEveryTexelInItsTileForAnyWidth) {
  u32 seed = 99;
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 80; ++x) {
      seed = seed * 1664525u + 1013904223u;
      GXPokeARGB(static_cast<u16>(x), static_cast<u16>(y), seed);
    }
  struct {
    u16 left, top, width, height;
  } const cases[] = {{0, 0, 4, 4}, {3, 5, 10, 7}, {1, 2, 64, 8}, {7, 1, 3, 2}, {0, 0, 80, 16}};
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << hwy::TargetName(target) << ", " << c.width << "x" << c.height << " at " << c.left << ","
                                        << c.top);
      GXSetTexCopySrc(c.left, c.top, c.width, c.height);
      GXSetTexCopyDst(c.width, c.height, GX_TF_RGBA8, GX_FALSE);
      std::vector<u8> texture(GXGetTexBufferSize(c.width, c.height, GX_TF_RGBA8, GX_FALSE, 0), 0xEE);
      GXCopyTex(texture.data(), GX_FALSE);
      GXDrawDone();
      const u32 tilesAcross = (c.width + 3u) / 4;
      for (u32 y = 0; y < c.height; ++y)
        for (u32 x = 0; x < c.width; ++x) {
          const u32 e = GXHostGetEfbPixel(c.left + x, c.top + y);
          const u8* tile = texture.data() + ((y / 4) * tilesAcross + x / 4) * 64;
          const u32 n = (y % 4) * 4 + x % 4;
          const u32 got = u32(tile[2 * n + 1]) << 24 | u32(tile[32 + 2 * n]) << 16 | u32(tile[32 + 2 * n + 1]) << 8 | tile[2 * n];
          ASSERT_EQ(got, e) << x << "," << y;
        }
    }
  }
  hwy::SetSupportedTargetsForTest(0);
}

TEST_F(GXTest, GetCallsReturnWhatWasLastSetAndTheCopyScaleGivesLines) {
  GXSetViewportJitter(0, 10, 640, 448, 0, 1, 0);
  f32 vp[6];
  GXGetViewportv(vp);
  EXPECT_FLOAT_EQ(vp[1], 9.5f);
  GXSetViewport(1, 2, 3, 4, 0, 1);
  GXGetViewportv(vp);
  EXPECT_FLOAT_EQ(vp[1], 2.0f);
  GXSetScissor(5, 6, 7, 8);
  u32 l, t, w, h;
  GXGetScissor(&l, &t, &w, &h);
  EXPECT_EQ(l + t + w + h, 26u);
  GXSetDispCopySrc(0, 0, 640, 528);
  EXPECT_EQ(GXSetDispCopyYScale(1.0f), 528u);
  GXSetDispCopySrc(0, 0, 640, 240);
  EXPECT_EQ(GXSetDispCopyYScale(2.0f), 480u);
}

TEST_F(GXTest, RenderModesCarryTheirTvFormatScanAndSizes) {
  struct {
    const GXRenderModeObj* mode;
    u32 tvFormat;
    u32 scan;
    u16 efbHeight;
    u16 viYOrigin;
    VIXFBMode xfbMode;
  } const cases[] = {
      {&GXNtsc480IntDf, VI_NTSC, 0, 480, 0, VI_XFBMODE_DF},  {&GXNtsc480Prog, VI_NTSC, 2, 480, 0, VI_XFBMODE_SF},
      {&GXMpal480IntDf, VI_MPAL, 0, 480, 0, VI_XFBMODE_DF},  {&GXMpal480Prog, VI_MPAL, 2, 480, 0, VI_XFBMODE_SF},
      {&GXPal528IntDf, VI_PAL, 0, 528, 23, VI_XFBMODE_DF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.efbHeight + c.scan);
    const GXRenderModeObj& m = *c.mode;
    EXPECT_EQ(VIHostTvFormatOf(m.viTVmode), c.tvFormat);
    EXPECT_EQ(m.fbWidth, 640);
    EXPECT_EQ(m.viWidth, 640);
    EXPECT_EQ(m.viXOrigin, 40);
    EXPECT_EQ(m.efbHeight, c.efbHeight);
    EXPECT_EQ(m.xfbHeight, c.efbHeight);
    EXPECT_EQ(m.viHeight, c.efbHeight);
    EXPECT_EQ(m.viYOrigin, c.viYOrigin);
    EXPECT_EQ(m.xFBmode, c.xfbMode);
    EXPECT_EQ(m.aa, 0);
    u32 taps = 0;
    for (u8 tap : m.vfilter) taps += tap;
    EXPECT_EQ(taps, 64u);
    EXPECT_EQ(m.vfilter[0] != 0, c.scan == 0);  // only interlaced frames are deflickered
    VIConfigure(c.mode);
    EXPECT_EQ(VIGetTvFormat(), c.tvFormat);
    EXPECT_EQ(VIGetScanMode(), c.scan);
    EXPECT_EQ(VIHostGetDisplayedFrame().lines, c.efbHeight);
  }
}

}  // namespace
