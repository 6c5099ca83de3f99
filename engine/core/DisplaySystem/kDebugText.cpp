#include "engine/core/DisplaySystem/kDebugText.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

ktArray<kDebugText*>& kDebugText::list() {
  static ktArray<kDebugText*> texts;
  return texts;
}

kDebugText* kDebugText::create() {
  kDebugText* text = new (kMemorySystem::getDefaultHeap()) kDebugText();
  if (!text) return nullptr;
  if (!list().add(text)) {
    delete text;
    return nullptr;
  }
  return text;
}

void kDebugText::destroy(const kDebugText& text) {
  ktArray<kDebugText*>& texts = list();
  for (kDebugText** it = texts.begin(); it != texts.end(); ++it) {
    if (*it != &text) continue;
    kDebugText* found = *it;
    texts.remove(it);
    delete found;
    if (texts.isEmpty()) texts.clear();
    return;
  }
}

s32 kDebugText::getCount() { return list().getCount(); }

kDebugText* kDebugText::getAt(s32 index) {
  return index >= 0 && index < list().getCount() ? list()[index] : nullptr;
}
