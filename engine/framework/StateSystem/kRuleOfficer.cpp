#include "engine/framework/StateSystem/kRuleOfficer.h"

kRuleOfficer::kRuleOfficer() : m_inclusionRules(), m_quantityRules(), m_defaultRules(), m_scopes(), m_errorOutput() {}

kRuleOfficer::~kRuleOfficer() = default;

void kRuleOfficer::pushState() {
  tScope scope;
  scope.inclusion = m_inclusionRules.getCount();
  scope.quantity = m_quantityRules.getCount();
  scope.defaults = m_defaultRules.getCount();
  if (m_scopes.add(scope) == nullptr) kContainerOutOfMemory("kRuleOfficer::pushState");
}

void kRuleOfficer::popState() {
  if (m_scopes.isEmpty()) return;
  const tScope scope = m_scopes[m_scopes.getCount() - 1];
  m_inclusionRules.expandCount(scope.inclusion);
  m_quantityRules.expandCount(scope.quantity);
  m_defaultRules.expandCount(scope.defaults);
  m_scopes.removeAt(m_scopes.getCount() - 1);
}

namespace {
void kRuleOfficerAppend(ktArray<kRuleOfficer::tRule>& rules, const kToken& name, s32 kind, const char* text) {
  kRuleOfficer::tRule rule{name, kind, text};
  // A rule that cannot be stored would let a forbidden thing through: stop instead.
  if (rules.add(rule) == nullptr) kContainerOutOfMemory("kRuleOfficer::addRule");
}
}  // namespace

void kRuleOfficer::addInclusionRule(const kToken& name, keInclusionRule kind, const char* violationOutput) {
  kRuleOfficerAppend(m_inclusionRules, name, kind, violationOutput);
}

void kRuleOfficer::addQuantityRule(const kToken& name, keQuantityRule kind, const char* violationOutput) {
  kRuleOfficerAppend(m_quantityRules, name, kind, violationOutput);
}

void kRuleOfficer::addDefaultRule(const kToken& name, keDefaultRule kind, const char* violationOutput) {
  kRuleOfficerAppend(m_defaultRules, name, kind, violationOutput);
}

const kRuleOfficer::tRule* kRuleOfficer::findNewest(const tRules& rules, const kToken& name) {
  for (s32 i = rules.getCount() - 1; i >= 0; --i)
    if (rules[i].name == name) return &rules[i];
  return nullptr;
}

kRuleOfficer::keInclusionRule kRuleOfficer::getInclusionRule(const kToken& name) const {
  const tRule* rule = findNewest(m_inclusionRules, name);
  return rule != nullptr ? static_cast<keInclusionRule>(rule->kind) : INCLUSION_NO_RULE;
}

kRuleOfficer::keQuantityRule kRuleOfficer::getQuantityRule(const kToken& name) const {
  const tRule* rule = findNewest(m_quantityRules, name);
  return rule != nullptr ? static_cast<keQuantityRule>(rule->kind) : QUANTITY_NO_RULE;
}

kRuleOfficer::keDefaultRule kRuleOfficer::getDefaultRule(const kToken& name) const {
  const tRule* rule = findNewest(m_defaultRules, name);
  return rule != nullptr ? static_cast<keDefaultRule>(rule->kind) : DEFAULT_NO_RULE;
}

const char* kRuleOfficer::getInclusionRuleViolationOutput(const kToken& name) const {
  const tRule* rule = findNewest(m_inclusionRules, name);
  return rule != nullptr ? rule->violationOutput : nullptr;
}

const char* kRuleOfficer::getQuantityRuleViolationOutput(const kToken& name) const {
  const tRule* rule = findNewest(m_quantityRules, name);
  return rule != nullptr ? rule->violationOutput : nullptr;
}

const char* kRuleOfficer::getDefaultRuleViolationOutput(const kToken& name) const {
  const tRule* rule = findNewest(m_defaultRules, name);
  return rule != nullptr ? rule->violationOutput : nullptr;
}

void kRuleOfficer::addErrorOutput(const kString& text) {
  kString report(text);
  report += "\n";
  report += m_errorOutput;
  m_errorOutput = report;
}
