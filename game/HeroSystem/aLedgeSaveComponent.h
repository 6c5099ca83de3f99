#pragma once
// Keeps the hero from walking off an edge while the state machine asks for it: with no
// ground a short way ahead along the movement, the movement is cancelled and the state
// machine hears "LEDGE_SAVE".
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"

class kCollisionComponent;
class kGameObjectRecord;
class kStateEngine;
class kString;
class kiGameLevel;

class aLedgeSaveComponent {
 public:
  static const kToken LEDGE_SAVE_EVENT;

  aLedgeSaveComponent();
  virtual ~aLedgeSaveComponent() = default;

  // Leaves the enabled flag as it is.
  bool initialise(const kGameObjectRecord& record, kiGameLevel& level, kString& error);
  void handleLedgeSave(const kVectorF3& position, kVectorF3& impulse, kStateEngine& stateEngine) const;
  // Whether, while enabled, a move from the position along the direction would leave the
  // ground: nothing that counts as ground within the ray length below the point the read-ahead
  // distance along it. A zero direction tests the point below the position. False while
  // disabled, without a world to ask or from a point that is not finite.
  bool leadsOverEdge(const kVectorF3& position, const kVectorF3& direction) const;
  void processResetMessage(bool) { enabled = false; }

  // Written directly by the hero's state-machine action.
  bool enabled;

 private:
  kCollisionComponent* m_pCollision;
  u32 m_collisionMask;
  u32 m_ignoreMask;
  float m_rayLength;
  float m_readAheadDistance;
};
