#pragma once
// Index of a file record of the asynchronous disc reader; -1 when none.
#include "platform/types.h"

class kAsyncFileHandle {
public:
  constexpr kAsyncFileHandle(s32 index = -1) : m_index(index) {}
  constexpr operator s32() const { return m_index; }

private:
  s32 m_index;
};
