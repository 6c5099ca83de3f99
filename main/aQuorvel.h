#pragma once
// The game's application until the game layer brings its own: it runs the engine's frame
// loop with the core systems for a number of frames (QV_FRAME_LIMIT in the environment,
// 180 when unset) and then asks to quit, so a run boots and shuts down cleanly. Meanwhile
// the sample run shows the framework at work on the sample disc.
#include "engine/core/Application/kApplication.h"
#include "main/aSampleRun.h"

class kGameObject;
class kWardlowSystems;

class aQuorvel : public kApplication {
 public:
  static constexpr u32 DEFAULT_FRAME_LIMIT = 180;

  aQuorvel() = default;
  ~aQuorvel() override = default;

  bool onInitialise() override;
  void onKill() override;
  bool onHeartBeat() override;
  void render() override;

  u32 getFrameCount() const { return m_frames; }
  const aSampleRun& getSampleRun() const { return m_sample; }

 private:
  // Loads the sample crate's script from the DDF pack and runs its onInitialise.
  void runSampleScript();

  kWardlowSystems* m_pWardlow = nullptr;
  kGameObject* m_pSampleCrate = nullptr;
  u32 m_frameLimit = DEFAULT_FRAME_LIMIT;
  u32 m_frames = 0;
  double m_seconds = 0.0;
  aSampleRun m_sample;
};
