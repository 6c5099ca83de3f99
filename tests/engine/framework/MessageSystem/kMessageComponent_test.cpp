#include "engine/framework/MessageSystem/kMessageComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/MessageSystem/kMessageSystem.h"

namespace {

class Recorder {
 public:
  void onLong(s32 v) { calls.push_back("long " + std::to_string(v)); }
  void onFloat(float v) { calls.push_back("float " + std::to_string(static_cast<int>(v))); }
  void onTwoLongs(s32 a, s32 b) { calls.push_back("longs " + std::to_string(a) + " " + std::to_string(b)); }
  void onNothing() { calls.push_back("nothing"); }
  void onToken(const kToken& t) { calls.push_back(std::string("token ") + t.str()); }
  void onVector(const kVectorF3& v) { calls.push_back("vector " + std::to_string(static_cast<int>(v.z))); }
  bool onBool(bool b) {
    calls.push_back(b ? "true" : "false");
    return b;
  }
  int named() const { return 0; }
  // Registers another handler under the name it is called by.
  void onGrow() {
    calls.push_back("grow");
    if (component != nullptr) component->registerMessageFunc(kToken("grow"), ktMessageFunc(*this, &Recorder::onNothing));
  }

  std::vector<std::string> calls;
  kMessageComponent* component = nullptr;
};

class MessageComponent : public ::testing::Test {
 protected:
  bool send(const char* name, const kMessageVariantArray& args) {
    error = "untouched";
    return component.processMessage(kToken(name), args, error);
  }
  kMessageComponent component;
  Recorder r;
  kString error;
};

TEST_F(MessageComponent, NamesStaySortedAndShareOneEntry) {
  component.registerMessageFunc(kToken("b"), ktMessageFunc(r, &Recorder::onNothing));
  component.registerMessageFunc(kToken("a"), ktMessageFunc(r, &Recorder::onNothing));
  component.registerMessageFunc(kToken("c"), ktMessageFunc(r, &Recorder::onNothing));
  component.registerMessageFunc(kToken("a"), ktMessageFunc(r, &Recorder::onLong));
  ASSERT_EQ(component.getNameCount(), 3);
  EXPECT_EQ(component.getName(0), kToken("a"));
  EXPECT_EQ(component.getName(1), kToken("b"));
  EXPECT_EQ(component.getName(2), kToken("c"));
  EXPECT_EQ(component.findHandlers(kToken("a"))->getCount(), 2);
}

TEST_F(MessageComponent, RunsEveryHandlerWhoseSignatureFits) {
  component.registerMessageFunc(kToken("m"), ktMessageFunc(r, &Recorder::onLong));
  component.registerMessageFunc(kToken("m"), ktMessageFunc(r, &Recorder::onFloat));
  component.registerMessageFunc(kToken("pair"), ktMessageFunc(r, &Recorder::onTwoLongs));
  component.registerMessageFunc(kToken("any"), ktMessageFunc(r, &Recorder::onNothing));
  component.registerMessageFunc(kToken("any"), ktMessageFunc(r, &Recorder::onToken));
  component.registerMessageFunc(kToken("v"), ktMessageFunc(r, &Recorder::onVector));
  component.registerMessageFunc(kToken("v"), ktMessageFunc(r, &Recorder::onBool));
  const struct {
    const char* name;
    kMessageVariantArray args;
    bool result;
    std::vector<std::string> calls;
  } cases[] = {
      {"m", kMessageVariantArray(static_cast<s32>(5)), false, {"long 5"}},
      {"m", kMessageVariantArray(static_cast<s32>(5), 1.0f), false, {"long 5"}},
      {"m", kMessageVariantArray(2.0f), false, {"float 2"}},
      {"pair", kMessageVariantArray(static_cast<s32>(1), static_cast<s32>(2), kToken("x")), true, {"longs 1 2"}},
      {"pair", kMessageVariantArray(static_cast<s32>(1)), false, {}},
      {"any", kMessageVariantArray(), false, {"nothing"}},
      {"any", kMessageVariantArray(kToken("t")), true, {"nothing", "token t"}},
      {"v", kMessageVariantArray(kVectorF3(0.0f, 0.0f, 3.0f)), false, {"vector 3"}},
      {"v", kMessageVariantArray(false), false, {"false"}},
  };
  for (const auto& c : cases) {
    r.calls.clear();
    EXPECT_EQ(send(c.name, c.args), c.result) << c.name;
    EXPECT_EQ(r.calls, c.calls) << c.name;
    if (c.result) {
      EXPECT_STREQ(error.str(), "untouched") << c.name;
    } else {
      EXPECT_STREQ(error.str(),
                   "Passed parameter list is incompatible with one of the registered kMessageFunc signatures")
          << c.name;
    }
  }
}

TEST_F(MessageComponent, AnUnknownNameRunsNothing) {
  component.registerMessageFunc(kToken("known"), ktMessageFunc(r, &Recorder::onNothing));
  EXPECT_FALSE(send("unknown", kMessageVariantArray()));
  EXPECT_STREQ(error.str(), "No MessageFunc is mapped to the Message Name");
  EXPECT_TRUE(r.calls.empty());
  EXPECT_TRUE(send("known", kMessageVariantArray()));
  EXPECT_STREQ(error.str(), "untouched");
}

TEST_F(MessageComponent, TheSameHandlerTwiceRunsTwice) {
  const ktMessageFunc handler(r, &Recorder::onNothing);
  component.registerMessageFunc(kToken("m"), handler);
  component.registerMessageFunc(kToken("m"), handler);
  EXPECT_TRUE(send("m", kMessageVariantArray()));
  EXPECT_EQ(r.calls.size(), 2u);
}

TEST_F(MessageComponent, HandlersAddedWhileRunningWaitForTheNextMessage) {
  r.component = &component;
  component.registerMessageFunc(kToken("grow"), ktMessageFunc(r, &Recorder::onGrow));
  // Enough names that the table moves while the handler registers.
  for (int i = 0; i < 40; ++i)
    component.registerMessageFunc(kToken(("n" + std::to_string(i)).c_str()), ktMessageFunc(r, &Recorder::onNothing));
  EXPECT_TRUE(send("grow", kMessageVariantArray()));
  EXPECT_EQ(r.calls, std::vector<std::string>{"grow"});
  r.calls.clear();
  EXPECT_TRUE(send("grow", kMessageVariantArray()));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"grow", "nothing"}));
}

