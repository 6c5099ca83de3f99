#pragma once
// A camera transition: started with the view that was on screen and the camera to reach, it
// writes the view to show into the manager's transition camera every tick until it has
// finished. It never calls the cameras' focus operations; those belong to the manager.
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kCameraParams;
class kiGameCamera;

class kiGameCameraTransition : public kObject {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void start(const kCameraParams& from, const kiGameCamera& target) = 0;
  virtual bool hasFinished() const = 0;
  virtual void tick(float dt, kCameraParams& params) = 0;
  virtual const kTypeInfo& typeinfo() const = 0;
  virtual ~kiGameCameraTransition() = default;
};
