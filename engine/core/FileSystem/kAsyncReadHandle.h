#pragma once
// Index of a read request of the asynchronous disc reader: -1 means nothing to read, -2
// that no request record was free.
#include "platform/types.h"

class kAsyncReadHandle {
public:
  static constexpr s32 NOTHING_TO_READ = -1;
  static constexpr s32 NO_FREE_REQUEST = -2;

  constexpr kAsyncReadHandle(s32 index = NOTHING_TO_READ) : m_index(index) {}
  constexpr operator s32() const { return m_index; }

private:
  s32 m_index;
};
