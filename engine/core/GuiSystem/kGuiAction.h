#pragma once
// Actions: a name, a target and named arguments. A definition lists an action's required
// and defaulted arguments and the puppet operation that performs it; the registry (the
// presentation) resolves targets, checks arguments against the definition of each target
// and calls the puppet.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

// Everything that performs actions; each operation does nothing unless overridden.
class kiGuiActionPuppet {
 public:
  virtual ~kiGuiActionPuppet() = default;
  virtual void actionActivateSlide(const kGuiNamedArgs&) {}
  virtual void actionDeactivateSlide(const kGuiNamedArgs&) {}
  virtual void actionEnableToggleState(const kGuiNamedArgs&) {}
  virtual void actionFireEvent(const kGuiNamedArgs&) {}
  virtual void actionInterpolatePropertyBy(const kGuiNamedArgs&) {}
  virtual void actionInterpolatePropertyTo(const kGuiNamedArgs&) {}
  virtual void actionMoveFocus(const kGuiNamedArgs&) {}
  virtual void actionPickObject(const kGuiNamedArgs&) {}
  virtual void actionPlayAnimation(const kGuiNamedArgs&) {}
  virtual void actionPlayMusic(const kGuiNamedArgs&) {}
  virtual void actionPlaySoundEffect(const kGuiNamedArgs&) {}
  virtual void actionSetProperty(const kGuiNamedArgs&) {}
  virtual void actionSetState(const kGuiNamedArgs&) {}
  virtual void actionSetToggleState(const kGuiNamedArgs&) {}
  virtual void actionToggle(const kGuiNamedArgs&) {}
  virtual void actionUpdateSliderProperty(const kGuiNamedArgs&) {}
};

class kGuiActionDef : public kObject {
 public:
  typedef void (kiGuiActionPuppet::*tMemberCallback)(const kGuiNamedArgs&);

  struct kGuiArgument {
    kToken name;
    kString defaultValue;
    bool required = false;
  };

  kGuiActionDef() = default;
  kGuiActionDef(const kToken& name, tMemberCallback callback) : m_name(name), m_callback(callback) {}

  const kToken& getName() const { return m_name; }
  void setName(const kToken& name) { m_name = name; }
  tMemberCallback getMemberCallback() const { return m_callback; }
  void setMemberCallback(tMemberCallback callback) { m_callback = callback; }

  // False, and nothing changes, when the definition already names the argument.
  bool addRequiredArgument(const kToken& name);
  template <class T>
  void addDefaultArgument(const kToken& name, const T& def) {
    addDefaultText(name, kGuiStringConverter::toString<T>(def));
  }
  void addDefaultText(const kToken& name, const kString& text);

  void getRequiredArgumentNames(ktArray<kToken>& names) const { collectNames(names, true); }
  void getDefaultArgumentNames(ktArray<kToken>& names) const { collectNames(names, false); }
  const ktArray<kGuiArgument>& getArguments() const { return m_arguments; }

 private:
  bool hasArgument(const kToken& name) const;
  void collectNames(ktArray<kToken>& names, bool required) const;

  kToken m_name;
  ktArray<kGuiArgument> m_arguments;
  tMemberCallback m_callback = nullptr;
};

class kGuiAction : public kObject {
 public:
  // Target keywords, and the names of the presentation's default objects.
  static const kToken cTargetSelf;           // "self"
  static const kToken cTargetChildren;       // "children"
  static const kToken cTargetParent;         // "parent"
  static const kToken cTargetSlide;          // "slide"
  static const kToken cTargetPresentation;   // "presentation"
  static const kToken cTargetDefaultCamera;  // "defaultCamera"
  static const kToken cTargetDefaultLayer;   // "defaultLayer"
  static const kToken cTargetDefaultLight;   // "defaultLight"

  kGuiAction() = default;
  kGuiAction(const kToken& name, const kToken& target, const kGuiNamedArgs& arguments)
      : m_name(name), m_target(target), m_arguments(arguments) {}

  const kToken& getName() const { return m_name; }
  const kToken& getTarget() const { return m_target; }
  const kGuiNamedArgs& getArguments() const { return m_arguments; }
  kGuiNamedArgs& getArguments() { return m_arguments; }

  // False, with the arguments unchanged, when a required argument is missing; otherwise
  // adds every missing defaulted argument. Arguments the definition does not name stay.
  bool validateAction(const kGuiActionDef& definition);

 private:
  kToken m_name;
  kToken m_target;
  kGuiNamedArgs m_arguments;
};

class kiGuiActionRegistry {
 public:
  virtual ~kiGuiActionRegistry() = default;
  virtual void registerAction(const kToken& target, const kGuiActionDef& definition, kiGuiActionPuppet* puppet) = 0;
  virtual void unregisterActions(const kToken& target) = 0;
  // Deferred: queued as names and copies and resolved when the queue drains.
  virtual void performAction(const kToken& source, const kGuiAction& action, const kGuiNamedArgs& arguments,
                             bool defer) = 0;
};

// Actions performed in order, once until the executed flag is cleared.
class kGuiActionList : public kObject {
 public:
  kGuiActionList() = default;

  void addAction(const kGuiAction& action) { m_actions.add(action); }
  const ktArray<kGuiAction>& getActions() const { return m_actions; }
  bool isExecuted() const { return m_executed; }
  void clearExecuted() { m_executed = false; }

  void execute(kiGuiActionRegistry& registry, const kToken& source, const kGuiNamedArgs& arguments, bool defer);

 private:
  ktArray<kGuiAction> m_actions;
  bool m_executed = false;
};
