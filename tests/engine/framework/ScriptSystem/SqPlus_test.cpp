// The vector and game-object classes as scripts see them.
#include "engine/framework/ScriptSystem/SqPlus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "tests/engine/framework/ScriptSystem/ScriptTestSupport.h"

using scripttest::notes;
using scripttest::ScriptFixture;

namespace {

// An object that records the messages it is sent.
class RecordingObject : public kGameObject {
 public:
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    names.push_back(name.str());
    lastArgs = args;
    return true;
  }
  std::vector<std::string> names;
  kMessageVariantArray lastArgs;
};

class NativeClassFixture : public ScriptFixture {
 protected:
  // Puts the object in the root table under name.
  void expose(const char* name, kGameObject* object) {
    sq_pushroottable(vm());
    sq_pushstring(vm(), name, -1);
    SqPlus::PushGameObject(vm(), object);
    sq_newslot(vm(), -3, SQFalse);
    sq_pop(vm(), 1);
  }
};

TEST_F(NativeClassFixture, VectorMembersReadAndWriteTheNativeVector) {
  struct {
    const char* assign;
    const char* expected;
  } cases[] = {
      {"v.x = 1.0; v.y = 2.0; v.z = 3.0;", "1 2 3"},
      {"v.x = 2;", "2 0 0"},
      {"v.x = \"s\"; v.y = true;", "0 0 0"},
  };
  for (const auto& c : cases) {
    const std::string result =
        run(std::string("local v = kVectorF3(); ") + c.assign + " ::result <- v.x + \" \" + v.y + \" \" + v.z;");
    EXPECT_EQ(result, c.expected) << c.assign;
  }
  EXPECT_EQ(run("try { kVectorF3(1.0, 2.0, 3.0); ::result <- \"made\"; } catch (e) { ::result <- \"refused\"; }"),
            "refused");
  EXPECT_EQ(run("try { local w = kVectorF3().w; ::result <- \"read\"; } catch (e) { ::result <- e; }"),
            SqPlus::ERROR_NO_VAR);
}

TEST_F(NativeClassFixture, VectorArithmeticAndComparison) {
  struct {
    const char* expr;
    const char* expected;
  } cases[] = {
      {"local a = kVectorF3(); a.x = 1.0; local b = kVectorF3(); b.x = 2.5; ::result <- (a + b).x;", "3.5"},
      {"local a = kVectorF3(); a.x = 1.0; local b = kVectorF3(); b.x = 2.5; ::result <- (a - b).x;", "-1.5"},
      {"local a = kVectorF3(); a.y = 4.0; ::result <- (a * 0.5).y;", "2"},
      {"local a = kVectorF3(); a.y = 4.0; ::result <- (a / 2.0).y;", "2"},
      {"local a = kVectorF3(); a.z = 4.0; local n = -a; ::result <- n.z;", "-4"},
      {"local a = kVectorF3(); a.z = 0.0001; a.normalize(); ::result <- a.z;", "0"},
      {"local a = kVectorF3(); a.x = 3.0; a.z = 4.0; a.normalize(); ::result <- (a.x * 10 + 0.5).tointeger() + \" \" + "
       "(a.z * 10 + 0.5).tointeger();",
       "6 8"},
      {"local a = kVectorF3(); a.x = 100.0; local b = kVectorF3(); b.x = 100.5; ::result <- a._cmp(b, 0.01);", "true"},
      {"local a = kVectorF3(); a.x = 1.0; local b = kVectorF3(); b.x = 1.02; ::result <- a._cmp(b, 0.01);", "false"},
      {"try { local a = kVectorF3() * 2; ::result <- \"ok\"; } catch (e) { ::result <- e; }",
       "Incorrect function argument"},
      {"try { local a = kVectorF3() < kVectorF3(); ::result <- \"ok\"; } catch (e) { ::result <- \"error\"; }",
       "error"},
      {"local a = kVectorF3(); a.x = -2.0; a.abs(); ::result <- a.x;", "2"},
      {"local a = kVectorF3(); a.x = -2.0; local b = kVectorF3(); ::result <- a.minimum(b).x + \" \" + "
       "a.maximum(b).x;",
       "-2 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.expr), c.expected) << c.expr;
}

TEST_F(NativeClassFixture, UnknownMembersOfAGameObjectBecomeMessages) {
  RecordingObject target;
  RecordingObject other;
  expose("target", &target);
  expose("other", &other);
  run("local v = kVectorF3(); v.x = 5.0; ::result <- ::target.foo(1, 2.0, true, \"s\", v, ::other, null);");
  ASSERT_EQ(target.names, (std::vector<std::string>{"foo"}));
  const kMessageVariantArray& args = target.lastArgs;
  ASSERT_EQ(args.getCount(), 6);
  EXPECT_EQ(args[0].get<s32>(), 1);
  EXPECT_EQ(args[1].get<float>(), 2.0f);
  EXPECT_TRUE(args[2].get<bool>());
  EXPECT_EQ(args[3].get<kToken>(), kToken("s"));
  EXPECT_EQ(args[4].get<kVectorF3>().x, 5.0f);
  EXPECT_EQ(args[5].get<kGameObject*>(), &other);

  // The name kept is the one most recently requested on the object.
  run("local f = ::target.first; local g = ::target.second; f.call(::target);");
  EXPECT_EQ(target.names.back(), "second");
}

TEST_F(NativeClassFixture, GameObjectBindingsAndDeadObjects) {
  RecordingObject* object = new (kMemorySystem::getDefaultHeap()) RecordingObject();
  object->setPosition(kVectorF3(1.0f, 2.0f, 3.0f));
  expose("target", object);
  EXPECT_EQ(run("::result <- typeof ::target;"), "kGameObject");
  EXPECT_EQ(run("::result <- ::target.getPosition().y;"), "2");
  run("local p = kVectorF3(); p.x = 9.0; ::target.setPosition(p);");
  EXPECT_EQ(object->getPosition().x, 9.0f);
  EXPECT_EQ(run("try { ::target.setPosition(1.0); ::result <- \"moved\"; } catch (e) { ::result <- e; }"),
            "Incorrect function argument");
  EXPECT_EQ(run("try { local o = kGameObject(); ::result <- \"made\"; } catch (e) { ::result <- \"refused\"; }"),
            "refused");

  // The script still holds the object after it died: calls fail cleanly, nothing dangles.
  object->del();
  EXPECT_EQ(run("try { ::target.getName(); ::result <- \"called\"; } catch (e) { ::result <- e; }"),
            "Invalid Instance Type");
  EXPECT_EQ(run("try { ::target.anything(1); ::result <- \"called\"; } catch (e) { ::result <- e; }"),
            "Invalid Instance Type");
}

TEST_F(NativeClassFixture, AnEmptyVariantPushesNullAndKeepsLaterArgumentsInPlace) {
  kScript* script = load("class K { function f(a, b, c) { ::note(a); ::note(b); ::note(c); } }");
  kScriptInstance* instance = instantiate("K", script);
  ASSERT_NE(instance, nullptr);
  kMessageVariantArray args;
  args.add(kMessageVariant(s32(1)));
  args.add(kMessageVariant());
  args.add(kMessageVariant(s32(3)));
  ASSERT_EQ(instance->pushFunction("f", 3), 3);
  for (s32 i = 0; i < 3; ++i) SqPlus::PushVariant(vm(), args[i]);
  kScriptInstance::doCall(vm(), 3);
  EXPECT_EQ(notes(), (std::vector<std::string>{"1", "null", "3"}));
}

}  // namespace
