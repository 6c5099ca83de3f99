#pragma once
// A queued scripted sequence as the level drives it: started once, then resumed once per
// level tick until it reports that it has ended.
class kiScriptedSequence {
 public:
  // Starts the sequence; true while it still runs.
  virtual bool onStartScriptedSequence() = 0;
  // Continues the sequence; true while it still runs.
  virtual bool onResumeScriptedSequence() = 0;

 protected:
  ~kiScriptedSequence() = default;
};
