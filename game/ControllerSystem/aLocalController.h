#pragma once
// The controller in one of the console's slots, answering named input actions through its
// own controller mapping.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/GameObjectSystem/kFrameworkTypeInfo.h"
#include "game/ControllerSystem/aControllerMapping.h"
#include "game/ControllerSystem/aiController.h"

class kXmlDocument;

class aLocalController : public kObject, public aiController {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  explicit aLocalController(s32 port);
  ~aLocalController() override = default;
  aLocalController(const aLocalController&) = delete;
  aLocalController& operator=(const aLocalController&) = delete;

  // Answers for "aiController" only.
  s32 getThunk(const char* name) const override;
  void tick(float timeStep) override;
  bool isInputTriggered(const kToken& action) const override;
  bool isInputActive(const kToken& action) const override;
  bool isInputReleased(const kToken& action) const override;
  float getInputValue(const kToken& action) const override;
  s32 getControllerPort() const override { return m_port; }
  bool isConnectedProperty(u32& missingDevices) const override;
  // Port 0 is the primary controller, whatever was activated first.
  bool isPrimaryController() const override { return m_port == 0; }
  void setUseRumble(bool use) override;
  void rumble(float duration, float strength) override;
  void processResetMessage() override;
  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }

  // Loads the mapping blocks and, when the slot has a controller, selects one. Always true.
  bool loadControllerMappings(kXmlDocument& document);
  void selectControllerMapping();

  const aControllerMapping& getMapping() const { return m_mapping; }
  aControllerMapping& getMapping() { return m_mapping; }
  // The platform's controller in this slot; null when none is connected.
  kInputController* getPlatformController() const;

 private:

  s32 m_port;
  aControllerMapping m_mapping;
};
