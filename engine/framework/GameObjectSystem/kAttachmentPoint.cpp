#include "engine/framework/GameObjectSystem/kAttachmentPoint.h"

#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"

kAttachmentPoint::kAttachmentPoint()
    : m_pHost(nullptr),
      m_boneIndex(NO_BONE),
      m_pInstance(nullptr),
      m_sampleTime(0.0f),
      m_attachedMoved(false),
      m_hostMoved(false),
      m_pointValid(false),
      m_localValid(false),
      m_pointEstablished(false),
      m_rigid(false),
      m_upright(false) {}

void kAttachmentPoint::initialise(kGameObject& host, kAnimatedInstance* instance, const kToken& boneName,
                                  const bool& upright) {
  m_pHost = &host;
  m_pInstance = instance;
  m_boneName = boneName;
  m_boneIndex = NO_BONE;
  m_upright = upright;
  m_attachedMoved = true;
  m_hostMoved = true;
  m_pointValid = false;
  m_pointEstablished = false;
  m_localValid = false;
  m_rigid = false;
  if (m_pInstance != nullptr) {
    const kAnimatedModel* model = m_pInstance->getAnimatedModel();
    const kAnimationState& state = model != nullptr ? model->getState() : m_pInstance->getAnimationState();
    m_sampleTime = state.m_position < state.m_duration ? state.m_position : state.m_duration;
  }
  m_pointValid = computePointTransform(true, m_pointTransform);
  m_pointEstablished = m_pointValid;
}

bool kAttachmentPoint::computePointTransform(bool atSampleTime, kTransform& out) const {
  kTransform bone;
  bool valid = true;
  if (m_pInstance != nullptr) {
    valid = false;
    if (m_pInstance->getFlags().testFlag(1u)) {
      kAnimatedModel* model = m_pInstance->getAnimatedModel();
      if (m_boneIndex == NO_BONE && model != nullptr) m_boneIndex = model->getBoneIndex(m_boneName);
      if (m_boneIndex != NO_BONE) {
        // A model that cannot pose the bone leaves it at identity: the point sits on the host's
        // origin and still counts as valid.
        if (model != nullptr) {
          const bool posed = atSampleTime ? model->updateForTransformAtTime(m_boneIndex, m_sampleTime, true)
                                          : model->updateForTransform(m_boneIndex, true);
          if (posed) bone = model->getBoneTransform(m_boneIndex);
        }
        valid = true;
      }
    }
  }
  out = bone * m_pHost->getTransform();
  return valid;
}

void kAttachmentPoint::updatePreviousAttachmentPointTransform() {
  if (m_pointEstablished) return;
  m_pointValid = computePointTransform(true, m_pointTransform);
  m_pointEstablished = m_pointValid;
}

void kAttachmentPoint::updateAttachmentLocalTransform(const kTransform& transform, bool hasBodyOrConstraint) {
  if (m_rigid || !m_attachedMoved || !m_pointValid) return;
  m_localTransform = transform * m_pointTransform.inverted();
  kQuatF4 rotation = m_localTransform.getRotate();
  rotation.normalize();
  m_localTransform.setRotate(rotation);
  m_localValid = true;
  m_attachedMoved = hasBodyOrConstraint;
}

void kAttachmentPoint::updateCurrentAttachmentPointTransform() {
  if (!m_hostMoved) return;
  const kTransform before = m_pointTransform;
  const bool wasValid = m_pointValid;
  m_pointValid = computePointTransform(false, m_pointTransform);
  m_hostMoved = false;
  if (wasValid && m_pointValid &&
      (before.getTranslate() != m_pointTransform.getTranslate() || before.getRotate() != m_pointTransform.getRotate() ||
       before.getScale() != m_pointTransform.getScale())) {
    m_pointMove = before.inverted() * m_pointTransform;
    m_pointMoved = true;
  }
}

void kAttachmentPoint::calculateAttachmentWorldTransform(kTransform& transform, bool hasBodyOrConstraint) {
  m_pointMove = kTransform();
  m_pointMoved = false;
  updatePreviousAttachmentPointTransform();
  updateAttachmentLocalTransform(transform, hasBodyOrConstraint);
  updateCurrentAttachmentPointTransform();
  if (!m_localValid || !m_pointValid) return;
  transform = m_localTransform * m_pointTransform;
  if (m_upright) {
    const kVectorF3 unitZ = kVectorF3::getUnitZ();
    const kVectorF3 z = transform.getRotate().rotated(unitZ);
    transform.setRotate(kQuatF4::aligned(z, unitZ) * transform.getRotate());
  }
}

void kAttachmentPoint::setToRigid(const kTransform& local) {
  m_localTransform = local;
  m_localValid = true;
  m_rigid = true;
}

bool kAttachmentPoint::getAttachmentPointTransform(kTransform& out) const {
  return computePointTransform(false, out);
}
