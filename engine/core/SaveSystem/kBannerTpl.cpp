#include "engine/core/SaveSystem/kBannerTpl.h"

#include <ucl/ucl.h>

#include "engine/core/MemorySystem/kMemorySystem.h"

extern const unsigned char c_bannerTplPacked[];
extern const unsigned long c_bannerTplPackedSize;
extern const unsigned char c_iconTplPacked[];
extern const unsigned long c_iconTplPackedSize;

namespace {

enum class BannerPacking { Nrv2d, Nrv2e };

// Unpacks into exactly `size` bytes; the safe decompressors never write past the block, and
// a stream that does not fill it exactly is refused.
const unsigned char* unpackBannerImage(kABCHeap& heap, const unsigned char* packed, unsigned long packedSize,
                                       unsigned long size, BannerPacking packing) {
  static const bool s_uclReady = ucl_init() == UCL_E_OK;
  if (!s_uclReady) return nullptr;
  unsigned char* block = static_cast<unsigned char*>(kMemorySystem::malloc(static_cast<u32>(size), 16, heap));
  if (!block) return nullptr;
  ucl_uint length = static_cast<ucl_uint>(size);
  const int r = packing == BannerPacking::Nrv2e
                    ? ucl_nrv2e_decompress_safe_8(packed, static_cast<ucl_uint>(packedSize), block, &length, nullptr)
                    : ucl_nrv2d_decompress_safe_8(packed, static_cast<ucl_uint>(packedSize), block, &length, nullptr);
  if (r != UCL_E_OK || length != size) {
    kMemorySystem::free(block);
    return nullptr;
  }
  return block;
}

}  // namespace

const unsigned char* getBannerTpl(kABCHeap& heap) {
  return unpackBannerImage(heap, c_bannerTplPacked, c_bannerTplPackedSize, c_bannerTplSize, BannerPacking::Nrv2e);
}

void returnBannerTpl(const unsigned char* tpl) { kMemorySystem::free(const_cast<unsigned char*>(tpl)); }

const unsigned char* getIconTpl(kABCHeap& heap) {
  return unpackBannerImage(heap, c_iconTplPacked, c_iconTplPackedSize, c_iconTplSize, BannerPacking::Nrv2d);
}

void returnIconTpl(const unsigned char* tpl) { kMemorySystem::free(const_cast<unsigned char*>(tpl)); }
