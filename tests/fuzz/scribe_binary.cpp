// Binary scribe archives, read from memory as the engine reads level and pack files.
#include "tests/fuzz/support/ScribeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::readScribeArchive(data, size, kScribe::eScribeBinaryRead);
  return 0;
}
