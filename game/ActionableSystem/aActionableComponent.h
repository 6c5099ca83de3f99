#pragma once
// Makes an object actionable: an invisible detecting box (the action bounds) around the
// owner, the objects touching it tracked tick by tick, the owner asked each tick whether
// each may action it, and each one that may told "message_addActionableObject" (and later
// "message_removeActionableObject") with the owner's id. Nested hint requests show one
// "message_setHintPopup". The state is recorded at checkpoints and restored on a back-track.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"

class aiActionable;
class kArchetypeRecord;
class kCollisionInstance;
class kGameObject;
class kGameObjectRecord;
class kiGameLevel;
struct kTypeInfo;

// The archetype's share: the hint text in the current language.
class aActionableArchetypeComponent {
 public:
  aActionableArchetypeComponent() = default;
  virtual ~aActionableArchetypeComponent() = default;

  // Reads "actionHintText" and translates it; an id without a translation leaves the text
  // empty and is not an error.
  bool initialise(const kArchetypeRecord& record, kString& error);
  void onLoad() const {}
  void onDeload() const {}
  const kToken& getHintText() const { return m_hintText; }

 private:
  kToken m_hintText;
};

class aActionableComponent : public kABCCollisionListener, public kiGameObjectReferent {
 public:
  static const kTypeInfo s_typeinfo;

  aActionableComponent() = default;
  // Removes the box, gives back every reference and hides a hint still shown.
  ~aActionableComponent() override;
  aActionableComponent(const aActionableComponent&) = delete;
  aActionableComponent& operator=(const aActionableComponent&) = delete;

  virtual const kTypeInfo& typeinfo() const;
  s32 getThunk(const char* name) const override;

  // Reads "actionBounds", "actionBoundsOffset" and "actionTriggersMask" and places the box.
  bool initialise(aiActionable& owner, const kGameObjectRecord& record, const kTransform& transform, kiGameLevel& level,
                  const aActionableArchetypeComponent& archetype, kString& error);
  // Compares this tick's contacts with the last tick's and asks the owner about each object
  // in reach.
  void tick(float seconds);
  void onFinalizeTransform(const kTransform& transform);
  void setCanBeActioned(bool canBeActioned);
  void showActionableIndicator(bool show);
  kVectorF3 getActionablePoint() const;

  // Checkpoints: a back-track clears the live state, giving back the references of what it
  // forgets, then restores the recorded one.
  void clearCurrentState();
  void setLevelProgressionBackTrackState();
  void recordLevelProgressionAdvanceState();

  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  void detachReference(kGameObject& object) override;

  bool canBeActioned() const { return m_canBeActioned; }
  s32 getIndicatorCount() const { return m_indicatorCount; }
  // Whether the object is in reach, and whether it is an actionee.
  bool isInReach(const kGameObject& object) const;
  bool isActionee(const kGameObject& object) const;
  s32 getInReachCount() const { return m_inReach.getCount(); }
  kCollisionInstance* getActionBoundsInstance() const { return m_pInstance; }

 private:
  // A recorded entry names its object by id: it may be destroyed before it is restored.
  struct tSavedEntry {
    s32 id;
    bool actionee;
  };

  kGameObject* ownerObject() const;
  void sendToActionee(kGameObject& actionee, const char* message) const;
  void broadcastHint(const kToken& text, bool show) const;
  void reference(kGameObject& object);
  void dereference(kGameObject& object);
  kTransform boundsTransform(const kTransform& transform) const;

  aiActionable* m_pOwner = nullptr;
  kiGameLevel* m_pLevel = nullptr;
  const aActionableArchetypeComponent* m_pArchetype = nullptr;
  kCollisionInstance* m_pInstance = nullptr;
  kVectorF3 m_offset;
  s32 m_indicatorCount = 0;
  s32 m_savedIndicatorCount = 0;
  ktArray<kGameObject*> m_touchingNow;
  ktArray<kGameObject*> m_touchingLastTick;
  ktArray<s32> m_savedTouchingLastTick;
  ktArrayMap<kGameObject*, bool> m_inReach;
  ktArray<tSavedEntry> m_savedInReach;
  bool m_canBeActioned = true;
  bool m_savedCanBeActioned = true;
  // Who arrived and who left at the last tick; kept so that a steady reach takes no memory.
  ktArray<kGameObject*> m_entered;
  ktArray<kGameObject*> m_exited;
};
