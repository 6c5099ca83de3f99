#pragma once
// The physical presence of a moving game object: a body that sweeps from its last resolved
// position to the one its object wants and reports where it got to. This first version
// holds the resolved position and the two slots through which derived bodies replace one
// slide step or the final placement; collision and gravity come with the dynamics system.
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kGameObject;

class kDynamicsBody : public kObject {
 public:
  kDynamicsBody() : m_position(0.0f, 0.0f, 0.0f), m_pGameObject(nullptr) {}
  virtual ~kDynamicsBody() = default;

  void initialise(kGameObject& object, const kVectorF3& position) {
    m_pGameObject = &object;
    m_position = position;
  }

  // One slide step from p toward q; p becomes where the step ended, q what is left of the
  // destination. flag comes back true when the step hit something.
  virtual void sweepToInner(kVectorF3& p, kVectorF3& q, const kVectorF3& displacement, bool& flag);
  // Stores the resolved position.
  virtual void setPosition(const kVectorF3& position) { m_position = position; }

  // Moves the body toward the position; 0 when the move ran (the body's position is then
  // where it got to), non-zero when it could not run (the body has not moved).
  s32 sweepTo(const kVectorF3& position, bool& stillHitting);
  // Places the body at the position; 0 when it ran.
  s32 teleport(const kVectorF3& position);

  const kVectorF3& getPosition() const { return m_position; }
  kGameObject* getGameObject() const { return m_pGameObject; }

 private:
  kVectorF3 m_position;
  kGameObject* m_pGameObject;
};
