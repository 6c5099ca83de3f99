// A native class bound from C the way the engine's binding layer does it: a native constructor
// with a release hook, methods with type masks, _get/_set for native members, a script class
// deriving from it, and instances whose native object dies with their last reference.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "SquirrelTestUtil.h"

namespace {

struct NativeVec {
  float x = 0, y = 0, z = 0;
  static int live;
  NativeVec() { live++; }
  ~NativeVec() { live--; }
};
int NativeVec::live = 0;

int g_vecTag;  // the class's type tag: its address

SQInteger VecRelease(SQUserPointer p, SQInteger) {
  NativeVec* v = static_cast<NativeVec*>(p);
  v->~NativeVec();
  sq_free(v, sizeof(NativeVec));
  return 1;
}

SQInteger VecConstructor(HSQUIRRELVM v) {
  void* mem = sq_malloc(sizeof(NativeVec));
  if (!mem) return sq_throwerror(v, "out of memory");
  NativeVec* nv = new (mem) NativeVec();
  sq_setinstanceup(v, 1, nv);
  sq_setreleasehook(v, 1, VecRelease);
  return 0;
}

NativeVec* Self(HSQUIRRELVM v) {
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, 1, &p, &g_vecTag))) return nullptr;
  return static_cast<NativeVec*>(p);
}

SQInteger VecScale(HSQUIRRELVM v) {
  NativeVec* self = Self(v);
  if (!self) return sq_throwerror(v, "Invalid Instance Type");
  SQFloat f = 0;
  sq_getfloat(v, 2, &f);
  self->x *= f;
  self->y *= f;
  self->z *= f;
  return 0;
}

SQInteger VecSum(HSQUIRRELVM v) {
  NativeVec* self = Self(v);
  if (!self) return sq_throwerror(v, "Invalid Instance Type");
  sq_pushfloat(v, self->x + self->y + self->z);
  return 1;
}

float* Member(NativeVec* nv, const SQChar* name) {
  if (!std::strcmp(name, "x")) return &nv->x;
  if (!std::strcmp(name, "y")) return &nv->y;
  if (!std::strcmp(name, "z")) return &nv->z;
  return nullptr;
}

SQInteger VecGet(HSQUIRRELVM v) {
  NativeVec* self = Self(v);
  const SQChar* name;
  sq_getstring(v, 2, &name);
  float* m = self ? Member(self, name) : nullptr;
  if (!m) return sq_throwerror(v, "getInstanceVarInfo: Could not retrieve UserData");
  sq_pushfloat(v, *m);
  return 1;
}

SQInteger VecSet(HSQUIRRELVM v) {
  NativeVec* self = Self(v);
  const SQChar* name;
  sq_getstring(v, 2, &name);
  float* m = self ? Member(self, name) : nullptr;
  if (!m) return sq_throwerror(v, "getInstanceVarInfo: Could not retrieve UserData");
  SQFloat f = 0;
  if (SQ_FAILED(sq_getfloat(v, 3, &f))) f = 0;  // a bool, string or instance stores 0.0
  *m = f;
  sq_pushfloat(v, f);
  return 1;
}

// Adds a native function to the class on top of the stack, with the host's mask convention.
void AddFunction(HSQUIRRELVM v, const char* name, SQFUNCTION f, const char* mask) {
  sq_pushstring(v, name, -1);
  sq_newclosure(v, f, 0);
  std::string m = "t|y|x";
  if (mask) m += mask;
  sq_setparamscheck(v, SQ_MATCHTYPEMASKSTRING, m.c_str());
  sq_newslot(v, -3, SQFalse);
}

void BindVec(HSQUIRRELVM v) {
  sq_pushroottable(v);
  sq_pushstring(v, "kVec", -1);
  sq_newclass(v, SQFalse);
  sq_settypetag(v, -1, &g_vecTag);
  AddFunction(v, "constructor", VecConstructor, nullptr);
  AddFunction(v, "scale", VecScale, "n");
  AddFunction(v, "sum", VecSum, nullptr);
  AddFunction(v, "_get", VecGet, "s");
  AddFunction(v, "_set", VecSet, "sn|b|s|x");
  sq_pushstring(v, "__ot", -1);
  sq_newtable(v);
  sq_newslot(v, -3, SQFalse);
  sq_newslot(v, -3, SQFalse);
  sq_pop(v, 1);
}

