#pragma once
// The link of an attached object to its host and, optionally, one bone of the host's
// animated instance. It keeps the object's transform relative to the point and, at each
// finalisation of the object, computes its new world transform from the host's transform
// and the bone's pose.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kAnimatedInstance;
class kGameObject;

class kAttachmentPoint : public kObject {
 public:
  static constexpr u32 NO_BONE = 255;

  kAttachmentPoint();
  virtual ~kAttachmentPoint() = default;
  kAttachmentPoint(const kAttachmentPoint&) = delete;
  kAttachmentPoint& operator=(const kAttachmentPoint&) = delete;

  // Stores the link and computes the first point transform at the animation's current time.
  void initialise(kGameObject& host, kAnimatedInstance* instance, const kToken& boneName, const bool& upright);

  void flagAttachmentTransformModified() { m_attachedMoved = true; }
  void flagAttacheeTransformModified(bool) { m_hostMoved = true; }

  // Computes the attached object's world transform into transform (which holds its current
  // one). hasBodyOrConstraint makes the local transform follow the object at every call.
  void calculateAttachmentWorldTransform(kTransform& transform, bool hasBodyOrConstraint);
  void updatePreviousAttachmentPointTransform();
  void updateAttachmentLocalTransform(const kTransform& transform, bool hasBodyOrConstraint);
  void updateCurrentAttachmentPointTransform();

  // Fixes the local transform: the object's own moves are overwritten from now on.
  void setToRigid(const kTransform& local);
  // The point's current world transform (not stored); true when it is valid. Caches the
  // bone index.
  bool getAttachmentPointTransform(kTransform& out) const;

  kGameObject* getAttachee() const { return m_pHost; }
  const kToken& getBoneName() const { return m_boneName; }
  u32 getBoneIndex() const { return m_boneIndex; }
  kAnimatedInstance* getInstance() const { return m_pInstance; }
  const kTransform& getLocalTransform() const { return m_localTransform; }
  const kTransform& getPointTransform() const { return m_pointTransform; }
  // How the point moved in the last calculation (old point inverted, then the new one);
  // false, with identity, when it stayed where it was.
  bool hasPointMoved() const { return m_pointMoved; }
  const kTransform& getPointMove() const { return m_pointMove; }
  bool isRigid() const { return m_rigid; }
  bool isUpright() const { return m_upright; }
  bool isPointValid() const { return m_pointValid; }

 private:
  // The point's world transform at the sample time (atSampleTime) or with the bone's current
  // pose; false when the instance cannot give the bone yet.
  bool computePointTransform(bool atSampleTime, kTransform& out) const;

  kTransform m_localTransform;
  kTransform m_pointTransform;
  kTransform m_pointMove;
  kGameObject* m_pHost;
  kToken m_boneName;
  mutable u32 m_boneIndex;
  kAnimatedInstance* m_pInstance;
  float m_sampleTime;
  bool m_pointMoved = false;
  bool m_attachedMoved;
  bool m_hostMoved;
  bool m_pointValid;
  bool m_localValid;
  bool m_pointEstablished;
  bool m_rigid;
  bool m_upright;
};
