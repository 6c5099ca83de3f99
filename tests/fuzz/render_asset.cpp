// Model and texture files through the display renderer: the input's bytes made texture data
// (as a texture file under GAMEDATA/TEXTURES is) and model data, the model drawn and
// everything destroyed at once; later frames then run the queued ones, whose GPU reads must
// find nothing freed. The kit and the renderer start once, as the game's do.
#include <cstdint>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiStaticDataManager.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

kNDLRenderer& renderer() {
  static kNDLRenderer* const made = [] {
    kOSMemory::get();  // the graphics FIFO comes from its first heap
    // The kit's blocks come from the C library rather than the display heap, whose freed
    // blocks stay in its segments out of the address sanitizer's sight. Kept for the whole run:
    // the kit's own statics free through the allocator at exit.
    NiStaticDataManager::Init(new NiInitOptions);
    VIHostReset();
    VIHostSetPacing(FALSE);
    GXHostReset();
    return new (nullptr, __FILE__, __LINE__) kNDLRenderer(kMemorySystem::getDefaultHeap());
  }();
  return *made;
}

void frame(kNDLRenderer& r, kABCModel* model) {
  static const kCameraParams camera(kVectorF3(0, -10, 2), kVectorF3(0, 0, 1), kUnitVectorF3(kMathUnitZ), 0.5f, 500.0f,
                                    1.0f, 4.0f / 3.0f, kViewport(0, 1, 0, 1, 0, 1),
                                    kCameraParams::PROJECTION_PERSPECTIVE);
  r.startFrame();
  if (model != nullptr) {
    r.startRender(camera, 7, 0);
    r.renderModel(*model, true);
    r.endRender();
  }
  r.endFrame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kNDLRenderer& r = renderer();
  ktBuffer<u8, 16> bytes;
  for (size_t i = 0; i < size; ++i) bytes.add(data[i]);
  kABCTextureData* texture = r.createTextureData(bytes, qvfuzz::path("GAMEDATA/TEXTURES/FUZZ.NIF"));
  kABCModelData* modelData = r.createModelData(bytes, qvfuzz::path("GAMEDATA/MODELS/FUZZ.NIF"));
  kABCModel* model = modelData != nullptr ? r.createModel(*modelData) : nullptr;
  // A model without geometry draws nothing: it skips the frames (each frame copies the whole
  // frame buffer on the host, the bulk of an input's time).
  const bool drawn = model != nullptr && !static_cast<kNDLModel*>(model)->getGeometries().isEmpty();
  if (drawn) {
    // Two frames, so that the last one waits behind the first whatever the queue held.
    frame(r, model);
    frame(r, model);
  }
  if (model != nullptr) r.destroyModel(*model);
  if (modelData != nullptr) r.destroyModelData(*modelData);
  if (texture != nullptr) r.destroyTextureData(*texture);
  // The frames drawn above are still queued: these run them.
  for (int i = 0; drawn && i < 3; ++i) frame(r, nullptr);
  return 0;
}
