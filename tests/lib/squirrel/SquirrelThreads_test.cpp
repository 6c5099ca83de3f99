// Script threads driven by the host: a native suspends the thread it runs on, the host wakes it.
#include <gtest/gtest.h>

#include <string>

#include "SquirrelTestUtil.h"

namespace {

std::string g_log;
HSQUIRRELVM g_requestOn = nullptr;

// Raises the suspend request of the calling thread; the thread stops when this returns.
SQInteger NativeWait(HSQUIRRELVM v) {
  g_log += "wait;";
  if (sq_getvmstate(v) == SQ_VMSTATE_RUNNING) sq_suspendvmthrunative(v);
  sq_pushinteger(v, 42);  // taken as the call's result, as usual
  return 1;
}

// The stock way: the return code itself.
SQInteger NativeYield(HSQUIRRELVM v) {
  g_log += "yield;";
  return sq_suspendvm(v);
}

SQInteger NativeLog(HSQUIRRELVM v) {
  sq_tostring(v, 2);
  const SQChar* s;
  sq_getstring(v, -1, &s);
  g_log += s;
  g_log += ";";
  return 0;
}

// Requests suspension of another thread (not the caller): nothing happens to the caller.
SQInteger NativeRequestOther(HSQUIRRELVM) {
  if (g_requestOn) sq_suspendvmthrunative(g_requestOn);
  return 0;
}

void Register(HSQUIRRELVM v, const char* name, SQFUNCTION f) {
  sq_pushroottable(v);
  sq_pushstring(v, name, -1);
  sq_newclosure(v, f, 0);
  sq_newslot(v, -3, SQFalse);
  sq_pop(v, 1);
}

class HostThreads : public ::testing::Test {
protected:
  void SetUp() override {
    g_log.clear();
    g_requestOn = nullptr;
    Register(vm.v, "wait", NativeWait);
    Register(vm.v, "yieldnow", NativeYield);
    Register(vm.v, "log", NativeLog);
    Register(vm.v, "requestother", NativeRequestOther);
    ASSERT_TRUE(vm.Run(
        "function seq() { log(\"a\"); local r = wait(); log(\"b\" + r); wait(); log(\"c\"); }\n"
        "function stock() { log(\"x\"); local r = yieldnow(); log(\"y\" + r); }\n"
        "function failing() { wait(); throw \"late error\"; }\n"
        "function plain() { log(\"plain\"); }\n"))
        << sqtest::Output();
    thread = sq_newthread(vm.v, 128);
    sq_getstackobj(vm.v, -1, &threadobj);
    sq_addref(vm.v, &threadobj);
    sq_pop(vm.v, 1);
  }
  void TearDown() override { sq_release(vm.v, &threadobj); }

  // Pushes function `name` and `this` on the thread and calls it, as the host's executeOnThread does.
  SQRESULT CallOnThread(const char* name) {
    sq_pushroottable(thread);
    sq_pushstring(thread, name, -1);
    if (SQ_FAILED(sq_get(thread, -2))) return SQ_ERROR;
    sq_remove(thread, -2);
    sq_pushroottable(thread);
    SQRESULT r = sq_call(thread, 1, SQFalse, SQTrue);
    if (SQ_FAILED(r) || sq_getvmstate(thread) != SQ_VMSTATE_SUSPENDED) sq_pop(thread, 1);
    return r;
  }

