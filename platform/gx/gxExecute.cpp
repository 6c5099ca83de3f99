// The simulated GPU: command decoding, register state, vertex decoding and the recorder.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "platform/gx/gxInternal.h"
#include "platform/gx/gxTexture.h"
#include "platform/os/os.h"

namespace {
using namespace gxhost;

// Per call: its name, which argument words name the register it loads (-1: none), and
// whether it is an action (a copy, a marker) rather than a state load.
struct CallInfo {
  const char* name;
  s8 key0;
  s8 key1;
  bool action;
};
constexpr CallInfo kCalls[] = {
    {"GXSetMisc", 0, -1, false},           {"GXClearVtxDesc", -1, -1, true},
    {"GXSetVtxDesc", 0, -1, false},        {"GXSetVtxAttrFmt", 0, 1, false},
    {"GXSetArray", 0, -1, false},          {"GXInvalidateVtxCache", -1, -1, true},
    {"GXLoadPosMtxImm", 12, -1, false},    {"GXLoadNrmMtxImm", 9, -1, false},
    {"GXLoadTexMtxImm", 12, -1, false},    {"GXSetCurrentMtx", -1, -1, false},
    {"GXSetProjection", -1, -1, false},    {"GXSetViewport", -1, -1, false},
    {"GXSetViewportJitter", -1, -1, false}, {"GXSetScissor", -1, -1, false},
    {"GXSetNumChans", -1, -1, false},      {"GXSetChanCtrl", 0, -1, false},
    {"GXSetChanAmbColor", 0, -1, false},   {"GXSetChanMatColor", 0, -1, false},
    {"GXLoadLightObjImm", 15, -1, false},  {"GXLoadTexObj", 18, -1, false},
    {"GXLoadTlut", 4, -1, false},          {"GXInvalidateTexAll", -1, -1, true},
    {"GXSetNumTexGens", -1, -1, false},    {"GXSetTexCoordGen2", 0, -1, false},
    {"GXSetNumTevStages", -1, -1, false},  {"GXSetTevOrder", 0, -1, false},
    {"GXSetTevColorIn", 0, -1, false},     {"GXSetTevAlphaIn", 0, -1, false},
    {"GXSetTevColorOp", 0, -1, false},     {"GXSetTevAlphaOp", 0, -1, false},
    {"GXSetTevColor", 0, -1, false},       {"GXSetTevColorS10", 0, -1, false},
    {"GXSetTevKColor", 0, -1, false},      {"GXSetTevKColorSel", 0, -1, false},
    {"GXSetTevKAlphaSel", 0, -1, false},   {"GXSetTevSwapMode", 0, -1, false},
    {"GXSetTevSwapModeTable", 0, -1, false}, {"GXSetNumIndStages", -1, -1, false},
    {"GXSetIndTexOrder", 0, -1, false},    {"GXSetIndTexCoordScale", 0, -1, false},
    {"GXSetIndTexMtx", 0, -1, false},      {"GXSetTevIndirect", 0, -1, false},
    {"GXSetBlendMode", -1, -1, false},     {"GXSetAlphaCompare", -1, -1, false},
    {"GXSetZMode", -1, -1, false},         {"GXSetZCompLoc", -1, -1, false},
    {"GXSetFog", -1, -1, false},           {"GXSetDither", -1, -1, false},
    {"GXSetCullMode", -1, -1, false},      {"GXSetColorUpdate", -1, -1, false},
    {"GXSetAlphaUpdate", -1, -1, false},   {"GXSetPixelFmt", -1, -1, false},
    {"GXSetLineWidth", -1, -1, false},     {"GXSetFieldMode", -1, -1, false},
    {"GXSetCopyClear", -1, -1, false},     {"GXSetCopyFilter", -1, -1, false},
    {"GXSetDispCopySrc", -1, -1, false},   {"GXSetDispCopyDst", -1, -1, false},
    {"GXSetDispCopyYScale", -1, -1, false}, {"GXSetDispCopyGamma", -1, -1, false},
    {"GXCopyDisp", -1, -1, true},          {"GXSetTexCopySrc", -1, -1, false},
    {"GXSetTexCopyDst", -1, -1, false},    {"GXCopyTex", -1, -1, true},
    {"GXSetDrawSync", -1, -1, true},       {"GXDrawDone", -1, -1, true},
    {"GXCallDisplayList", -1, -1, true},   {"draw", -1, -1, true},
};
static_assert(sizeof kCalls / sizeof kCalls[0] == static_cast<size_t>(GXHostCall::Count), "one entry per call");

struct Register {
  // A cleared register keeps its node: the vertex descriptors are cleared and set again around
  // nearly every draw, and erasing them cost two allocations a descriptor each time.
  bool set = false;
  u8 count = 0;
  u32 words[GX_HOST_MAX_ARGS] = {};
};

struct Gpu {
  GpuRegisters regs;
  std::unordered_map<u64, Register> file;
  bool recording = false;
  std::vector<GXHostEvent> events;
  std::vector<GXHostVertex> vertices;
  std::vector<GXHostVertex> drawVertices;  // the draw being executed
  std::vector<u8> rasterScratch;
  std::vector<u32> sameAs;  // the draw's vertices repeating earlier ones
};
Gpu g_gpu;

u64 registerKey(GXHostCall call, u32 key0, u32 key1) {
  return u64(static_cast<u16>(call)) << 48 | u64(key0 & 0xFFFFFF) << 24 | (key1 & 0xFFFFFF);
}

void record(GXHostCall call, bool unchanged, const u32* words, u32 count) {
  if (!g_gpu.recording) return;
  GXHostEvent& e = g_gpu.events.emplace_back();
  e.call = call;
  e.unchanged = unchanged;
  e.argCount = static_cast<u8>(count);
  for (u32 i = 0; i < count; ++i) e.args[i] = words[i];
}

// ---- Vertex layout ----------------------------------------------------------------------
// Attributes in the order the GPU reads them; the normal slot is the normal or the NBT.
constexpr u8 kAttrOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1,
                             13, 14, 15, 16, 17, 18, 19, 20};

