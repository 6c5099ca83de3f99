#pragma once
// A 32-bit set of categories named by tokens. Each distinct name, on its first use, takes
// the next free bit for the whole run; from the 33rd name on a name gets no bit at all.
// The name table is sorted by token text (bisection) while the bits follow first use.
// Each derived mask class (T) has a table of its own.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktMask.h"
#include "platform/os/os.h"
#include "platform/types.h"

template <class T>
class ktTokenMask : public ktMask<u32, 1> {
 public:
  typedef ktArrayMap<kToken, u32> tMaskMap;

  ktTokenMask() = default;
  explicit ktTokenMask(u32 word) { m_aWords[0] = word; }

  // The name's bit, giving the name the next free bit when it is new.
  static T registerObjectType(const kToken& name) {
    tMaskMap& map = getTypeToMaskMap();
    const s32 pos = map.lowerBound(name);
    if (pos < map.getCount() && map[pos].key() == name) return T(map[pos].data());
    const s32 used = map.getCount();
    const u32 bit = used < 32 ? (1u << used) : 0u;
    // On exhaustion the name stays unregistered and has no bit this time.
    if (map.insertAt(pos, typename tMaskMap::tPair(name, bit)) == nullptr) return T(0u);
    // Listed without a bit: masks naming it match nothing. Said once, as the name is listed now.
    if (bit == 0u)
      OSReport("ktTokenMask: no bit is left for \"%s\": the 32 bits are taken, so it matches nothing\n", name.str());
    return T(bit);
  }
  // The name whose mask is the single bit at index (0 to 31), searched in table order;
  // false (name unchanged) when no name owns that bit.
  static bool getTokenFromIndex(s32 index, kToken& name) {
    if (index < 0 || index >= 32) return false;
    const u32 bit = 1u << index;
    const tMaskMap& map = getTypeToMaskMap();
    for (s32 i = 0; i < map.getCount(); ++i) {
      if (map[i].data() != bit) continue;
      name = map[i].key();
      return true;
    }
    return false;
  }
  // Every lookup by name registers a name not seen before.
  static T getMaskFromToken(const kToken& name) { return registerObjectType(name); }

  u32 toMask() const { return m_aWords[0]; }
  s32 toS32() const { return static_cast<s32>(m_aWords[0]); }
  // The receiving side of toS32: the whole word, bit 31 included.
  void setFlagsFromS32(s32 flags) { m_aWords[0] = static_cast<u32>(flags); }

  // True when the two sets share a category.
  bool intersects(const ktTokenMask& other) const { return (m_aWords[0] & other.m_aWords[0]) != 0; }

  T& operator+=(const kToken& name) {
    m_aWords[0] |= registerObjectType(name).toMask();
    return static_cast<T&>(*this);
  }
  T& operator|=(const ktTokenMask& other) {
    m_aWords[0] |= other.m_aWords[0];
    return static_cast<T&>(*this);
  }
  T operator|(const ktTokenMask& other) const { return T(m_aWords[0] | other.m_aWords[0]); }
  T operator&(const ktTokenMask& other) const { return T(m_aWords[0] & other.m_aWords[0]); }

  // Forgets every name, so the next names take the bits from the first again: a fresh start
  // for each level. The table keeps its room.
  static void clearTypeToMaskMap() { getTypeToMaskMap().setCount(0); }

  // The table, made empty on first use and kept for the whole run.
  // Never destroyed: tokens and heaps may already be gone when statics are torn down.
  static tMaskMap& getTypeToMaskMap() {
    static tMaskMap* s_typeToMaskMap = createTypeToMaskMap();
    return *s_typeToMaskMap;
  }

 private:
  static tMaskMap* createTypeToMaskMap() {
    void* memory = kMemorySystem::malloc(sizeof(tMaskMap), 16, kMemorySystem::getDefaultHeap());
    if (memory == nullptr) kContainerOutOfMemory("ktTokenMask");
    return ::new (memory) tMaskMap();
  }
};
