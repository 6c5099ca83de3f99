#include "game/PitSystem/aPitReturnPoint.h"

#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aPitReturnPoint::s_typeinfo = {"aPitReturnPoint", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aPitReturnPointArchetype::s_typeinfo = {"aPitReturnPointArchetype",
                                                                 &kGameObjectArchetype::s_typeinfo};
const kToken aPitReturnPoint::DDFVALUE_DIRECTION_TO_FACE_IN("directionToFaceIn");

K_IMPLEMENT_REGISTER_FACTORY(aPitReturnPointArchetype)

kQuatF4 aPitReturnPoint::facing(const kQuatF4& placed, const kVectorF3& direction) {
  return kQuatF4::aligned(kVectorF3(0.0f, -1.0f, 0.0f), placed.rotated(direction).normalized());
}

bool aPitReturnPoint::initialise(const kGameObjectRecord& record, const aPitReturnPointArchetype& archetype,
                                 kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kVectorF3 direction;
  if (!kRecordItems::readItem(record, DDFVALUE_DIRECTION_TO_FACE_IN, direction, error)) return false;
  setRotation(facing(getTransform().getRotate(), direction));
  setScale(1.0f);
  return true;
}

kGameObject* aPitReturnPointArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aPitReturnPoint>(*this, record, error);
}
