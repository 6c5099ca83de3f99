#include "kit/system/NiStaticDataManager.h"

#include <new>

#include "kit/system/NiInitOptions.h"
#include "kit/system/NiLogger.h"
#include "kit/system/NiMemManager.h"
#include "kit/system/NiSystemDesc.h"

u32 NiStaticDataManager::ms_uiNumLibraries = 0;
bool NiStaticDataManager::ms_bInitialized = false;
NiStaticDataManager::LibraryFunction NiStaticDataManager::ms_pfnRootInitFunction = nullptr;
NiStaticDataManager::LibraryFunction NiStaticDataManager::ms_pfnRootShutdownFunction = nullptr;
NiStaticDataManager::LibraryFunction NiStaticDataManager::ms_apfnInitFunctions[MAX_LIBRARIES] = {};
NiStaticDataManager::LibraryFunction NiStaticDataManager::ms_apfnShutdownFunctions[MAX_LIBRARIES] = {};
const NiInitOptions* NiStaticDataManager::ms_pkInitOptions = nullptr;
bool NiStaticDataManager::ms_bAutoCreatedInitOptions = false;
bool NiSystemSDM::ms_bInitialized = false;

void NiStaticDataManager::Init(const NiInitOptions* options) {
  if (!options) {
    options = new (std::nothrow) NiInitOptions;
    ms_bAutoCreatedInitOptions = true;
  } else {
    ms_bAutoCreatedInitOptions = false;
  }
  ms_pkInitOptions = options;

  NiSystemSDM::Init();
  if (ms_pfnRootInitFunction) ms_pfnRootInitFunction();
  for (u32 i = 0; i < ms_uiNumLibraries; ++i) ms_apfnInitFunctions[i]();
  ms_bInitialized = true;
}

void NiStaticDataManager::Shutdown() {
  for (u32 i = 0; i < ms_uiNumLibraries; ++i) ms_apfnShutdownFunctions[i]();
  if (ms_pfnRootShutdownFunction) ms_pfnRootShutdownFunction();
  NiSystemSDM::Shutdown();
  if (ms_bAutoCreatedInitOptions) {
    delete ms_pkInitOptions;
    ms_bAutoCreatedInitOptions = false;
  }
  ms_pkInitOptions = nullptr;
  ms_bInitialized = false;
}

void NiStaticDataManager::SetRootLibrary(LibraryFunction init, LibraryFunction shutdown) {
  ms_pfnRootInitFunction = init;
  ms_pfnRootShutdownFunction = shutdown;
}

void NiSystemSDM::Init() {
  if (ms_bInitialized) return;
  ms_bInitialized = true;
  NiLogger::_SDMInit(nullptr);
  NiMemManager::_SDMInit(nullptr);
  NiSystemDesc::InitSystemDesc(nullptr);
}

void NiSystemSDM::Shutdown() {
  if (!ms_bInitialized) return;
  ms_bInitialized = false;
  NiSystemDesc::ShutdownSystemDesc();
  NiMemManager::_SDMShutdown();
  NiLogger::_SDMShutdown();
}
