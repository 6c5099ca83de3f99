// NIF streams: a scene file's bytes loaded by the kit's stream as the renderer's model loads
// do, with the kit started once; the loaded objects are released with the stream.
#include <cstdint>
#include <vector>

#include "kit/main/NiMainSDM.h"
#include "kit/main/NiStream.h"
#include "kit/system/NiStaticDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    NiStaticDataManager::Init();
    return true;
  }();
  (void)started;
  std::vector<char> bytes(data, data + size);
  NiStream stream;
  if (stream.Load(bytes.data(), static_cast<int>(bytes.size()))) {
    for (u32 i = 0; i < stream.GetObjectCount(); ++i) stream.GetObjectAt(i);
  }
  stream.RemoveAllObjects();
  return 0;
}
