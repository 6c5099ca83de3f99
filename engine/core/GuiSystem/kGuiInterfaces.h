#pragma once
// What GUI objects hand to their presentation: the render queue with the cameras, layers,
// lights and renderables it collects, the pick queue, and the listeners of code outside
// the GUI that hear its events. None of these owns what it is given.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kFrustum;
class kGuiEvent;
class kGuiInputObject;
class kGuiObject;

class kiGuiCamera {
 public:
  virtual ~kiGuiCamera() = default;
  virtual const kCameraParams& getParams() const = 0;
};

class kiGuiLayer {
 public:
  virtual ~kiGuiLayer() = default;
  virtual const kToken& getLayerName() const = 0;
  virtual float getRenderOrder() const = 0;
  virtual s32 getBlendMode() const = 0;
  virtual bool getClearMask() const = 0;
  virtual bool getClearDepth() const = 0;
};

class kiGuiLight {
 public:
  virtual ~kiGuiLight() = default;
  // Empty means the default layer.
  virtual const ktArray<kToken>& getLayers() const = 0;
  virtual kLight getLight() const = 0;
  virtual void renderLight(const kCameraParams& params) = 0;
};

class kiGuiRenderable {
 public:
  virtual ~kiGuiRenderable() = default;
  virtual const kToken& getLayerName() const = 0;
  virtual bool isMask() const = 0;
  virtual bool isInverseMask() const = 0;
  virtual void addLights(const ktArray<kiGuiLight*>& lights) = 0;
  virtual void removeLights(const ktArray<kiGuiLight*>& lights) = 0;
  virtual void render(const kFrustum& frustum) = 0;
};

class kiGuiRenderQueue {
 public:
  virtual ~kiGuiRenderQueue() = default;
  virtual void queueCamera(kiGuiCamera& camera) = 0;
  virtual void queueLayer(kiGuiLayer& layer) = 0;
  virtual void queueLight(kiGuiLight& light) = 0;
  virtual void queueRenderable(kiGuiRenderable& renderable) = 0;
};

class kiGuiPickCamera {
 public:
  virtual ~kiGuiPickCamera() = default;
  virtual const kCameraParams& getParams() const = 0;
};

class kiGuiPickable {
 public:
  virtual ~kiGuiPickable() = default;
  virtual const kToken& getPickObject() const = 0;
  virtual const kVectorF3& getPickExtents() const = 0;
  virtual const kToken& getPickableName() const = 0;
  virtual const kTransform& getPickTransform() const = 0;
};

class kiGuiPickQueue {
 public:
  virtual ~kiGuiPickQueue() = default;
  virtual void queueCamera(const kToken& root, kiGuiPickCamera& camera) = 0;
  virtual void queuePickable(const kToken& root, kiGuiPickable& pickable) = 0;
  // A move event's input objects queue themselves as it reaches them (cameras queue as for a
  // cursor event), so that a move along no link can go to the nearest control on screen.
  virtual void queueFocusCandidate(kGuiInputObject& object) = 0;
  // Of the controls the move event under way reached, the nearest on screen in the direction
  // (0 left, 1 right, 2 up, 3 down) from the one given; null when none lies that way or no
  // move event is under way.
  virtual kGuiInputObject* findFocusNeighbour(const kGuiInputObject& from, u32 direction, u32 channel) = 0;
};

class kiGuiEventListener {
 public:
  virtual ~kiGuiEventListener() = default;
  virtual void onEvent(const kGuiEvent& event) = 0;
};
