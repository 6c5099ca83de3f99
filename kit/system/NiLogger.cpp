#include "kit/system/NiLogger.h"

char NiLogger::ms_acBuffer[1024];
NiLogMessageOptions NiLogger::ms_akMessageOptions[NiLogger::MAX_NUM_LOGMESSAGETYPES];
NiLogger::NiLogFile NiLogger::ms_akLogFile[NiLogger::MAX_NUM_LOGFILES];
u32 NiLogger::ms_uiLogFileCount = 0;

NiLogBehavior NiLogBehavior::ms_kDefault;
NiLogBehavior* NiLogBehavior::ms_pkSingleton = &NiLogBehavior::ms_kDefault;

void NiLogger::_SDMInit(const void*) {
  for (NiLogFile& file : ms_akLogFile) file.Free();
  NiLogBehavior::Get()->Initialize();
}
