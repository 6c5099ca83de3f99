// The memory manager hook: every VM allocation goes through it with the right sizes, and an
// allocation it refuses becomes a script error ("out of memory") that leaves the VM usable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "SquirrelTestUtil.h"

namespace {

// Counts every block, checks the sizes the VM reports, and can refuse past a cap. realloc
// works like the engine's manager: a new block, a copy, the old block freed.
class CheckingManager : public SqMemManager {
public:
  void* malloc(SQInteger size) override {
    if (size <= 0 || live + size > cap) return nullptr;
    void* p = std::malloc(static_cast<size_t>(size));
    blocks[p] = size;
    live += size;
    mallocs++;
    return p;
  }
  void* realloc(void* p, SQInteger oldsize, SQInteger newsize) override {
    reallocs++;
    auto it = blocks.find(p);
    if (it == blocks.end() || it->second != oldsize) badSizes++;
    if (newsize <= 0) {
      free(p, oldsize);
      return nullptr;
    }
    if (failReallocs || live - oldsize + newsize > cap) return nullptr;  // the old block stays
    void* n = std::malloc(static_cast<size_t>(newsize));
    std::memcpy(n, p, static_cast<size_t>(oldsize < newsize ? oldsize : newsize));
    blocks.erase(p);
    std::free(p);
    blocks[n] = newsize;
    live += newsize - oldsize;
    return n;
  }
  void free(void* p, SQInteger size) override {
    frees++;
    auto it = blocks.find(p);
    if (it == blocks.end() || it->second != size) {
      badSizes++;
    } else {
      blocks.erase(it);
      live -= size;
    }
    std::free(p);
  }

