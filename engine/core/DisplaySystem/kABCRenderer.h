#pragma once
// The renderer back end behind the kRenderer facade. createObject() makes the platform's
// back end; destroyObject() deletes it. Both are called only by the facade.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRendererParams.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kColour.h"
#include "platform/types.h"

class kDebugText;

class kABCRenderer {
 public:
  virtual ~kABCRenderer() = default;

  virtual kRendererParams getParams() = 0;
  virtual void startFrame() = 0;
  virtual void endFrame() = 0;
  // camera, clear flags, render flags
  virtual void startRender(const kCameraParams& camera, u32 clearFlags, u32 renderFlags) = 0;
  virtual void endRender() = 0;
  virtual void renderBloomed() = 0;
  // Draws one complete frame showing the text at (x, y).
  virtual void renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) = 0;
  virtual void suspendUsage() = 0;
  virtual void resumeUsage() = 0;
  // Draws a debug sphere; back ends without debug drawing draw nothing.
  virtual void debugSphere(const kVectorF3&, float, const kColour&) {}

  // Draws one visible debug text in screen pixels; back ends without text draw nothing.
  virtual void drawDebugText(const kCameraParams&, const kDebugText&) {}

  static kABCRenderer* createObject();
  static void destroyObject(kABCRenderer& renderer);
};
