#pragma once
// The sample's player: a character steered from controller 0 through the hero's player
// controller, made from the hero's record with its traversal components. The controller's
// stick reading (camera-relative, smoothed) walks it, its jump event jumps it forward and its
// action button without an actionable lets go of a ledge. Each frame the controller reports,
// when they change, the events, variables and commands the hero controller added and its
// move-speed ratio, and what the traversal components asked for; its movement step lets the
// ledge save cancel a walk off an edge, and its state machine switches the components through
// a few "se_" messages bound to the controller's setters.
// Hits, death and return: it reports the hits it takes with its health, the HIT and
// TAKING_DAMAGE events they raise, its death callback, its death's statistics event and the
// play state being told; RESPAWN_DELAY seconds after its death it asks its machine to come
// back, and the full reset that follows puts it at the highest checkpoint reached.
#include "engine/core/Foundation/kString.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/MediatorSystem/kiMediatedDefender.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/PlayerSystem/aPlayer.h"
#include "main/aSamplePlayerGear.h"

class aQVOrbitalCamera;
class kDynamicsBody;
class kInputController;

class aSamplePlayerController : public aHeroPlayerController {
 public:
  static constexpr float WALK_SPEED = 4.0f;
  // A jump is a timed move forward and up; without a ledge caught it ends in JUMP_ENDED.
  static constexpr float JUMP_TIME = 0.3f;
  static const kVectorF3 JUMP_OFFSET;
  static const kToken JUMP_ENDED_EVENT;
  // Button 1 swings the weapon while held; button 2 hovers with the flutter eye while held and
  // glides down when let go.
  static const kToken GEAR_ATTACK_EVENT;
  static const kToken GEAR_ATTACK_END_EVENT;
  static const kToken GEAR_HOVER_EVENT;
  static const kToken GEAR_GLIDE_EVENT;

  explicit aSamplePlayerController(const kToken& ownerName) : m_ownerName(ownerName) {}

  // The hero controller's items and components from the record; false with the first
  // missing one.
  bool initialiseHero(const kGameObjectRecord& record, kiGameLevel& level, const kDynamicsBody& body,
                      kGameObjectManager& objects, aAudioComponent& audio, kGameObject& owner, kString& error);
  void onPostCreate(const kGameObjectManager& manager, kiGameLevel& level, kCollisionComponent* collision,
                    kABCCollisionListener& listener, float radius) override;
  // A full reset with a respawn point set asks to be put there, facing its way, once.
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override;
  void setRespawnPoint(const kVectorF3& position, const kVectorF3& facing);
  bool hasRespawnPoint() const { return m_respawnPending; }
  void processButtonStates(float seconds, aControllerCommandStructure& commands) override;
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  // Tick with the raw pad given for the gear's buttons (null: no pad), so tests need no input
  // system. While the pad is shut out (an exclusion count or time) it reads as no pad.
  void tickWithPad(float seconds, const kTransform& transform, const kInputController* pad,
                   aControllerCommandStructure& commands);
  // The controller's "se_" messages; false for a name it does not answer. A wrong argument
  // is reported and ignored.
  bool handleStateMessage(const kToken& name, const kMessageVariantArray& arguments);

  // The walk of this frame, a displacement per second.
  const kVectorF3& getWalkVelocity() const { return m_walkVelocity; }
  bool isTraversalReady() const { return m_traversalReady; }
  bool isJumping() const { return m_jumpClock >= 0.0f; }

  // What the structure held at one point of a tick, so that what came after can be reported.
  struct tRequestMark {
    tRequestMark() = default;
    explicit tRequestMark(const aControllerCommandStructure& c)
        : events(c.getEvents().getCount()),
          variables(c.getVariableChanges().getCount()),
          face(c.hasFaceDirectionRequest()),
          faceDirection(c.getFaceDirection()),
          teleport(c.hasTeleportRequest()),
          teleportPosition(c.getTeleportPosition()),
          timed(c.hasTeleportOverTimeRequest()),
          timedPosition(c.getTeleportOverTimePosition()) {}
    s32 events = 0;
    s32 variables = 0;
    bool face = false;
    kVectorF3 faceDirection;
    bool teleport = false;
    kVectorF3 teleportPosition;
    bool timed = false;
    kVectorF3 timedPosition;
  };

