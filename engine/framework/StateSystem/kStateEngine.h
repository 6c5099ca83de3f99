#pragma once
// One owner's running state machine: the shared definition and the owner's working data.
// The owner feeds events and variables, ticks it once a frame and reports the end of a
// visual state's animation.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/StateSystem/kiStateEngine.h"

class kStateEngineCommonData;
class kStateEngineWorkingData;
class kiStateEngineOwner;

class kStateEngine : public kiStateEngine, public kObject {
 public:
  kStateEngine(const kStateEngineCommonData& definition, kiStateEngineOwner& owner);
  virtual ~kStateEngine();
  kStateEngine(const kStateEngine&) = delete;
  kStateEngine& operator=(const kStateEngine&) = delete;

  // False when the working data could not be allocated.
  bool isValid() const { return m_pWorkingData != nullptr; }

  // Every variable back to its default and the machine back to its default state; the old
  // state's exit actions do not run.
  void processResetMessage();
  void tick(float seconds);
  void setEvent(const kToken& name);

  bool setVariable(const kToken& name, s32 value);
  bool setVariable(const kToken& name, float value);
  bool setVariable(const kToken& name, const kToken& value);
  bool setVariable(const kToken& name, bool value);
  template <class U>
  bool setVariable(const kToken&, U) = delete;

  bool getVariable(const kToken& name, s32& out) const;
  bool getVariable(const kToken& name, bool& out) const;

  bool visualRepresentationFinished();
  // A name that matches no state of the definition or its ancestors does nothing.
  void changeState(const kToken& name) override;

  const kStateEngineCommonData& getDefinition() const { return m_definition; }
  kStateEngineWorkingData* getWorkingData() const { return m_pWorkingData; }

 private:
  const kStateEngineCommonData& m_definition;
  kStateEngineWorkingData* m_pWorkingData;
};
