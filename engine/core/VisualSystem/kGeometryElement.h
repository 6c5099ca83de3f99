#pragma once
// The element of a mesh built in code (a kGeometrySetup). Its assets are the setup's
// textures; it turns the setup into renderer model data, shared by all its instances
// unless the geometry is dynamic, when every instance gets its own. Made through the
// visual component's loadGeometryElement, never by name.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/VisualSystem/kGeometrySetup.h"
#include "engine/core/WorldSystem/kElement.h"

class kAssetTexture;

class kGeometryElement : public kElement {
 public:
  // Visible, light and shadow receiver and caster, ticked only while fading, occlusion
  // culled, and 0x80000 and 0x100000.
  static constexpr u32 NEW_PROPERTIES = 0x19021Eu;

  static const kTypeInfo s_typeinfo;

  kGeometryElement() = default;
  explicit kGeometryElement(kWorldComponent& component) : kElement(component) {}
  // Gives back the textures and the shared model data.
  ~kGeometryElement() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kGeometryElement"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // A kGeometryInstance from its pool with the setup's radius; null when the pool is empty.
  kInstance* createInstance(const kTransform& transform) override;
  s32 getMaxRing() const override { return m_setup.getRings() - 1; }
  // Requests the textures of the non-empty paths.
  u8 onAssetLoad() override;
  void onAssetUnload() override { releaseAssets(); }
  // Errors at the first failed texture, loading at the first one still on its way.
  u8 onAssetUpdateLoad() override;

  // Copies the setup in; the element's own definition is then loaded.
  void loadElement(const kGeometrySetup& setup);
  const kGeometrySetup& getSetup() const { return m_setup; }
  bool isRingValid(s32 ring) const { return ring >= 0 && ring < m_setup.getRings(); }

  // Dynamic geometry: new model data at every call, destroyed by returnModelData. Otherwise
  // the shared model data, made at the first call and kept until the assets unload.
  kModelData retrieveModelData();
  void returnModelData(const kModelData& data);
  // Model data of the setup with its textures; the invalid handle (and a report) for a
  // setup whose triangles or per-vertex lists do not fit its vertices, or without renderer.
  kModelData createModelData();
  void releaseAssets();

  kModelData getSharedModelData() const { return m_modelData; }
  const kAssetTexture* getTexture(u32 slot) const { return m_textures[slot]; }

  void transcribe(kScribe& scribe, s32 revision);

 private:
  kGeometrySetup m_setup;
  kAssetTexture* m_textures[kGeometrySetup::TEXTURE_MAPS] = {};
  kModelData m_modelData;
};
