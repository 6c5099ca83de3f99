#include "kit/system/NiSystem.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

int NiSprintf(char* buffer, u32 size, const char* format, ...) {
  if (size == 0) return 1;
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  buffer[size - 1] = '\0';
  return length;
}

int NiStricmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = static_cast<signed char>(*a);
    int cb = static_cast<signed char>(*b);
    if (ca >= 'a' && ca <= 'z') ca = std::toupper(ca);
    if (cb >= 'a' && cb <= 'z') cb = std::toupper(cb);
    if (ca < cb) return -1;
    if (ca > cb) return 1;
    if (ca == 0) return 0;
  }
}
