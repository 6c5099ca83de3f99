// The standard error handlers print compile errors and runtime errors through the print hook.
#include <gtest/gtest.h>

#include <string>

#include "SquirrelTestUtil.h"

namespace {

TEST(ErrorHandlers, CompileErrorWithSourceLineAndColumn) {
  sqtest::VM vm;
  EXPECT_EQ(sq_compilebuffer(vm.v, "local a = 1;\nlocal b = a +;\n", -1, "level.nut", SQTrue), SQ_ERROR);
  EXPECT_EQ(sqtest::Output(), "level.nut line = (2) column = (15) : error expression expected\n");
  EXPECT_EQ(vm.LastError(), "expression expected");
  EXPECT_EQ(sq_gettop(vm.v), 0);  // nothing pushed
  // without raising, nothing is printed but the error is still there
  sqtest::Output().clear();
  EXPECT_EQ(sq_compilebuffer(vm.v, "}", -1, "quiet.nut", SQFalse), SQ_ERROR);
  EXPECT_EQ(sqtest::Output(), "");
  EXPECT_EQ(vm.LastError(), "expression expected");
  // the VM compiles and runs normally afterwards
  EXPECT_TRUE(vm.Run("print(\"fine\")"));
  EXPECT_EQ(sqtest::Output(), "fine");
}

TEST(ErrorHandlers, RuntimeErrorWithCallStackAndLocals) {
  sqtest::VM vm;
  const char* src =
      "function inner(p) {\n"
      "  local n = 3;\n"
      "  local s = \"txt\";\n"
      "  return p.nothing;\n"
      "}\n"
      "function outer() { local f = 0.5; local r = inner({}); return r; }\n"
      "outer();\n";
  EXPECT_FALSE(vm.Run(src, "script.nut"));
  EXPECT_EQ(sqtest::Output(),
            "\nAN ERROR HAS OCCURED [the index 'nothing' does not exist]\n"
            "\nCALLSTACK\n"
            "*FUNCTION [inner()] script.nut line [4]\n"
            "*FUNCTION [outer()] script.nut line [6]\n"
            "*FUNCTION [main()] script.nut line [7]\n"
            "\nLOCALS\n"
            "[this] TABLE\n"
            "[p] TABLE\n"
            "[n] 3\n"
            "[s] \"txt\"\n"
            "[this] TABLE\n"
            "[f] 0.5\n"
            "[this] TABLE\n");
  EXPECT_EQ(vm.LastError(), "the index 'nothing' does not exist");
}

TEST(ErrorHandlers, CaughtErrorsAreNotReported) {
  sqtest::VM vm;
  EXPECT_TRUE(vm.Run("try { null.x; } catch (e) { print(\"caught\"); }"));
  EXPECT_EQ(sqtest::Output(), "caught");
}

TEST(ErrorHandlers, ErrorFromANativeIsReportedOnce) {
  sqtest::VM vm;
  EXPECT_FALSE(vm.Run("local a = [3, 1]; a.sort(function(x, y) { throw \"cmp\"; });"));
  const std::string out = sqtest::Output();
  EXPECT_EQ(out.find("AN ERROR HAS OCCURED [cmp]"), out.rfind("AN ERROR HAS OCCURED"));
  EXPECT_NE(out.find("AN ERROR HAS OCCURED [cmp]"), std::string::npos) << out;
}

TEST(ErrorHandlers, RaiseErrorFalseCallsNoHandler) {
  sqtest::VM vm;
  ASSERT_EQ(sq_compilebuffer(vm.v, "throw \"silent\"", -1, "s", SQTrue), SQ_OK);
  sq_pushroottable(vm.v);
  EXPECT_EQ(sq_call(vm.v, 1, SQFalse, SQFalse), SQ_ERROR);
  EXPECT_EQ(sqtest::Output(), "");
  EXPECT_EQ(vm.LastError(), "silent");
  sq_pop(vm.v, 1);
}

TEST(ErrorHandlers, ScriptErrorHandler) {
  sqtest::VM vm;
  EXPECT_FALSE(vm.Run("seterrorhandler(function(e) { print(\"handled: \" + e); }); throw \"x\";"));
  EXPECT_EQ(sqtest::Output(), "handled: x");
}

}  // namespace
