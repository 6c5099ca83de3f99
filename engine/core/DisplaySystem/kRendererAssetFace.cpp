#include "engine/core/DisplaySystem/kRendererAssetFace.h"

#include "engine/core/DisplaySystem/kRenderer.h"

kRendererAssetFace& kRendererAssetFace::instance() {
  static kRendererAssetFace face;
  return face;
}

void kRendererAssetFace::suspendUsage() { kRenderer::get().suspendUsage(); }

void kRendererAssetFace::resumeUsage() { kRenderer::get().resumeUsage(); }

kiAssetRenderer::tHandle kRendererAssetFace::createModelData(const ktBuffer<u8, 16>&, const kTokenPath&) { return 0; }

kiAssetRenderer::tHandle kRendererAssetFace::createTextureData(const ktBuffer<u8, 16>&, const kTokenPath&) { return 0; }

void kRendererAssetFace::destroyModelData(tHandle) {}

void kRendererAssetFace::destroyTextureData(tHandle) {}
