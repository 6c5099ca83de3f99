#pragma once
// Fades an object's visual instances while it blocks a camera's view. alphaOut/alphaIn
// requests nest; the first alphaOut starts a linear fade to the faded-out alpha, the
// matching last alphaIn fades back to opaque, and a fade that reverses halfway carries on
// from the alpha it had reached. An optional invisible box carrying the bounding object
// mask lets the camera's ray find the object where its own geometry has no collision.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kABCCollisionListener;
class kCollisionInstance;
class kGameObjectRecord;
class kInstanceWithPropertiesBase;
class kiGameLevel;

class aAlphaPropComponent {
 public:
  enum keState : s32 { FADING_OUT = 0, FADED_OUT = 1, FADING_IN = 2, OPAQUE = 3 };

  static const char* const DDFVALUE_ALPHA_PROP_BOUNDING_OBJECT_MASKS;
  static const char* const DDFVALUE_ALPHA_PROP_BOUNDING_BOX;
  static const char* const DDFVALUE_IS_ALPHA_PROP;
  static const char* const DDFVALUE_ALPHA_PROP_FADED_OUT_ALPHA;
  static const char* const DDFVALUE_ALPHA_PROP_FADE_OUT_ALPHA_TIME;
  static const char* const DDFVALUE_ALPHA_PROP_FADE_IN_ALPHA_TIME;

  aAlphaPropComponent() = default;
  // Clears the box's listener and submits its destruction.
  virtual ~aAlphaPropComponent();
  aAlphaPropComponent(const aAlphaPropComponent&) = delete;
  aAlphaPropComponent& operator=(const aAlphaPropComponent&) = delete;

  // Reads the keys through the record; stops at the first missing or mistyped one. The box
  // is made only with a listener and a non-zero "alphaPropBoundingBox"; failing to make it
  // returns false with no text.
  bool initialise(const kGameObjectRecord& record, kABCCollisionListener* listener, kiGameLevel& level, kString& error);
  void tick(float dt);
  void alphaOut();
  void alphaIn();

  // Not owned; no duplicate check.
  void registerRenderableInstance(kInstanceWithPropertiesBase& instance);
  void deregisterRenderableInstances();
  // The alpha is clamped to 0..1 before it becomes a byte.
  void setAlpha(float alpha);
  void onFinalizeTransform(const kTransform& transform);
  void onDeactivate();

  keState getState() const { return m_state; }
  s32 getRequestCount() const { return m_requestCount; }
  float getElapsed() const { return m_elapsed; }
  bool isAlphaProp() const { return m_isAlphaProp; }
  float getFadedOutAlpha() const { return m_fadedOutAlpha; }
  u32 getBoundingObjectMask() const { return m_boundingObjectMask; }
  kCollisionInstance* getBoundingBoxInstance() const { return m_pBoundingBox; }
  const ktArray<kInstanceWithPropertiesBase*>& getRenderableInstances() const { return m_renderables; }
  // The byte last sent to the instances; -1 before the first fade applied one.
  s32 getAppliedAlpha() const { return m_appliedAlpha; }

  // 255 x alpha truncated, alpha clamped to 0..1 (NaN counts as 0).
  static u8 alphaToByte(float alpha);

 private:
  ktArray<kInstanceWithPropertiesBase*> m_renderables;
  kCollisionInstance* m_pBoundingBox = nullptr;
  u32 m_boundingObjectMask = 0u;
  bool m_isAlphaProp = true;
  float m_fadedOutAlpha = 0.1f;
  float m_fadeOutTime = 0.25f;
  float m_fadeInTime = 0.25f;
  s32 m_requestCount = 0;
  keState m_state = OPAQUE;
  float m_elapsed = 0.0f;
  s32 m_appliedAlpha = -1;
};
