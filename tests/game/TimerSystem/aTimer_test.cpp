// The placed timer: its message interface, time-outs carried over, loops and restarts.
#include "game/TimerSystem/aTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/GameObjectSystem/kEventFuncCallback.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

class Timers : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    registerFactory_aTimerArchetype();
    owner.add("Timer", "inherits Thing;\noverride string typeName = \"aTimer\";\n");
    load({place("Timer", "timer", 1), place("Thing", "ear", 2)});
    timer = dynamic_cast<aTimer*>(manager.getGameObject(kToken("timer")));
    ear = find("ear");
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(ear, nullptr);
  }
  // The ear counts the timer's broadcasts of the message.
  void listen(const char* message) {
    timer->registerEventCallback(kEventFuncCallback(ktMessageFunc(*ear, &objtest::TestThing::heardAnything)), *ear,
                                 kToken(message), kMessageVariantArray(), true);
  }
  bool send(const char* message, const kMessageVariantArray& args = kMessageVariantArray()) {
    return timer->processMessage(kToken(message), args);
  }
  // The numbers (from 1) of the ticks that broadcast.
  std::vector<int> run(const std::vector<float>& ticks) {
    std::vector<int> at;
    for (size_t i = 0; i < ticks.size(); ++i) {
      const int before = ear->heardCount;
      timer->tick(ticks[i]);
      if (ear->heardCount != before) at.push_back(int(i) + 1);
    }
    return at;
  }

  aTimer* timer = nullptr;
  objtest::TestThing* ear = nullptr;
};

TEST_F(Timers, StartingAloneBroadcastsOnceASecondLaterAndStops) {
  EXPECT_FLOAT_EQ(timer->getTimeOut(), 1.0f);
  EXPECT_EQ(timer->getLoopCount(), 1);
  EXPECT_STREQ(timer->getTimeOutMessage().str(), "onTimer");
  EXPECT_FALSE(timer->isRunning());
  listen("onTimer");
  EXPECT_TRUE(send("startTimer"));
  EXPECT_EQ(run(std::vector<float>(8, 0.25f)), (std::vector<int>{4}));
  EXPECT_FALSE(timer->isRunning());
  // The finished timer stays.
  EXPECT_EQ(manager.getGameObject(kToken("timer")), timer);
}

TEST_F(Timers, TimeOutsCarryTheirRemainderAndLoopAsTold) {
  struct tCase {
    const char* what;
    float timeOut;
    s32 loops;
    std::vector<float> ticks;
    std::vector<int> broadcasts;
    bool runningAfter;
  };
  const std::vector<tCase> cases = {
      {"0.5 s three times over 0.2 s ticks", 0.5f, 3, std::vector<float>(10, 0.2f), {3, 5, 8}, false},
      {"a long frame broadcasts once and leaves the rest", 1.0f, 5, {2.5f, 0.0f, 0.0f, 0.5f}, {1, 2, 4}, true},
      {"loop count 0 never ends", 0.1f, 0, std::vector<float>(6, 0.1f), {1, 2, 3, 4, 5, 6}, true},
      {"a negative loop count neither", 1.0f, -3, {1.0f, 1.0f}, {1, 2}, true},
      {"a zero time-out broadcasts every tick, once", 0.0f, 2, {0.0f, 5.0f, 1.0f}, {1, 2}, false},
  };
  listen("onTimer");
  for (const tCase& c : cases) {
    send("setTimeOut", kMessageVariantArray(c.timeOut));
    send("setTimeOutLoopCount", kMessageVariantArray(c.loops));
    send("startTimer");
    EXPECT_EQ(run(c.ticks), c.broadcasts) << c.what;
    EXPECT_EQ(timer->isRunning(), c.runningAfter) << c.what;
    send("stopTimer");
  }
}

TEST_F(Timers, StopKeepsTheCountAndAStartBeginsAfresh) {
  listen("ring");
  send("setTimeOutEvent", kMessageVariantArray(kToken("ring")));
  send("setTimeOut", kMessageVariantArray(1.0f));
  send("setTimeOutLoopCount", kMessageVariantArray(s32(2)));
  send("startTimer");
  EXPECT_EQ(run({0.75f}), std::vector<int>{});
  send("stopTimer");
  EXPECT_EQ(run({5.0f}), std::vector<int>{});
  EXPECT_FLOAT_EQ(timer->getElapsed(), 0.75f);
  EXPECT_EQ(timer->getLoopsLeft(), 2);
  // A loop count changed while running waits for the next start.
  send("startTimer");
  send("setTimeOutLoopCount", kMessageVariantArray(s32(1)));
  EXPECT_EQ(run({0.75f, 0.75f, 1.0f, 1.0f}), (std::vector<int>{2, 3}));
  EXPECT_FALSE(timer->isRunning());
  send("startTimer");
  EXPECT_EQ(run({1.0f, 1.0f}), (std::vector<int>{1}));
  // Started again while running: from 0, with a fresh loop count.
  send("setTimeOutLoopCount", kMessageVariantArray(s32(0)));
  send("startTimer");
  run({0.5f});
  send("startTimer");
  EXPECT_FLOAT_EQ(timer->getElapsed(), 0.0f);
  EXPECT_EQ(run({0.75f, 0.25f}), (std::vector<int>{2}));
  send("keepAliveOnFinish", kMessageVariantArray(true));
  EXPECT_TRUE(timer->getKeepAliveState());
}

// Nobody listening: nothing is broadcast, yet the loops run down and the timer stops.
TEST_F(Timers, LoopsAreCountedWithoutAnyoneToHearThem) {
  ASSERT_FALSE(timer->shouldBroadcast());
  send("setTimeOutLoopCount", kMessageVariantArray(s32(2)));
  send("startTimer");
  run({1.0f});
  EXPECT_TRUE(timer->isRunning());
  EXPECT_EQ(timer->getLoopsLeft(), 1);
  run({1.0f});
  EXPECT_FALSE(timer->isRunning());
}

// A deactivation drops the message handlers; the next activation registers them again.
TEST_F(Timers, HandlersComeBackAtTheNextActivation) {
  timer->onActivate();  // the first: the handlers of creation serve
  EXPECT_TRUE(send("setTimeOut", kMessageVariantArray(2.0f)));
  timer->onDeactivate();
  EXPECT_FALSE(send("startTimer"));
  timer->onActivate();
  EXPECT_TRUE(send("startTimer"));
  EXPECT_TRUE(timer->isRunning());
}

}  // namespace
