#pragma once
// A global shader constant whose value other code keeps up to date: a buffer that only grows.
#include "kit/main/NiFixedString.h"
#include "kit/main/NiRefObject.h"
#include "kit/main/NiSmartPointer.h"

class NiGlobalConstantEntry : public NiRefObject {
 public:
  explicit NiGlobalConstantEntry(const NiFixedString& name = NiFixedString()) : m_kKey(name) {}
  ~NiGlobalConstantEntry() override;

  // Copies size bytes (none for null data) into the buffer, which is replaced only when it is
  // smaller than size; false when a larger one cannot be had (the old value is then gone).
  bool SetData(unsigned int size, const void* data);

  const NiFixedString& GetKey() const { return m_kKey; }
  const void* GetData() const { return m_pvData; }
  u32 GetDataSize() const { return m_uiDataSize; }

 private:
  NiFixedString m_kKey;
  void* m_pvData = nullptr;
  u32 m_uiDataSize = 0;
};
NiSmartPointer(NiGlobalConstantEntry);