class NativeClass : public ::testing::Test {
protected:
  void SetUp() override {
    NativeVec::live = 0;
    BindVec(vm.v);
  }
  sqtest::VM vm;
};

TEST_F(NativeClass, ConstructorMembersAndMethods) {
  ASSERT_TRUE(vm.Run("v <- kVec(); v.x = 1.0; v.y = 2.0; v.z = 3.0;"));
  EXPECT_EQ(NativeVec::live, 1);
  EXPECT_EQ(vm.Eval("v.x + \",\" + v.y + \",\" + v.z"), "1,2,3");
  EXPECT_EQ(vm.Eval("v.sum()"), "6");
  ASSERT_TRUE(vm.Run("v.scale(0.5)"));
  EXPECT_EQ(vm.Eval("v.sum()"), "3");
  ASSERT_TRUE(vm.Run("v.x = 2; v.y = \"str\"; v.z = true;"));  // an integer converts, others give 0
  EXPECT_EQ(vm.Eval("v.x + \",\" + v.y + \",\" + v.z"), "2,0,0");
  EXPECT_EQ(vm.Eval("typeof v.scale"), "function");
}

TEST_F(NativeClass, ParameterMasksRefuseWrongCalls) {
  ASSERT_TRUE(vm.Run("v <- kVec();"));
  EXPECT_FALSE(vm.Run("kVec(1.0, 2.0, 3.0)"));
  EXPECT_EQ(vm.LastError(), "wrong number of parameters");
  EXPECT_FALSE(vm.Run("v.scale(\"x\")"));
  EXPECT_EQ(vm.LastError(), "parameter 1 has an invalid type 'string' ; expected: 'integer|float'");
  EXPECT_FALSE(vm.Run("v.scale()"));
  EXPECT_EQ(vm.LastError(), "wrong number of parameters");
  EXPECT_FALSE(vm.Run("local w = v.w"));
  EXPECT_EQ(vm.LastError(), "getInstanceVarInfo: Could not retrieve UserData");
  EXPECT_FALSE(vm.Run("kVec.sum.call({})"));  // `this` carries no native object
  EXPECT_EQ(vm.LastError(), "Invalid Instance Type");
  EXPECT_TRUE(vm.Run("v.x = 5"));  // the VM is usable after every error
}

TEST_F(NativeClass, ReleaseHookRunsWhenTheLastReferenceGoes) {
  ASSERT_TRUE(vm.Run("a <- kVec(); b <- a; c <- [a];"));
  EXPECT_EQ(NativeVec::live, 1);
  ASSERT_TRUE(vm.Run("a = null; b = null;"));
  EXPECT_EQ(NativeVec::live, 1);
  ASSERT_TRUE(vm.Run("c.clear();"));
  EXPECT_EQ(NativeVec::live, 0);
  // a host handle keeps it alive until released
  ASSERT_TRUE(vm.Run("d <- kVec();"));
  sq_pushroottable(vm.v);
  sq_pushstring(vm.v, "d", -1);
  ASSERT_EQ(sq_get(vm.v, -2), SQ_OK);
  HSQOBJECT h;
  sq_getstackobj(vm.v, -1, &h);
  sq_addref(vm.v, &h);
  sq_pop(vm.v, 2);
  ASSERT_TRUE(vm.Run("delete d"));
  EXPECT_EQ(NativeVec::live, 1);
  sq_release(vm.v, &h);
  EXPECT_EQ(NativeVec::live, 0);
  // instances caught in a cycle are freed at collection or at close
  ASSERT_TRUE(vm.Run("local t = { v = kVec() }; t.self <- t;"));
  EXPECT_EQ(NativeVec::live, 1);
  sq_collectgarbage(vm.v);
  EXPECT_EQ(NativeVec::live, 0);
}

