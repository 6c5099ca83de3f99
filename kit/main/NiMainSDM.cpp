#include "kit/main/NiMainSDM.h"

#include "kit/main/NiGlobalStringTable.h"
#include "kit/main/NiObjectNET.h"
#include "kit/main/NiPoint3.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTPool.h"
#include "kit/renderer/NiImageConverter.h"
#include "kit/renderer/NiMaterial.h"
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
    {"NiExtraData", NiExtraData::CreateObject},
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
    {"NiImageConverter", [] { NiImageConverter::_SDMInit(nullptr); }},
    {"NiStream", [] { NiStream::_SDMInit(nullptr); }},
    {"NiStream::RegisterLoader", niRegisterLoaders},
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
