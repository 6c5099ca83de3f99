#pragma once
// What a hero kind's weapon trails look like: per trace its name, the prop bone it follows,
// its ring count, its cross-section outline, textures, alpha and emissive colour, plus the
// radius and blend modes shared by every trail. Read once from the archetype's DDF record.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kArchetypeRecord;
class kWorld;

// Blend functions of the trail material: the source in the low four bits of the material's
// blend byte, the destination in the high four.
typedef s32 keAlphaBlendSrcMode;
typedef s32 keAlphaBlendDestMode;

class aTraceComponentFoundation {
 public:
  static const char* const DDFVALUE_TRACE_NAME_ARRAY;
  static const char* const DDFVALUE_TRACE_BONE_NAME_ARRAY;
  static const char* const DDFVALUE_TRACE_VERTEX_POOL;
  static const char* const DDFVALUE_TRACE_SIZE_INDEX_ARRAY;
  static const char* const DDFVALUE_TRACE_TEXTURE_NAME;
  static const char* const DDFVALUE_TRACE_GLOW_TEXTURE_NAME;
  static const char* const DDFVALUE_TRACE_SEGMENT_LENGTH_ARRAY;
  static const char* const DDFVALUE_TRACE_ALPHA;
  static const char* const DDFVALUE_TRACE_RADIUS;
  static const char* const DDFVALUE_TRACE_EMITTANCE;
  static const char* const DDFVALUE_TRACE_SRC_BLEND;
  static const char* const DDFVALUE_TRACE_DST_BLEND;
  // Trail indices are 16-bit: no trace may have more vertices than this.
  static constexpr s32 MAX_TRACE_VERTICES = 65536;

  aTraceComponentFoundation() = default;
  virtual ~aTraceComponentFoundation() = default;

  bool initialise(const kArchetypeRecord& record, kWorld& world, kString& error);
  bool loadArray(const kArchetypeRecord& record, kString& error);
  bool loadOutlines(const kArchetypeRecord& record, kString& error);
  bool loadVariables(const kArchetypeRecord& record, kString& error);
  bool validateData(kString& error);

  // The empty token outside the traces.
  const kToken& getTraceBoneName(s32 trace) const;

  ktArray<kToken> traceNames;
  ktArray<kToken> boneNames;
  ktArray<s32> segmentCounts;
  ktArray<ktArray<kVectorF3>> outlines;
  ktArray<kTokenPath> texturePaths;
  ktArray<kTokenPath> glowTexturePaths;
  ktArray<float> alphas;
  ktArray<kColour> emittances;
  float radius = 50.0f;
  keAlphaBlendSrcMode srcBlendMode = 6;
  keAlphaBlendDestMode dstBlendMode = 0x70;
};
