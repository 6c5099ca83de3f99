#include "engine/framework/MediatorSystem/kMediator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/External/kSystem.h"

namespace {

class tDefender : public kiMediatedDefender {
 public:
  s32 getThunk(const char*) const override { return -1; }
};

// Logs the calls the mediator makes on it.
class tAttacker : public kiMediatedAttacker {
 public:
  tAttacker(std::string name, std::string& log) : m_name(std::move(name)), m_log(log) {}
  s32 getThunk(const char*) const override { return -1; }
  void giveAttackTicket() override { m_log += "give:" + m_name + " "; }
  void revokeAttackTicket() override {
    m_log += "revoke:" + m_name + " ";
    if (m_onRevoke) m_onRevoke();
  }
  std::function<void()> m_onRevoke;

 private:
  std::string m_name;
  std::string& m_log;
};

class Mediator : public ::testing::Test {
 protected:
  void SetUp() override {
    kSystem::srand(1);
    ASSERT_TRUE(mediator.registerDefender(&hero));
    for (tAttacker* a : {&a1, &a2, &a3}) ASSERT_TRUE(mediator.registerAttacker(&hero, a));
  }
  bool holds(const tAttacker& a) const { return mediator.getAttackTicket(&a)->isActive(); }
  bool asks(const tAttacker& a) const { return mediator.getAttackTicket(&a)->isRequestingActivation(); }
  int holders() const { return holds(a1) + holds(a2) + holds(a3); }

