#pragma once
// The world system: the list of loaded worlds and of the worldable systems whose
// components every world gets.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"

class kScribe;
class kTokenPath;
class kViewerSetup;
class kWorld;

class kWorldSystem : public ktSingleton<kWorldSystem> {
 public:
  kWorldSystem() { m_worlds.reserve(32); }
  ~kWorldSystem();

  // A system registered twice is kept once.
  void registerWorldableSystem(kABCWorldableSystem& system);
  void deregisterWorldableSystem(kABCWorldableSystem& system);
  bool isWorldableSystemRegistered(const kABCWorldableSystem& system) const;
  s32 getWorldableSystemCount() const { return m_worldables.getCount(); }

  // Destroys every world, in list order.
  void releaseAllWorlds();
  // A world from the heap that holds the system, initialised and given its components; null
  // when it cannot be initialised.
  kWorld* createWorld(const kViewerSetup& setup, float width, const kTokenPath& assetFile);
  // Gives the world a component of every registered system it lacks, in registration order.
  void createWorldComponents(kWorld& world);

  // Flushes the world's scene database and writes it as the owned object "World"; false
  // when the scribe has failed.
  bool saveWorld(kWorld& world, kScribe& scribe);
  // Reads the owned object "World", lists it and gives it its missing components; null
  // (nothing kept, the archive's messages printed) when the scribe failed.
  kWorld* loadWorld(kScribe& scribe);
  // Removes a world from the list and destroys it (listed or not).
  void releaseWorld(kWorld& world);
  s32 getWorldCount() const { return m_worlds.getCount(); }
  kWorld* getWorld(s32 index) const { return index >= 0 && index < m_worlds.getCount() ? m_worlds[index] : nullptr; }

 private:
  ktArray<kABCWorldableSystem*> m_worldables;
  ktArray<kWorld*> m_worlds;
};
