#pragma once
// The framework aggregate: creates, ticks and destroys the framework's global systems.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

// Registers the framework's record and archetype classes with their factories.
void registerWardlowClasses();

class kWardlowSystems : public kObject {
public:
  static const kToken TOKEN_WALL;
  static const kToken TOKEN_MOVINGSOLID;
  static const kToken TOKEN_FLOOR;
  static const kToken TOKEN_LEDGEGRAB;
  static const kToken TOKEN_CAMERASOLID;
  static const kToken TOKEN_WALLCLIMBABLE;
  static const kToken TOKEN_WALLRUNUP;
  static const kToken TOKEN_WALLRUNALONG;
  static const kToken TOKEN_PLATFORM;

  kWardlowSystems() : m_frameCount(0) {}
  virtual ~kWardlowSystems() {}

  // Script, text-pack, DDF, message and state-engine systems, in that order (replacing any
  // that exist), after the framework's object-mask names.
  void createSystems();
  void tickSystems(float frameTime);
  // DDF, message, state-engine, text-pack and script systems, in that order.
  void destroySystems();
  static void registerObjectMasks();

  // Host diagnostics: receives each creation and deletion step as it happens
  // ("create kScriptSystem", "delete kDDFSystem", ...). Null removes it.
  typedef void (*tLifecycleHook)(const char* step, void* context);
  static void setLifecycleHook(tLifecycleHook hook, void* context);

  u32 getFrameCount() const { return m_frameCount; }

private:
  u32 m_frameCount;
};