u32 componentBytes(u32 type) { return type == GX_U8 || type == GX_S8 ? 1 : type == GX_U16 || type == GX_S16 ? 2 : type == GX_F32 ? 4 : 0; }
u32 colorBytes(u32 type) {
  switch (type) {
    case GX_RGB565: case GX_RGBA4: return 2;
    case GX_RGB8: case GX_RGBA6: return 3;
    case GX_RGBX8: case GX_RGBA8: return 4;
    default: return 0;
  }
}

// Builds the steps of one vertex; returns its size in bytes, 0 with a problem.
u32 buildSteps(const u32 desc[GX_VA_MAX_ATTR], const AttrFormat fmt[GX_VA_MAX_ATTR], VertexStep* steps, u32* stepCount,
               const char** problem) {
  u32 size = 0;
  u32 n = 0;
  *problem = nullptr;
  if (desc[GX_VA_POS] == GX_NONE) {
    *problem = "the vertex has no position";
    return 0;
  }
  if (desc[GX_VA_NRM] != GX_NONE && desc[GX_VA_NBT] != GX_NONE) {
    *problem = "the vertex has both a normal and an NBT";
    return 0;
  }
  for (u8 attr : kAttrOrder) {
    u32 kind = desc[attr];
    u8 slot = attr;
    if (attr == GX_VA_NRM && kind == GX_NONE && desc[GX_VA_NBT] != GX_NONE) {
      slot = GX_VA_NBT;
      kind = desc[GX_VA_NBT];
    }
    if (kind == GX_NONE) continue;
    if (kind > GX_INDEX16) {
      *problem = "an attribute has an unknown descriptor";
      return 0;
    }
    VertexStep s{slot, static_cast<u8>(kind), 0, 0, 1, 0, 1.0f};
    if (attr <= 8) {  // matrix indices: one direct byte
      if (kind != GX_DIRECT) {
        *problem = "a matrix index is not direct";
        return 0;
      }
      s.type = GX_U8;
      s.comps = 1;
      s.elementBytes = 1;
    } else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
      s.type = static_cast<u8>(fmt[attr].type);
      s.comps = 1;
      s.elementBytes = colorBytes(fmt[attr].type);
    } else {
      const AttrFormat& f = fmt[slot];
      s.type = static_cast<u8>(f.type);
      const u32 bytes = componentBytes(f.type);
      if (slot == GX_VA_POS) s.comps = f.count == GX_POS_XY ? 2 : 3;
      else if (slot == GX_VA_NRM) s.comps = 3;
      else if (slot == GX_VA_NBT) {
        s.comps = f.count == GX_NRM_XYZ ? 3 : 9;
        if (f.count == GX_NRM_NBT3 && kind != GX_DIRECT) {
          s.comps = 3;
          s.indices = 3;
        }
      } else s.comps = f.count == GX_TEX_S ? 1 : 2;
      s.elementBytes = s.comps * bytes;
      s.scale = f.type == GX_F32 ? 1.0f : 1.0f / static_cast<f32>(1u << (f.frac & 31));
    }
    if (s.elementBytes == 0) {
      *problem = "an attribute has an unknown component type";
      return 0;
    }
    const u32 indexBytes = kind == GX_INDEX8 ? 1 : 2;
    size += kind == GX_DIRECT ? s.elementBytes : indexBytes * s.indices;
    steps[n++] = s;
  }
  *stepCount = n;
  return size;
}

