#include "engine/core/AssetSystem/kiAssetRenderer.h"

kiAssetRenderer* kiAssetRenderer::s_pRenderer = nullptr;

void kiAssetRenderer::setRenderer(kiAssetRenderer* renderer) { s_pRenderer = renderer; }

kiAssetRenderer* kiAssetRenderer::get() { return s_pRenderer; }
