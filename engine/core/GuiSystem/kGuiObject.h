#pragma once
// The base of every GUI object: a name its actions are addressed by, a parent, a local
// transform, four tints, an alpha and a slider value with the effective values the render
// pass derives through the parents, one-bit flags, and typed properties. Every write path
// (inline setter or property) ends in the matching change hook.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiAction.h"
#include "engine/core/GuiSystem/kGuiContext.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiSize.h"
#include "engine/core/GuiSystem/kiGuiPropertyOwner.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "platform/types.h"

class kGuiEvent;

class kGuiObject : public kiGuiActionPuppet, public kiGuiPropertyOwner {
 public:
  enum keInterpolationType : s32 { eInterpolateTo = 0, eInterpolateBy = 1 };
  enum keAlignmentFlags : u32 {
    eAlignTop = 0x01,
    eAlignBottom = 0x02,
    eAlignLeft = 0x04,
    eAlignRight = 0x08,
    eAlignForward = 0x10,
    eAlignBackward = 0x20,
  };
  enum keTintChannel : s32 { eTintAmbient = 0, eTintDiffuse = 1, eTintSpecular = 2, eTintEmissive = 3, eTintCount = 4 };

  // "__init": the state changeToInitialState enters.
  static const kToken cInitialStateName;

  // Registers the four actions every object answers under the name.
  kGuiObject(const kToken& name, kGuiContext& context);
  // Unregisters every action registered under the name, the subclasses' too.
  ~kGuiObject() override;
  kGuiObject(const kGuiObject&) = delete;
  kGuiObject& operator=(const kGuiObject&) = delete;

  // Does nothing while disabled; otherwise advances the state time.
  virtual void tick(float dt);
  virtual void layout(const kVectorF3&) {}
  // Derives the world transform and effective values from the parent; queues nothing.
  virtual void queue(kiGuiRenderQueue& queue);
  virtual void handleEvent(const kGuiEvent&) {}
  virtual void handleState(const kToken&, const kGuiNamedArgs&) {}
  virtual void populateAssets() {}
  virtual void depopulateAssets() {}
  virtual bool isPopulated() { return true; }
  virtual u32 getChildCount() const { return 0; }
  virtual kGuiObject* getChildAt(u32) const { return nullptr; }
  virtual void changeToInitialState() {}
  virtual void debugDrawExtents() {}

  void setBooleanProperty(const kToken& name, bool value, u32 channel) override;
  bool getBooleanProperty(const kToken& name, u32 channel) const override;
  void setFloatProperty(const kToken& name, float value, u32 channel) override;
  float getFloatProperty(const kToken& name, u32 channel) const override;
  void setVectorProperty(const kToken& name, const kVectorF3& value, u32 channel) override;
  kVectorF3 getVectorProperty(const kToken& name, u32 channel) const override;
  void setQuaternionProperty(const kToken& name, const kQuatF4& value, u32 channel) override;
  kQuatF4 getQuaternionProperty(const kToken& name, u32 channel) const override;
  void setColourProperty(const kToken& name, const kColour& value, u32 channel) override;
  kColour getColourProperty(const kToken& name, u32 channel) const override;

  // Change hooks, called by every write path.
  virtual void onStateChange(bool) {}
  virtual void onLocalTransformChange() {}
  virtual void onLocalTranslateChange() {}
  virtual void onLocalRotateChange() {}
  virtual void onLocalScaleChange() {}
  virtual void onAmbientTintChange() {}
  virtual void onDiffuseTintChange() {}
  virtual void onSpecularTintChange() {}
  virtual void onEmissiveTintChange() {}
  virtual void onAlphaChange() {}
  virtual void onSliderChange() {}
  virtual void onEnabledChange() {}
  virtual void onVisibleChange() {}
  virtual void onEventEnabledChange() {}
  virtual void onMaskChange() {}
  virtual void onPropagateStatesChange() {}

  const kToken& getName() const { return m_name; }
  kGuiContext& getContext() const { return m_context; }
  kGuiObject* getParent() const { return m_pParent; }
  // Groups set it when they adopt the object.
  void setParent(kGuiObject* parent) { m_pParent = parent; }
  // The topmost ancestor's name; the object's own without a parent.
  const kToken& getRootName() const;

  // The property's value as text ("true", "%d", two decimals, "vec3(...)", ...); empty for a
  // name outside the catalogue.
  kString getProperty(const kToken& name, u32 channel) const;

