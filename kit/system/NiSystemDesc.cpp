#include "kit/system/NiSystemDesc.h"

#include "platform/os/os.h"

NiSystemDesc* NiSystemDesc::ms_pkSystemDesc = nullptr;

void NiSystemDesc::InitSystemDesc(const NiMemObject* owner) {
  NiSystemDesc* desc = new (owner, nullptr, 0) NiSystemDesc;
  if (desc) {
    desc->m_iNumProcessors = 1;
    desc->m_fTimerFrequency = static_cast<f32>(OSGetBusClock() / 4u);
  }
  ms_pkSystemDesc = desc;
}

void NiSystemDesc::ShutdownSystemDesc() {
  delete ms_pkSystemDesc;
  ms_pkSystemDesc = nullptr;
}
