#include "engine/core/MemorySystem/kReaderWriterLock.h"

kReaderWriterLock::kReaderWriterLock(s32 units)
    : m_freeUnits(units), m_writerUnits(0), m_sleepers(0), m_units(units) {
  OSInitMutex(&m_writer);
}

kReaderWriterLock::~kReaderWriterLock() { OSHostDestroyMutex(&m_writer); }

s32 kReaderWriterLock::takeUnits(s32 wanted) {
  for (;;) {
    s32 free = m_freeUnits.load(std::memory_order_relaxed);
    while (free > 0) {
      const s32 take = free < wanted ? free : wanted;
      if (m_freeUnits.compare_exchange_weak(free, free - take, std::memory_order_acquire, std::memory_order_relaxed))
        return take;
    }
    // None free. Announcing the sleeper before the count is checked again pairs with
    // returnUnits, which adds the units before it looks for sleepers: one of the two sees
    // the other.
    m_sleepers.fetch_add(1, std::memory_order_seq_cst);
    m_freeUnits.wait(0, std::memory_order_seq_cst);
    m_sleepers.fetch_sub(1, std::memory_order_relaxed);
  }
}

void kReaderWriterLock::returnUnits(s32 count) {
  m_freeUnits.fetch_add(count, std::memory_order_seq_cst);
  if (m_sleepers.load(std::memory_order_seq_cst) > 0) m_freeUnits.notify_all();
}

void kReaderWriterLock::lockRead() { takeUnits(1); }

void kReaderWriterLock::unlockRead() { returnUnits(1); }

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
  returnUnits(m_units);
}
