#pragma once
// Sound and video systems for the front-end tests that write every stream, cue and movie
// call into a shared log and can be told to hand out real handles.
#include <string>
#include <vector>

#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"

namespace media_test {

inline std::vector<std::string>& mediaLog() {
  static std::vector<std::string> log;
  return log;
}

class RecordingSoundSystem : public kSoundSystem {
 public:
  kStreamHandle primeStream(const kTokenPath& track, bool loop, bool music, bool mono) override {
    mediaLog().push_back("prime " + std::string(track.asString('/').str()) + (loop ? " loop" : "") +
                         (music ? " music" : "") + (mono ? " mono" : ""));
    return nextStream++;
  }
  void startStream(kStreamHandle stream) override { mediaLog().push_back("start " + std::to_string(stream)); }
  void stopStream(kStreamHandle stream) override { mediaLog().push_back("stop " + std::to_string(stream)); }
  s32 playSound(const kToken& cue) override {
    mediaLog().push_back(std::string("cue ") + cue.str());
    return -1;
  }
  void stopAll() override { mediaLog().push_back("stopAll"); }

  kStreamHandle nextStream = 7;
};

class RecordingVideoSystem : public kVideoSystem {
 public:
  kVideoStreamHandle playStream(const kTokenPath& path, bool) override {
    mediaLog().push_back("play " + std::string(path.asString('/').str()));
    if (refuse) return -1;
    playing = true;
    return ++lastStream;
  }
  s32 getStreamState(kVideoStreamHandle) const override { return playing ? STREAM_PLAYING : STREAM_DONE; }
  void stopStream(kVideoStreamHandle stream) override {
    mediaLog().push_back("stop " + std::to_string(stream));
    playing = false;
  }
  void render() override { ++frames; }

  bool refuse = false;
  bool playing = false;
  kVideoStreamHandle lastStream = 0;
  int frames = 0;
};

}  // namespace media_test
