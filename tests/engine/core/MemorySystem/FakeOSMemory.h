#pragma once
// OS memory for isolated heaps and segment managers: C-library blocks, a switch that makes
// an arena fail, and a record of which arena served each request.
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/MemorySystem/kOSMemory.h"

class FakeOSMemory : public kOSMemory {
public:
  explicit FakeOSMemory(u32 arenas = 2) : m_arenas(arenas) {}
  ~FakeOSMemory() override {
    for (auto& [p, size] : m_live) std::free(p);
  }

  u32 getNumMemArenas() const override { return m_arenas; }
  void* allocate(u32 arena, u32 size) override {
    m_requests.push_back(arena);
    if (arena < 8 && m_failArena[arena]) return nullptr;
    if (m_placeNext) {  // hand out a caller-chosen address once
      void* p = m_placeNext;
      m_placeNext = nullptr;
      return p;
    }
    void* p = std::aligned_alloc(32, (size + 31) & ~31u);
    if (p) m_live[p] = size;
    lastSize = size;
    return p;
  }
  void deallocate(u32, void* p) override {
    auto it = m_live.find(p);
    if (it != m_live.end()) {
      std::free(p);
      m_live.erase(it);
    }
  }

  void failArena(u32 arena, bool fail) { m_failArena[arena] = fail; }
  void failAll(bool fail) {
    for (bool& f : m_failArena) f = fail;
  }
  void placeNext(void* p) { m_placeNext = p; }
  size_t liveBlocks() const { return m_live.size(); }
  const std::vector<u32>& requests() const { return m_requests; }
  void clearRequests() { m_requests.clear(); }

  u32 lastSize = 0;

private:
  u32 m_arenas;
  bool m_failArena[8] = {};
  void* m_placeNext = nullptr;
  std::map<void*, u32> m_live;
  std::vector<u32> m_requests;
};
