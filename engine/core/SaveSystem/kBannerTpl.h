#pragma once
// The save banner and icon images the program carries, as TPL files packed with UCL. Each
// getter unpacks its image into a block of the given heap (null when memory is short or
// the packed data is damaged); hand the block back with the matching return function.
#include "engine/core/MemorySystem/kABCHeap.h"

constexpr unsigned long c_bannerTplSize = 24640;  // one 192 x 64 RGB5A3 image
constexpr unsigned long c_iconTplSize = 4672;     // one 48 x 48 RGB5A3 image

const unsigned char* getBannerTpl(kABCHeap& heap);
void returnBannerTpl(const unsigned char* tpl);
const unsigned char* getIconTpl(kABCHeap& heap);
void returnIconTpl(const unsigned char* tpl);
