#include "engine/framework/DynamicsSystem/kDynamicsBody.h"

void kDynamicsBody::sweepToInner(kVectorF3& p, kVectorF3& q, const kVectorF3&, bool& flag) {
  p = q;
  flag = false;
}

s32 kDynamicsBody::sweepTo(const kVectorF3& position, bool& stillHitting) {
  kVectorF3 current = m_position;
  kVectorF3 destination = position;
  const kVectorF3 displacement = destination - current;
  bool hit = false;
  sweepToInner(current, destination, displacement, hit);
  stillHitting = hit;
  setPosition(current);
  return 0;
}

s32 kDynamicsBody::teleport(const kVectorF3& position) {
  setPosition(position);
  return 0;
}