// Command data is big-endian; vertex arrays are the CPU's own memory, in host order.
u16 load16(const u8* p, bool host) {
  if (!host) return be16(p);
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}
u32 load32(const u8* p, bool host) {
  if (!host) return be32(p);
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

f32 readComponent(const u8* p, u32 type, bool host) {
  switch (type) {
    case GX_U8: return p[0];
    case GX_S8: return static_cast<s8>(p[0]);
    case GX_U16: return load16(p, host);
    case GX_S16: return static_cast<s16>(load16(p, host));
    default: return floatOf(load32(p, host));
  }
}

u32 readColor(const u8* p, u32 type, bool host) {
  auto rgba = [](u32 r, u32 g, u32 b, u32 a) { return r << 24 | g << 16 | b << 8 | a; };
  switch (type) {
    case GX_RGB565: return gxtex::fromRgb565(load16(p, host));
    case GX_RGB8: return rgba(p[0], p[1], p[2], 255);
    case GX_RGBX8: return load32(p, host) | 0xFF;
    case GX_RGBA4: {
      const u32 v = load16(p, host);
      return rgba((v >> 12) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
    }
    case GX_RGBA6: {
      const u32 v = u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
      auto x = [](u32 c) { return c << 2 | c >> 4; };
      return rgba(x(v >> 18), x((v >> 12) & 63), x((v >> 6) & 63), x(v & 63));
    }
    default: return load32(p, host);
  }
}

void store(const VertexStep& s, const u8* element, GXHostVertex& v, u32 part, bool host) {
  const u32 compBytes = s.comps ? s.elementBytes / s.comps : 0;
  auto comps = [&](f32* out, u32 count, u32 first) {
    for (u32 i = 0; i < count; ++i) out[i] = readComponent(element + (first + i) * compBytes, s.type, host) * s.scale;
  };
  if (s.attr <= 8) {
    if (s.attr == GX_VA_PNMTXIDX) v.matrixIndex = element[0];
  } else if (s.attr == GX_VA_POS) {
    comps(v.position, s.comps, 0);
  } else if (s.attr == GX_VA_NRM) {
    comps(v.normal, 3, 0);
  } else if (s.attr == GX_VA_NBT) {
    f32* out[3] = {v.normal, v.binormal, v.tangent};
    if (s.indices == 3) comps(out[part], 3, 0);
    else
      for (u32 k = 0; k < s.comps / 3; ++k) comps(out[k], 3, k * 3);
  } else if (s.attr == GX_VA_CLR0 || s.attr == GX_VA_CLR1) {
    v.color[s.attr - GX_VA_CLR0] = readColor(element, s.type, host);
  } else {
    comps(v.texCoord[s.attr - GX_VA_TEX0], s.comps, 0);
  }
}

u32 drawVertexSize(u8 op, const char** problem) {
  VertexStep steps[GX_VA_MAX_ATTR];
  u32 n = 0;
  const u32 fmt = op & 7;
  return buildSteps(g_gpu.regs.vtxDesc, g_gpu.regs.attrFmt[fmt], steps, &n, problem);
}

// Whether every index of the draw is inside its array; refuses the draw at the first that is not.
bool indicesInRange(const DrawFormat& f, const u8* data, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    for (u32 k = 0; k < f.stepCount; ++k) {
      const VertexStep& s = f.steps[k];
      if (s.kind == GX_DIRECT) {
        data += s.elementBytes;
        continue;
      }
      const VertexArray& array = f.arrays[k];
      for (u32 part = 0; part < s.indices; ++part) {
        const u32 index = s.kind == GX_INDEX8 ? data[0] : be16(data);
        data += s.kind == GX_INDEX8 ? 1 : 2;
        if (!array.base || index >= array.count ||
            u64(index) * array.stride + s.elementBytes > u64(array.count) * array.stride) {
          refuse("draw refused: index %u of attribute %u is past its array of %u", index, s.attr, array.count);
          return false;
        }
      }
    }
  }
  return true;
}

// Decodes count vertices whose data (count x vertex size bytes) is all readable at data.
void executeDraw(u8 op, u16 count, const u8* data) {
  VertexStep steps[GX_VA_MAX_ATTR];
  VertexArray arrays[GX_VA_MAX_ATTR];
  u32 stepCount = 0;
  const char* problem = nullptr;
  const u32 fmt = op & 7;
  GpuRegisters& regs = g_gpu.regs;
  const u32 size = buildSteps(regs.vtxDesc, regs.attrFmt[fmt], steps, &stepCount, &problem);
  if (!size) {
    refuse("draw refused: %s", problem);
    return;
  }
  // An NBT without an array of its own reads the normal array.
  for (u32 k = 0; k < stepCount; ++k)
    arrays[k] = steps[k].attr == GX_VA_NBT && !regs.arrays[GX_VA_NBT].base ? regs.arrays[GX_VA_NRM]
                                                                           : regs.arrays[steps[k].attr];
  const DrawFormat format{steps, arrays, stepCount};
  if (!indicesInRange(format, data, count)) return;
  const bool matrixIndexed = regs.vtxDesc[GX_VA_PNMTXIDX] != GX_NONE;
  // A held draw waits undecoded: most are dropped with a frame no one keeps.
  if (holdingDraws() && !g_gpu.recording) {
    holdRawDraw(op & 0xF8, format, data, count * size, count, matrixIndexed);
    return;
  }
  const size_t firstVertex = g_gpu.vertices.size();
  g_gpu.drawVertices.resize(count);
  g_gpu.sameAs.resize(count);
  decodeVertices(format, data, count, g_gpu.drawVertices.data(), g_gpu.sameAs.data());
  if (holdingDraws()) holdDraw(op & 0xF8, g_gpu.drawVertices.data(), count, matrixIndexed);
  else rasterDraw(op & 0xF8, g_gpu.drawVertices.data(), count, matrixIndexed, g_gpu.rasterScratch, true, g_gpu.sameAs.data());
  if (!g_gpu.recording) return;
  g_gpu.vertices.insert(g_gpu.vertices.end(), g_gpu.drawVertices.begin(), g_gpu.drawVertices.end());
  GXHostEvent& e = g_gpu.events.emplace_back();
  e.call = GXHostCall::Draw;
  e.unchanged = false;
  e.argCount = 0;
  e.primitive = op & 0xF8;
  e.format = static_cast<u8>(fmt);
  e.firstVertex = static_cast<u32>(firstVertex);
  e.vertexCount = count;
}

void applyState(GXHostCall call, const u32* w, u32 count) {
  const CallInfo& info = kCalls[static_cast<u32>(call)];
  GpuRegisters& regs = g_gpu.regs;
  bool unchanged = false;
  if (!info.action) {
    const u32 key0 = info.key0 >= 0 && static_cast<u32>(info.key0) < count ? w[info.key0] : 0;
    const u32 key1 = info.key1 >= 0 && static_cast<u32>(info.key1) < count ? w[info.key1] : 0;
    Register& reg = g_gpu.file[registerKey(call, key0, key1)];
    unchanged = reg.set && reg.count == count && std::memcmp(reg.words, w, 4 * count) == 0;
    reg.set = true;
    reg.count = static_cast<u8>(count);
    std::memcpy(reg.words, w, 4 * count);
  }
  auto arg = [&](u32 i) { return i < count ? w[i] : 0u; };
  switch (call) {
    case GXHostCall::GXClearVtxDesc:
      for (u32 a = 0; a < GX_VA_MAX_ATTR; ++a) {
        regs.vtxDesc[a] = GX_NONE;
        if (const auto it = g_gpu.file.find(registerKey(GXHostCall::GXSetVtxDesc, a, 0)); it != g_gpu.file.end())
          it->second.set = false;
      }
      break;
    case GXHostCall::GXSetVtxDesc:
      if (arg(0) < GX_VA_MAX_ATTR) regs.vtxDesc[arg(0)] = arg(1);
      else refuse("vertex descriptor of unknown attribute %u", arg(0));
      break;
    case GXHostCall::GXSetVtxAttrFmt:
      if (arg(0) < GX_MAX_VTXFMT && arg(1) < GX_VA_MAX_ATTR) regs.attrFmt[arg(0)][arg(1)] = AttrFormat{arg(2), arg(3), arg(4)};
      else refuse("vertex format %u of attribute %u does not exist", arg(0), arg(1));
      break;
    case GXHostCall::GXSetArray:
      if (arg(0) < GX_VA_MAX_ATTR) regs.arrays[arg(0)] = VertexArray{pointerOf(arg(1), arg(2)), arg(3), arg(4)};
      else refuse("array of unknown attribute %u", arg(0));
      break;
    case GXHostCall::GXSetZMode: regs.zUpdate = arg(2) != 0; break;
    case GXHostCall::GXSetColorUpdate: regs.colorUpdate = arg(0) != 0; break;
    case GXHostCall::GXSetAlphaUpdate: regs.alphaUpdate = arg(0) != 0; break;
    case GXHostCall::GXSetCopyClear:
      regs.clearColor = arg(0);
      regs.clearDepth = arg(1) & 0xFFFFFF;
      break;
    case GXHostCall::GXSetDispCopySrc: regs.dispSrc = Rect{arg(0), arg(1), arg(2), arg(3)}; break;
    case GXHostCall::GXSetDispCopyDst:
      regs.dispDstWidth = arg(0);
      regs.dispDstLines = arg(1);
      break;
    case GXHostCall::GXSetTexCopySrc: regs.texSrc = Rect{arg(0), arg(1), arg(2), arg(3)}; break;
    case GXHostCall::GXSetTexCopyDst:
      regs.texDstWidth = arg(0);
      regs.texDstHeight = arg(1);
      regs.texDstFormat = arg(2);
      break;
    case GXHostCall::GXSetDrawSync: regs.drawSync = static_cast<u16>(arg(0)); break;
    case GXHostCall::GXDrawDone: ++regs.drawDones; break;
    default: break;
  }
  if (holdingDraws()) holdState(call, w, count);
  else rasterState(call, w, count);
  record(call, unchanged, w, count);
  // Copies after the record, so that a recorded copy precedes what it reports.
  u8* const dest = const_cast<u8*>(pointerOf(arg(0), arg(1)));
  if (call == GXHostCall::GXCopyDisp) copyDisplay(dest, arg(2) != 0, decideDisplayCopy(dest, arg(2) != 0));
  if (call == GXHostCall::GXCopyTex) copyTexture(dest, arg(2) != 0, decideTextureCopy(dest));
  // The CPU may touch what the draws read once it learns they are done.
  if (call == GXHostCall::GXDrawDone || call == GXHostCall::GXSetDrawSync) releaseHeldAsFilterSays();
}

// A state command at p with at least 3 bytes: its length, 0 when malformed.
u32 stateLength(const u8* p) {
  if (p[1] >= static_cast<u8>(GXHostCall::Draw) || p[2] > GX_HOST_MAX_ARGS) return 0;
  return 3 + 4u * p[2];
}

void executeState(const u8* p) {
  u32 words[GX_HOST_MAX_ARGS];
  const u32 count = p[2];
  for (u32 i = 0; i < count; ++i) words[i] = be32(p + 3 + 4 * i);
  applyState(static_cast<GXHostCall>(p[1]), words, count);
}

}  // namespace

