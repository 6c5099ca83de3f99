#include "game/TraceSystem/aTraceComponentFoundation.h"

#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"

const char* const aTraceComponentFoundation::DDFVALUE_TRACE_NAME_ARRAY = "traceNames";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_BONE_NAME_ARRAY = "traceBoneNames";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_VERTEX_POOL = "traceVertexPool";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_SIZE_INDEX_ARRAY = "traceSizeIndexs";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_TEXTURE_NAME = "traceTextureNames";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_GLOW_TEXTURE_NAME = "traceGlowTextureNames";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_SEGMENT_LENGTH_ARRAY = "traceSegmentLengths";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_ALPHA = "traceAlphas";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_RADIUS = "traceRadius";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_EMITTANCE = "traceEmittances";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_SRC_BLEND = "traceBlendModeSrc";
const char* const aTraceComponentFoundation::DDFVALUE_TRACE_DST_BLEND = "traceBlendModeDst";

namespace {
template <class T>
const T& traceFoundationRead(const kArchetypeRecord& record, const char* key, kString& error) {
  return kGameObjectArchetype::getValueFromRecord<T>(record, kToken(key), error);
}

ktArray<kTokenPath> traceFoundationPaths(const ktArray<kToken>& names) {
  ktArray<kTokenPath> paths;
  for (s32 i = 0; i < names.getCount(); ++i) paths.add(kTokenPath(kString(names[i].str())));
  return paths;
}
}  // namespace

bool aTraceComponentFoundation::initialise(const kArchetypeRecord& record, kWorld&, kString& error) {
  return loadArray(record, error) && loadOutlines(record, error) && loadVariables(record, error) &&
         validateData(error);
}

bool aTraceComponentFoundation::loadArray(const kArchetypeRecord& record, kString& error) {
  const ktArray<kToken>& names = traceFoundationRead<ktArray<kToken>>(record, DDFVALUE_TRACE_NAME_ARRAY, error);
  if (!error.isEmpty()) return false;
  traceNames = names;
  const ktArray<kToken>& bones = traceFoundationRead<ktArray<kToken>>(record, DDFVALUE_TRACE_BONE_NAME_ARRAY, error);
  if (!error.isEmpty()) return false;
  boneNames = bones;
  return true;
}

bool aTraceComponentFoundation::loadOutlines(const kArchetypeRecord& record, kString& error) {
  const ktArray<kVectorF3>& pool = traceFoundationRead<ktArray<kVectorF3>>(record, DDFVALUE_TRACE_VERTEX_POOL, error);
  if (!error.isEmpty()) return false;
  const ktArray<s32>& codes = traceFoundationRead<ktArray<s32>>(record, DDFVALUE_TRACE_SIZE_INDEX_ARRAY, error);
  if (!error.isEmpty()) return false;
  outlines.clear();
  const s32 size = codes.getCount();
  for (s32 p = 0; p < size;) {
    const s32 n = codes[p];
    if (n <= 0) {
      error = kString::format("invalid outline length traceSizeIndexs[%d] %d", static_cast<int>(p), static_cast<int>(n));
      return false;
    }
    ktArray<kVectorF3> outline;
    for (s32 k = 1; k <= n; ++k) {
      // p + k may not be formed past the list when n is huge.
      if (k > size - 1 - p) {
        error = kString::format("invalid outline length too long traceSizeIndexs[%d] %d", static_cast<int>(p),
                                static_cast<int>(n));
        return false;
      }
      const s32 v = codes[p + k];
      if (v < 0 || v >= pool.getCount()) {
        error = kString::format("invalid outline vertex pool index traceSizeIndexs[%d] %d", static_cast<int>(p + k),
                                static_cast<int>(v));
        return false;
      }
      outline.add(pool[v]);
    }
    outlines.add(outline);
    p += n + 1;
  }
  return true;
}

bool aTraceComponentFoundation::loadVariables(const kArchetypeRecord& record, kString& error) {
  const ktArray<kToken>& textures = traceFoundationRead<ktArray<kToken>>(record, DDFVALUE_TRACE_TEXTURE_NAME, error);
  if (!error.isEmpty()) return false;
  texturePaths = traceFoundationPaths(textures);
  const ktArray<kToken>& glows = traceFoundationRead<ktArray<kToken>>(record, DDFVALUE_TRACE_GLOW_TEXTURE_NAME, error);
  if (!error.isEmpty()) return false;
  glowTexturePaths = traceFoundationPaths(glows);
  const ktArray<s32>& segments = traceFoundationRead<ktArray<s32>>(record, DDFVALUE_TRACE_SEGMENT_LENGTH_ARRAY, error);
  if (!error.isEmpty()) return false;
  segmentCounts = segments;
  const ktArray<float>& alphaList = traceFoundationRead<ktArray<float>>(record, DDFVALUE_TRACE_ALPHA, error);
  if (!error.isEmpty()) return false;
  alphas = alphaList;
  const float r = traceFoundationRead<float>(record, DDFVALUE_TRACE_RADIUS, error);
  if (!error.isEmpty()) return false;
  radius = r;
  const ktArray<kVectorF3>& colours = traceFoundationRead<ktArray<kVectorF3>>(record, DDFVALUE_TRACE_EMITTANCE, error);
  if (!error.isEmpty()) return false;
  emittances.clear();
  for (s32 i = 0; i < colours.getCount(); ++i) emittances.add(kColour(colours[i]));
  const s32 src = traceFoundationRead<s32>(record, DDFVALUE_TRACE_SRC_BLEND, error);
  if (!error.isEmpty()) return false;
  srcBlendMode = src;
  const s32 dst = traceFoundationRead<s32>(record, DDFVALUE_TRACE_DST_BLEND, error);
  if (!error.isEmpty()) return false;
  dstBlendMode = dst;
  return true;
}

bool aTraceComponentFoundation::validateData(kString& error) {
  const s32 c = traceNames.getCount();
  if (c == 0) return false;
  const struct {
    s32 count;
    const char* message;
  } sizes[] = {{boneNames.getCount(), "bone name array bad size"},
               {segmentCounts.getCount(), "trace segment count array bad size"},
               {outlines.getCount(), "trace outline array bad size"},
               {texturePaths.getCount(), "trace texture name array bad size"},
               {glowTexturePaths.getCount(), "trace glow texture name array bad size"},
               {alphas.getCount(), "alpha colour array bad size"},
               {emittances.getCount(), "emittance colour array bad size"}};
  for (const auto& size : sizes) {
    if (size.count != c) {
      error = size.message;
      return false;
    }
  }
  // A trace needs a ring to write into, and its vertices must fit 16-bit indices.
  for (s32 i = 0; i < c; ++i) {
    const s32 n = segmentCounts[i];
    if (n < 1) {
      error = kString::format("trace %s segment count %d is below 1", traceNames[i].str(), static_cast<int>(n));
      return false;
    }
    const s64 vertices = static_cast<s64>(n) * outlines[i].getCount();
    if (vertices > MAX_TRACE_VERTICES) {
      error = kString::format("trace %s has %lld vertices, more than %d", traceNames[i].str(),
                              static_cast<long long>(vertices), static_cast<int>(MAX_TRACE_VERTICES));
      return false;
    }
  }
  return true;
}

const kToken& aTraceComponentFoundation::getTraceBoneName(s32 trace) const {
  static const kToken none;
  return trace >= 0 && trace < boneNames.getCount() ? boneNames[trace] : none;
}
