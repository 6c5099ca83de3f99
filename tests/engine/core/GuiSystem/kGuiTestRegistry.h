#pragma once
// A registry that only records what it is asked to perform, as
// "source:action@target a=x b=y" with "(deferred)" appended for queued ones.
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiAction.h"

// " a=x b=y": the arguments in their stored (name) order.
inline std::string kGuiDescribeArgs(const kGuiNamedArgs& args) {
  std::string text;
  for (u32 i = 0; i < args.getArgumentCount(); ++i) {
    kString value;
    const kToken& name = args.getArgumentAtIndex(i, value);
    text += std::string(" ") + name.str() + "=" + value.str();
  }
  return text;
}

class kGuiTestRegistry : public kiGuiActionRegistry {
 public:
  std::vector<std::string> log;

  void registerAction(const kToken&, const kGuiActionDef&, kiGuiActionPuppet*) override {}
  void unregisterActions(const kToken&) override {}
  void performAction(const kToken& source, const kGuiAction& action, const kGuiNamedArgs& arguments,
                     bool defer) override {
    const std::string text = std::string(source.str()) + ":" + action.getName().str() + "@" +
                             action.getTarget().str() + kGuiDescribeArgs(arguments);
    log.push_back(defer ? text + " (deferred)" : text);
  }
  std::string take() {
    std::string all;
    for (const std::string& line : log) all += (all.empty() ? "" : " | ") + line;
    log.clear();
    return all;
  }
};
