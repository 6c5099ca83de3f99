#pragma once
// An OS mutex with its owner and lock count. The kit keeps these for code that would intern
// or pool from several threads; no kit operation locks one.
#include "platform/os/os.h"

class NiCriticalSection {
 public:
  NiCriticalSection() { OSInitMutex(&m_kMutex); }
  ~NiCriticalSection() { OSHostDestroyMutex(&m_kMutex); }
  NiCriticalSection(const NiCriticalSection&) = delete;
  NiCriticalSection& operator=(const NiCriticalSection&) = delete;

  u32 GetOwningThread() const { return m_uiThreadOwner; }
  u32 GetLockCount() const { return m_uiLockCount; }

 private:
  OSMutex m_kMutex;
  u32 m_uiThreadOwner = 0;
  u32 m_uiLockCount = 0;
};

typedef NiCriticalSection NiFastCriticalSection;
