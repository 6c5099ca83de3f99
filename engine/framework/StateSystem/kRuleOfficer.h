#pragma once
// The context rules and the error report of one definition load. An outer parser tells the
// officer what is forbidden, allowed or required inside it; inner parsers ask. Rules live in
// scopes, and the newest rule for a name wins. The report collects messages newest first,
// so that callers adding their context after a callee failed read outermost to innermost.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kRuleOfficer {
 public:
  enum keInclusionRule {
    INCLUSION_NO_RULE = -1,
    INCLUSION_FORBIDDEN = 1,
    INCLUSION_ALLOWED = 2,
    INCLUSION_REQUIRED = 3,
  };
  enum keQuantityRule {
    QUANTITY_NO_RULE = -1,
    QUANTITY_NONE = 1,               // the section must hold no item
    QUANTITY_AT_LEAST_ONE = 2,       // at least one item
    QUANTITY_AT_LEAST_ONE_TOTAL = 3, // at least one item, inherited ones included
  };
  enum keDefaultRule {
    DEFAULT_NO_RULE = -1,
    DEFAULT_ONE_WITHOUT_CONDITIONS = 1,
  };

  struct tRule {
    kToken name;
    s32 kind;
    const char* violationOutput;  // a string constant of the program, or null
  };

  kRuleOfficer();
  ~kRuleOfficer();
  kRuleOfficer(const kRuleOfficer&) = delete;
  kRuleOfficer& operator=(const kRuleOfficer&) = delete;

  // Opens a scope; the matching popState drops every rule added since.
  void pushState();
  void popState();

  void addInclusionRule(const kToken& name, keInclusionRule kind, const char* violationOutput);
  void addQuantityRule(const kToken& name, keQuantityRule kind, const char* violationOutput);
  void addDefaultRule(const kToken& name, keDefaultRule kind, const char* violationOutput);

  // The kind of the newest rule for the name, -1 when there is none.
  keInclusionRule getInclusionRule(const kToken& name) const;
  keQuantityRule getQuantityRule(const kToken& name) const;
  keDefaultRule getDefaultRule(const kToken& name) const;

  // The text of that same rule; null when there is none.
  const char* getInclusionRuleViolationOutput(const kToken& name) const;
  const char* getQuantityRuleViolationOutput(const kToken& name) const;
  const char* getDefaultRuleViolationOutput(const kToken& name) const;

  // Puts the text and a line end in front of the report.
  void addErrorOutput(const kString& text);
  kString& getErrorOutput() { return m_errorOutput; }

  s32 getScopeDepth() const { return m_scopes.getCount(); }

 private:
  struct tScope {
    s32 inclusion;
    s32 quantity;
    s32 defaults;
  };
  typedef ktArray<tRule> tRules;

  static const tRule* findNewest(const tRules& rules, const kToken& name);

  tRules m_inclusionRules;
  tRules m_quantityRules;
  tRules m_defaultRules;
  ktArray<tScope> m_scopes;
  kString m_errorOutput;
};
