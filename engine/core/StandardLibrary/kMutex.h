#pragma once
// An OS mutex (recursive, as the console's) that pools and tables can be handed.
#include "platform/os/os.h"

class kMutex {
public:
  kMutex() { OSInitMutex(&m_mutex); }
  ~kMutex() { OSHostDestroyMutex(&m_mutex); }
  kMutex(const kMutex&) = delete;
  kMutex& operator=(const kMutex&) = delete;

  void lock() { OSLockMutex(&m_mutex); }
  void unlock() { OSUnlockMutex(&m_mutex); }
  bool tryLock() { return OSTryLockMutex(&m_mutex) != FALSE; }
  OSMutex& getOSMutex() { return m_mutex; }

private:
  OSMutex m_mutex;
};