namespace gxhost {

void decodeVertices(const DrawFormat& f, const u8* data, u32 count, GXHostVertex* out, u32* sameAs) {
  // A vertex whose bytes repeat an earlier one's of the draw (indices shared by neighbouring
  // triangles) is that vertex again: copied, not decoded.
  u32 size = 0;
  for (u32 k = 0; k < f.stepCount; ++k)
    size += f.steps[k].kind == GX_DIRECT ? f.steps[k].elementBytes : (f.steps[k].kind == GX_INDEX8 ? 1u : 2u) * f.steps[k].indices;
  constexpr u32 kTableSize = 1024;  // the most recent vertices by their bytes' hash
  u32 table[kTableSize];
  const bool reuse = size <= 32 && count > 3;
  if (reuse) std::fill(table, table + kTableSize, ~0u);
  for (u32 i = 0; i < count; ++i) {
    GXHostVertex& v = out[i];
    if (sameAs) sameAs[i] = i;
    if (reuse) {
      u32 hash = 2166136261u;
      for (u32 b = 0; b < size; ++b) hash = (hash ^ data[b]) * 16777619u;
      u32& slot = table[(hash ^ (hash >> 16)) & (kTableSize - 1)];
      bool same = slot != ~0u;
      if (same) {
        const u8* earlier = data - static_cast<ptrdiff_t>(u64(i - slot) * size);
        for (u32 b = 0; same && b < size; ++b) same = data[b] == earlier[b];
      }
      if (same) {
        v = out[slot];
        if (sameAs) sameAs[i] = slot;
        data += size;
        continue;
      }
      slot = i;
    }
    v = GXHostVertex{};
    for (u32 k = 0; k < f.stepCount; ++k) {
      const VertexStep& s = f.steps[k];
      if (s.kind == GX_DIRECT) {
        store(s, data, v, 0, false);
        data += s.elementBytes;
        continue;
      }
      for (u32 part = 0; part < s.indices; ++part) {
        const u32 index = s.kind == GX_INDEX8 ? data[0] : be16(data);
        data += s.kind == GX_INDEX8 ? 1 : 2;
        store(s, f.arrays[k].base + u64(index) * f.arrays[k].stride, v, part, true);
      }
    }
  }
}

GpuRegisters& registers() { return g_gpu.regs; }

void resetRegisters() {
  g_gpu.regs = GpuRegisters{};
  g_gpu.file.clear();
  rasterReset();
}

void resetRecorder() {
  g_gpu.recording = false;
  g_gpu.events.clear();
  g_gpu.vertices.clear();
}

bool recording() { return g_gpu.recording; }

u32 vertexSize(const u32 desc[GX_VA_MAX_ATTR], const AttrFormat fmt[GX_VA_MAX_ATTR], const char** problem) {
  VertexStep steps[GX_VA_MAX_ATTR];
  u32 n = 0;
  return buildSteps(desc, fmt, steps, &n, problem);
}

u32 commandLength(const u8 head[3]) {
  const u8 op = head[0];
  if (op == kOpNop) return 1;
  if (op == kOpCallList) return kCallListBytes;
  if (op == kOpState) return stateLength(head);
  if (!isPrimitive(op & 0xF8)) return 0;
  const char* problem = nullptr;
  const u32 size = drawVertexSize(op, &problem);
  if (!size) return 0;
  return 3 + size * be16(head + 1);
}

void executeCommand(const u8* p, u32 length) {
  const u8 op = p[0];
  if (op == kOpNop) return;
  if (op == kOpCallList) {
    const u32 words[3] = {be32(p + 1), be32(p + 5), be32(p + 9)};
    applyState(GXHostCall::GXCallDisplayList, words, 3);
    executeList(pointerOf(words[0], words[1]), words[2]);
    return;
  }
  if (op == kOpState) {
    executeState(p);
    return;
  }
  (void)length;
  executeDraw(op, be16(p + 1), p + 3);
}

void executeList(const u8* list, u32 size) {
  const DrawBatch batch;
  if (!list && size) {
    refuse("display list call without a list");
    return;
  }
  u32 at = 0;
  while (at < size) {
    const u8 op = list[at];
    if (op == kOpNop) {
      ++at;
      continue;
    }
    const u32 left = size - at;
    if (op == kOpCallList) {
      refuse("display list %p calls another at byte %u; the rest of the list is skipped", static_cast<const void*>(list), at);
      return;
    }
    if (left < 3) {
      refuse("display list %p ends inside a command at byte %u", static_cast<const void*>(list), at);
      return;
    }
    if (op == kOpState) {
      const u32 length = stateLength(list + at);
      if (!length || length > left) {
        refuse("display list %p has a malformed state load at byte %u; the rest is skipped", static_cast<const void*>(list), at);
        return;
      }
      executeState(list + at);
      at += length;
      continue;
    }
    if (!isPrimitive(op & 0xF8)) {
      refuse("unknown command 0x%02X at byte %u of display list %p; the rest is skipped", op, at, static_cast<const void*>(list));
      return;
    }
    const char* problem = nullptr;
    const u32 vertexBytes = drawVertexSize(op, &problem);
    if (!vertexBytes) {
      refuse("draw at byte %u of display list %p refused: %s", at, static_cast<const void*>(list), problem);
      return;
    }
    const u16 count = be16(list + at + 1);
    const u64 needed = u64(count) * vertexBytes;
    if (needed > left - 3) {
      refuse("draw of %u vertices at byte %u of display list %p needs %llu bytes, %u remain", count, at,
             static_cast<const void*>(list), static_cast<unsigned long long>(needed), left - 3);
      return;
    }
    executeDraw(op, count, list + at + 3);
    at += 3 + static_cast<u32>(needed);
  }
}

}  // namespace gxhost

