#pragma once
// The world system: the list of loaded worlds and of the worldable systems whose
// components every world gets.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"

class kScribe;
class kWorld;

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

  // Flushes the world's scene database and writes it as the owned object "World"; false
  // when the scribe has failed.
  bool saveWorld(kWorld& world, kScribe& scribe);
  // Reads the owned object "World" and lists it; null (nothing kept) when the scribe failed.
  kWorld* loadWorld(kScribe& scribe);
  // Removes a world from the list and destroys it.
  void releaseWorld(kWorld& world);
  s32 getWorldCount() const { return m_worlds.getCount(); }

 private:
  ktArray<kABCWorldableSystem*> m_worldables;
  ktArray<kWorld*> m_worlds;
};
