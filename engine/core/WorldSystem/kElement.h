#pragma once
// The shared, loadable definition of one kind of world object. An element belongs to one
// world component and is listed in its world's scene database, which owns and deletes it.
// It loads its own data first and its assets only while an instance needs them (or while
// it is preloaded): the base runs that two-step load on the load-state bits and leaves the
// loading itself to the subclass hooks, whose results are OR-ed into the state.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktLiteList.h"
#include "platform/types.h"

class kInstance;
class kSceneDatabase;
class kScribe;
class kTransform;
class kWorldComponent;

class kElement : public kObject, public kABCScribable {
  K_DECLARE_ABSTRACT_ROOT_FACTORY(kElement)
 public:
  enum keLoadState : u8 {
    eElementLoading = 0x01,
    eElementLoaded = 0x02,
    eAssetsLoading = 0x04,
    eAssetsLoaded = 0x08,
    eLoadError = 0x10,
    eAssetLoadDeferred = 0x20,
  };

  static const kTypeInfo s_typeinfo;

  // Made by an archive: no component until the record is read; registered by the post-load.
  kElement();
  // Registered at once with the scene database of the component's world.
  explicit kElement(kWorldComponent& component);
  ~kElement() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kElement"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  // A new instance of this element placed at the transform.
  virtual kInstance* createInstance(const kTransform& transform) = 0;
  // The outermost distance ring in which instances take part; -1 for no limit.
  virtual s32 getMaxRing() const { return -1; }
  virtual u8 onElementUpdateLoad() { return eElementLoaded; }
  virtual u8 onAssetLoad() { return eAssetsLoaded; }
  virtual void onAssetUnload() {}
  virtual u8 onAssetUpdateLoad() { return eAssetsLoaded; }

  kWorldComponent* getComponent() const { return m_pComponent; }
  // Null while the element has no component or the component no world.
  kSceneDatabase* getSceneDatabase() const;

  // The first preload loads the assets, later ones count; the last unpreload unloads.
  void preloadAssets();
  void unPreloadAssets();
  // Leaves the scene database; deleted at the end of its next flush.
  void destroy();

  // The load state machine, polled by the scene database.
  bool isElementLoaded();
  void loadAssets();
  // True when the element no longer needs polling.
  bool unloadAssets();
  bool areAssetsLoaded();

  u8 getLoadState() const { return m_loadState; }
  s32 getAssetReferences() const { return m_assetReferences; }
  bool getRegisteredForSaving() const { return m_registeredForSaving; }

  void transcribe(kScribe& scribe, s32 revision);
  void onPostLoad(kScribe& scribe);

  // The link of the scene database's element loading list.
  ktLiteLink<kElement> m_tElementLoadingList;

 protected:
  // Subclasses report their own load (element loading / loaded) through this.
  void addLoadState(u8 bits) { m_loadState = static_cast<u8>(m_loadState | bits); }

 private:
  kWorldComponent* m_pComponent;
  s32 m_assetReferences;
  u8 m_loadState;
  bool m_registeredForSaving;
};

K_DECLARE_REGISTER_FACTORY(kElement);
