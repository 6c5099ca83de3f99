#pragma once
// What every GUI object keeps of its presentation: the action registry and the pick queue.
#include "engine/core/GuiSystem/kGuiAction.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"

class kGuiContext {
 public:
  kGuiContext(kiGuiActionRegistry& registry, kiGuiPickQueue& pickQueue)
      : m_registry(registry), m_pickQueue(pickQueue) {}
  kGuiContext(const kGuiContext&) = delete;
  kGuiContext& operator=(const kGuiContext&) = delete;

  kiGuiActionRegistry& getActionRegistry() const { return m_registry; }
  kiGuiPickQueue& getPickQueue() const { return m_pickQueue; }

 private:
  kiGuiActionRegistry& m_registry;
  kiGuiPickQueue& m_pickQueue;
};
