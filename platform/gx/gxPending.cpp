// Pixels no one keeps. A headless run writes a picture every so many retraces and shows none of
// the others, so with a pixel filter set the rasteriser's work waits for the copy that decides
// its fate: a display copy the filter wants, or a texture copy that a kept frame may read, has
// the work drawn; the rest is dropped, the state changes in it still reaching the rasteriser in
// order. A picture that misses dropped work (a dropped draw left in the frame buffer, or a read
// of a texture that a dropped copy should have written) is marked incomplete.
#include <algorithm>
#include <vector>

#include "platform/gx/gxInternal.h"
#include "platform/vi/vi.h"

namespace {
using namespace gxhost;

struct HeldOp {
  bool draw = false;
  bool raw = false;  // a draw not decoded yet: first indexes the raw bytes, steps its format
  GXHostCall call = GXHostCall::Count;
  u8 count = 0;  // state words, or the draw's primitive
  bool matrixIndexed = false;
  u32 first = 0, vertices = 0;
  u32 steps = 0, stepCount = 0;
  u32 words[GX_HOST_MAX_ARGS] = {};
};

// A texture copy destination and the retraces it was written at: one written at every retrace
// lately is written again before a later frame reads it, so a frame no one keeps may drop it.
struct CopyHistory {
  const u8* dest = nullptr;
  u32 lastRetrace = 0;
  u32 streak = 0;  // consecutive retraces with a copy, up to the last one
};

struct Pending {
  GXHostPixelFilter filter = nullptr;
  std::vector<HeldOp> ops;
  std::vector<GXHostVertex> vertices;
  // Undecoded draws: their vertex bytes, and their formats' steps with the arrays they read.
  std::vector<u8> rawBytes;
  std::vector<VertexStep> steps;
  std::vector<VertexArray> arrays;
  u32 rawDraws = 0;
  std::vector<GXHostVertex> decoded;
  std::vector<u8> scratch;
  bool frameLacksWork = false;
  std::vector<const u8*> staleCopies;
  std::vector<CopyHistory> copies;
  std::vector<std::pair<const u8*, bool>> displayComplete;
};
Pending g_pending;

bool filterWants() { return g_pending.filter == nullptr || g_pending.filter() != FALSE; }

bool isStale(const u8* image) {
  const auto& s = g_pending.staleCopies;
  return std::find(s.begin(), s.end(), image) != s.end();
}

// Copies written this often in a row are redrawn by every frame.
constexpr u32 kSteadyStreak = 3;

bool steadyCopy(const u8* dest) {
  const u32 now = VIGetRetraceCount();
  for (CopyHistory& h : g_pending.copies) {
    if (h.dest != dest) continue;
    if (h.lastRetrace + 1 == now) ++h.streak;
    else if (h.lastRetrace != now) h.streak = 1;
    h.lastRetrace = now;
    return h.streak >= kSteadyStreak;
  }
  g_pending.copies.push_back(CopyHistory{dest, now, 1});
  return false;
}
}  // namespace

namespace gxhost {

bool holdingDraws() { return g_pending.filter != nullptr; }

void holdState(GXHostCall call, const u32* words, u32 count) {
  HeldOp& op = g_pending.ops.emplace_back();
  op.call = call;
  op.count = static_cast<u8>(std::min<u32>(count, GX_HOST_MAX_ARGS));
  std::copy(words, words + op.count, op.words);
}

void holdDraw(u8 primitive, const GXHostVertex* vertices, u32 count, bool matrixIndexed) {
  HeldOp& op = g_pending.ops.emplace_back();
  op.draw = true;
  op.count = primitive;
  op.matrixIndexed = matrixIndexed;
  op.first = static_cast<u32>(g_pending.vertices.size());
  op.vertices = count;
  g_pending.vertices.insert(g_pending.vertices.end(), vertices, vertices + count);
}

void holdRawDraw(u8 primitive, const DrawFormat& format, const u8* data, u32 bytes, u32 count, bool matrixIndexed) {
  Pending& p = g_pending;
  HeldOp& op = p.ops.emplace_back();
  op.draw = true;
  op.raw = true;
  op.count = primitive;
  op.matrixIndexed = matrixIndexed;
  op.first = static_cast<u32>(p.rawBytes.size());
  op.vertices = count;
  op.steps = static_cast<u32>(p.steps.size());
  op.stepCount = format.stepCount;
  p.rawBytes.insert(p.rawBytes.end(), data, data + bytes);
  p.steps.insert(p.steps.end(), format.steps, format.steps + format.stepCount);
  p.arrays.insert(p.arrays.end(), format.arrays, format.arrays + format.stepCount);
  ++p.rawDraws;
}

}  // namespace gxhost

