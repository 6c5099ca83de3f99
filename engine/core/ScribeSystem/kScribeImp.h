#pragma once
// The forms of values inside their sections, the same in both encodings: scalars and strings
// are streamed; tokens and token paths hold their text; arrays and buffers hold "Count" and
// "Item" sections; maps hold "Count" and "Key"/"Data" pairs, written from the most recently
// inserted entry back to the first.
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"

template <>
struct kScribeForm<kToken> {
  static void transcribe(kScribe& scribe, kToken& value, bool) {
    kString text(value);
    scribe.transcribe("String", text);
    if (scribe.loading() && !scribe.failed()) value = text;
  }
};

template <>
struct kScribeForm<kTokenPath> {
  static void transcribe(kScribe& scribe, kTokenPath& value, bool) {
    kString text;
    if (scribe.saving()) text = value.asString('\\');
    scribe.transcribe("Path", text);
    if (scribe.loading() && !scribe.failed()) value.set(text.str());
  }
};

// A flag word: a section holding "Mask".
template <>
struct kScribeForm<ktPrimitiveMask<u32>> {
  static void transcribe(kScribe& scribe, ktPrimitiveMask<u32>& value, bool) { scribe.transcribe("Mask", value.m_flags); }
};

struct kScribeImp {
  // "Count" and "Item" sections; loading sizes the array to exactly the count read.
  template <class T>
  static void transcribe(kScribe& scribe, ktArray<T>& array, bool owned) {
    s32 count = array.getCount();
    if (!scribe.transcribeCount("Count", count)) return;
    if (scribe.loading() && !array.setCount(count)) {
      scribe.flagFailure(kString::format("Out of memory reading %d items.", count));
      return;
    }
    for (s32 i = 0; i < count && !scribe.failed(); ++i) scribe.transcribe("Item", array[i], owned);
  }

  template <class T, int Align>
  static void transcribe(kScribe& scribe, ktBuffer<T, Align>& buffer, bool owned) {
    s32 count = static_cast<s32>(buffer.getCount());
    if (!scribe.transcribeCount("Count", count)) return;
    if (scribe.loading()) {
      const u32 old = buffer.getCount();
      if (!buffer.expandCount(static_cast<u32>(count))) {
        scribe.flagFailure(kString::format("Out of memory reading %d items.", count));
        return;
      }
      for (u32 i = old; i < static_cast<u32>(count); ++i) ::new (static_cast<void*>(&buffer[i])) T();
    }
    for (s32 i = 0; i < count && !scribe.failed(); ++i) scribe.transcribe("Item", buffer[static_cast<u32>(i)], owned);
  }

  // "Count", then a "Key" and a "Data" section per entry. Pointer values are owned objects
  // or references as owned says. Loading inserts each entry before reading its data, so that
  // a reference is patched in the map's own slot; a repeated key keeps one entry, holding the
  // later value, except for owned objects, where a repeat is corrupt data and fails.
  template <class K, class V, int O, int B, int N, int A, class H, class C>
  static void transcribe(kScribe& scribe, ktHashMap<K, V, O, B, N, A, H, C>& map, bool owned) {
    static_assert(O == 1, "archived maps keep their insertion order");
    s32 count = map.getCount();
    if (!scribe.transcribeCount("Count", count)) return;
    if (scribe.saving()) {
      for (auto it = map.rbegin(); it != map.rend() && !scribe.failed(); ++it) {
        scribe.transcribe("Key", const_cast<K&>(it->key()));
        scribe.transcribe("Data", it->data(), owned);
      }
      return;
    }
    for (s32 i = 0; i < count && !scribe.failed(); ++i) {
      K key{};
      scribe.transcribe("Key", key);
      if (scribe.failed()) return;
      const bool existed = map.exists(key);
      auto entry = map.insert(key, V{});
      if (entry == map.end()) {
        scribe.flagFailure(kString("Out of memory reading a map."));
        return;
      }
      if constexpr (std::is_pointer_v<V>) {
        if (existed && owned && entry->data() != nullptr) {
          scribe.flagFailure(kString("Repeated key in a map of owned objects."));
          return;
        }
      }
      scribe.transcribe("Data", entry->data(), owned);
    }
  }
};

template <class T>
struct kScribeForm<ktArray<T>> {
  static void transcribe(kScribe& scribe, ktArray<T>& value, bool owned) { kScribeImp::transcribe(scribe, value, owned); }
};

template <class T, int Align>
struct kScribeForm<ktBuffer<T, Align>> {
  static void transcribe(kScribe& scribe, ktBuffer<T, Align>& value, bool owned) {
    kScribeImp::transcribe(scribe, value, owned);
  }
};

template <class K, class V, int O, int B, int N, int A, class H, class C>
struct kScribeForm<ktHashMap<K, V, O, B, N, A, H, C>> {
  static void transcribe(kScribe& scribe, ktHashMap<K, V, O, B, N, A, H, C>& value, bool owned) {
    kScribeImp::transcribe(scribe, value, owned);
  }
};
