#pragma once
// Reader-writer lock of the memory system's tables: an OS semaphore of N units and a writer
// mutex. A reader takes one unit (at most N readers at once); a writer, serialised by the
// mutex, takes all N units one by one, so it excludes every reader.
#include <atomic>

#include "platform/os/os.h"

class kReaderWriterLock {
public:
  explicit kReaderWriterLock(s32 units = 6);
  ~kReaderWriterLock();
  kReaderWriterLock(const kReaderWriterLock&) = delete;
  kReaderWriterLock& operator=(const kReaderWriterLock&) = delete;

  void lockRead();
  void unlockRead();
  void lockWrite();
  void unlockWrite();

  // Units not held by a reader (the writer's units are not counted here).
  s32 getFreeUnits() const { return m_freeUnits.load(std::memory_order_relaxed); }
  s32 getUnits() const { return m_units; }

private:
  OSSemaphore m_semaphore;
  // Updated atomically: on the console this took an interrupts-off section, which on the
  // host would serialise every reader of every lock through one global mutex.
  std::atomic<s32> m_freeUnits;
  s32 m_units;
  OSMutex m_writer;
};

class kReadLock {
public:
  explicit kReadLock(kReaderWriterLock& lock) : m_lock(lock) { m_lock.lockRead(); }
  ~kReadLock() { m_lock.unlockRead(); }
  kReadLock(const kReadLock&) = delete;
  kReadLock& operator=(const kReadLock&) = delete;

private:
  kReaderWriterLock& m_lock;
};

class kWriteLock {
public:
  explicit kWriteLock(kReaderWriterLock& lock) : m_lock(lock) { m_lock.lockWrite(); }
  ~kWriteLock() { m_lock.unlockWrite(); }
  kWriteLock(const kWriteLock&) = delete;
  kWriteLock& operator=(const kWriteLock&) = delete;

private:
  kReaderWriterLock& m_lock;
};
