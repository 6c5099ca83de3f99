#include "game/CameraSystem/aFlyingLevelCamera.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"

const kTypeInfo aFlyingLevelCamera::s_typeinfo = {"aFlyingLevelCamera", &kiGameCamera::s_typeinfo};
const kVectorF3 aFlyingLevelCamera::CAMERA_OFFSET(0.0f, 150.0f, 10.0f);

K_IMPLEMENT_REGISTER_FACTORY(aFlyingLevelCamera)

namespace {
kVectorF3 flyingLevelLookAt(const kTransform& rail) {
  return rail.getTranslate() + rail.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f)) * aFlyingLevelCamera::LOOK_AHEAD;
}
}  // namespace

aFlyingLevelCamera::~aFlyingLevelCamera() { m_reference.release(*this); }

s32 aFlyingLevelCamera::getThunk(const char* name) const {
  return aCameraFocus::referentCameraThunk(*this, *this, name);
}

bool aFlyingLevelCamera::initialise(const kToken& name, const kCameraPreferences&) {
  return m_engineCamera.initialise(name, kCameraParams());
}

bool aFlyingLevelCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraFocus::makeLevelBlend(this, transition);
}

bool aFlyingLevelCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraFocus::makeLevelBlend(this, transition);
}

void aFlyingLevelCamera::tick(float dt) {
  updateCameraParams(m_engineCamera.getActualParams(), dt);
  m_engineCamera.tick(dt);
}

void aFlyingLevelCamera::updateCameraParams(kCameraParams& params, float dt) {
  const aRailSplineManager* rail = ktSingleton<aRailSplineManager>::get();
  if (rail == nullptr) return;
  const kTransform& frame = rail->getOldSplineTransform();
  const kQuatF4& q = frame.getRotate();
  const kVectorF3 position = frame.getTranslate() + q.rotated(CAMERA_OFFSET);
  const kVectorF3 up = q.rotated(kVectorF3(0.0f, 0.0f, 1.0f));
  params.setPosition(position);
  params.setViewDirection((flyingLevelLookAt(frame) - position).getNormalizedAsUnitVector(),
                          up.getNormalizedAsUnitVector());
  params.setFovVerticalRad(FOV_DEGREES * kMath::K_DEG_TO_RAD);
  params.setFar(FAR_DISTANCE);
  m_alphaPropHandler.tick(dt, position + q.rotated(kVectorF3(0.0f, ALPHA_PROP_REACH, 0.0f)),
                          position + q.rotated(kVectorF3(0.0f, -ALPHA_PROP_REACH, 0.0f)));
}

void aFlyingLevelCamera::setFocusTarget(kGameObject& target) {
  m_pFocusTarget = &target;
  m_reference.hold(target, *this);
  aCameraFocus::giveAlphaPropServices(m_alphaPropHandler, target);
}

void aFlyingLevelCamera::releaseFocusTarget() {
  m_reference.release(*this);
  m_pFocusTarget = nullptr;
  aCameraFocus::takeAlphaPropServices(m_alphaPropHandler);
}

kVectorF3 aFlyingLevelCamera::getFocusPoint() const {
  if (const aRailSplineManager* rail = ktSingleton<aRailSplineManager>::get())
    return flyingLevelLookAt(rail->getOldSplineTransform());
  const kCameraParams& params = m_engineCamera.getActualParams();
  return params.getPosition() + params.getDirection().getReinterpretedAsVectorF3() * LOOK_AHEAD;
}

void aFlyingLevelCamera::detachReference(kGameObject& object) {
  if (&object == m_pFocusTarget) releaseFocusTarget();
}
