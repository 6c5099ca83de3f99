#include "engine/framework/GameLevelSystem/kGameLevel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An owner whose pack needs a number of polls, logging the calls it gets.
class tOwner : public kiTextPakOwner {
 public:
  tOwner(std::string name, std::string& log, int pollsNeeded, bool accepts = true)
      : m_name(std::move(name)), m_log(log), m_polls(pollsNeeded), m_accepts(accepts) {}
  void setPakDirectory(const kString&, const kString&) override {}
  bool loadPak(bool synchronous) override {
    m_log += m_name + (synchronous ? ":loadSync " : ":load ");
    return m_accepts;
  }
  bool isPakLoaded() override {
    m_log += m_name + ":poll ";
    return m_polls-- <= 0;
  }
  void unloadPak() override { m_log += m_name + ":unload "; }

 private:
  std::string m_name;
  std::string& m_log;
  int m_polls;
  bool m_accepts;
};

TEST(kGameLevel, PackStepsRunOverEveryOwnerInOrder) {
  std::string log;
  tOwner ddf("ddf", log, 0);
  tOwner sel("sel", log, 2);
  kGameLevel level;
  level.registerPakOwner(ddf);
  level.registerPakOwner(sel);
  kString error;
  kGameLevel::keResult result = kGameLevel::eResultSucceeded;
  EXPECT_TRUE(level.startPakLoads(result, error));
  EXPECT_EQ(result, kGameLevel::eResultSucceeded);
  EXPECT_EQ(log, "ddf:load sel:load ");

  log.clear();
  EXPECT_FALSE(level.waitForPakLoads(result, error));
  EXPECT_EQ(result, kGameLevel::eResultWaiting);
  EXPECT_FALSE(level.waitForPakLoads(result, error));
  result = kGameLevel::eResultSucceeded;
  EXPECT_TRUE(level.waitForPakLoads(result, error));
  EXPECT_EQ(result, kGameLevel::eResultSucceeded);
  EXPECT_EQ(log, "ddf:poll sel:poll ddf:poll sel:poll ddf:poll sel:poll ");

  log.clear();
  EXPECT_TRUE(level.unloadPaks(result, error));
  EXPECT_EQ(log, "ddf:unload sel:unload ");
}

TEST(kGameLevel, RefusedLoadFailsTheStepButAsksEveryOwner) {
  std::string log;
  tOwner refusing("a", log, 0, false);
  tOwner fine("b", log, 0);
  kGameLevel level;
  level.registerPakOwner(refusing);
  level.registerPakOwner(fine);
  level.registerPakOwner(fine);  // duplicates are allowed
  kString error;
  kGameLevel::keResult result = kGameLevel::eResultSucceeded;
  EXPECT_TRUE(level.startPakLoads(result, error));
  EXPECT_EQ(result, kGameLevel::eResultFailed);
  EXPECT_EQ(log, "a:load b:load b:load ");
}

}  // namespace
