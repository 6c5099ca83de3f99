#pragma once
// One tutorial event of the tutorial file: the commands of its script in file order and
// whether it has run in the current attempt.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kXmlElement;

class aTutorialEvent {
 public:
  struct tCommand {
    kToken type;
    kToken data;
  };
  enum eTutorialEventState : s32 {
    eNotRun = 0,
    // Run since the last checkpoint: a back-track lets it run again.
    eRunSinceCheckpoint = 1,
    // Run and kept by a checkpoint.
    eRunAndKept = 2,
  };

  // Reads the Command elements; on failure appends the reason to error.
  bool initialise(const kXmlElement* element, kString& error) { return loadXMLData(element, error); }
  bool loadXMLData(const kXmlElement* element, kString& error);

  s32 getCommandCount() const { return m_commands.getCount(); }
  const tCommand& getCommand(s32 index) const { return m_commands[index]; }
  eTutorialEventState getState() const { return m_state; }
  void setState(eTutorialEventState state) { m_state = state; }

 private:
  ktArray<tCommand> m_commands;
  eTutorialEventState m_state = eNotRun;
};
