#pragma once
// What the kit knows of the machine: one processor and the OS time base's rate.
#include "kit/system/NiMemObject.h"

class NiSystemDesc : public NiMemObject {
 public:
  static void InitSystemDesc(const NiMemObject* owner);
  static void ShutdownSystemDesc();
  static const NiSystemDesc* GetSystemDesc() { return ms_pkSystemDesc; }

  s32 GetNumProcessors() const { return m_iNumProcessors; }
  f32 GetTimerFrequency() const { return m_fTimerFrequency; }

 private:
  s32 m_iNumProcessors = 0;
  f32 m_fTimerFrequency = 0.0f;
  static NiSystemDesc* ms_pkSystemDesc;
};
