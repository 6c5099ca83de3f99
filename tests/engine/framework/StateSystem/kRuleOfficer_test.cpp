// The rule officer: scoped rules where the newest wins, and a report read newest first.
#include <gtest/gtest.h>

#include "engine/framework/StateSystem/kRuleOfficer.h"

namespace {

typedef kRuleOfficer R;

TEST(RuleOfficer, ScopedRulesOverrideUntilTheScopeCloses) {
  R officer;
  const kToken play("play");
  officer.addInclusionRule(play, R::INCLUSION_ALLOWED, "outer");
  officer.pushState();
  officer.addInclusionRule(play, R::INCLUSION_FORBIDDEN, "inner");
  officer.addQuantityRule(play, R::QUANTITY_AT_LEAST_ONE_TOTAL, "some");
  officer.addDefaultRule(play, R::DEFAULT_ONE_WITHOUT_CONDITIONS, "default");
  EXPECT_EQ(officer.getInclusionRule(play), R::INCLUSION_FORBIDDEN);
  EXPECT_STREQ(officer.getInclusionRuleViolationOutput(play), "inner");
  EXPECT_EQ(officer.getQuantityRule(play), R::QUANTITY_AT_LEAST_ONE_TOTAL);
  EXPECT_EQ(officer.getDefaultRule(play), R::DEFAULT_ONE_WITHOUT_CONDITIONS);
  officer.popState();
  EXPECT_EQ(officer.getInclusionRule(play), R::INCLUSION_ALLOWED);
  EXPECT_STREQ(officer.getInclusionRuleViolationOutput(play), "outer");
  EXPECT_EQ(officer.getQuantityRule(play), R::QUANTITY_NO_RULE);
  EXPECT_EQ(officer.getDefaultRule(play), R::DEFAULT_NO_RULE);
  EXPECT_EQ(officer.getScopeDepth(), 0);
}

TEST(RuleOfficer, TheLaterRuleOfOneScopeApplies) {
  R officer;
  const kToken name("ifEvent");
  officer.addInclusionRule(name, R::INCLUSION_ALLOWED, nullptr);
  officer.addInclusionRule(name, R::INCLUSION_REQUIRED, "required");
  EXPECT_EQ(officer.getInclusionRule(name), R::INCLUSION_REQUIRED);
  EXPECT_STREQ(officer.getInclusionRuleViolationOutput(name), "required");
}

TEST(RuleOfficer, NamesWithoutRulesAnswerMinusOneAndNull) {
  R officer;
  officer.addInclusionRule(kToken("a"), R::INCLUSION_FORBIDDEN, "a");
  const kToken other("b");
  EXPECT_EQ(static_cast<int>(officer.getInclusionRule(other)), -1);
  EXPECT_EQ(static_cast<int>(officer.getQuantityRule(other)), -1);
  EXPECT_EQ(static_cast<int>(officer.getDefaultRule(other)), -1);
  EXPECT_EQ(officer.getInclusionRuleViolationOutput(other), nullptr);
  EXPECT_EQ(officer.getQuantityRuleViolationOutput(other), nullptr);
  EXPECT_EQ(officer.getDefaultRuleViolationOutput(other), nullptr);
}

TEST(RuleOfficer, ReportReadsNewestFirst) {
  R officer;
  officer.addErrorOutput(kString("a"));
  officer.addErrorOutput(kString("b"));
  EXPECT_STREQ(officer.getErrorOutput().str(), "b\na\n");
  // A message already ending in a line end is followed by an empty line.
  officer.addErrorOutput(kString("c\n"));
  EXPECT_STREQ(officer.getErrorOutput().str(), "c\n\nb\na\n");
}

TEST(RuleOfficer, AnUnmatchedPopChangesNothing) {
  R officer;
  officer.addInclusionRule(kToken("x"), R::INCLUSION_REQUIRED, "x");
  officer.popState();
  EXPECT_EQ(officer.getInclusionRule(kToken("x")), R::INCLUSION_REQUIRED);
}

}  // namespace
