// Text scribe archives, read from memory as the engine reads level and world files.
#include "tests/fuzz/support/ScribeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::readScribeArchive(data, size, kScribe::eScribeTextRead);
  return 0;
}