void GXHostSetRecording(BOOL on) {
  OSDisableInterrupts();
  g_gpu.recording = on != FALSE;
  OSRestoreInterrupts(FALSE);
}

void GXHostClearRecording() {
  OSDisableInterrupts();
  g_gpu.events.clear();
  g_gpu.vertices.clear();
  OSRestoreInterrupts(FALSE);
}

const GXHostEvent* GXHostGetEvents(u32* count) {
  if (count) *count = static_cast<u32>(g_gpu.events.size());
  return g_gpu.events.data();
}

const GXHostVertex* GXHostGetVertices(u32* count) {
  if (count) *count = static_cast<u32>(g_gpu.vertices.size());
  return g_gpu.vertices.data();
}

const char* GXHostCallName(GXHostCall call) {
  const u32 i = static_cast<u32>(call);
  return i < static_cast<u32>(GXHostCall::Count) ? kCalls[i].name : "?";
}

BOOL GXHostGetRegister(GXHostCall call, u32 key0, u32 key1, u32* words, u32* count) {
  const auto it = g_gpu.file.find(registerKey(call, key0, key1));
  if (it == g_gpu.file.end() || !it->second.set) return FALSE;
  if (count) *count = it->second.count;
  if (words) std::memcpy(words, it->second.words, 4 * it->second.count);
  return TRUE;
}

GXColor GXHostGetTevKColor(GXTevKColorID id) {
  u32 words[GX_HOST_MAX_ARGS];
  u32 count = 0;
  if (!GXHostGetRegister(GXHostCall::GXSetTevKColor, id, 0, words, &count) || count < 2) return GXColor{0, 0, 0, 0};
  const u32 c = words[1];
  return GXColor{static_cast<u8>(c >> 24), static_cast<u8>(c >> 16), static_cast<u8>(c >> 8), static_cast<u8>(c)};
}
