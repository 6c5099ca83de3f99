#include "engine/core/MemorySystem/kReaderWriterLock.h"

kReaderWriterLock::kReaderWriterLock(s32 units) : m_freeUnits(units), m_units(units) {
  OSInitSemaphore(&m_semaphore, units);
  OSInitMutex(&m_writer);
}

kReaderWriterLock::~kReaderWriterLock() {
  OSHostDestroySemaphore(&m_semaphore);
  OSHostDestroyMutex(&m_writer);
}

void kReaderWriterLock::lockRead() {
  OSWaitSemaphore(&m_semaphore);
  m_freeUnits.fetch_sub(1, std::memory_order_relaxed);
}

void kReaderWriterLock::unlockRead() {
  m_freeUnits.fetch_add(1, std::memory_order_relaxed);
  OSSignalSemaphore(&m_semaphore);
}

void kReaderWriterLock::lockWrite() {
  OSLockMutex(&m_writer);
  for (s32 i = 0; i < m_units; ++i) OSWaitSemaphore(&m_semaphore);
  OSUnlockMutex(&m_writer);
}

void kReaderWriterLock::unlockWrite() {
  for (s32 i = 0; i < m_units; ++i) OSSignalSemaphore(&m_semaphore);
}
