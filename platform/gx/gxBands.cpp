// Worker threads for the rasteriser's tiles: a job runs once per band of tiles, the
// calling thread taking band 0, and run() returns when every band is done.
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/gx/gxInternal.h"
#include "platform/os/os.h"

namespace {

u32 g_workerLimit = ~0u;  // workers that may start before a start fails (GXHostSetWorkerStartLimit)

class BandPool {
 public:
  ~BandPool() { stop(); }

  // Starts workers for count bands; false (with the workers stopped) when a thread cannot start.
  bool start(u32 count, std::string& problem) {
    stop();
    const u64 generation = m_generation;  // no job of earlier workers is theirs
    try {
      for (u32 i = 1; i < count; ++i) {
        if (m_threads.size() >= g_workerLimit)
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread start refused");
        m_threads.emplace_back([this, i, generation] { work(i, generation); });
      }
    } catch (const std::system_error& e) {
      problem = e.what();
      stop();
      return false;
    }
    return true;
  }
  u32 bands() const { return static_cast<u32>(m_threads.size()) + 1; }

  void run(const std::function<void(u32)>& job) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_job = &job;
      m_pending = static_cast<u32>(m_threads.size());
      ++m_generation;
    }
    m_start.notify_all();
    job(0);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_pending == 0; });
    m_job = nullptr;
  }

 private:
  void work(u32 band, u64 seen) {
    for (;;) {
      const std::function<void(u32)>* job;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_start.wait(lock, [&] { return m_stopping || m_generation != seen; });
        if (m_stopping) return;
        seen = m_generation;
        job = m_job;
      }
      (*job)(band);
      std::lock_guard<std::mutex> lock(m_mutex);
      if (--m_pending == 0) m_done.notify_one();
    }
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
    }
    m_start.notify_all();
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
    m_stopping = false;
  }

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_start, m_done;
  const std::function<void(u32)>* m_job = nullptr;
  u64 m_generation = 0;
  u32 m_pending = 0;
  bool m_stopping = false;
};

BandPool g_pool;
u32 g_asked = 0;  // from GXHostSetThreads; 0: the environment's
u32 g_running = 0;  // bands the pool has; 0 before the first parallel draw
u32 g_failed = 0;  // bands asked for whose workers did not start: drawn on one thread, not tried again

// The count asked for (the program hands over QV_GX_THREADS, checked with its other host
// settings), else the machine's cores, but one under the fixed-step test clock
// (QV_FIXED_TIME=1) so that test runs take one core each.
u32 configured() {
  if (g_asked) return g_asked;
  if (const char* fixed = std::getenv("QV_FIXED_TIME"); fixed && std::string(fixed) == "1") return 1;
  return std::clamp<u32>(std::thread::hardware_concurrency(), 1, GX_HOST_MAX_THREADS);
}

}  // namespace

namespace gxhost {

u32 drawThreads() {
  const u32 want = configured();
  if (want == g_failed) return 1;
  if (want != g_running) {
    std::string problem;
    if (want > 1 && !g_pool.start(want, problem)) {
      // Reported once: every later draw on this setting stays on the calling thread.
      OSReport("quorvel: the rasteriser's worker threads did not start (%s); drawing on one thread\n", problem.c_str());
      g_failed = want;
      g_running = 1;
      return 1;
    }
    if (want <= 1) g_pool.start(1, problem);
    g_running = want;
  }
  return g_running;
}

void runBands(const std::function<void(u32)>& job) { g_pool.run(job); }

}  // namespace gxhost

void GXHostSetThreads(u32 count) {
  g_asked = std::min<u32>(count, GX_HOST_MAX_THREADS);
  g_failed = 0;  // a new ask tries the workers again
}

void GXHostSetWorkerStartLimit(u32 workers) {
  g_workerLimit = workers;
  g_failed = 0;
}
