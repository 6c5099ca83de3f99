#pragma once
// The running level. This first version holds what the level's loading steps need of the
// text packs: its pack owners, whose packs load asynchronously with the level and are
// unloaded when the level's loading ends.
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/TextPakSystem/kiTextPakOwner.h"

class kGameLevel : public kObject {
 public:
  // The outcome of a loading step.
  enum keResult : s32 {
    eResultFailed = 0,
    eResultSucceeded = 1,
    eResultSucceededWithErrors = 2,
    eResultWaiting = 3,
  };

  kGameLevel() = default;
  virtual ~kGameLevel() = default;

  // Appends an owner (duplicates allowed).
  void registerPakOwner(kiTextPakOwner& owner) { m_pakOwners.add(&owner); }

  // Loading steps: each returns whether the step is finished.
  // loadPak(false) on every owner in order; the result fails when any owner refuses.
  bool startPakLoads(keResult& result, kString& error);
  // isPakLoaded() on the owners in order, stopping at the first not loaded; waits until all are.
  bool waitForPakLoads(keResult& result, kString& error);
  // unloadPak() on every owner.
  bool unloadPaks(keResult& result, kString& error);

 private:
  ktArray<kiTextPakOwner*> m_pakOwners;
};
