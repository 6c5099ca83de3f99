#pragma once
// Reader-writer lock of the memory system's tables: N units and a writer mutex. A reader
// takes one unit (at most N readers at once); a writer, serialised by the mutex, takes all N
// units, so it excludes every reader.
//
// The units are one atomic count, so an uncontended reader costs one compare-and-swap to
// enter and one add to leave, and a writer that finds every unit free takes them all in one
// step without the mutex and gives them back with a store. Holders are brief (a few table
// entries), so a thread that must wait spins and then yields.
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
  s32 getFreeUnits() const {
    return m_freeUnits.load(std::memory_order_relaxed) + m_writerUnits.load(std::memory_order_relaxed);
  }
  s32 getUnits() const { return m_units; }

private:
  // Takes up to `wanted` units (at least one, waiting while none is free); returns how many.
  s32 takeUnits(s32 wanted);

  std::atomic<s32> m_freeUnits;    // units nobody holds
  std::atomic<s32> m_writerUnits;  // units the writer holds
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