  std::string log;
  tDefender hero;
  tAttacker a1{"a1", log}, a2{"a2", log}, a3{"a3", log};
  kMediator mediator;
};

TEST_F(Mediator, OneOfThreeRequestingAttackersGetsAFiveSecondTicket) {
  for (tAttacker* a : {&a1, &a2, &a3}) ASSERT_TRUE(mediator.requestAttackTicket(a, true));
  mediator.tick(0.1f);
  EXPECT_EQ(holders(), 1);
  for (tAttacker* a : {&a1, &a2, &a3}) {
    const kMediatedAttackTicket* ticket = mediator.getAttackTicket(a);
    if (ticket->isActive()) {
      EXPECT_FLOAT_EQ(ticket->getTimeLeft(), 5.0f);
      EXPECT_FALSE(ticket->isRequestingActivation());
      EXPECT_EQ(log, "give:" + std::string(a == &a1 ? "a1" : a == &a2 ? "a2" : "a3") + " ");
    } else {
      EXPECT_TRUE(ticket->isRequestingActivation());
    }
  }
  // While the ticket runs nobody else gets one.
  log.clear();
  mediator.tick(1.0f);
  EXPECT_EQ(holders(), 1);
  EXPECT_EQ(log, "");
}

TEST_F(Mediator, TicketRunsOutInTheFifthSecondAndPassesOnInTheSameTick) {
  ASSERT_TRUE(mediator.requestAttackTicket(&a1, true));
  mediator.tick(1.0f);
  ASSERT_TRUE(holds(a1));
  ASSERT_TRUE(mediator.requestAttackTicket(&a2, true));
  log.clear();
  for (int second = 1; second <= 4; ++second) {
    mediator.tick(1.0f);
    EXPECT_TRUE(holds(a1)) << second;
    EXPECT_EQ(log, "") << second;
  }
  mediator.tick(1.0f);
  EXPECT_FALSE(holds(a1));
  EXPECT_TRUE(holds(a2));
  EXPECT_EQ(log, "revoke:a1 give:a2 ");
}

TEST_F(Mediator, ReturnedTicketIsNotToldAndFreesTheBudget) {
  ASSERT_TRUE(mediator.requestAttackTicket(&a1, true));
  mediator.tick(0.1f);
  ASSERT_TRUE(holds(a1));
  ASSERT_TRUE(mediator.requestAttackTicket(&a1, true));
  mediator.returnAttackTicket(&a1);
  EXPECT_FALSE(holds(a1));
  EXPECT_TRUE(asks(a1));  // the request is kept
  log.clear();
  mediator.tick(0.1f);
  EXPECT_EQ(log, "give:a1 ");
}

TEST_F(Mediator, AttackersNotRequestingNeverGetATicket) {
  for (int i = 0; i < 10; ++i) mediator.tick(1.0f);
  EXPECT_EQ(holders(), 0);
  EXPECT_EQ(log, "");
}

TEST_F(Mediator, DeregisteredHolderFreesTheBudgetWithoutBeingTold) {
  ASSERT_TRUE(mediator.requestAttackTicket(&a1, true));
  mediator.tick(0.1f);
  ASSERT_TRUE(mediator.requestAttackTicket(&a2, true));
  EXPECT_TRUE(mediator.deregisterAttacker(&a1));
  EXPECT_FALSE(mediator.deregisterAttacker(&a1));
  EXPECT_EQ(mediator.getNoAttackers(&hero), 2);
  log.clear();
  mediator.tick(0.1f);
  EXPECT_EQ(log, "give:a2 ");
}

TEST_F(Mediator, RegisteringAgainGivesAFreshTicketSilently) {
  ASSERT_TRUE(mediator.requestAttackTicket(&a1, true));
  mediator.tick(0.1f);
  ASSERT_TRUE(holds(a1));
  log.clear();
  EXPECT_TRUE(mediator.registerAttacker(&hero, &a1));
  EXPECT_FALSE(holds(a1));
  EXPECT_FALSE(asks(a1));
  EXPECT_EQ(mediator.getNoAttackers(&hero), 3);
  EXPECT_EQ(log, "");
}

TEST_F(Mediator, AttackerLeavingWhenToldItsTicketRanOutIsSafe) {
  ASSERT_TRUE(mediator.requestAttackTicket(&a2, true));
  mediator.tick(0.1f);
  ASSERT_TRUE(holds(a2));
  a2.m_onRevoke = [this] { mediator.deregisterAttacker(&a2); };
  ASSERT_TRUE(mediator.requestAttackTicket(&a3, true));
  log.clear();
  mediator.tick(5.0f);
  EXPECT_EQ(log, "revoke:a2 give:a3 ");
  EXPECT_EQ(mediator.getAttackTicket(&a2), nullptr);
}

TEST(kMediator, DefenderAndAttackerRegistrationRules) {
  kMediator mediator;
  tDefender hero, other;
  std::string log;
  tAttacker enemy("e", log);
  EXPECT_FALSE(mediator.registerAttacker(&hero, &enemy));  // no defender yet
  EXPECT_TRUE(mediator.registerDefender(&hero));
  EXPECT_FALSE(mediator.registerDefender(&other));
  EXPECT_FALSE(mediator.registerAttacker(&other, &enemy));
  EXPECT_FALSE(mediator.registerAttacker(&hero, nullptr));
  EXPECT_FALSE(mediator.registerAttacker(nullptr, &enemy));
  EXPECT_FALSE(mediator.requestAttackTicket(&enemy, true));
  mediator.returnAttackTicket(&enemy);  // not registered: nothing
  EXPECT_TRUE(mediator.registerAttacker(&hero, &enemy));
  EXPECT_TRUE(mediator.requestAttackTicket(&enemy, true));
  EXPECT_FALSE(mediator.deregisterDefender(&other));
  EXPECT_TRUE(mediator.registerDefender(nullptr));  // a null defender clears it
  EXPECT_EQ(mediator.getDefender(), nullptr);
  EXPECT_TRUE(mediator.registerDefender(&other));
  EXPECT_TRUE(mediator.deregisterDefender(&other));
  EXPECT_EQ(mediator.getDefender(), nullptr);
}

TEST(kMediator, TicketCountsDownOnlyWhileActive) {
  kMediatedAttackTicket ticket;
  bool expired = true;
  ticket.tick(1.0f, expired);
  EXPECT_FALSE(expired);
  ticket.requestActivation(true);
  ticket.activate(2.0f);
  EXPECT_FALSE(ticket.isRequestingActivation());
  ticket.tick(1.5f, expired);
  EXPECT_FALSE(expired);
  EXPECT_FLOAT_EQ(ticket.getTimeLeft(), 0.5f);
  ticket.tick(0.5f, expired);
  EXPECT_TRUE(expired);
  EXPECT_FALSE(ticket.isActive());
  EXPECT_EQ(ticket.getTimeLeft(), 0.0f);
}

}  // namespace
