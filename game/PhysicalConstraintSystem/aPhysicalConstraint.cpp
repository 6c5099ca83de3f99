#include "game/PhysicalConstraintSystem/aPhysicalConstraint.h"

#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

const kFrameworkTypeInfo aPhysicalConstraint::s_typeinfo = {"aPhysicalConstraint", &kGameObject::s_typeinfo};
const kToken aPhysicalConstraint::DDFVALUE_EXTENTS("extents");
bool aPhysicalConstraint::s_drawConstraints = false;

K_IMPLEMENT_REGISTER_FACTORY(aPhysicalConstraintArchetype)

s32 aPhysicalConstraint::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kiConstraint")) {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const kiConstraint*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }
  return kGameObject::getThunk(name);
}

bool aPhysicalConstraint::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                     kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  m_extents = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, DDFVALUE_EXTENTS, error);
  if (!error.isEmpty()) return false;
  const float r = static_cast<float>(kSystem::rand()) / 32767.0f;
  const float g = static_cast<float>(kSystem::rand()) / 32767.0f;
  const float b = static_cast<float>(kSystem::rand()) / 32767.0f;
  m_debugColour = kColour(r, g, b, 0.2f);
  return true;
}

kVectorF3 aPhysicalConstraint::toLocal(const kVectorF3& position) const {
  const kTransform& t = getTransform();
  return t.getRotate().inverted().rotated(position - t.getTranslate());
}

bool aPhysicalConstraint::isPositionWithinConstraints(const kVectorF3& position) const {
  const kVectorF3 l = toLocal(position);
  return kMath::fabsf(l.x) < m_extents.x && kMath::fabsf(l.y) < m_extents.y && kMath::fabsf(l.z) < m_extents.z;
}

bool aPhysicalConstraint::repositionWithinConstraints(float margin, kTransform& transform) const {
  const kVectorF3 p = transform.getTranslate();
  const kVectorF3 l = toLocal(p);
  const auto clampAxis = [margin](float value, float extent) {
    const float limit = extent - margin > 0.0f ? extent - margin : 0.0f;
    return kMath::clamp(value, -limit, limit);
  };
  const kVectorF3 clamped(clampAxis(l.x, m_extents.x), clampAxis(l.y, m_extents.y), clampAxis(l.z, m_extents.z));
  const kTransform& t = getTransform();
  const kVectorF3 moved = t.getTranslate() + t.getRotate().rotated(clamped);
  if ((moved - p).squaredLength() < kMath::K_EPSILON) return false;
  // Only the position moves: the scale lane and the rotation stay.
  kVectorF3 translate = transform.getTranslate();
  translate.x = moved.x;
  translate.y = moved.y;
  translate.z = moved.z;
  transform.setTranslate(translate);
  return true;
}

void aPhysicalConstraint::tick(float seconds) {
  kGameObject::tick(seconds);
  if (!s_drawConstraints) return;
  const kRenderer renderer = kRenderer::get();
  if (renderer.isValid())
    renderer->debugRectangle(getPosition(), m_extents, getTransform().getRotate(), m_debugColour);
}

kGameObject* aPhysicalConstraintArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aPhysicalConstraint* constraint = new (kMemorySystem::whatHeap(this)) aPhysicalConstraint();
  if (constraint == nullptr) {
    error = "no memory for the constraint";
    return nullptr;
  }
  if (!constraint->initialise(record, *this, error)) {
    constraint->del();
    return nullptr;
  }
  return constraint;
}
