#pragma once
// Small C-library companions of the kit.
#include "platform/types.h"

// Formats into a buffer of size bytes: at most size - 1 characters and always a zero byte
// within the buffer. Returns the length of the whole formatted text (more than size - 1
// when it was cut); with size 0 nothing is written and the result is 1.
int NiSprintf(char* buffer, u32 size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Case-blind comparison: letters compare as upper case, other bytes (those of 128 and above
// as negative values) as they are. -1, 0 or 1.
int NiStricmp(const char* a, const char* b);
