#pragma once
// Interior nodes of a presentation's object tree: the group passes ticks, layout, the
// render pass, events, assets and initial states to its children, which it points to but
// does not own; the slide is a top-level group with a render order and a modal flag; the
// layout is a group that keeps the axis it arranges its children along.
#include "engine/core/GuiSystem/kGuiObject.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kGuiGroup : public kGuiObject {
 public:
  kGuiGroup(const kToken& name, kGuiContext& context) : kGuiObject(name, context) {}

  // Moves the child from any other group to the end of this one.
  void addChild(kGuiObject* child);

  void tick(float dt) override;
  // Extents: the symmetric box holding every child's box as its local transform places it.
  void layout(const kVectorF3& offered) override;
  void queue(kiGuiRenderQueue& queue) override;
  void handleEvent(const kGuiEvent& event) override;
  void populateAssets() override;
  void depopulateAssets() override;
  bool isPopulated() override;
  u32 getChildCount() const override { return static_cast<u32>(m_children.getCount()); }
  kGuiObject* getChildAt(u32 index) const override;
  void changeToInitialState() override;

 private:
  ktArray<kGuiObject*> m_children;
};

class kGuiLayout : public kGuiGroup {
 public:
  // Bits 0-1 the axis (x, y, z); 1 in bits 16-17 reverses the sequence.
  typedef s32 keOrientation;

  kGuiLayout(const kToken& name, kGuiContext& context, keOrientation orientation)
      : kGuiGroup(name, context), m_orientation(orientation) {}

  keOrientation getOrientation() const { return m_orientation; }
  void setIntegerProperty(const kToken& name, s32 value, u32 channel) override;
  s32 getIntegerProperty(const kToken& name, u32 channel) const override;

 private:
  keOrientation m_orientation;
};

class kGuiSlide : public kGuiGroup {
 public:
  kGuiSlide(const kToken& name, kGuiContext& context) : kGuiGroup(name, context) {}

  float getRenderOrder() const { return m_renderOrder; }
  bool isModal() const { return m_modal; }

  void setBooleanProperty(const kToken& name, bool value, u32 channel) override;
  bool getBooleanProperty(const kToken& name, u32 channel) const override;
  void setFloatProperty(const kToken& name, float value, u32 channel) override;
  float getFloatProperty(const kToken& name, u32 channel) const override;

 private:
  float m_renderOrder = 0.0f;
  bool m_modal = false;
};
