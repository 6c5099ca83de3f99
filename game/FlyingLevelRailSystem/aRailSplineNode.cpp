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
void noteMissing(const kToken& key, kString& error) {
  char text[128];
  std::snprintf(text, sizeof text, "Could not get item: %s", key.str());
  error += text;
}
}  // namespace

bool aRailSplineNode::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                 kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  const kDDFVariant* number = record.getVariant(DDFVALUE_SEQUENCE_NUMBER);
  if (number == nullptr || !number->isType<float>()) {
    noteMissing(DDFVALUE_SEQUENCE_NUMBER, error);
    return false;
  }
  m_sequenceNumber = number->get<float>();
  return error.isEmpty();
}

void aRailSplineFollower::tick(float frameTime) {
  aRailSplineManager* rail = aRailSplineManager::get();
  if (rail != nullptr) setTransform(rail->updateSplineFollowerTransform(frameTime));
  kGameObject::tick(frameTime);
}

bool aRailSplineNodeArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                          kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  const kDDFVariant* number = record.getVariant(aRailSplineNode::DDFVALUE_SEQUENCE_NUMBER);
  if (number == nullptr || !number->isType<float>()) {
    noteMissing(aRailSplineNode::DDFVALUE_SEQUENCE_NUMBER, error);
    return false;
  }
  m_sequenceNumber = number->get<float>();
  return error.isEmpty();
}

kGameObject* aRailSplineNodeArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aRailSplineNode* node = new (kMemorySystem::whatHeap(this)) aRailSplineNode();
  if (node == nullptr) {
    error = "Out of memory for a rail node.";
    return nullptr;
  }
  if (!node->initialise(record, *this, error)) {
    node->del();
    return nullptr;
  }
  return node;
}

kGameObject* aRailSplineFollowerArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                 kString& error) const {
  aRailSplineFollower* follower = new (kMemorySystem::whatHeap(this)) aRailSplineFollower();
  if (follower == nullptr) {
    error = "Out of memory for a rail follower.";
    return nullptr;
  }
  if (!follower->initialise(record, *this, error)) {
    follower->del();
    return nullptr;
  }
  return follower;
}
