#pragma once
// The level's checkpoints by number. It knows the level start (the smallest number seen,
// never above 1000) and marks every checkpoint before a reached one as reached too. The
// play state registers it with the level before the level's objects are made.

#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/GameObjectSystem/kiGameLevelSystem.h"
#include "engine/framework/GameObjectSystem/kiGameObjectSystem.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "platform/types.h"

class aCheckpoint;

class aCheckpointSystem : public kiGameLevelSystem {
 public:
  static const char* const CHECKPOINT_STRING;
  static constexpr s32 NO_LEVEL_START = 1000;

  aCheckpointSystem();
  virtual ~aCheckpointSystem();
  aCheckpointSystem(const aCheckpointSystem&) = delete;
  aCheckpointSystem& operator=(const aCheckpointSystem&) = delete;

  aCheckpoint* getCheckpoint(s32 number) const;
  aCheckpoint* getLevelStartCheckpoint() const { return getCheckpoint(m_levelStartNumber); }
  // activateCheckpoint on every registered checkpoint numbered below, in registration order.
  void disableCheckpointsBeforeID(s32 number);

  void tick(float) override {}
  // The first checkpoint of a number is registered; a later one of the same number is not.
  void onGameObjectCreate(kGameObject& object) override;
  // Removes the entry of the checkpoint's number only when it holds this checkpoint.
  void onGameObjectDestroy(kGameObject& object) override;
  kObjectMask getObjectsOfInterest() const override;
  void onLevelRegister(kiGameLevel&) override {}
  void onLevelDeregister(kiGameLevel&) override {}

  s32 getLevelStartNumber() const { return m_levelStartNumber; }
  s32 getCheckpointCount() const { return m_count; }

 private:
  static constexpr u32 BUCKETS = 31;
  struct tNode : public kObject {
    s32 number = 0;
    aCheckpoint* checkpoint = nullptr;
    tNode* bucketNext = nullptr;
    tNode* orderPrev = nullptr;
    tNode* orderNext = nullptr;
  };
  static aCheckpoint* asCheckpoint(kGameObject& object);
  tNode* find(s32 number) const;
  static u32 bucketOf(s32 number) { return static_cast<u32>(number) % BUCKETS; }

  tNode* m_buckets[BUCKETS];
  tNode* m_orderHead = nullptr;
  tNode* m_orderTail = nullptr;
  tNode* m_free = nullptr;  // released nodes, reused before new ones are made
  s32 m_count = 0;
  s32 m_levelStartNumber = NO_LEVEL_START;
};