  void setEnabled(bool enabled);
  void setVisible(bool visible);
  void setEventEnabled(bool enabled);
  bool isEnabled() const { return m_flags.enabled; }
  bool isVisible() const { return m_flags.visible; }
  bool isEventEnabled() const { return m_flags.eventEnabled; }
  bool isMask() const { return m_flags.mask; }
  bool isInverseMask() const { return m_flags.inverseMask; }
  bool isPropagateStates() const { return m_flags.propagateStates; }
  bool isObjectUniformScale() const { return m_flags.uniformObjectScale; }

  void setLocalTranslate(const kVectorF3& translate);
  void setLocalRotate(const kQuatF4& rotate);
  // The uniform scale is the vector's x.
  void setLocalScale(const kVectorF3& scale);
  const kTransform& getLocalTransform() const { return m_local; }
  const kTransform& getWorldTransform() const { return m_world; }

  void setAlpha(float alpha);
  float getAlpha() const { return m_alpha; }
  float getEffectiveAlpha() const { return m_effectiveAlpha; }
  bool isAlphaSet() const { return m_flags.alphaSet; }
  bool isEffectiveAlphaSet() const { return m_flags.effectiveAlphaSet; }
  void setTintAmbient(const kColour& colour) { setTint(eTintAmbient, colour); }
  void setTintDiffuse(const kColour& colour) { setTint(eTintDiffuse, colour); }
  void setTintSpecular(const kColour& colour) { setTint(eTintSpecular, colour); }
  void setTintEmissive(const kColour& colour) { setTint(eTintEmissive, colour); }
  const kColour& getTint(keTintChannel channel) const { return m_tints[channel]; }
  const kColour& getEffectiveTint(keTintChannel channel) const { return m_effectiveTints[channel]; }
  bool isTintSet(keTintChannel channel) const { return (m_tintSet >> channel) & 1u; }
  bool isEffectiveTintSet(keTintChannel channel) const { return (m_effectiveTintSet >> channel) & 1u; }
  float getSlider() const { return m_slider; }

  void setObjectSize(const kGuiSize& size) { m_objectSize = size; }
  void setCellSize(const kGuiSize& size) { m_cellSize = size; }
  void setCellAlignmentMask(const ktPrimitiveMask<u32>& mask) { m_alignment = mask; }
  void setObjectUniformScale(bool uniform) { m_flags.uniformObjectScale = uniform; }
  const kGuiSize& getObjectSize() const { return m_objectSize; }
  const kGuiSize& getCellSize() const { return m_cellSize; }
  const ktPrimitiveMask<u32>& getCellAlignmentMask() const { return m_alignment; }
  const kVectorF3& getExtents() const { return m_extents; }
  const kVectorF3& getComputedCellSize() const { return m_computedCellSize; }
  const kVectorF3& getComputedObjectSize() const { return m_computedObjectSize; }

  const kToken& getInitialStateName() const { return m_initialStateName; }
  const kToken& getCurrentStateName() const { return m_currentStateName; }
  float getStateTime() const { return m_stateTime; }

 protected:
  // The derivation every queue starts with.
  void refreshFromParent();
  void setTint(keTintChannel channel, const kColour& colour);
  void setExtents(const kVectorF3& extents) { m_extents = extents; }
  void setComputedSizes(const kVectorF3& cell, const kVectorF3& object) {
    m_computedCellSize = cell;
    m_computedObjectSize = object;
  }

 private:
  void setTranslateComponent(s32 axis, float value);

  kToken m_name;
  kGuiContext& m_context;
  kGuiObject* m_pParent = nullptr;
  kToken m_initialStateName;
  kToken m_currentStateName;
  float m_stateTime = 0.0f;
  kGuiNamedArgs m_stateArguments;
  kTransform m_local;
  kTransform m_world;
  kVectorF3 m_extents;
  ktPrimitiveMask<u32> m_alignment;
  kGuiSize m_cellSize;
  kGuiSize m_objectSize;
  kVectorF3 m_computedCellSize;
  kVectorF3 m_computedObjectSize;
  kColour m_tints[eTintCount];
  kColour m_effectiveTints[eTintCount];
  float m_alpha = 1.0f;
  float m_effectiveAlpha = 1.0f;
  float m_slider = 0.0f;
  // Bit per tint channel.
  u32 m_tintSet = 0;
  u32 m_effectiveTintSet = 0;
  struct {
    u32 enabled : 1;
    u32 visible : 1;
    u32 eventEnabled : 1;
    u32 mask : 1;
    u32 inverseMask : 1;
    u32 propagateStates : 1;
    u32 uniformObjectScale : 1;
    u32 alphaSet : 1;
    u32 effectiveAlphaSet : 1;
  } m_flags;
};
