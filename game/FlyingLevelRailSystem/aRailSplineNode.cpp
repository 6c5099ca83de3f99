#include "game/FlyingLevelRailSystem/aRailSplineNode.h"

#include <cstdio>

#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"

const kFrameworkTypeInfo aRailSplineNode::s_typeinfo = {"aRailSplineNode", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aRailSplineFollower::s_typeinfo = {"aRailSplineFollower", &kGameObject::s_typeinfo};
const kToken aRailSplineNode::DDFVALUE_SEQUENCE_NUMBER("sequenceNumber");

K_IMPLEMENT_REGISTER_FACTORY(aRailSplineNodeArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aRailSplineFollowerArchetype)

namespace {
// The float "sequenceNumber"; any other kind of value counts as missing.
bool readSequenceNumber(const kDDFVariant* value, float& out, kString& error) {
  if (value == nullptr || !value->isType<float>()) {
    char text[128];
    std::snprintf(text, sizeof text, "Could not get item: %s", aRailSplineNode::DDFVALUE_SEQUENCE_NUMBER.str());
    error += text;
    return false;
  }
  out = value->get<float>();
  return true;
}

template <class T>
kGameObject* instantiateRailObject(const kGameObjectArchetype& archetype, const kGameObjectRecord& record,
                                   kString& error) {
  T* object = new (kMemorySystem::whatHeap(&archetype)) T();
  if (object == nullptr) {
    error = "Out of memory for a rail object.";
    return nullptr;
  }
  if (!object->initialise(record, archetype, error)) {
    object->del();
    return nullptr;
  }
  return object;
}
}  // namespace

bool aRailSplineNode::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                 kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  return readSequenceNumber(record.getVariant(DDFVALUE_SEQUENCE_NUMBER), m_sequenceNumber, error) && error.isEmpty();
}

void aRailSplineFollower::tick(float frameTime) {
  aRailSplineManager* rail = aRailSplineManager::get();
  if (rail != nullptr) setTransform(rail->updateSplineFollowerTransform(frameTime));
  kGameObject::tick(frameTime);
}

bool aRailSplineNodeArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                          kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  return readSequenceNumber(record.getVariant(aRailSplineNode::DDFVALUE_SEQUENCE_NUMBER), m_sequenceNumber, error) &&
         error.isEmpty();
}

kGameObject* aRailSplineNodeArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateRailObject<aRailSplineNode>(*this, record, error);
}

kGameObject* aRailSplineFollowerArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                 kString& error) const {
  return instantiateRailObject<aRailSplineFollower>(*this, record, error);
}
