#pragma once
// The interface of every game camera. A game camera drives one engine camera: each tick it
// writes the engine camera's input parameters and ticks it, so that the camera's effects
// (the manager's shakes among them) give the parameters that are drawn. The level's camera
// manager creates cameras by class name through the camera factory, owns them and decides
// which one is shown.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kABCCameraEffect;
class kCamera;
class kCameraParams;
class kGameObject;
class kToken;
class kTransform;
class kiGameCameraTransition;

// The player's camera preferences, handed to every camera when it is initialised.
struct kCameraPreferences {
  bool invertX = false;
  bool invertY = false;
};

// kObject gives the heap-aware new and delete: cameras come from the heap of their manager.
class kiGameCamera : public kObject {
 public:
  static const kTypeInfo s_typeinfo;
  // The root camera factory: every camera class registers here through its own factory.
  static kFactory& getFactory() {
    static kFactory s_factory(nullptr);
    return s_factory;
  }

  virtual const kTypeInfo& typeinfo() const = 0;
  virtual void del() = 0;
  // The offset of the named interface within the camera, -1 when it has none.
  virtual s32 getThunk(const char* name) const = 0;
  // Names the engine camera; called once by the manager right after construction.
  virtual bool initialise(const kToken& name, const kCameraPreferences& preferences) = 0;
  // Every manager tick, for every filed camera, enabled or not.
  virtual void tick(float dt) = 0;
  // previous: the input parameters of the camera shown before, or default parameters.
  virtual void onFocusTransitionStart(const kCameraParams& previous) = 0;
  virtual void onFocusTransitionEnd() = 0;
  virtual void onDefocusTransitionStart() = 0;
  virtual void onDefocusTransitionEnd() = 0;
  // A transition for taking over from (or giving way to) a camera of lower precedence; the
  // new transition belongs to the manager. False when the camera offers none.
  virtual bool createOnFocusTransition(kiGameCameraTransition*& transition) const = 0;
  virtual bool createOnDefocusTransition(kiGameCameraTransition*& transition) const = 0;
  virtual kCamera* getTessericCamera() const = 0;
  // Effects are not owned; the manager removes its shakes before it deletes them.
  virtual void addCameraEffect(kABCCameraEffect* effect, s32 order) = 0;
  virtual void removeCameraEffect(kABCCameraEffect* effect) = 0;
  virtual void reset() = 0;
  virtual void reset(const kTransform& transform) = 0;
  virtual void setFocusTarget(kGameObject& target) = 0;
  virtual void releaseFocusTarget() = 0;
  virtual kGameObject* getFocusTarget() const = 0;
  virtual kVectorF3 getFocusPoint() const = 0;
  virtual ~kiGameCamera() = default;
};

// In the class body of a camera class: its factory below the root camera factory, and an
// instantiate that yields the camera as its kiGameCamera, whatever the camera's other bases.
#define K_DECLARE_GAME_CAMERA_FACTORY(Class)                                       \
 public:                                                                           \
  static void* instantiate(kABCHeap& heap) {                                       \
    void* memory = kFactoryInstantiate<Class>(heap);                               \
    return memory == nullptr ? nullptr : static_cast<kiGameCamera*>(static_cast<Class*>(memory)); \
  }                                                                                \
  static kFactory& getFactory() {                                                  \
    static kFactory s_factory(&kiGameCamera::getFactory());                        \
    return s_factory;                                                              \
  }
