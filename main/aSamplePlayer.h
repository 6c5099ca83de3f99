#pragma once
// The sample's player: a character steered from controller 0 that carries the hero's four
// traversal components until the hero's own controller owns them. The stick walks it (up is
// +Y), A jumps it forward and B lets go of a ledge. Its controller makes the components from
// the object's record, ticks them each frame and reports every event, variable, turn and
// teleport they ask for; its movement step lets the ledge save cancel a walk off an edge,
// and its state machine switches the components through a few "se_" messages.
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/HeroSystem/aLedgeGrabComponent.h"
#include "game/HeroSystem/aLedgeSaveComponent.h"
#include "game/HeroSystem/aWallClimbComponent.h"
#include "game/HeroSystem/aWallRunComponent.h"
#include "game/PlayerSystem/aPlayer.h"
#include "game/PlayerSystem/aPlayerControllerBase.h"
#include "main/aSamplePlayerGear.h"

class kDynamicsBody;
class kInputController;

class aSamplePlayerController : public aPlayerControllerBase {
 public:
  static constexpr float WALK_SPEED = 4.0f;
  static constexpr float STICK_DEAD_ZONE = 0.2f;
  // A jump is a timed move forward and up; without a ledge caught it ends in JUMP_ENDED.
  static constexpr float JUMP_TIME = 0.3f;
  static const kVectorF3 JUMP_OFFSET;
  static const kToken JUMP_EVENT;
  static const kToken JUMP_ENDED_EVENT;
  static const kToken LEDGE_DROP_EVENT;
  // Button 1 swings the weapon while held; button 2 hovers with the flutter eye while held and
  // glides down when let go.
  static const kToken GEAR_ATTACK_EVENT;
  static const kToken GEAR_ATTACK_END_EVENT;
  static const kToken GEAR_HOVER_EVENT;
  static const kToken GEAR_GLIDE_EVENT;

  explicit aSamplePlayerController(const kToken& ownerName) : m_ownerName(ownerName) {}

  // Reads the four components' items from the record; false with the first missing one.
  bool initialiseTraversal(const kGameObjectRecord& record, kiGameLevel& level, const kDynamicsBody& body,
                           kString& error);
  void onPostCreate(const kGameObjectManager& manager, kiGameLevel& level, kCollisionComponent* collision,
                    kABCCollisionListener& listener, float radius) override;
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override;
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  // Tick with the pad given (null: no pad), so tests need no input system. While the pad is
  // shut out (an exclusion count or time) it reads as no pad.
  void tickWithPad(float seconds, const kTransform& transform, const kInputController* pad,
                   aControllerCommandStructure& commands);
  // The controller's "se_" messages; false for a name it does not answer. A wrong argument
  // is reported and ignored.
  bool handleStateMessage(const kToken& name, const kMessageVariantArray& arguments);

  // The walk of this frame, a displacement per second.
  const kVectorF3& getWalkVelocity() const { return m_walkVelocity; }
  bool isTraversalReady() const { return m_traversalReady; }

  aLedgeGrabComponent ledgeGrab;
  aWallClimbComponent wallClimb;
  aWallRunComponent wallRun;
  aLedgeSaveComponent ledgeSave;

 private:
  void readPad(float seconds, const kTransform& transform, const kInputController* pad,
               aControllerCommandStructure& commands);

  kToken m_ownerName;
  const kDynamicsBody* m_pBody = nullptr;
  kVectorF3 m_walkVelocity;
  kVectorF3 m_pushDirection;
  float m_moveSpeedRatio = 0.0f;
  float m_jumpClock = -1.0f;
  bool m_traversalReady = false;
  bool m_collisionReady = false;
};

class aSamplePlayer : public aPlayer {
 public:
  aSamplePlayer() = default;
  ~aSamplePlayer() override;

  bool createController(const kGameObjectRecord& record, kString& error) override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void onActivate() override;
  void tick(float seconds) override;
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override;
  // The walk of the frame, cut short by the ledge save when it would leave the ground.
  void doMovement(float seconds) override;
  aSamplePlayerController* getPlayerController() const { return m_pController; }
  aSamplePlayerGear* getGear() const { return m_pGear; }

 private:
  void reportStateChange();

  aSamplePlayerController* m_pController = nullptr;
  void createMainCamera(kiGameLevel& level);
  aSamplePlayerGear* m_pGear = nullptr;
  kToken m_stateName;
  bool m_ledgeSaved = false;
};

class aSamplePlayerArchetype : public aAvatarArchetype {
  K_DECLARE_FACTORY(aSamplePlayerArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<aSamplePlayer>(record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSamplePlayerArchetype);
