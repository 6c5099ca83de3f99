#pragma once
// Pre-computed lighting for one model of a renderable instance: one or more sub light maps,
// each a light-map texture and the coordinate transforms with which the model samples it.
// The textures load with the instance's assets and reach the model when it is made.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"

class kAssetTexture;
class kScribe;

class kSubLightMap : public kABCScribable {
 public:
  static const kTypeInfo s_typeinfo;
  // Made by name from the class's pool; the heap is not used.
  static void* instantiate(kABCHeap& heap);
  static kFactory& getFactory() {
    static kFactory s_factory(nullptr);
    return s_factory;
  }

  kSubLightMap() = default;
  // Leaves the texture alone: the owning light map returns it when it unloads.
  ~kSubLightMap() override = default;

  void scribecall_onPostLoad(kScribe&) override {}
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  // Destroys an object made by instantiate and gives it back to the pool.
  virtual void del();
  virtual const char* getScribeName() const { return "kSubLightMap"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void transcribe(kScribe& scribe, s32 revision);

  kTokenPath m_texturePath;
  // Transform 0 is the standard one; normal-mapped maps use 0 to 2, one per basis direction.
  ktFixedArray<kTextureTransform, 3> m_transforms;
  kAssetTexture* m_pTexture = nullptr;
  bool m_radiosityNormalMapped = false;
};

class kLightMap : public kABCScribable {
 public:
  static const kTypeInfo s_typeinfo;
  static void* instantiate(kABCHeap& heap);
  static kFactory& getFactory() {
    static kFactory s_factory(nullptr);
    return s_factory;
  }

  kLightMap() = default;
  // Unloads, then destroys its sub light maps.
  ~kLightMap() override;
  kLightMap(const kLightMap&) = delete;
  kLightMap& operator=(const kLightMap&) = delete;

  void scribecall_onPostLoad(kScribe&) override {}
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del();
  virtual const char* getScribeName() const { return "kLightMap"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void transcribe(kScribe& scribe, s32 revision);

  // Requests every texture unless they are already requested; a refused request sets the
  // errors bit, which each new load clears first.
  void load(bool synchronous);
  // Returns the textures; the errors bit stays.
  void unload();
  // True once every texture has arrived. A texture that failed retires the whole light map:
  // its textures go back and the errors bit is set.
  bool isLoaded();
  bool wereErrorsEncountered() const { return m_errors; }
  // The texture data of sub light map j, invalid while it has none.
  kTextureData getLightMapTexture(u32 j) const;

  u32 getSubLightMapCount() const { return m_pShared != nullptr ? 1u : m_subLightMaps.getCount(); }
  kSubLightMap& getSubLightMap(u32 j) { return m_pShared != nullptr ? *m_pShared : m_subLightMaps[j]; }
  const kSubLightMap& getSubLightMap(u32 j) const { return m_pShared != nullptr ? *m_pShared : m_subLightMaps[j]; }
  // Sub light maps for building one by hand: a single one is kept shared, as when read.
  bool addSubLightMap(const kTokenPath& texture, const ktFixedArray<kTextureTransform, 3>& transforms, bool rnm);

 private:
  void returnTextures();
  void destroySubLightMaps();

  ktBuffer<kSubLightMap, 16> m_subLightMaps;
  kSubLightMap* m_pShared = nullptr;
  bool m_loaded = false;
  bool m_errors = false;
};

K_DECLARE_REGISTER_FACTORY(kLightMap);
K_DECLARE_REGISTER_FACTORY(kSubLightMap);
