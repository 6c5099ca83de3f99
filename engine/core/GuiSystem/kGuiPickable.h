#pragma once
// An invisible box that pointer picking can hit; a hit picks the object its pick object
// names ("parent" unless changed).
#include "engine/core/GuiSystem/kGuiObject.h"

class kGuiPickable : public kGuiObject, public kiGuiPickable {
 public:
  kGuiPickable(const kToken& name, kGuiContext& context)
      : kGuiObject(name, context), m_pickObject(kGuiAction::cTargetParent) {}

  // Half sizes of the box.
  void setPickExtents(const kVectorF3& extents) { setExtents(extents); }
  void setPickObject(const kToken& target) { m_pickObject = target; }

  // Derives the world transform the next pick uses; draws nothing, visible or not.
  void queue(kiGuiRenderQueue&) override { refreshFromParent(); }
  // While events are enabled: the object's handling, then on "cursor" the pickable
  // queues itself under its slide's name.
  void handleEvent(const kGuiEvent& event) override;

  const kToken& getPickObject() const override { return m_pickObject; }
  const kVectorF3& getPickExtents() const override { return getExtents(); }
  const kToken& getPickableName() const override { return getName(); }
  const kTransform& getPickTransform() const override { return getWorldTransform(); }

 private:
  kToken m_pickObject;
};
