#include "engine/framework/ScriptSystem/kScriptSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/framework/ScriptSystem/kScriptThread.h"
#include "tests/engine/framework/ScriptSystem/ScriptTestSupport.h"

using scripttest::notes;
using scripttest::ScriptFixture;

namespace {

TEST_F(ScriptFixture, StartupTwiceKeepsOneVMAndARestartGivesAFreshOne) {
  HSQUIRRELVM first = vm();
  ASSERT_NE(first, nullptr);
  system().startup();
  EXPECT_EQ(vm(), first);

  kScript* script = load("::Leftover <- 1; class Old {}");
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(SquirrelVM::GetRootTable().Exists("Leftover"));
  system().unloadScript(*script);
  m_scripts.clear();

  system().shutdown();
  EXPECT_FALSE(system().isStarted());
  system().shutdown();  // nothing to do
  system().startup();
  EXPECT_TRUE(system().isStarted());
  EXPECT_FALSE(SquirrelVM::GetRootTable().Exists("Leftover"));
  // The native classes are bound anew.
  EXPECT_TRUE(SquirrelVM::GetRootTable().Exists("kVectorF3"));
  EXPECT_TRUE(SquirrelVM::GetRootTable().Exists("kGameObject"));
  EXPECT_TRUE(SquirrelVM::GetRootTable().Exists("aGameObjectScript"));
}

TEST(ScriptSystemNoStart, ShutdownWithoutStartupDoesNothing) {
  kScriptSystem scripts;
  scripts.initialise();
  scripts.shutdown();
  EXPECT_FALSE(scripts.isStarted());
  EXPECT_EQ(scripts.getMainVM(), nullptr);
}

TEST_F(ScriptFixture, HandlesOfAClosedRunAreDroppedNotReleasedInTheNextVM) {
  SquirrelObject table = SquirrelVM::CreateTable();
  table.SetValue("a", 1);
  kScript* script = load("class K { function f() {} }");
  kScriptInstance* instance = instantiate("K", script);
  ASSERT_NE(instance, nullptr);
  system().shutdown();
  EXPECT_TRUE(table.IsNull());
  EXPECT_FALSE(instance->isLive());
  system().startup();
  // Releasing the stale handles touches nothing in the new VM.
  table = SquirrelObject();
  EXPECT_EQ(instance->pushFunction("f", 0), -1);
  EXPECT_EQ(instance->createThread(), nullptr);
}

TEST_F(ScriptFixture, PushFunctionCountsDeclaredParameters) {
  kScript* script = load(
      "class K { data = null; function two(a, b) { ::note(a + b); } function none() { ::note(\"none\"); } }\n"
      "function rootOnly() {}");
  kScriptInstance* instance = instantiate("K", script);
  ASSERT_NE(instance, nullptr);
  HSQUIRRELVM v = vm();
  const SQInteger top = sq_gettop(v);

  EXPECT_EQ(instance->pushFunction("two", 3), 2);
  sq_pushinteger(v, 3);
  sq_pushinteger(v, 4);
  kScriptInstance::doCall(v, 2);
  EXPECT_EQ(sq_gettop(v), top);

  struct {
    const char* name;
    s32 maxArgs;
  } refused[] = {{"two", 1}, {"rootOnly", 5}, {"data", 5}, {"missing", 5}, {"note", 5}};
  for (const auto& c : refused) {
    EXPECT_EQ(instance->pushFunction(c.name, c.maxArgs), -1) << c.name;
    EXPECT_EQ(sq_gettop(v), top) << c.name;
  }

  EXPECT_EQ(instance->pushFunction("none", 3), 0);
  kScriptInstance::doCall(v, 0);
  EXPECT_EQ(sq_gettop(v), top);
  ASSERT_EQ(notes().size(), 2u);
  EXPECT_EQ(notes()[0], "7");
  EXPECT_EQ(notes()[1], "none");
}

kScriptThread* s_suspendingThread = nullptr;
SQInteger suspendNative(HSQUIRRELVM) {
  if (s_suspendingThread != nullptr) s_suspendingThread->suspend();
  return 0;
}

TEST_F(ScriptFixture, ThreadsSuspendFromANativeAndResumeAtTheNextStatement) {
  sq_pushroottable(vm());
  SquirrelVM::CreateFunction(&suspendNative, "pause", "*");
  sq_pop(vm(), 1);
  kScript* script = load(
      "class K { function run() { ::note(1); ::pause(); ::note(2); ::pause(); ::note(3); }\n"
      "          function withArg(a) { ::note(\"arg\"); } }");
  kScriptInstance* instance = instantiate("K", script);
  ASSERT_NE(instance, nullptr);
  kScriptThread* thread = instance->createThread();
  ASSERT_NE(thread, nullptr);
  s_suspendingThread = thread;

  // Idle: suspend does nothing.
  thread->suspend();
  EXPECT_EQ(thread->getState(), SQ_VMSTATE_IDLE);
  EXPECT_FALSE(instance->executeOnThread(*thread, "withArg"));
  EXPECT_TRUE(notes().empty());

  EXPECT_TRUE(instance->executeOnThread(*thread, "run"));
  EXPECT_EQ(thread->getState(), SQ_VMSTATE_SUSPENDED);
  EXPECT_EQ(notes(), (std::vector<std::string>{"1"}));
  thread->suspend();  // already suspended: nothing
  thread->resume();
  EXPECT_EQ(notes(), (std::vector<std::string>{"1", "2"}));
  thread->resume();
  EXPECT_EQ(notes(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(thread->getState(), SQ_VMSTATE_IDLE);
  thread->resume();  // ended: nothing
  EXPECT_EQ(notes().size(), 3u);
  s_suspendingThread = nullptr;
  instance->releaseThread(*thread);
}

TEST_F(ScriptFixture, SyntaxErrorsAndRuntimeErrorsLeaveTheVMUsable) {
  kScript* broken = load("class K { function f( { }");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(instantiate("K", broken), nullptr);
  EXPECT_NE(std::string(SquirrelVM::GetLastPrinted()).find("test"), std::string::npos);

  kScript* script = load("class K { function bad() { local x = null; x.y = 1; } function good() { ::note(\"ok\"); } }");
  kScriptInstance* instance = instantiate("K", script);
  ASSERT_NE(instance, nullptr);
  const SQInteger top = sq_gettop(vm());
  ASSERT_EQ(instance->pushFunction("bad", 0), 0);
  kScriptInstance::doCall(vm(), 0);
  EXPECT_EQ(sq_gettop(vm()), top);
  EXPECT_NE(std::string(SquirrelVM::GetLastPrinted()).size(), 0u);
  ASSERT_EQ(instance->pushFunction("good", 0), 0);
  kScriptInstance::doCall(vm(), 0);
  EXPECT_EQ(notes(), (std::vector<std::string>{"ok"}));
}

TEST_F(ScriptFixture, AMissingClassOrANonClassGivesNoInstance) {
  kScript* script = load("notAClass <- 3; class Throws { constructor() { throw \"no\"; } }");
  EXPECT_EQ(instantiate("Missing", script), nullptr);
  EXPECT_EQ(instantiate("notAClass", script), nullptr);
  EXPECT_EQ(instantiate("Throws", script), nullptr);
}

TEST_F(ScriptFixture, AChildScriptFindsItsParentsClassesThroughTheDelegate) {
  kScript* parent = load("class Base { function hello() { ::note(\"base\"); } }");
  kScript* child = load("class Child extends Base { }", parent);
  kScriptInstance* instance = instantiate("Child", child);
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->pushFunction("hello", 0), 0);
  kScriptInstance::doCall(vm(), 0);
  EXPECT_EQ(notes(), (std::vector<std::string>{"base"}));
}

TEST_F(ScriptFixture, PrintingIsDroppedAndLongTextIsCutToTheBuffer) {
  load("print(\"hello\");");
  EXPECT_STREQ(SquirrelVM::GetLastPrinted(), "hello");
  std::string big(5000, 'x');
  load("local s = \"\"; for (local i = 0; i < 50; ++i) s += \"" + std::string(100, 'y') + "\"; print(s);");
  EXPECT_EQ(strlen(SquirrelVM::GetLastPrinted()), static_cast<size_t>(SquirrelVM::PRINT_BUFFER_SIZE - 1));
}

TEST_F(ScriptFixture, ScriptsCannotReachHostFiles) {
  // No file system: nothing at all can be read; with one, host paths are refused.
  const char* attempts[] = {"/etc/passwd", "../../etc/passwd", "C:/boot.ini", "missing.nut"};
  for (const char* path : attempts) {
    const std::string result = run(std::string("::result <- \"read\"; try { dofile(\"") + path +
                                   "\"); } catch (e) { ::result = \"refused: \" + e; }");
    EXPECT_EQ(result.rfind("refused", 0), 0u) << path << " -> " << result;
  }
  // With the engine's file system up, host paths are still refused before it is asked.
  kFileSystem* files = new (kMemorySystem::getDefaultHeap()) kFileSystem();
  ktSingleton<kFileSystem>::set(files);
  for (const char* path : {"/etc/passwd", "../../../../etc/passwd", "a/../../etc/passwd"}) {
    const std::string result = run(std::string("::result <- \"read\"; try { dofile(\"") + path +
                                   "\"); } catch (e) { ::result = \"refused: \" + e; }");
    EXPECT_EQ(result.rfind("refused", 0), 0u) << path << " -> " << result;
  }
  ktSingleton<kFileSystem>::destroy();
  // Writing is refused as well.
  const std::string written = run(
      "::result <- \"wrote\"; try { writeclosuretofile(\"out.cnut\", function() {}); } catch (e) { ::result = "
      "\"refused\"; }");
  EXPECT_EQ(written, "refused");
  // The VM goes on.
  EXPECT_EQ(run("::result = 1 + 2;"), "3");
}

TEST(SquirrelMemManager, ReallocToZeroFreesAndGrowingKeepsTheContent) {
  kSquirrelMemManager manager;
  char* block = static_cast<char*>(manager.malloc(8));
  ASSERT_NE(block, nullptr);
  memcpy(block, "abcdefg", 8);
  char* grown = static_cast<char*>(manager.realloc(block, 8, 64));
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "abcdefg");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % kSquirrelMemManager::ALIGNMENT, 0u);
  EXPECT_EQ(manager.realloc(grown, 64, 0), nullptr);
}

