#pragma once
// The playback cursor of one animation on one model: which animation plays, where in it the
// model is, how fast it runs, and whether it loops or is held at a position set from outside.
// Its owner advances it against a clock (seconds, never decreasing); advancing tells the
// owner's listeners of starts, tags, loops and ends. A plain value, copied by assignment.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kAnimationData;
class kAnimationDrive;

class kiAnimationStateListener {
 public:
  virtual ~kiAnimationStateListener() = default;
  // time: the tag's position in seconds.
  virtual void onAnimationTag(const kToken& animation, const kToken& tag, float time);
  virtual void onAnimationStart(const kToken& animation);
  virtual void onAnimationLoop(const kToken& animation);
  virtual void onAnimationEnd(const kToken& animation);
};

class kAnimationState {
 public:
  typedef ktArray<kiAnimationStateListener*> tListeners;
  enum keMode {
    MODE_RESTARTED = 0,  // start not yet announced
    MODE_PLAYING = 1,
    MODE_FINISHED = 2,  // also a state that never played
  };

  kAnimationState()
      : m_startTime(0.0f), m_lastUpdateTime(0.0f), m_position(0.0f), m_duration(0.0f), m_speed(1.0f),
        m_mode(MODE_FINISHED), m_heldPosition(0.0f), m_looping(false), m_held(false) {}

  // Clock-synchronised: as if started at clock time 0.
  void reset(float time, const kToken& name, float duration, float speed, bool looping, bool held,
             bool clockSynchronised);
  // Advances to a clock time; the time scale multiplies the elapsed clock time. The drive,
  // when given, gathers the root motion of every range the advance covers.
  void update(kAnimationData& data, float time, float timeScale, const tListeners& listeners,
              kAnimationDrive* drive = nullptr);
  // For a looping state: moves the last update time on by whole loop periods, so that the next
  // update covers less than one loop.
  void fixLoopingDelta(float time, float timeScale);
  // Setting it keeps the position as the held position; clearing it resumes from there.
  void setHeld(bool held);

  // Whether the state wraps at its ends: an animation of no length cannot.
  bool wraps() const;
  bool isFinished() const { return m_mode == MODE_FINISHED; }

  kToken m_name;
  float m_startTime;
  float m_lastUpdateTime;
  float m_position;  // seconds of animation time
  float m_duration;
  float m_speed;  // negative plays backwards
  s32 m_mode;     // keMode
  float m_heldPosition;
  bool m_looping : 1;
  bool m_held : 1;

 private:
  void updateAnimation(float position, kAnimationData& data, const tListeners& listeners, kAnimationDrive* drive);
  void process(float from, float to, kAnimationData& data, const tListeners& listeners, kAnimationDrive* drive);
  void start(const tListeners& listeners);
  void loop(kAnimationData& data, const tListeners& listeners, kAnimationDrive* drive);
  void finish(const tListeners& listeners);
};