  int64_t live = 0;
  int64_t cap = INT64_MAX;
  int mallocs = 0, reallocs = 0, frees = 0, badSizes = 0;
  bool failReallocs = false;
  std::map<void*, SQInteger> blocks;
};

class MemoryHook : public ::testing::Test {
protected:
  void SetUp() override { sq_setMemManager(&manager); }
  void TearDown() override {
    sq_setMemManager(nullptr);
    EXPECT_EQ(manager.badSizes, 0);
    EXPECT_EQ(manager.live, 0);  // everything the VM took went back with the same sizes
    EXPECT_TRUE(manager.blocks.empty());
  }
  CheckingManager manager;
};

const char* const kWorkout =
    "class A { t = null; constructor() { t = {}; } function f(x) { return x * 2; } }\n"
    "local arr = [];\n"
    "for (local i = 0; i < 2000; i++) { arr.append(A()); arr.top().t[i] <- \"s\" + i; }\n"
    "function g() { for (local i = 0; i < 10; i++) yield i; }\n"
    "local sum = 0; foreach (v in g()) sum += v;\n"
    "local th = newthread(function() { suspend(1); return 2; }); th.call(); th.wakeup();\n"
    "local b = blob(10); b.writen(1, 'i'); local c = clone b;\n"
    "local cyc = {}; cyc.me <- cyc;\n"
    "local w = arr.weakref(); arr.sort(function(a, b) { return 0; });\n"
    "print(sum + arr.len() + \"\\n\");\n";

TEST_F(MemoryHook, EveryAllocationGoesThroughTheManager) {
  {
    sqtest::VM vm;
    EXPECT_TRUE(vm.Run(kWorkout)) << vm.LastError();
    EXPECT_EQ(sqtest::Output(), "2045\n");
    EXPECT_GT(manager.live, 0);
  }
  EXPECT_GT(manager.mallocs, 100);
  EXPECT_GT(manager.reallocs, 0);
}

TEST_F(MemoryHook, RunawayAllocationFailsWithAnErrorAndTheVmGoesOn) {
  manager.cap = 4 * 1024 * 1024;
  {
    sqtest::VM vm;
    EXPECT_FALSE(vm.Run("local a = []; while (true) a.append(a.len());"));
    EXPECT_EQ(vm.LastError(), "out of memory");
    EXPECT_FALSE(vm.Run("local t = {}; for (local i = 0; ; i++) t[\"k\" + i] <- i;"));
    EXPECT_EQ(vm.LastError(), "out of memory");
    EXPECT_FALSE(vm.Run("local s = \"x\"; while (true) s += s;"));
    EXPECT_EQ(vm.LastError(), "out of memory");
    EXPECT_FALSE(vm.Run("local l = null; while (true) l = { next = l, pad = [1, 2, 3, 4] };"));
    EXPECT_EQ(vm.LastError(), "out of memory");
    // the memory was given back when the failed frames unwound
    EXPECT_TRUE(vm.Run("local a = []; for (local i = 0; i < 1000; i++) a.append(i); print(a.len());"));
    EXPECT_EQ(sqtest::Output().substr(sqtest::Output().size() - 4), "1000");
  }
}

TEST_F(MemoryHook, FailedReallocationKeepsTheOldBlock) {
  sqtest::VM vm;
  ASSERT_TRUE(vm.Run("a <- []; for (local i = 0; i < 100; i++) a.append(i);"));
  manager.failReallocs = true;
  EXPECT_FALSE(vm.Run("for (local i = 0; i < 100000; i++) a.append(i);"));
  EXPECT_EQ(vm.LastError(), "out of memory");
  manager.failReallocs = false;
  // every element written before the failure is intact
  EXPECT_EQ(vm.Eval("(function() { foreach (i, v in a) if (v != (i < 100 ? i : i - 100)) return false; return true; })()"),
            "true");
  EXPECT_TRUE(vm.Run("a.append(1);"));
}

TEST_F(MemoryHook, OpeningAVmWithoutMemoryFailsCleanly) {
  for (int64_t cap = 0; cap < 64 * 1024; cap += 997) {
    manager.cap = cap;
    HSQUIRRELVM v = sq_open(512);
    if (v) sq_close(v);
    ASSERT_EQ(manager.live, 0) << cap;
  }
}

TEST_F(MemoryHook, CompilingWithoutMemoryFailsCleanly) {
  sqtest::VM vm;
  manager.cap = manager.live + 2048;
  std::string big = "local x = [";
  for (int i = 0; i < 5000; i++) big += std::to_string(i) + ",";
  big += "];";
  EXPECT_EQ(sq_compilebuffer(vm.v, big.c_str(), -1, "big", SQFalse), SQ_ERROR);
  EXPECT_EQ(vm.LastError(), "out of memory");
  manager.cap = INT64_MAX;
  EXPECT_TRUE(vm.Run("print(\"ok\")"));
}

// Big containers built, grown, shrunk and dropped again and again in one VM: storage the VM
// reuses must come back with every element copied and room for all of them.
TEST(LargeBlocks, ContainersBuiltAgainKeepTheirContents) {
  struct Case {
    const char* name;
    const char* src;
    const char* expected;
  } cases[] = {
      {"array", "local a = []; for (local i = 0; i < 40000; i++) a.append(i);"
                "local s = 0; foreach (v in a) s += v; print(s + \" \" + a.len());",
       "799980000 40000"},
      {"table", "local t = {}; for (local i = 0; i < 40000; i++) t[i] <- i * 2;"
                "local s = 0; foreach (k, v in t) s += v - k; print(s + \" \" + t.len());",
       "799980000 40000"},
      {"resize", "local a = array(30000, 1); a.resize(100); a.resize(60000, 2); a.resize(10);"
                 "a.resize(50000, 3); local s = 0; foreach (v in a) s += v; print(s);",
       "149980"},
      {"string", "local s = \"\"; for (local i = 0; i < 300; i++) s += \"0123456789abcdef0123456789abcdef\";"
                 "print(s.len() + \" \" + s.slice(9600 - 3));",
       "9600 def"},
      {"strings", "local p = []; for (local i = 0; i < 20000; i++) p.append(\"k\" + i);"
                  "local t = {}; foreach (i, k in p) t[k] <- i; print(t[\"k19999\"] + \" \" + t.len());",
       "19999 20000"},
  };
  sqtest::VM vm;
  for (int round = 0; round < 3; round++) {
    for (const Case& c : cases) {
      sqtest::Output().clear();
      ASSERT_TRUE(vm.Run(c.src)) << c.name << ": " << vm.LastError();
      EXPECT_EQ(sqtest::Output(), c.expected) << c.name << " round " << round;
    }
  }
}

// Blocks kept from a VM run without a manager never reach a manager installed afterwards.
TEST(LargeBlocks, KeptBlocksStayOutOfALaterManager) {
  const char* const big = "local a = []; for (local i = 0; i < 50000; i++) a.append(i);"
                          "local t = {}; for (local i = 0; i < 50000; i++) t[i] <- i; print(a.len() + t.len());";
  {
    sqtest::VM vm;
    ASSERT_TRUE(vm.Run(big)) << vm.LastError();
    ASSERT_TRUE(vm.Run(big)) << vm.LastError();
  }
  CheckingManager manager;
  sq_setMemManager(&manager);
  {
    sqtest::VM vm;
    EXPECT_TRUE(vm.Run(big)) << vm.LastError();
    EXPECT_TRUE(vm.Run(big)) << vm.LastError();
  }
  sq_setMemManager(nullptr);
  EXPECT_EQ(manager.badSizes, 0);
  EXPECT_EQ(manager.live, 0);
  EXPECT_TRUE(manager.blocks.empty());
}

}  // namespace
