#pragma once
// The game layer's aggregate of global object services: it creates, initialises, ticks and
// destroys them: the body, attack, audio, sense, voice-over, controller and translation
// services; the audio and sense services are ticked here.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/Xml/kXmlElement.h"

class aBrindleObjectsSystems : public kObject, public ktSingleton<aBrindleObjectsSystems> {
 public:
  static const kToken DATA_TAG_CONTROLLERSYSTEM;
  static const kToken DATA_TAG_TRANSLATIONSYSTEM;
  static const kToken DATA_ATTR_FILE;
  static const char* const ALL_PLATFORMS_PRESENTATION_TRANSLATION_DATA_FILE;
  static const char* const PLATFORM_SPECIFIC_PRESENTATION_TRANSLATION_DATA_FILE;

  // Told "create <service>" and "delete <service>" as each service comes and goes.
  typedef void (*tLifecycleHook)(const char* step, void* context);
  static void setLifecycleHook(tLifecycleHook hook, void* context);

  aBrindleObjectsSystems() = default;
  virtual ~aBrindleObjectsSystems() = default;

  // Makes each service, replacing any instance that exists.
  void createSystems();
  // The boot file's GameObjectSystems element: reads the controller mapping and, only when
  // that worked, the translation file it names; then, always, the front end's two fixed
  // translation files. False when the mapping or the named translation file fails. Each
  // translation file that fails is reported as it fails (its error text, naming the file);
  // error keeps the last one's.
  bool initialise(const kXmlElement* gameObjectSystems, kString& error);
  void tickSystems(float timeStep);
  void destroySystems();
};
