#pragma once
// The logger's static tables. The kit reports its errors through results and the NIF stream's
// error message, never through the logger; the tables start with the kit and nothing more.
#include "platform/types.h"

struct NiLogMessageOptions {
  bool m_bOutputToDebugWindow = false;
  s32 m_iLogID = -1;
  bool m_bPrependTimestamp = false;
};

class NiLogger {
 public:
  static constexpr u32 MAX_NUM_LOGFILES = 16;
  static constexpr u32 MAX_NUM_LOGMESSAGETYPES = 32;

  class NiLogFile {
   public:
    NiLogFile() { Free(); }
    void Free() { m_acName[0] = '\0'; }
    bool IsFree() const { return m_acName[0] == '\0'; }

   private:
    char m_acName[256];
  };

  static void _SDMInit(const void* owner);
  static void _SDMShutdown() {}

  static const NiLogFile& GetLogFile(u32 index) { return ms_akLogFile[index]; }
  static const NiLogMessageOptions& GetMessageOptions(u32 index) { return ms_akMessageOptions[index]; }

 private:
  static char ms_acBuffer[1024];
  static NiLogMessageOptions ms_akMessageOptions[MAX_NUM_LOGMESSAGETYPES];
  static NiLogFile ms_akLogFile[MAX_NUM_LOGFILES];
  static u32 ms_uiLogFileCount;
};

class NiLogBehavior {
 public:
  virtual void Initialize() {}
  virtual ~NiLogBehavior() = default;
  static NiLogBehavior* Get() { return ms_pkSingleton; }

 private:
  static NiLogBehavior ms_kDefault;
  static NiLogBehavior* ms_pkSingleton;
};
