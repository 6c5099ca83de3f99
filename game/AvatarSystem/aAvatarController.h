#pragma once
// Character controllers: the interface every controller answers, its base, the
// path-following computer controller and the script-driven controller that every character
// owns. A controller never drives its character directly: it fills a command structure
// each tick, which the character's control manager applies.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"

class aControllerCommandStructure;
class aPath;
class aPathIterator;
class kABCCollisionListener;
class kCollisionComponent;
class kGameObjectManager;
class kiGameLevel;

class aiAvatarController : public kObject {
 public:
  // Back to the starting state, writing any requests for the character into the structure.
  virtual void processResetMessage(bool partial, aControllerCommandStructure& commands) = 0;
  virtual void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) = 0;
  // Once every object of the level exists. The collision component is null in a level
  // whose world has none.
  virtual void onPostCreate(const kGameObjectManager& manager, kiGameLevel& level, kCollisionComponent* collision,
                            kABCCollisionListener& listener, float radius) = 0;
  // Whether the controller wants to drive the character.
  virtual bool isActive() const = 0;
  virtual void setReceivesControllerCommands(bool receives) = 0;
  virtual ~aiAvatarController() = default;
};

class aAvatarControllerBase : public aiAvatarController {
 public:
  static const kVectorF3 DEFAULT_FACEDIRECTION;

  aAvatarControllerBase() = default;
  ~aAvatarControllerBase() override { level = nullptr; }

  bool initialise(aControllerCommandStructure& commands, kString& error);
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override;
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  void onPostCreate(const kGameObjectManager& manager, kiGameLevel& level, kCollisionComponent* collision,
                    kABCCollisionListener& listener, float radius) override;
  bool isActive() const override { return true; }
  void setReceivesControllerCommands(bool receives) override { receivesControllerCommands = receives; }
  bool isReceivingControllerCommands() const { return receivesControllerCommands; }

  const kTransform& getLastTransform() const { return lastTransform; }
  kiGameLevel* getGameLevel() const { return level; }

 protected:
  kTransform lastTransform;
  kiGameLevel* level = nullptr;
  bool receivesControllerCommands = true;
};

class aComputerAvatarController : public aAvatarControllerBase {
 public:
  static const kToken WAYPOINT_REACHED_EVENT;

  aComputerAvatarController() = default;
  ~aComputerAvatarController() override { releasePatrolPath(); }

  bool initialise(aControllerCommandStructure& commands, kString& error) {
    return aAvatarControllerBase::initialise(commands, error);
  }
  void onPostCreate(const kGameObjectManager& manager, kiGameLevel& level, kCollisionComponent* collision,
                    kABCCollisionListener& listener, float radius) override;
  // Base tick, then the held path's walker advances when the character reached its waypoint.
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;

  // False, holding no path, for an empty name, a name no object bears, an object that is not
  // a path, or a path that gives no walker.
  bool setPatrolPath(const kToken& name);
  void releasePatrolPath();
  bool pathIsValid() const { return patrolIterator != nullptr; }
  void setClosestWaypoint();
  aPath* getPatrolPath() const { return patrolPath; }
  aPathIterator* getPatrolIterator() const { return patrolIterator; }

 protected:
  aPath* patrolPath = nullptr;
  aPathIterator* patrolIterator = nullptr;
  const kGameObjectManager* objectManager = nullptr;
};

class aScriptedAvatarController : public aComputerAvatarController, public kiAnimationStateListener {
 public:
  enum keAction : s32 { ACTION_NONE = 0, ACTION_ANIMATION = 1, ACTION_PATH = 2, ACTION_END = 3 };

  static const kToken SCRIPTED_ANIMATION_TO_PLAY_STRING;
  static const kToken SCRIPTED_ANIMATION_PLAY_SPEED;
  static const kToken FUNCNAME_MESSAGE_BROADCAST;
  static const kToken ON_PATH_COMPLETE;
  static const kToken ON_PATH_WAYPOINT_REACHED;
  static const kToken NO_ANIMATION_CONST_STRING;
  static const kToken NO_PATH_CONST_STRING;

  aScriptedAvatarController() = default;
  ~aScriptedAvatarController() override = default;

  bool initialise(aControllerCommandStructure& commands, kString& error);
  // No announcement: a running walk ends silently and a held path stays held.
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override;
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  bool isActive() const override { return currentAction != ACTION_NONE; }

  // Requests take effect at the next tick; a later request before it replaces an earlier one.
  void playAnimation(const kToken& name, float speed);
  void followPatrolPath(const kToken& path, s32 startWaypoint, s32 endWaypoint, bool forward, float speedRatio);

  // An animation in progress ends at the next tick, whichever animation ended.
  void onAnimationEnd(const kToken& animation) override;

  s32 getCurrentAction() const { return currentAction; }
  s32 getRequestedAction() const { return requestedAction; }

 private:
  void clearRequests();

  s32 currentAction = ACTION_NONE;
  s32 requestedAction = ACTION_NONE;
  kToken animationName;
  float animationSpeed = 1.0f;
  kToken pathName;
  s32 startWaypoint = 0;
  s32 endWaypoint = 0;
  float pathSpeedRatio = 0.0f;
  bool pathForward = true;
};
