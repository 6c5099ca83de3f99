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
  const BOOL level = OSDisableInterrupts();
  m_freeUnits = m_freeUnits - 1;
  OSRestoreInterrupts(level);
}

void kReaderWriterLock::unlockRead() {
  const BOOL level = OSDisableInterrupts();
  m_freeUnits = m_freeUnits + 1;
  OSRestoreInterrupts(level);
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
