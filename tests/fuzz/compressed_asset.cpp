// Compressed asset files: the wrapper an asset's bytes may come in, unpacked as an asset
// load does it; what it unpacks to is handed to an XML asset, the commonest kind.
#include <cstdint>
#include <cstring>

#include "engine/core/AssetSystem/kAssetXml.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

// Reaches the asset's step that takes loaded bytes.
class tFuzzAsset : public kAssetXml {
 public:
  tFuzzAsset() : kAssetXml(qvfuzz::path("FUZZ.XML"), 0) {}
  void take(const ktBuffer<u8, 16>& bytes) {
    if (!loadCompressed(bytes)) onLoadComplete(bytes);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ktBuffer<u8, 16> bytes;
  if (size > 0) {
    if (!bytes.setCount(static_cast<u32>(size), 0)) return 0;
    std::memcpy(bytes.getRaw(), data, size);
  }
  tFuzzAsset asset;
  asset.take(bytes);
  return 0;
}
