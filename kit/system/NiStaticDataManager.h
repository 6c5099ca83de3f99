#pragma once
// Start-up and shutdown of the kit's static data. Init installs the options (creating default
// ones when given none), starts the system layer, then the root library (the main kit
// library, registered by its static object at program load) and any further libraries.
// Shutdown runs the same steps backwards and deletes options it created itself.
#include "platform/types.h"

class NiInitOptions;

class NiStaticDataManager {
 public:
  typedef void (*LibraryFunction)();
  static constexpr u32 MAX_LIBRARIES = 16;

  static void Init(const NiInitOptions* options = nullptr);
  static void Shutdown();
  static void SetRootLibrary(LibraryFunction init, LibraryFunction shutdown);

  static const NiInitOptions* GetInitOptions() { return ms_pkInitOptions; }
  static bool IsInitialized() { return ms_bInitialized; }
  static bool OptionsAutoCreated() { return ms_bAutoCreatedInitOptions; }
  static u32 GetNumLibraries() { return ms_uiNumLibraries; }

 private:
  static u32 ms_uiNumLibraries;
  static bool ms_bInitialized;
  static LibraryFunction ms_pfnRootInitFunction;
  static LibraryFunction ms_pfnRootShutdownFunction;
  static LibraryFunction ms_apfnInitFunctions[MAX_LIBRARIES];
  static LibraryFunction ms_apfnShutdownFunctions[MAX_LIBRARIES];
  static const NiInitOptions* ms_pkInitOptions;
  static bool ms_bAutoCreatedInitOptions;
};

// The system layer: logger statics, the memory manager and the system description.
class NiSystemSDM {
 public:
  static void Init();
  static void Shutdown();
  static bool IsInitialized() { return ms_bInitialized; }

 private:
  static bool ms_bInitialized;
};
