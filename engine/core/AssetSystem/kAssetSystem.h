#pragma once
// The one door through which the engine asks for data files: one asset per path,
// asynchronous loads advanced once a frame, released assets kept for 15 seconds, and the
// asset settings files that declare prerequisites.
#include "engine/core/AssetSystem/kAssetManager.h"
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kAssetBlob;
class kAssetModel;
class kAssetTexture;
class kAssetXml;

class kAssetSystem : public kObject, public kABCTemporalSystem, public ktSingleton<kAssetSystem> {
public:
  // Creates the asset settings (replacing any that exist).
  kAssetSystem();
  // Gives back every prerequisite, deletes the settings, then every asset.
  ~kAssetSystem() override;

  // Advances loads and expiry while tickable; never asks to quit.
  bool tick(float timeStep) override;
  void setTickable(bool tickable) { m_tickable = tickable; }
  bool isTickable() const { return m_tickable; }

  kAssetBlob* loadBlobAsynchronous(const kTokenPath& path);
  kAssetModel* loadModelAsynchronous(const kTokenPath& path);
  kAssetTexture* loadTextureAsynchronous(const kTokenPath& path);
  kAssetXml* loadXMLAsynchronous(const kTokenPath& path);
  // Type 0 as a blob, 1 and 3 as a model, 4 as a texture, 5 as XML; null for others.
  kAssetBase* loadAssetAsynchronous(const kTokenPath& path, kAssetBase::keAssetType type);
  kAssetBlob* loadBlobSynchronous(const kTokenPath& path);
  kAssetModel* loadModelSynchronous(const kTokenPath& path);
  kAssetTexture* loadTextureSynchronous(const kTokenPath& path);
  kAssetXml* loadXMLSynchronous(const kTokenPath& path);

  // Drops one reference; with flushReleased (and only while tickable) every released asset
  // goes at once.
  void returnAsset(kAssetBase& asset, bool flushReleased);
  void flush();

  // Between these the task system gets a quarter of the frame and every finished load
  // completes in the same tick. Calls pair up.
  void startLevelLoad();
  void endLevelLoad();

  bool loadSettings(const kTokenPath& path);
  void unloadSettings(const kTokenPath& path);

  kAssetManager& getManager() { return m_manager; }

private:
  struct tLevelLoad {
    s32 timeDivisor;
    u32 completionsPerTick;
  };

  kAssetManager m_manager;
  ktArray<tLevelLoad> m_levelLoads;
  ktHashMap<kTokenPath, u32, 1, 31> m_settingsReferences;
  bool m_tickable = true;
};
