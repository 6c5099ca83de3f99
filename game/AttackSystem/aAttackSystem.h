#pragma once
// The attack-data service: owns the text pack of attack data files (extension "ADF") in the
// directory the boot file names, loads each file (with the files it inherits) into a melee
// and a ranged foundation shared by count per path, and makes and takes back characters'
// attack components. A handle is a checked id of one cache record: 0 is failure, and a
// released or unknown handle is ignored.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/TextPakSystem/kiTextPakOwner.h"

class aMeleeAttackComponent;
class aMeleeAttackFoundation;
class aRangedAttackComponent;
class aRangedAttackFoundation;
class kiGameLevel;
class kiTextPak;

class aAttackSystem : public kObject, public kiTextPakOwner, public ktSingleton<aAttackSystem> {
 public:
  static const char* const FILE_EXTENSION;

  aAttackSystem() = default;
  // Releases the pack and every foundation still cached.
  virtual ~aAttackSystem();

  void setPakDirectory(const kString& directory, const kString& second) override;
  bool loadPak(bool synchronous) override;
  bool isPakLoaded() override;
  bool isPakFailed() override;
  void unloadPak() override;
  const kString& getPakDirectory() const { return m_pakDirectory; }

  // The handle of the path's foundation, loading it when needed and counting one more use;
  // 0 (error written) on failure, which leaves nothing cached.
  u32 loadMeleeAttackComponent(const kTokenPath& path, kString& error);
  u32 loadRangedAttackComponent(const kTokenPath& path, kString& error);
  // Drops one use; the foundation goes with its last.
  void unloadMeleeAttackComponent(u32 handle);
  void unloadRangedAttackComponent(u32 handle);
  // A new component on the handle's foundation, or null (error written).
  aMeleeAttackComponent* createMeleeAttackComponent(u32 handle, kiGameLevel& level, kString& error);
  aRangedAttackComponent* createRangedAttackComponent(u32 handle, kiGameLevel& level, kString& error);
  void releaseMeleeAttackComponent(aMeleeAttackComponent& component);
  void releaseRangedAttackComponent(aRangedAttackComponent& component);

  // The foundation behind a live handle, or null.
  const aMeleeAttackFoundation* getMeleeFoundation(u32 handle) const;
  const aRangedAttackFoundation* getRangedFoundation(u32 handle) const;
  // Uses of the handle's record (0 when the handle is not live).
  s32 getUseCount(u32 handle) const;
  s32 getCachedCount() const { return m_melee.getCount() + m_ranged.getCount(); }
  s32 getLiveComponentCount() const { return m_liveComponents; }

  // Loads the file and, first, those it inherits into the foundation; visited paths are read
  // once.
  bool loadMeleeFromFile(const kTokenPath& path, ktArray<kTokenPath>& visited, aMeleeAttackFoundation& foundation,
                         kString& error);
  bool loadRangedFromFile(const kTokenPath& path, ktArray<kTokenPath>& visited, aRangedAttackFoundation& foundation,
                          kString& error);

  template <class F>
  struct tCached {
    u32 handle;
    s32 uses;
    F* foundation;
  };

 private:
  template <class F>
  u32 load(ktArray<tCached<F>>& cache, const kTokenPath& path, const char* kind, kString& error);
  template <class F>
  bool loadFromFile(const kTokenPath& path, ktArray<kTokenPath>& visited, F& foundation, const char* section,
                    kString& error);

  kString m_pakDirectory;

 protected:
  // The pack the files are read from; a derived system may hand it a pack of its own (and
  // take it back before this destructor releases it to the pack system).
  kiTextPak* m_pTextPak = nullptr;

 private:
  ktArray<tCached<aMeleeAttackFoundation>> m_melee;
  ktArray<tCached<aRangedAttackFoundation>> m_ranged;
  u32 m_nextHandle = 1;
  s32 m_liveComponents = 0;
};
