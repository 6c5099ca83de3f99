#pragma once
// The renderer as the asset kinds see it: registered with the asset system while a back
// end exists, forwarding to the facade. Blocking reads are bracketed through the facade's
// nested suspension.
#include "engine/core/AssetSystem/kiAssetRenderer.h"

class kRendererAssetFace : public kiAssetRenderer {
 public:
  void suspendUsage() override;
  void resumeUsage() override;
  tHandle createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) override;
  tHandle createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) override;
  void destroyModelData(tHandle handle) override;
  void destroyTextureData(tHandle handle) override;

  // The one instance the facade registers.
  static kRendererAssetFace& instance();
};
