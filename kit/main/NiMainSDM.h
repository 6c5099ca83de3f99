#pragma once
// Start-up and shutdown of the main kit library, run as the root library of the static data
// manager. Each list holds its steps in the order they run; later parts of the kit add their
// steps in place.
#include "platform/types.h"

class NiMainSDM {
 public:
  struct Step {
    const char* m_pcName;
    void (*m_pfnRun)();
  };

  // Registers the main library as the root library the first time one is constructed.
  NiMainSDM();

  static void Init();
  static void Shutdown();
  static bool IsInitialized() { return ms_bInitialized; }

  static const Step* GetInitSteps(u32& count);
  static const Step* GetShutdownSteps(u32& count);

 private:
  static bool ms_bInitialized;
  static u32 ms_uiConstructed;
};

// Every object file that includes this header keeps the main library's static object linked,
// so the kit's start-up always reaches it.
extern const char g_kNiMainSDMLinkAnchor;
[[gnu::used]] static const char* const s_kNiMainSDMLinkRef = &g_kNiMainSDMLinkAnchor;