TEST_F(ScriptFixture, VMMemoryComesFromTheScriptHeap) {
  kABCHeap* heap = kMemorySystem::getHeap(kScriptSystem::HEAP_NAME);
  ASSERT_NE(heap, nullptr);
  EXPECT_GT(heap->getAllocationBytes(), 0);
}

}  // namespace

namespace {

SQInteger maskedNative(HSQUIRRELVM v) {
  sq_pushinteger(v, 42);
  return 1;
}

TEST_F(ScriptFixture, NativeFunctionMasksAreBounded) {
  const SQInteger top = sq_gettop(vm());
  sq_pushroottable(vm());
  const std::string tooLong(SquirrelVM::PARAM_MASK_SIZE, 'i');
  EXPECT_TRUE(SquirrelVM::CreateFunction(&maskedNative, "tooLong", tooLong.c_str()).IsNull());
  EXPECT_FALSE(SquirrelVM::CreateFunction(&maskedNative, "oneInt", "i").IsNull());
  sq_pop(vm(), 1);
  EXPECT_EQ(sq_gettop(vm()), top);
  EXPECT_FALSE(SquirrelVM::GetRootTable().Exists("tooLong"));
  EXPECT_EQ(run("::result <- oneInt(1);"), "42");
  EXPECT_EQ(run("try { oneInt(1.0); ::result = \"called\"; } catch (e) { ::result = \"refused\"; }"), "refused");
}

}  // namespace
