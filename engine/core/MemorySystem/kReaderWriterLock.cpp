#include "engine/core/MemorySystem/kReaderWriterLock.h"

#include <thread>

namespace {
void rwLockBackOff(u32 spins) {
  if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  } else {
    std::this_thread::yield();
  }
}
}  // namespace

kReaderWriterLock::kReaderWriterLock(s32 units)
    : m_freeUnits(units), m_writerUnits(0), m_units(units) {
  OSInitMutex(&m_writer);
}

kReaderWriterLock::~kReaderWriterLock() { OSHostDestroyMutex(&m_writer); }

s32 kReaderWriterLock::takeUnits(s32 wanted) {
  for (u32 spins = 0;; ++spins) {
    s32 free = m_freeUnits.load(std::memory_order_relaxed);
    while (free > 0) {
      const s32 take = free < wanted ? free : wanted;
      if (m_freeUnits.compare_exchange_weak(free, free - take, std::memory_order_acquire, std::memory_order_relaxed))
        return take;
    }
    rwLockBackOff(spins);  // the holders only link or look up a few entries
  }
}

void kReaderWriterLock::lockRead() { takeUnits(1); }

void kReaderWriterLock::unlockRead() { m_freeUnits.fetch_add(1, std::memory_order_release); }

void kReaderWriterLock::lockWrite() {
  // Every unit free: take them all at once. Nobody else can hold a unit then, so this is
  // what the mutex-guarded collection below would end in.
  s32 all = m_units;
  if (!m_freeUnits.compare_exchange_strong(all, 0, std::memory_order_acquire, std::memory_order_relaxed)) {
    OSLockMutex(&m_writer);
    for (s32 held = 0; held < m_units;) held += takeUnits(m_units - held);
    OSUnlockMutex(&m_writer);
  }
  m_writerUnits.store(m_units, std::memory_order_relaxed);
}

void kReaderWriterLock::unlockWrite() {
  m_writerUnits.store(0, std::memory_order_relaxed);
  // Nobody changes the count while the writer holds every unit (takers only take from a
  // count above 0), so a store gives them all back.
  m_freeUnits.store(m_units, std::memory_order_release);
}