namespace {
DrawFormat formatOf(const HeldOp& op) {
  return DrawFormat{&g_pending.steps[op.steps], &g_pending.arrays[op.steps], op.stepCount};
}

void dropRawBytes() {
  Pending& p = g_pending;
  p.rawBytes.clear();
  p.steps.clear();
  p.arrays.clear();
  p.rawDraws = 0;
}
}  // namespace

namespace gxhost {

void decodeHeldDraws() {
  Pending& p = g_pending;
  if (p.rawDraws == 0) return;
  for (HeldOp& op : p.ops) {
    if (!op.raw) continue;
    const u32 first = static_cast<u32>(p.vertices.size());
    p.vertices.resize(first + op.vertices);
    decodeVertices(formatOf(op), &p.rawBytes[op.first], op.vertices, &p.vertices[first]);
    op.raw = false;
    op.first = first;
  }
  dropRawBytes();
}

namespace {
// Out of line, so that the frequent call with nothing held (every read of a pixel) sets up no
// stack frame for the draws.
[[gnu::noinline]] void releaseHeldOps(bool draw) {
  Pending& p = g_pending;
  for (const HeldOp& op : p.ops) {
    if (!op.draw) {
      rasterState(op.call, op.words, op.count);
      continue;
    }
    if (!draw) {
      p.frameLacksWork = true;
      continue;
    }
    if (!p.staleCopies.empty()) {
      const u8* images[8];
      const u32 n = sampledImages(images);
      for (u32 i = 0; i < n; ++i)
        if (isStale(images[i])) p.frameLacksWork = true;
    }
    const GXHostVertex* vertices = p.vertices.data() + op.first;
    if (op.raw) {
      p.decoded.resize(op.vertices);
      decodeVertices(formatOf(op), &p.rawBytes[op.first], op.vertices, p.decoded.data());
      vertices = p.decoded.data();
    }
    rasterDraw(op.count, vertices, op.vertices, op.matrixIndexed, p.scratch);
  }
  p.ops.clear();
  p.vertices.clear();
  dropRawBytes();
}
}  // namespace

void releaseHeld(bool draw) {
  // Every vertex and byte held belongs to a held op. size() rather than empty(), whose iterators
  // the address sanitizer gives stack slots of their own.
  if (g_pending.ops.size() == 0) return;
  releaseHeldOps(draw);
}

void releaseHeldAsFilterSays() {
  if (!g_pending.ops.empty()) releaseHeld(filterWants());
}

bool decideDisplayCopy(const u8* dest, bool clear) {
  if (!holdingDraws()) return true;
  Pending& p = g_pending;
  const bool wanted = filterWants();
  releaseHeld(wanted);
  const bool clearsAll = clear && displayClearCoversAll();
  if (dest) {
    const bool complete = wanted && !p.frameLacksWork;
    auto it = std::find_if(p.displayComplete.begin(), p.displayComplete.end(), [&](const auto& e) { return e.first == dest; });
    if (it != p.displayComplete.end()) it->second = complete;
    else p.displayComplete.emplace_back(dest, complete);
  }
  if (!wanted) p.frameLacksWork = true;
  if (clearsAll) p.frameLacksWork = false;
  return wanted;
}

bool decideTextureCopy(const u8* dest) {
  if (!holdingDraws()) return true;
  Pending& p = g_pending;
  const bool steady = dest && steadyCopy(dest);
  const bool wanted = !steady || filterWants();
  releaseHeld(wanted);
  auto stale = std::find(p.staleCopies.begin(), p.staleCopies.end(), dest);
  if (wanted && stale != p.staleCopies.end()) p.staleCopies.erase(stale);
  if (!wanted && dest && stale == p.staleCopies.end()) p.staleCopies.push_back(dest);
  return wanted;
}

void resetHeld() {
  const GXHostPixelFilter filter = g_pending.filter;
  g_pending = Pending{};
  g_pending.filter = filter;
}

}  // namespace gxhost

void GXHostSetPixelFilter(GXHostPixelFilter filter) {
  if (!filter) gxhost::releaseHeld(true);
  g_pending.filter = filter;
}

BOOL GXHostDisplayCopyComplete(const void* xfb) {
  for (const auto& [dest, complete] : g_pending.displayComplete)
    if (xfb && dest == xfb) return complete ? TRUE : FALSE;
  return TRUE;
}
