#include "engine/framework/DDFSystem/kDDFVariant.h"

kDDFVariant kDDFStringsToTokens(const kDDFVariant& value) {
  kABCHeap& heap = kMemorySystem::whatHeap(&value);
  if (value.isType<kString>()) return kDDFVariant(kToken(value.get<kString>()), heap);
  if (value.isType<ktArray<kString>>()) {
    const ktArray<kString>& texts = value.get<ktArray<kString>>();
    ktArray<kToken> tokens;
    if (!tokens.reserve(texts.getCount())) return value;
    for (s32 i = 0; i < texts.getCount(); ++i) tokens.add(kToken(texts[i]));
    return kDDFVariant(tokens, heap);
  }
  return value;
}