 private:
  void readGearButtons(const kInputController* pad, aControllerCommandStructure& commands) const;
  void move(float seconds, const kTransform& transform, bool jumped, aControllerCommandStructure& commands);
  void reportControllerChanges(const aControllerCommandStructure& commands, s32 events, s32 variables, s32 commandCount);

  kToken m_ownerName;
  const kDynamicsBody* m_pBody = nullptr;
  kVectorF3 m_walkVelocity;
  float m_jumpClock = -1.0f;
  float m_reportedRatio = 0.0f;
  kVectorF3 m_respawnPosition;
  kVectorF3 m_respawnFacing;
  bool m_respawnPending = false;
  // Where the hero controller's own additions ended this frame (the components' begin).
  s32 m_buttonsEndEvents = 0;
  s32 m_buttonsEndVariables = 0;
  s32 m_buttonsEndCommands = 0;
  struct tReportedCommand {
    kToken name;
    kString arguments;
  };
  tRequestMark m_componentsMark;
  ktArray<tReportedCommand> m_reportedCommands;
  bool m_traversalReady = false;
  bool m_collisionReady = false;
};

// Until the standard hero replaces it, it is also the one the level's enemies share their
// attack tickets out against (kiMediatedDefender), as the hero is.
class aSamplePlayer : public aPlayer, public kiMediatedDefender {
 public:
  static constexpr float RESPAWN_DELAY = 2.0f;
  static constexpr float SAFE_POINT_TIME = 0.5f;
  static const kToken PIT_DAMAGE_ITEM;
  static const kToken RESPAWN_EVENT;
  static const kToken DEATH_CALLBACK;

  aSamplePlayer() = default;
  ~aSamplePlayer() override;

  bool createController(const kGameObjectRecord& record, kString& error) override;
  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  // Also the defender of the level's attack mediator from now on.
  void onActivate() override;
  // Leaves the level's attack mediator: its attackers lose their defender.
  void onDeactivate() override;
  void tick(float seconds) override;
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override;
  // The walk of the frame, cut short by the ledge save when it would leave the ground.
  void doMovement(float seconds) override;
  void feedValuesIntoStateEngine(float seconds) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void doProcessResetMessage(bool partial) override;
  // A pit costs its "fallIntoPitDamage" (none without the item); alive, the player is put
  // back where it last stood on the ground, with a direction held over the edge ignored until
  // let go; dead, it comes back as from any death.
  void handleFellIntoPit(s32 pit, s32 damageMask, bool respawn) override;
  // Where a pit sends it back: sampled every SAFE_POINT_TIME seconds on the ground.
  const kVectorF3& getSafePoint() const { return m_safePoint; }
  // The death callback its data names: the default death handling, reported.
  void message_collapsed(float damage);
  // The statistics event of its death (instigator and running count first).
  void event_playerDeath(s32 instigator, s32 running, s32 attackerId, s32 playerId);
  // Where a respawn puts it: the spawn point and facing of the highest-numbered checkpoint
  // reached; false when the level has none.
  bool findRespawnPoint(kVectorF3& position, kVectorF3& facing, s32& number) const;
  aSamplePlayerController* getPlayerController() const { return m_pController; }
  aSamplePlayerGear* getGear() const { return m_pGear; }

 private:
  void reportStateChange();
  void reportWalk();
  void updateSafePoint(float seconds);

  aSamplePlayerController* m_pController = nullptr;
  void createMainCamera(kiGameLevel& level);
  aSamplePlayerGear* m_pGear = nullptr;
  kToken m_stateName;
  s32 m_hitStamp = -1;
  s32 m_damageStamp = -1;
  float m_deadClock = 0.0f;
  kVectorF3 m_safePoint;
  float m_safePointClock = 0.0f;
  float m_pitDamage = 0.0f;
  aQVOrbitalCamera* m_pCamera = nullptr;
  bool m_diedInPit = false;
  bool m_ledgeSaved = false;
  bool m_walking = false;
};

class aSamplePlayerArchetype : public aAvatarArchetype {
  K_DECLARE_FACTORY(aSamplePlayerArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<aSamplePlayer>(record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSamplePlayerArchetype);
