#pragma once
// A level's music and sound banks as its levels-file entry names them: the idle track, the
// action and death tracks, three ambient tracks with their transition cues and the
// checkpoints at which each plays, and the sound banks to load with the level.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kXmlElement;

class aAudioData {
 public:
  // One ambient track: its file, the cue played when the ambient layer leaves it, and the
  // checkpoint numbers at which it plays.
  struct tAmbientTrack {
    kTokenPath file;
    kToken transitionCue;
    ktArray<s32> checkpoints;
  };

  aAudioData() = default;
  virtual ~aAudioData() = default;

  // Reads an AudioData element. Action and death tracks and sounds without a file are
  // skipped; an ambient track's file is taken even when empty.
  void initialise(const kXmlElement& element);
  // Numbers separated by commas ("2,5,9"); reading stops where a number or a comma is
  // expected and missing, so "2,x,9" gives 2 only.
  static ktArray<s32> parseCheckpointIDs(const kToken& text);

  const kTokenPath& getIdleMusicTrackFile() const { return m_idleMusicTrackFile; }
  // Ambient tracks A, B and C by index 0 to 2.
  static constexpr s32 AMBIENT_TRACKS = 3;
  const tAmbientTrack& getAmbientTrack(s32 index) const { return m_ambientTracks[index]; }
  const ktArray<kTokenPath>& getActionMusicTracks() const { return m_actionMusicTracks; }
  const ktArray<kTokenPath>& getDeathMusicTracks() const { return m_deathMusicTracks; }
  const ktArray<kTokenPath>& getSounds() const { return m_sounds; }

 private:
  kTokenPath m_idleMusicTrackFile;
  tAmbientTrack m_ambientTracks[AMBIENT_TRACKS];
  ktArray<kTokenPath> m_actionMusicTracks;
  ktArray<kTokenPath> m_deathMusicTracks;
  ktArray<kTokenPath> m_sounds;
};
