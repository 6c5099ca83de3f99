#include "kit/renderer/NiGlobalConstantEntry.h"

#include <cstring>

NiGlobalConstantEntry::~NiGlobalConstantEntry() { _NiFree(m_pvData); }

bool NiGlobalConstantEntry::SetData(unsigned int size, const void* data) {
  if (m_uiDataSize < size) {
    _NiFree(m_pvData);
    m_pvData = nullptr;
    m_uiDataSize = size;
  }
  if (!m_pvData && m_uiDataSize) m_pvData = _NiMalloc(m_uiDataSize, 32, this, __FILE__, __LINE__);
  if (!m_pvData) {
    m_uiDataSize = 0;
    return size == 0;
  }
  if (data && size) std::memcpy(m_pvData, data, size);
  return true;
}
