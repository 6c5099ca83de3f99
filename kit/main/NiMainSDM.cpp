#include "kit/main/NiMainSDM.h"

#include "kit/main/NiCamera.h"
#include "kit/main/NiGlobalStringTable.h"
#include "kit/main/NiLines.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiObjectNET.h"
#include "kit/main/NiPoint3.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTPool.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/renderer/NiImageConverter.h"
#include "kit/renderer/NiMaterial.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiRenderer.h"
#include "kit/renderer/NiRendererSpecificProperty.h"
#include "kit/renderer/NiScreenTexture.h"
#include "kit/renderer/NiSourceTexture.h"
#include "kit/system/NiStaticDataManager.h"

const char g_kNiMainSDMLinkAnchor = 0;

bool NiMainSDM::ms_bInitialized = false;
u32 NiMainSDM::ms_uiConstructed = 0;

static NiMainSDM NiMainSDMObject;

namespace {

struct Loader {
  const char* m_pcName;
  NiStream::CreateFunction m_pfnCreate;
};

// The classes a NIF stream may hold, registered and unregistered in this order.
const Loader kLoaders[] = {
    {"NiAlphaProperty", NiAlphaProperty::CreateObject},
    {"NiAmbientLight", NiAmbientLight::CreateObject},
    {"NiCamera", NiCamera::CreateObject},
    {"NiDirectionalLight", NiDirectionalLight::CreateObject},
    {"NiDitherProperty", NiDitherProperty::CreateObject},
    {"NiExtraData", NiExtraData::CreateObject},
    {"NiFogProperty", NiFogProperty::CreateObject},
    {"NiLines", NiLines::CreateObject},
    {"NiLinesData", NiLinesData::CreateObject},
    {"NiMaterialProperty", NiMaterialProperty::CreateObject},
    {"NiNode", NiNode::CreateObject},
    {"NiPalette", NiPalette::CreateObject},
    {"NiPixelData", NiPixelData::CreateObject},
    {"NiPointLight", NiPointLight::CreateObject},
    {"NiRendererSpecificProperty", NiRendererSpecificProperty::CreateObject},
    {"NiScreenTexture", NiScreenTexture::CreateObject},
    {"NiShadeProperty", NiShadeProperty::CreateObject},
    {"NiSkinData", NiSkinData::CreateObject},
    {"NiSkinInstance", NiSkinInstance::CreateObject},
    {"NiSkinPartition", NiSkinPartition::CreateObject},
    {"NiSourceTexture", NiSourceTexture::CreateObject},
    {"NiSpecularProperty", NiSpecularProperty::CreateObject},
    {"NiSpotLight", NiSpotLight::CreateObject},
    {"NiStencilProperty", NiStencilProperty::CreateObject},
    {"NiTextureEffect", NiTextureEffect::CreateObject},
    {"NiTexturingProperty", NiTexturingProperty::CreateObject},
    {"NiTriShape", NiTriShape::CreateObject},
    {"NiTriShapeData", NiTriShapeData::CreateObject},
    {"NiTriStrips", NiTriStrips::CreateObject},
    {"NiTriStripsData", NiTriStripsData::CreateObject},
    {"NiVertexColorProperty", NiVertexColorProperty::CreateObject},
    {"NiWireframeProperty", NiWireframeProperty::CreateObject},
    {"NiZBufferProperty", NiZBufferProperty::CreateObject},
};

void niRegisterLoaders() {
  for (const Loader& loader : kLoaders) NiStream::RegisterLoader(loader.m_pcName, loader.m_pfnCreate);
}

void niUnregisterLoaders() {
  for (const Loader& loader : kLoaders) NiStream::UnregisterLoader(loader.m_pcName);
}

// All steps take a null owner hint.
const NiMainSDM::Step kInitSteps[] = {
    {"NiGlobalStringTable", [] { NiGlobalStringTable::_SDMInit(nullptr); }},
    {"NiTextureEffect", [] { NiTextureEffect::_SDMInit(nullptr); }},
    {"NiAlphaProperty", [] { NiAlphaProperty::_SDMInit(nullptr); }},
    {"NiDitherProperty", [] { NiDitherProperty::_SDMInit(nullptr); }},
    {"NiFogProperty", [] { NiFogProperty::_SDMInit(nullptr); }},
    {"NiMaterialProperty", [] { NiMaterialProperty::_SDMInit(nullptr); }},
    {"NiRendererSpecificProperty", [] { NiRendererSpecificProperty::_SDMInit(nullptr); }},
    {"NiShadeProperty", [] { NiShadeProperty::_SDMInit(nullptr); }},
    {"NiSpecularProperty", [] { NiSpecularProperty::_SDMInit(nullptr); }},
    {"NiStencilProperty", [] { NiStencilProperty::_SDMInit(nullptr); }},
    {"NiTexturingProperty", [] { NiTexturingProperty::_SDMInit(nullptr); }},
    {"NiVertexColorProperty", [] { NiVertexColorProperty::_SDMInit(nullptr); }},
    {"NiWireframeProperty", [] { NiWireframeProperty::_SDMInit(nullptr); }},
    {"NiZBufferProperty", [] { NiZBufferProperty::_SDMInit(nullptr); }},
    {"NiImageConverter", [] { NiImageConverter::_SDMInit(nullptr); }},
    {"NiStream", [] { NiStream::_SDMInit(nullptr); }},
    {"NiStream::RegisterLoader", niRegisterLoaders},
    {"NiTexture::RendererData", [] { NiTexture::RendererData::_SDMInit(nullptr); }},
    {"NiPoint3", [] { NiPoint3::_SDMInit(nullptr); }},
    {"NiMaterialLibrary", [] { NiMaterialLibrary::_SDMInit(nullptr); }},
    {"NiMaterial", [] { NiMaterial::_SDMInit(nullptr); }},
};

// The string table goes last: the statics released before it may hold names.
const NiMainSDM::Step kShutdownSteps[] = {
    {"NiStream::UnregisterLoader", niUnregisterLoaders},
    {"NiImageConverter", [] { NiImageConverter::_SDMShutdown(); }},
    {"NiStream", [] { NiStream::_SDMShutdown(); }},
    {"NiPoint3", [] { NiPoint3::_SDMShutdown(); }},
    {"NiMaterial", [] { NiMaterial::_SDMShutdown(); }},
    {"NiMaterialLibrary", [] { NiMaterialLibrary::_SDMShutdown(); }},
    {"NiRenderer", [] { NiRenderer::_SDMShutdown(); }},
    {"NiTexture::RendererData", [] { NiTexture::RendererData::_SDMShutdown(); }},
    {"NiAlphaProperty", [] { NiAlphaProperty::_SDMShutdown(); }},
    {"NiDitherProperty", [] { NiDitherProperty::_SDMShutdown(); }},
    {"NiFogProperty", [] { NiFogProperty::_SDMShutdown(); }},
    {"NiMaterialProperty", [] { NiMaterialProperty::_SDMShutdown(); }},
    {"NiRendererSpecificProperty", [] { NiRendererSpecificProperty::_SDMShutdown(); }},
    {"NiShadeProperty", [] { NiShadeProperty::_SDMShutdown(); }},
    {"NiSpecularProperty", [] { NiSpecularProperty::_SDMShutdown(); }},
    {"NiStencilProperty", [] { NiStencilProperty::_SDMShutdown(); }},
    {"NiTexturingProperty", [] { NiTexturingProperty::_SDMShutdown(); }},
    {"NiVertexColorProperty", [] { NiVertexColorProperty::_SDMShutdown(); }},
    {"NiWireframeProperty", [] { NiWireframeProperty::_SDMShutdown(); }},
    {"NiZBufferProperty", [] { NiZBufferProperty::_SDMShutdown(); }},
    {"NiTextureEffect", [] { NiTextureEffect::_SDMShutdown(); }},
    {"NiGlobalStringTable", [] { NiGlobalStringTable::_SDMShutdown(); }},
};

template <u32 N>
void niRunSteps(const NiMainSDM::Step (&steps)[N]) {
  for (const NiMainSDM::Step& step : steps) step.m_pfnRun();
}

}  // namespace

NiMainSDM::NiMainSDM() {
  if (ms_uiConstructed++ == 0) NiStaticDataManager::SetRootLibrary(NiMainSDM::Init, NiMainSDM::Shutdown);
}

void NiMainSDM::Init() {
  if (ms_bInitialized) return;
  ms_bInitialized = true;
  niRunSteps(kInitSteps);
}

void NiMainSDM::Shutdown() {
  if (!ms_bInitialized) return;
  ms_bInitialized = false;
  niRunSteps(kShutdownSteps);
  // The list and map nodes go last, all blocks at once.
  NiTNodePool::_SDMShutdown();
}

const NiMainSDM::Step* NiMainSDM::GetInitSteps(u32& count) {
  count = sizeof(kInitSteps) / sizeof(kInitSteps[0]);
  return kInitSteps;
}

const NiMainSDM::Step* NiMainSDM::GetShutdownSteps(u32& count) {
  count = sizeof(kShutdownSteps) / sizeof(kShutdownSteps[0]);
  return kShutdownSteps;
}
