#include "kit/renderer/NiTexture.h"

NiImplementRTTI(NiTexture, NiObjectNET);

NiTexture* NiTexture::ms_pkHead = nullptr;
NiTexture* NiTexture::ms_pkTail = nullptr;
NiCriticalSection NiTexture::ms_kTextureListCriticalSection;

NiTexture::NiTexture() : m_pkPrev(ms_pkTail) {
  if (ms_pkTail)
    ms_pkTail->m_pkNext = this;
  else
    ms_pkHead = this;
  ms_pkTail = this;
}

NiTexture::~NiTexture() {
  delete m_pkRendererData;
  if (m_pkPrev)
    m_pkPrev->m_pkNext = m_pkNext;
  else
    ms_pkHead = m_pkNext;
  if (m_pkNext)
    m_pkNext->m_pkPrev = m_pkPrev;
  else
    ms_pkTail = m_pkPrev;
}
