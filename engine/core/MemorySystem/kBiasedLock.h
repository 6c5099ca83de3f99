#pragma once
// A heap's guard against host threads that share it. In this program one thread uses a heap
// (the engine runs on the main thread), so the lock is biased towards the first thread that
// takes it: that thread enters with plain loads and stores, no read-modify-write and no
// fence. Any other thread serialises with the others through a spin flag and makes the
// owner's plain stores visible with a process-wide barrier (membarrier on Linux, which
// briefly interrupts the owner) before it checks whether the owner is inside. After a few
// such entries the bias is dropped for good and everybody takes the spin flag.
//
// Where the process-wide barrier is unavailable, both sides use full fences instead.
#include <atomic>

#include "platform/types.h"

class kBiasedLock {
public:
  kBiasedLock();
  kBiasedLock(const kBiasedLock&) = delete;
  kBiasedLock& operator=(const kBiasedLock&) = delete;

  // Returns how the lock was taken, to be handed to unlock.
  bool lock() {
    const void* me = threadMark();
    const void* owner = m_pOwner.load(std::memory_order_relaxed);
    if ((owner == me || (owner == nullptr && claim(me))) && lockAsOwner(me)) return true;
    lockAsOther();
    return false;
  }
  void unlock(bool asOwner) {
    if (asOwner) {
      m_ownerIn.store(0, std::memory_order_release);
      return;
    }
    m_othersIn.store(0, std::memory_order_release);
    m_othersFlag.clear(std::memory_order_release);
  }

  // Entries by other threads after which the bias is dropped.
  static constexpr u32 UNBIAS_AFTER = 16;
  bool isBiased() const { return m_pOwner.load(std::memory_order_relaxed) != shared(); }

private:
  static const void* threadMark() {
    static thread_local char mark;
    return &mark;
  }
  static const void* shared() { return &s_sharedMark; }
  bool claim(const void* me);
  bool lockAsOwner(const void* me) {
    m_ownerIn.store(1, std::memory_order_relaxed);
    ownerBarrier();
    if (m_othersIn.load(std::memory_order_acquire) == 0 && m_pOwner.load(std::memory_order_relaxed) == me) return true;
    return lockAsOwnerSlow(me);
  }
  bool lockAsOwnerSlow(const void* me);
  void lockAsOther();
  static void ownerBarrier() {
    if (s_processBarrier.load(std::memory_order_relaxed))
      std::atomic_signal_fence(std::memory_order_seq_cst);
    else
      std::atomic_thread_fence(std::memory_order_seq_cst);
  }
  static void othersBarrier();

  std::atomic<const void*> m_pOwner;
  std::atomic<u32> m_ownerIn;
  std::atomic<u32> m_othersIn;
  std::atomic_flag m_othersFlag = ATOMIC_FLAG_INIT;
  u32 m_otherEntries;  // guarded by m_othersFlag

  static char s_sharedMark;
  // Set once, by the first lock's construction, before any lock is taken.
  static std::atomic<bool> s_processBarrier;
};
