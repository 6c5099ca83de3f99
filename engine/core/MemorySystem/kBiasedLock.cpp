#include "engine/core/MemorySystem/kBiasedLock.h"

#include <thread>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

char kBiasedLock::s_sharedMark = 0;
std::atomic<bool> kBiasedLock::s_processBarrier{false};

namespace {

bool biasedLockRegisterBarrier() {
#if defined(__linux__) && defined(__NR_membarrier)
  const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  if (commands < 0 || !(commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED)) return false;
  return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
  return false;
#endif
}

void biasedLockBackOff(u32 spins) {
  if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  } else {
    std::this_thread::yield();
  }
}

}  // namespace

kBiasedLock::kBiasedLock() : m_pOwner(nullptr), m_ownerIn(0), m_othersIn(0), m_otherEntries(0) {
  // Decided before the first lock of the process is taken, so both sides agree on it.
  static const bool registered = [] {
    const bool ok = biasedLockRegisterBarrier();
    s_processBarrier.store(ok, std::memory_order_relaxed);
    return ok;
  }();
  (void)registered;
}

bool kBiasedLock::claim(const void* me) {
  const void* none = nullptr;
  return m_pOwner.compare_exchange_strong(none, me, std::memory_order_relaxed) || none == me;
}

void kBiasedLock::othersBarrier() {
#if defined(__linux__) && defined(__NR_membarrier)
  if (s_processBarrier.load(std::memory_order_relaxed)) {
    // Every thread of the process passes a full barrier before this returns, so a store
    // the owner made before its check is seen below, or the owner's check sees ours.
    syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
    return;
  }
#endif
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool kBiasedLock::lockAsOwnerSlow(const void* me) {
  for (;;) {
    // Another thread is inside or on its way: step back until it has gone.
    m_ownerIn.store(0, std::memory_order_release);
    if (m_pOwner.load(std::memory_order_relaxed) != me) return false;  // the bias was dropped
    for (u32 spins = 0; m_othersIn.load(std::memory_order_relaxed) != 0; ++spins) biasedLockBackOff(spins);
    m_ownerIn.store(1, std::memory_order_relaxed);
    ownerBarrier();
    if (m_othersIn.load(std::memory_order_acquire) == 0) {
      if (m_pOwner.load(std::memory_order_relaxed) == me) return true;
      m_ownerIn.store(0, std::memory_order_release);
      return false;
    }
  }
}

void kBiasedLock::lockAsOther() {
  for (u32 spins = 0; m_othersFlag.test_and_set(std::memory_order_acquire); ++spins) biasedLockBackOff(spins);
  m_othersIn.store(1, std::memory_order_relaxed);
  if (isBiased()) {
    othersBarrier();
    for (u32 spins = 0; m_ownerIn.load(std::memory_order_acquire) != 0; ++spins) biasedLockBackOff(spins);
    if (++m_otherEntries >= UNBIAS_AFTER) {
      m_pOwner.store(shared(), std::memory_order_relaxed);
      // After this barrier an owner either sees the change or has finished an entry that
      // began before it; from here on the owner takes the flag like everyone else.
      othersBarrier();
    }
    return;
  }
  // No owner enters by itself any more; one that stepped back may still be leaving.
  for (u32 spins = 0; m_ownerIn.load(std::memory_order_acquire) != 0; ++spins) biasedLockBackOff(spins);
}
