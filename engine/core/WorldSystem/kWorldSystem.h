#pragma once
// The world system: the list of loaded worlds and of the worldable systems whose
// components every world gets. Worlds arrive with the world subsystem; until then the
// list of worlds stays empty.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"

class kWorldSystem : public ktSingleton<kWorldSystem> {
 public:
  kWorldSystem() = default;
  ~kWorldSystem();

  // A system registered twice is kept once.
  void registerWorldableSystem(kABCWorldableSystem& system);
  void deregisterWorldableSystem(kABCWorldableSystem& system);
  bool isWorldableSystemRegistered(const kABCWorldableSystem& system) const;
  s32 getWorldableSystemCount() const { return m_worldables.getCount(); }

  // Destroys every world.
  void releaseAllWorlds();

 private:
  ktArray<kABCWorldableSystem*> m_worldables;
};
