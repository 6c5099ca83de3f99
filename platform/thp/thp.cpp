#include "platform/thp/thp.h"

#include <turbojpeg.h>

#include <cstring>
#include <vector>

#include "platform/ax/ax.h"
#include "platform/bytes.h"

namespace {

// One decompressor for the player's life (the console's decoder is set up once as well),
// and planes the picture is decoded into before it is tiled; both grow once and stay. A call
// that fails can leave the library's decompressor refusing every later picture, so a failure
// replaces it: one bad frame never spoils the frames and movies after it.
struct tDecoder {
  tjhandle handle = nullptr;
  std::vector<u8> planes;
  ~tDecoder() { release(); }
  void release() {
    if (handle != nullptr) tjDestroy(handle);
    handle = nullptr;
  }
  // The code of a failed decode, after making a fresh decompressor for the next one.
  s32 fail(s32 code) {
    release();
    handle = tjInitDecompress();
    return code;
  }
};
tDecoder g_decoder;

void tile(const u8* plane, u32 width, u32 height, u8* texture) {
  for (u32 y = 0; y < height; ++y)
    for (u32 x = 0; x < width; x += 8) std::memcpy(texture + THPHostTiledOffset(x, y, width), plane + y * width + x, 8);
}

}  // namespace

BOOL THPInit() {
  if (g_decoder.handle == nullptr) g_decoder.handle = tjInitDecompress();
  return g_decoder.handle != nullptr ? TRUE : FALSE;
}

BOOL THPVideoSizeIsDecodable(u32 width, u32 height) {
  return width > 0 && height > 0 && width <= THP_MAX_VIDEO_SIZE && height <= THP_MAX_VIDEO_SIZE && width % 16 == 0 &&
                 height % 8 == 0
             ? TRUE
             : FALSE;
}

s32 THPVideoDecode(const void* file, u32 size, void* tileY, void* tileU, void* tileV, u32 width, u32 height, void*) {
  if (g_decoder.handle == nullptr || file == nullptr || size == 0 || !THPVideoSizeIsDecodable(width, height)) return 1;
  int w = 0, h = 0, subsampling = -1, colourspace = -1;
  const unsigned char* jpeg = static_cast<const unsigned char*>(file);
  if (tjDecompressHeader3(g_decoder.handle, jpeg, size, &w, &h, &subsampling, &colourspace) != 0)
    return g_decoder.fail(2);
  if (u32(w) != width || u32(h) != height || subsampling != TJSAMP_420 || colourspace != TJCS_YCbCr) return 3;
  const u32 luma = width * height;
  const u32 chroma = luma / 4;
  if (g_decoder.planes.size() < luma + 2 * chroma) g_decoder.planes.resize(luma + 2 * chroma);
  unsigned char* planes[3] = {g_decoder.planes.data(), g_decoder.planes.data() + luma,
                              g_decoder.planes.data() + luma + chroma};
  int strides[3] = {int(width), int(width / 2), int(width / 2)};
  if (tjDecompressToYUVPlanes(g_decoder.handle, jpeg, size, planes, int(width), strides, int(height), 0) != 0)
    return g_decoder.fail(4);
  tile(planes[0], width, height, static_cast<u8*>(tileY));
  tile(planes[1], width / 2, height / 2, static_cast<u8*>(tileU));
  tile(planes[2], width / 2, height / 2, static_cast<u8*>(tileV));
  return 0;
}

s32 THPAudioDecode(s16* audioBuffer, const void* block, u32 size, u32 channels, u32 maxSamples) {
  if (audioBuffer == nullptr || block == nullptr || (channels != 1 && channels != 2)) return -1;
  if (size < THP_AUDIO_BLOCK_HEADER_BYTES) return -1;
  const u8* bytes = static_cast<const u8*>(block);
  const u64 channelBytes = be32(bytes);
  const u32 samples = be32(bytes + 4);
  const u64 needed = THP_AUDIO_BLOCK_HEADER_BYTES + u64(channels) * (THP_AUDIO_CHANNEL_STATE_BYTES + channelBytes);
  if (needed > size || samples > maxSamples) return -1;
  // Every sample needs its frame inside the channel's bytes.
  const u64 frames = (u64(samples) + 13) / 14;
  if (frames * 8 > channelBytes) return -1;
  const u8* frameData = bytes + THP_AUDIO_BLOCK_HEADER_BYTES + channels * THP_AUDIO_CHANNEL_STATE_BYTES;
  for (u32 c = 0; c < channels; ++c) {
    const u8* state = bytes + THP_AUDIO_BLOCK_HEADER_BYTES + c * THP_AUDIO_CHANNEL_STATE_BYTES;
    AXPBADPCM adpcm{};
    for (u32 i = 0; i < 16; ++i) adpcm.coefficients[i] = static_cast<s16>(be16(state + 2 * i));
    adpcm.history1 = static_cast<s16>(be16(state + 32));
    adpcm.history2 = static_cast<s16>(be16(state + 34));
    const u8* data = frameData + u64(c) * channelBytes;
    for (u32 i = 0; i < samples; ++i) {
      const u8* frame = data + (i / 14) * 8;
      const u32 n = i % 14;
      if (n == 0) adpcm.predScale = frame[0];
      const u8 packed = frame[1 + n / 2];
      s32 nibble = (n & 1) ? (packed & 15) : (packed >> 4);
      if (nibble >= 8) nibble -= 16;
      const s16 sample = AXHostDecodeAdpcmNibble(adpcm, nibble);
      if (channels == 1) {
        audioBuffer[i * 2] = sample;
        audioBuffer[i * 2 + 1] = sample;
      } else {
        audioBuffer[i * 2 + c] = sample;
      }
    }
  }
  return static_cast<s32>(samples);
}
