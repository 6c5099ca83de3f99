#pragma once
// The native part of every object script: the base class "aGameObjectScript" that each
// object's script class extends, and the functions it binds into scripts.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kFrameworkTypeInfo.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "platform/types.h"

class kGameObject;
class kGameObjectManager;
class kiGameLevel;

class aGameObjectScript : public kiGameObjectReferent {
  // Object scripts are a family of their own, created by class name.
  K_DECLARE_ROOT_FACTORY(aGameObjectScript)

public:
  static const kFrameworkTypeInfo s_typeinfo;
  // Names of damage types become mask bits through the game's damage-mask table; the game
  // installs the lookup (the framework does not know the game's mask class).
  typedef u32 (*tDamageMaskLookup)(const kToken& name);
  static void setDamageMaskLookup(tDamageMaskLookup lookup) { s_damageMaskLookup = lookup; }

  aGameObjectScript();
  virtual ~aGameObjectScript();

  void detachReference(kGameObject& object) override;
  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }

  static void staticScriptInitFunction();

  // The self object, resolved from the handle on every call: null once it has died.
  kGameObject* getSelf() const;
  void setSelf(kGameObject* object);
  kGameObject* getGameObject(const kToken& name);
  kGameObject* getPlayer(s32 number);
  kGameObject* createTimer();
  void destroyGameObject(kGameObject* object);
  void wait();
  float rand();
  void screenShake(float lifeTime, float strength);
  void inventoryAddItem(const kToken& name, s32 count);
  void inventoryRemoveItem(const kToken& name, s32 count);
  bool inventoryHasItem(const kToken& name, s32 count);
  void playMusic(const kToken& track);
  u32 convertToDamageMask(const kToken& name) const;

  const ktArray<kGameObject*>& getCreatedObjects() const { return m_createdObjects; }

private:
  kiGameLevel* getLevel() const;
  kGameObjectManager* getManager() const;

  u32 m_selfHandle;
  ktArray<kGameObject*> m_createdObjects;

  static tDamageMaskLookup s_damageMaskLookup;
};

K_DECLARE_REGISTER_FACTORY(aGameObjectScript);