  sqtest::VM vm;
  HSQUIRRELVM thread = nullptr;
  HSQOBJECT threadobj;
};

TEST_F(HostThreads, SuspendRequestedFromANativeStopsAfterItReturns) {
  EXPECT_EQ(sq_getvmstate(thread), SQ_VMSTATE_IDLE);
  ASSERT_EQ(CallOnThread("seq"), SQ_OK);
  EXPECT_EQ(g_log, "a;wait;");
  EXPECT_EQ(sq_getvmstate(thread), SQ_VMSTATE_SUSPENDED);
  ASSERT_EQ(sq_wakeupvm(thread, SQFalse, SQFalse, SQTrue), SQ_OK);
  EXPECT_EQ(g_log, "a;wait;b42;wait;");  // the native's result was kept
  EXPECT_EQ(sq_getvmstate(thread), SQ_VMSTATE_SUSPENDED);
  ASSERT_EQ(sq_wakeupvm(thread, SQFalse, SQFalse, SQTrue), SQ_OK);
  EXPECT_EQ(g_log, "a;wait;b42;wait;c;");
  EXPECT_EQ(sq_getvmstate(thread), SQ_VMSTATE_IDLE);
  EXPECT_EQ(sq_gettop(thread), 0);  // a finished call leaves nothing behind
  // waking an idle thread does nothing but fail
  EXPECT_EQ(sq_wakeupvm(thread, SQFalse, SQFalse, SQTrue), SQ_ERROR);
  // the thread can run again
  ASSERT_EQ(CallOnThread("plain"), SQ_OK);
  EXPECT_EQ(sq_getvmstate(thread), SQ_VMSTATE_IDLE);
  EXPECT_EQ(sq_gettop(thread), 0);
}

TEST_F(HostThreads, StockSuspendFlagAndWakeUpWithAValue) {
  ASSERT_EQ(CallOnThread("stock"), SQ_OK);
  EXPECT_EQ(sq_getvmstate(thread), SQ_VMSTATE_SUSPENDED);
  sq_pushstring(thread, "V", -1);
  ASSERT_EQ(sq_wakeupvm(thread, SQTrue, SQFalse, SQTrue), SQ_OK);
  EXPECT_EQ(g_log, "x;yield;yV;");
  EXPECT_EQ(sq_getvmstate(thread), SQ_VMSTATE_IDLE);
  // without a value the suspending call yields null
  g_log.clear();
  ASSERT_EQ(CallOnThread("stock"), SQ_OK);
  ASSERT_EQ(sq_wakeupvm(thread, SQFalse, SQTrue, SQTrue), SQ_OK);
  EXPECT_EQ(g_log, "x;yield;ynull;");
  EXPECT_EQ(sq_gettype(thread, -1), OT_NULL);  // the function's return value, asked for
}

TEST_F(HostThreads, ErrorAfterWakeUpGoesToTheHandlerAndLeavesTheThreadIdle) {
  ASSERT_EQ(CallOnThread("failing"), SQ_OK);
  sqtest::Output().clear();
  EXPECT_EQ(sq_wakeupvm(thread, SQFalse, SQFalse, SQTrue), SQ_ERROR);
  EXPECT_NE(sqtest::Output().find("AN ERROR HAS OCCURED [late error]"), std::string::npos) << sqtest::Output();
  EXPECT_EQ(sq_getvmstate(thread), SQ_VMSTATE_IDLE);
  EXPECT_EQ(sq_gettop(thread), 0);
  ASSERT_EQ(CallOnThread("plain"), SQ_OK);
  EXPECT_EQ(g_log, "wait;plain;");
}

TEST_F(HostThreads, RequestsOnOtherThreadsOrOutsideCallsDoNothing) {
  // a request made while idle is cleared before the next native call
  sq_suspendvmthrunative(thread);
  ASSERT_EQ(CallOnThread("plain"), SQ_OK);
  EXPECT_EQ(sq_getvmstate(thread), SQ_VMSTATE_IDLE);
  // the main VM asking for the thread's suspension does not stop the main VM
  g_requestOn = thread;
  EXPECT_TRUE(vm.Run("requestother(); log(\"main goes on\");"));
  EXPECT_EQ(g_log, "plain;main goes on;");
}

TEST_F(HostThreads, ThreadsShareTheRootTableOfTheirFriend) {
  ASSERT_TRUE(vm.Run("sharedvalue <- 1;"));
  sq_pushroottable(thread);
  sq_pushstring(thread, "sharedvalue", -1);
  ASSERT_EQ(sq_get(thread, -2), SQ_OK);
  SQInteger i = 0;
  sq_getinteger(thread, -1, &i);
  EXPECT_EQ(i, 1);
  sq_settop(thread, 0);
}

TEST_F(HostThreads, ManyThreadsSuspendedAtOnce) {
  std::vector<HSQOBJECT> handles;
  std::vector<HSQUIRRELVM> threads;
  for (int n = 0; n < 50; n++) {
    HSQUIRRELVM t = sq_newthread(vm.v, 128);
    HSQOBJECT h;
    sq_getstackobj(vm.v, -1, &h);
    sq_addref(vm.v, &h);
    sq_pop(vm.v, 1);
    handles.push_back(h);
    threads.push_back(t);
    sq_pushroottable(t);
    sq_pushstring(t, "seq", -1);
    sq_get(t, -2);
    sq_remove(t, -2);
    sq_pushroottable(t);
    ASSERT_EQ(sq_call(t, 1, SQFalse, SQTrue), SQ_OK);
  }
  for (int round = 0; round < 2; round++) {
    for (HSQUIRRELVM t : threads) ASSERT_EQ(sq_wakeupvm(t, SQFalse, SQFalse, SQTrue), SQ_OK);
  }
  for (HSQUIRRELVM t : threads) EXPECT_EQ(sq_getvmstate(t), SQ_VMSTATE_IDLE);
  for (HSQOBJECT& h : handles) sq_release(vm.v, &h);
}

}  // namespace
