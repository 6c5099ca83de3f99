#pragma once
// The attack components of a character. The melee component sweeps damage spheres along the
// arc its damage node's tip describes between frames and hits what it can see; the ranged one
// names the ranged attack in progress for the character to carry out.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/DamageSystem/aDamageMask.h"

class aMeleeAttackData;
class aMeleeAttackFoundation;
class aRangedAttackData;
class aRangedAttackFoundation;
class kCollisionComponent;
class kCollisionInstance;
class kGameObject;
class kGameObjectSelection;
class kSphereQuery;
class kiGameLevel;

class aAttackComponentBase : public kObject {
 public:
  aAttackComponentBase() = default;
  virtual ~aAttackComponentBase() = default;
  // Ends any attack in progress.
  virtual void reset() {
    m_attacking = false;
    ++m_resetCount;
  }

  bool isAttacking() const { return m_attacking; }
  // Adds an object id that this component never hits, once.
  void grantImmunity(s32 objectId);
  bool isImmune(s32 objectId) const;
  const ktArray<s32>& getImmuneIds() const { return m_immuneIds; }
  // The component's clock, advanced every frame of its character.
  void tick(float seconds) { m_time += seconds; }
  float getTime() const { return m_time; }
  s32 getResetCount() const { return m_resetCount; }

 protected:
  bool m_attacking = false;

 private:
  ktArray<s32> m_immuneIds;
  float m_time = 0.0f;
  s32 m_resetCount = 0;
};

// The sweep of one melee component: remembers the arm of the previous frame and the
// collision instances already hit until it is reset.
class aMeleeAttackDamageQuery {
 public:
  // Spheres one sweep may test at most: a wild arm or a tiny radius cannot stall a frame.
  static constexpr s32 MAX_SWEEP_SPHERES = 64;
  // Debug aid: records every damage sphere for drawing.
  static inline bool s_drawAttackSphereEchoes = false;

  struct tHitGameObject {
    kGameObject* object;
    kVectorF3 direction;  // unit, from the attacker's position to the object's
    kToken bodyPart;      // empty when none
  };
  struct tEcho {
    kVectorF3 centre;
    float radius;
    float life;
  };

  virtual ~aMeleeAttackDamageQuery() = default;
  virtual bool initialise(kCollisionComponent& collision);
  // Forgets the instances hit and the previous arm: the next sweep tests the tip alone.
  void reset();
  void attack(const aMeleeAttackData& data, const kVectorF3& position, const kTransform& transform,
              const kGameObjectSelection& candidates, ktArray<tHitGameObject>& hits);
  void createSlerpedAttackSpheres(const aMeleeAttackData& data, const kVectorF3& position, const kVectorF3& node,
                                  const kVectorF3& tip, const kGameObjectSelection& candidates,
                                  ktArray<tHitGameObject>& hits);
  void createAttackSphere(const aMeleeAttackData& data, const kVectorF3& position, const kVectorF3& centre,
                          const kGameObjectSelection& candidates, ktArray<tHitGameObject>& hits);
  void debugUpdate(float seconds);

  const ktArray<tEcho>& getEchoes() const { return m_echoes; }
  const kVectorF3& getPreviousArm() const { return m_previousArm; }
  s32 getHitInstanceCount() const { return m_hitInstances.getCount(); }

 private:
  bool wasHit(const kCollisionInstance* instance) const;
  // True when nothing but the instance itself lies on the ray from the position to it.
  bool canSee(const kVectorF3& position, kCollisionInstance& instance, kGameObject& object) const;

  kVectorF3 m_previousArm;
  kColour m_debugColour;
  ktArray<const kCollisionInstance*> m_hitInstances;
  ktArray<tEcho> m_echoes;
  kCollisionComponent* m_pCollision = nullptr;
  ktPrimitiveMask<u32> m_rayColliderMask;
  kObjectMask m_rayExcludeMask;
  bool m_firstSweep = true;
};

class aMeleeAttackComponent : public aAttackComponentBase {
 public:
  static const kToken DFLT_QUERY_OBJECT_TYPE_AVATAR;
  static const kToken DFLT_QUERY_OBJECT_TYPE_PLAYER_WHACKABLE;
  static const kToken DFLT_QUERY_OBJECT_TYPE_NPC_WHACKABLE;
  static const kToken FUNCNAME_MESSAGE_HIT;
  static constexpr float QUERY_RADIUS = 60.0f;

  aMeleeAttackComponent() = default;
  ~aMeleeAttackComponent() override;

  bool initialise(kiGameLevel& level, const aMeleeAttackFoundation& foundation, kString& error);
  // A known name becomes the current attack; any other name ends the attack.
  void startAttacking(const kToken& name);
  void stopAttacking();
  void clearVictims() { m_damageQuery.reset(); }
  // The objects within reach of the current attack around the centre (nothing without one).
  void getObjectsInRange(const kVectorF3& centre, const kVectorF3& unused, const kObjectMask& exclude,
                         kGameObjectSelection& selection) const;
  using aAttackComponentBase::tick;
  // One sweep with the damage node's world transform: hits get "message_hit". Outputs whether
  // anything was hit and the attack's damage types.
  void tick(float seconds, const kTransform& attackTransform, const kVectorF3& position, const kVectorF3& forward,
            s32 attackerId, bool& hitSomething, aDamageMask& damageMask);
  void debugUpdate(float seconds) { m_damageQuery.debugUpdate(seconds); }

  const aMeleeAttackFoundation* getFoundation() const { return m_pFoundation; }
  const aMeleeAttackData* getCurrentAttack() const { return m_pCurrentAttack; }
  const aMeleeAttackDamageQuery& getDamageQuery() const { return m_damageQuery; }

 private:
  const aMeleeAttackFoundation* m_pFoundation = nullptr;
  const aMeleeAttackData* m_pCurrentAttack = nullptr;
  aMeleeAttackDamageQuery m_damageQuery;
  kSphereQuery* m_pSphereQuery = nullptr;
  kiGameLevel* m_pLevel = nullptr;
};

class aRangedAttackComponent : public aAttackComponentBase {
 public:
  bool initialise(const aRangedAttackFoundation& foundation, kString& error);
  // The named attack, or none for a name the foundation lacks, becomes the current attack.
  void performAttack(const kToken& name);
  const aRangedAttackData* getAttackData(const kToken& name) const;
  const aRangedAttackData* getCurrentAttackData() const { return m_pCurrentAttack; }
  void clearCurrentAttack() { m_pCurrentAttack = nullptr; }
  const aRangedAttackFoundation* getFoundation() const { return m_pFoundation; }

 private:
  const aRangedAttackFoundation* m_pFoundation = nullptr;
  const aRangedAttackData* m_pCurrentAttack = nullptr;
};