TEST(MessageFunc, ClonesCallTheSameObject) {
  Recorder r;
  ktMessageFunc handler(r, &Recorder::onLong);
  ktMessageFunc* copy = handler.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->verifySignature(kMessageVariantArray(static_cast<s32>(1))));
  EXPECT_FALSE(copy->verifySignature(kMessageVariantArray(1.0f)));
  EXPECT_TRUE(copy->call(kMessageVariantArray(static_cast<s32>(9))));
  delete copy;
  ktMessageFunc assigned;
  EXPECT_FALSE(assigned.call(kMessageVariantArray()));
  assigned = handler;
  EXPECT_TRUE(assigned.call(kMessageVariantArray(static_cast<s32>(4))));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"long 9", "long 4"}));
  ktMessageFunc answers(r, &Recorder::onBool);
  EXPECT_FALSE(answers.call(kMessageVariantArray(false)));
  EXPECT_TRUE(answers.call(kMessageVariantArray(true)));
  const Recorder& constant = r;
  ktMessageFunc viaConst(constant, &Recorder::named);
  EXPECT_TRUE(viaConst.call(kMessageVariantArray()));
}

TEST(MessageSystem, MakesAndReleasesComponents) {
  kMessageSystem system;
  kMessageComponent* component = system.createMessageComponent();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->getNameCount(), 0);
  system.tick(0.5f);
  system.releaseMessageComponent(*component);
}

}  // namespace
