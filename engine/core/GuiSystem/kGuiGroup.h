#pragma once
// Interior nodes of a presentation's object tree: the group passes ticks, layout, the
// render pass, events, assets and initial states to its children, which it points to but
// does not own, and passes its state changes on to the children that have the state; the
// slide is a top-level group with a render order and a modal flag that the presentation
// switches on and off; the layout is a group that arranges its children one after another
// along one axis in sized and aligned cells.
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
  // Its own initial state first, then each child's.
  void changeToInitialState() override;
  // With propagate and the propagate-states flag, offers the state to each child in order.
  void onStateChange(bool propagate) override;

 protected:
  const ktArray<kGuiObject*>& getChildren() const { return m_children; }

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
  // Sizes each child in a cell along the axis (first child at the minus end unless
  // reversed), aligns it in its cell and replaces its local transform; the extents become
  // the space used.
  void layout(const kVectorF3& offered) override;
  void setIntegerProperty(const kToken& name, s32 value, u32 channel) override;
  s32 getIntegerProperty(const kToken& name, u32 channel) const override;

 private:
  keOrientation m_orientation;
};

class kGuiSlide : public kGuiGroup {
 public:
  kGuiSlide(const kToken& name, kGuiContext& context) : kGuiGroup(name, context), m_tracedOpen(isEventEnabled()) {}

  float getRenderOrder() const { return m_renderOrder; }
  bool isModal() const { return m_modal; }

  // Switches on what the action asks ("visible", "enabled", "eventEnabled", "modal"; false
  // never clears), reinitialises states and enters "state" when given. Nothing at all when
  // an argument is missing or a flag is not "true" or "false".
  void onActivate(const kGuiNamedArgs& args);
  // Switches off what "hide", "disabled" and "eventDisabled" ask and enters "state" when
  // given; the modal flag stays.
  void onDeactivate(const kGuiNamedArgs& args);

  void setBooleanProperty(const kToken& name, bool value, u32 channel) override;
  bool getBooleanProperty(const kToken& name, u32 channel) const override;
  void setFloatProperty(const kToken& name, float value, u32 channel) override;
  float getFloatProperty(const kToken& name, u32 channel) const override;

  // A development trace of each slide that starts taking input, which is when a menu page
  // opens (null for none); the program prints it.
  typedef void (*tOpenTrace)(const kGuiSlide& slide, void* context);
  static void setOpenTrace(tOpenTrace trace, void* context) {
    s_openTrace = trace;
    s_openTraceContext = context;
  }

 protected:
  void onEventEnabledChange() override;

 private:
  static inline tOpenTrace s_openTrace = nullptr;
  static inline void* s_openTraceContext = nullptr;

  float m_renderOrder = 0.0f;
  bool m_modal = false;
  bool m_tracedOpen;  // taking input when last told
};