TEST_F(NativeClass, ScriptClassDerivedFromTheNativeClass) {
  // The engine's object-script wrapper: a script class extending a native class.
  const char* wrapper =
      "class Scripted extends kVec { \n\tfunction initialiseSelf(pSelf) { \n\t\tself = pSelf; \n\t} \n\tself = null; \n\t"
      "function total() { return sum() + 1; }\n"
      "function tagged() { return __ot; }"
      " \n}";
  sq_newtable(vm.v);
  HSQOBJECT scriptTable;
  sq_getstackobj(vm.v, -1, &scriptTable);
  sq_addref(vm.v, &scriptTable);
  sq_pushroottable(vm.v);
  sq_setdelegate(vm.v, -2);
  sq_pop(vm.v, 1);
  // load: compile and run with the script's table as `this`
  ASSERT_EQ(sq_compilebuffer(vm.v, wrapper, -1, "wrapper", SQTrue), SQ_OK) << sqtest::Output();
  sq_pushobject(vm.v, scriptTable);
  ASSERT_EQ(sq_call(vm.v, 1, SQFalse, SQTrue), SQ_OK) << sqtest::Output();
  sq_pop(vm.v, 1);
  // create the instance: look the class up, make an instance as `this`, call the class
  SQInteger top = sq_gettop(vm.v);
  sq_pushobject(vm.v, scriptTable);
  sq_pushstring(vm.v, "Scripted", -1);
  ASSERT_EQ(sq_get(vm.v, -2), SQ_OK);
  ASSERT_EQ(sq_createinstance(vm.v, -1), SQ_OK);
  ASSERT_EQ(sq_call(vm.v, 1, SQTrue, SQTrue), SQ_OK) << sqtest::Output();
  ASSERT_EQ(sq_gettype(vm.v, -1), OT_INSTANCE);
  HSQOBJECT inst;
  sq_getstackobj(vm.v, -1, &inst);
  sq_addref(vm.v, &inst);
  sq_settop(vm.v, top);
  EXPECT_EQ(NativeVec::live, 1);  // the native constructor ran for the new instance
  // a function found by raw lookup through the class chain
  sq_pushobject(vm.v, inst);
  sq_pushstring(vm.v, "total", -1);
  ASSERT_EQ(sq_rawget(vm.v, -2), SQ_OK);
  SQUnsignedInteger np = 0, nf = 0;
  sq_getclosureinfo(vm.v, -1, &np, &nf);
  EXPECT_EQ(np, 1u);
  sq_remove(vm.v, -2);
  sq_pushobject(vm.v, inst);
  ASSERT_EQ(sq_call(vm.v, 1, SQTrue, SQTrue), SQ_OK);
  SQFloat f = -1;
  sq_getfloat(vm.v, -1, &f);
  EXPECT_EQ(f, 1.0f);
  sq_settop(vm.v, top);
  // the native method sees its object through the base chain's tag
  sq_pushobject(vm.v, inst);
  sq_pushstring(vm.v, "scale", -1);
  ASSERT_EQ(sq_rawget(vm.v, -2), SQ_OK);
  EXPECT_EQ(sq_gettype(vm.v, -1), OT_NATIVECLOSURE);
  // a data member: found by rawget, but it is no function
  sq_settop(vm.v, top);
  sq_pushobject(vm.v, inst);
  sq_pushstring(vm.v, "self", -1);
  ASSERT_EQ(sq_rawget(vm.v, -2), SQ_OK);
  EXPECT_EQ(sq_gettype(vm.v, -1), OT_NULL);
  // names defined only in the root table are not members
  sq_settop(vm.v, top);
  sq_pushobject(vm.v, inst);
  sq_pushstring(vm.v, "print", -1);
  EXPECT_EQ(sq_rawget(vm.v, -2), SQ_ERROR);
  sq_settop(vm.v, top);
  // the default member table is shared by instances until replaced
  sq_pushobject(vm.v, inst);
  sq_pushstring(vm.v, "__ot", -1);
  ASSERT_EQ(sq_get(vm.v, -2), SQ_OK);
  EXPECT_EQ(sq_gettype(vm.v, -1), OT_TABLE);
  sq_settop(vm.v, top);
  sq_release(vm.v, &inst);
  EXPECT_EQ(NativeVec::live, 0);  // the last reference was the host's
  sq_release(vm.v, &scriptTable);
}

TEST_F(NativeClass, ArithmeticMetamethodsConsultTheLeftOperandOnly) {
  ASSERT_TRUE(vm.Run(
      "class V2 { x = 0; constructor(a) { x = a; } function _mul(f) { return V2(x * f); } "
      "function _cmp(other, tolerance) { return true; } }"));
  EXPECT_EQ(vm.Eval("(V2(2) * 0.5).x"), "1");
  EXPECT_FALSE(vm.Run("local r = 2.0 * V2(1);"));
  EXPECT_EQ(vm.LastError(), "arith op * on between 'float' and 'instance'");
  EXPECT_FALSE(vm.Run("local r = V2(1) < V2(2);"));  // _cmp takes two arguments here
  EXPECT_EQ(vm.LastError(), "comparsion between 'instance' and 'instance'");
}

}  // namespace
