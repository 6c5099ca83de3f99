#include "engine/core/DisplaySystem/kRendererAssetFace.h"

#include "engine/core/DisplaySystem/kRenderer.h"

kRendererAssetFace& kRendererAssetFace::instance() {
  static kRendererAssetFace face;
  return face;
}

void kRendererAssetFace::suspendUsage() { kRenderer::get().suspendUsage(); }

void kRendererAssetFace::resumeUsage() { kRenderer::get().resumeUsage(); }

kiAssetRenderer::tHandle kRendererAssetFace::createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) {
  return kRenderer::get().createModelData(bytes, path).getValue();
}

kiAssetRenderer::tHandle kRendererAssetFace::createTextureData(const ktBuffer<u8, 16>& bytes,
                                                               const kTokenPath& path) {
  return kRenderer::get().createTextureData(bytes, path).getValue();
}

void kRendererAssetFace::destroyModelData(tHandle handle) {
  kRenderer::get().destroyModelData(kModelData(reinterpret_cast<kABCModelData*>(handle)));
}

void kRendererAssetFace::destroyTextureData(tHandle handle) {
  kRenderer::get().destroyTextureData(kTextureData(reinterpret_cast<kABCTextureData*>(handle)));
}
