#pragma once
// The attack-data service: knows where its text pack of attack-data files lies, keeps one
// loaded attack set per file behind a handle, and hands out and takes back the attack
// components of characters. A first version: a handle names a file (reference-counted);
// the attack tables themselves come with the attack data.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class aMeleeAttackComponent;
class aRangedAttackComponent;
class kiGameLevel;

class aAttackSystem : public kObject, public ktSingleton<aAttackSystem> {
 public:
  aAttackSystem() = default;
  virtual ~aAttackSystem() = default;

  void setPakDirectory(const kString& directory, const kString&) { m_pakDirectory = directory; }
  const kString& getPakDirectory() const { return m_pakDirectory; }

  // The handle of the file's attack set, counting one more use; 0 on failure.
  u32 loadMeleeAttackComponent(const kTokenPath& path, kString& error);
  u32 loadRangedAttackComponent(const kTokenPath& path, kString& error);
  // Drops one use; an unknown handle is ignored.
  void unloadMeleeAttackComponent(u32 handle);
  void unloadRangedAttackComponent(u32 handle);
  // A new component for a loaded handle, or null (error written).
  aMeleeAttackComponent* createMeleeAttackComponent(u32 handle, kiGameLevel& level, kString& error);
  aRangedAttackComponent* createRangedAttackComponent(u32 handle, kiGameLevel& level, kString& error);
  void releaseMeleeAttackComponent(aMeleeAttackComponent& component);
  void releaseRangedAttackComponent(aRangedAttackComponent& component);

  // Uses of the handle's set (0 when the handle is not loaded).
  s32 getUseCount(u32 handle) const;
  s32 getLiveComponentCount() const { return m_liveComponents; }

 private:
  struct tLoaded {
    kTokenPath path;
    s32 uses;
    bool ranged;
  };
  u32 load(const kTokenPath& path, bool ranged, kString& error);
  void unload(u32 handle, bool ranged);
  // The set behind the handle when it is loaded and of the kind; null otherwise.
  const tLoaded* find(u32 handle, bool ranged) const;

  kString m_pakDirectory;
  // A handle is its index here plus one; released slots stay empty (uses 0).
  ktArray<tLoaded> m_loaded;
  s32 m_liveComponents = 0;
};
