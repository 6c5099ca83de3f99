#pragma once
// Host stand-in for the console's THP decoder library. A video component is a baseline
// JPEG with 4:2:0 chroma at full range; it decodes into three 8-bit intensity textures (Y at
// the video size, U and V at half its width and height) in the GPU's tiled layout of 8 x 4
// texel tiles. An audio block is DSP-ADPCM, decoded into interleaved 16-bit stereo (a mono
// block plays on both sides):
//   u32 bytes per channel, u32 sample count (big-endian), then per channel sixteen s16
//   predictor coefficients and the s16 start history 1 and 2 (big-endian), then per channel
//   its frames (bytes per channel each): 8-byte frames of a predictor/scale byte and 14
//   nibbles.
#include "platform/types.h"

constexpr u32 THP_AUDIO_BLOCK_HEADER_BYTES = 8;
constexpr u32 THP_AUDIO_CHANNEL_STATE_BYTES = 36;
// Largest picture the decoder takes (the GPU's largest texture).
constexpr u32 THP_MAX_VIDEO_SIZE = 1024;

// Prepares the decoder; false when it cannot be started.
BOOL THPInit();

// Whether textures of this size can be decoded into: both sides 1..THP_MAX_VIDEO_SIZE, the
// width a multiple of 16 and the height of 8 (the chroma textures fill whole tiles).
BOOL THPVideoSizeIsDecodable(u32 width, u32 height);

// Decodes the JPEG of size bytes into the textures (tileY width x height, tileU and tileV a
// quarter of that each). 0 on success; non-zero when the data is not a baseline 4:2:0 JPEG
// of exactly width x height or the decoder refuses it (the textures may then hold part of
// a picture); a failure never makes a later picture fail. work is the caller's decoder work
// area (4096 bytes), unused on the host.
s32 THPVideoDecode(const void* file, u32 size, void* tileY, void* tileU, void* tileV, u32 width, u32 height,
                   void* work);

// Decodes one audio block of size bytes with the given channel count (1 or 2) into
// interleaved stereo at audioBuffer, which holds maxSamples frames. Returns the frames
// written, or -1 when the block does not fit its size, claims more than maxSamples samples
// or more than its frames hold, or the channel count is not 1 or 2.
s32 THPAudioDecode(s16* audioBuffer, const void* block, u32 size, u32 channels, u32 maxSamples);

// ---- Host-only ----------------------------------------------------------------------------
// Offset of texel (x, y) in an 8-bit texture of the given width laid out in 8 x 4 tiles.
inline u32 THPHostTiledOffset(u32 x, u32 y, u32 width) {
  return ((y >> 2) * (width >> 3) + (x >> 3)) * 32 + (y & 3) * 8 + (x & 7);
}
