#pragma once
// Fades the props that stand between a camera and what it looks at. Ten times a second of
// game time it casts a ray from the camera to its focus point against the "AlphaProp"
// category, sends alphaOut to each prop newly on the ray and alphaIn to each prop that has
// left it, so every prop gets exactly one alphaIn for every alphaOut it was sent (a prop
// removed from the game while faded gets none). Owned by the third-person cameras, which
// hand it the focus target's collision component and object manager.
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/CollisionSystem/ktCollisionResult.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "platform/types.h"

class aiAlphaProp;
class kCollisionComponent;
class kGameObject;
class kGameObjectManager;

class aAlphaPropHandlerComponent : public kiGameObjectReferent {
 public:
  static constexpr float CHECK_INTERVAL = 0.1f;

  struct tBlocker {
    kGameObject* object;
    aiAlphaProp* prop;
    bool operator==(const tBlocker& other) const { return object == other.object && prop == other.prop; }
  };

  aAlphaPropHandlerComponent();
  // Fades every faded prop back in.
  virtual ~aAlphaPropHandlerComponent();
  aAlphaPropHandlerComponent(const aAlphaPropHandlerComponent&) = delete;
  aAlphaPropHandlerComponent& operator=(const aAlphaPropHandlerComponent&) = delete;

  // from: the camera's position; to: the point it looks at.
  void tick(float dt, const kVectorF3& from, const kVectorF3& to);
  // Disabling fades every faded prop back in.
  void setEnabled(bool enabled);
  bool isEnabled() const { return m_enabled; }
  // Fades every faded prop back in; the next tick with time checks at once.
  void reset();

  // Written by the owning camera as its focus target changes; neither is owned.
  void setCollisionComponent(kCollisionComponent* collision) { m_pCollisionComponent = collision; }
  void setObjectManager(kGameObjectManager* manager) { m_pObjectManager = manager; }
  // The focus target is gone: fades every prop back in, deregistering the references
  // while the object manager is still known, then forgets both.
  void releaseFocusServices();

  // A faded prop removed from the game: forgotten without an alphaIn.
  void detachReference(kGameObject& object) override;

  const ktArray<tBlocker>& getCurrentBlockers() const { return m_currentBlockers; }
  const ktArray<tBlocker>& getFadedBlockers() const { return m_fadedBlockers; }
  float getCheckTimer() const { return m_checkTimer; }

 private:
  void findBlockers(const kVectorF3& from, const kVectorF3& to);
  void clearFadeOutRequests();

  kCollisionComponent* m_pCollisionComponent;
  kGameObjectManager* m_pObjectManager;
  u32 m_alphaPropMask;
  ktArray<tBlocker> m_currentBlockers;
  ktArray<tBlocker> m_fadedBlockers;
  float m_checkTimer;
  bool m_enabled;
  ktArray<ktCollisionResult<kRaycastData>> m_hits;
};
