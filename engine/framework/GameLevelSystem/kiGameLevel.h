#pragma once
// What a game object sees of its level: the world, level-wide messages, the players, the
// level's managers, dynamics bodies, sphere queries and scripted sequences.
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "platform/types.h"

class kAuralNotificationManager;
class kDynamicsBody;
class kEventManager;
class kGameCameraManager;
class kGameObject;
class kGameObjectManager;
class kInventory;
class kMediator;
class kSphereQuery;
class kVectorF3;
class kWorld;
class kiCollectiblePickupManager;
class kiScriptedSequence;

class kiGameLevel {
 public:
  virtual kWorld* getWorld() = 0;
  virtual void broadcastLevelMessage(const kToken& name, const kMessageVariantArray& args) const = 0;
  virtual void registerPlayerObject(kGameObject& object) = 0;
  virtual void deregisterPlayerObject(kGameObject& object) = 0;
  virtual kGameObject* getLogicalPlayer(s32 index) const = 0;
  virtual kGameObject* getActualPlayerObject(s32 index) const = 0;
  virtual s32 getLogicalPlayerCount() const = 0;
  virtual s32 getActualPlayerObjectCount() const = 0;
  virtual s32 getLogicalPlayerNumberFromGameObject(const kGameObject& object) const = 0;
  virtual kInventory* getInventory() = 0;
  virtual const kInventory* getInventory() const = 0;
  virtual kiCollectiblePickupManager* getCollectiblePickupManager() = 0;
  virtual const kiCollectiblePickupManager* getCollectiblePickupManager() const = 0;
  virtual kAuralNotificationManager* getAuralNotificationManager() = 0;
  virtual const kAuralNotificationManager* getAuralNotificationManager() const = 0;
  virtual kGameObjectManager* getGameObjectManager() = 0;
  virtual const kGameObjectManager* getGameObjectManager() const = 0;
  virtual kGameCameraManager* getGameCameraManager() = 0;
  virtual const kGameCameraManager* getGameCameraManager() const = 0;
  virtual kEventManager* getEventManager() = 0;
  virtual const kEventManager* getEventManager() const = 0;
  virtual kMediator* getMediator() = 0;
  virtual const kMediator* getMediator() const = 0;
  virtual kDynamicsBody* createBody(kGameObject& object, const kVectorF3& position) = 0;
  virtual void initializeDerivedBody(kDynamicsBody& body, kGameObject& object, const kVectorF3& position) = 0;
  virtual void releaseBody(kDynamicsBody& body) = 0;
  virtual kSphereQuery* createSphereQuery() = 0;
  virtual void releaseSphereQuery(kSphereQuery& query) = 0;
  virtual void enqueueScriptedSequence(kiScriptedSequence& sequence) = 0;
  // Takes a sequence that is going away out of the queue, and stops it if it is running.
  virtual void dequeueScriptedSequence(kiScriptedSequence& sequence) = 0;
  virtual bool isScriptedSequenceActive() const = 0;
  virtual bool usesDynamicShadows() const = 0;
  virtual bool usesProjectedShadows() const = 0;
  virtual bool usesPhysics() const = 0;
  virtual bool beConservativeForNetwork() const = 0;
  virtual s32 getDifficulty() const = 0;

 protected:
  ~kiGameLevel() = default;
};
