#include "game/PlayStates/aAudioData.h"

#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/DDFSystem/kLexer.h"

namespace {

enum eCheckpointToken : s32 { eCheckpointComma = 0, eCheckpointNumber = 1 };

const char* const kAmbientElements[aAudioData::AMBIENT_TRACKS] = {"AmbientTrackA", "AmbientTrackB", "AmbientTrackC"};

kTokenPath pathOf(const char* text) {
  kTokenPath path;
  path.set(text ? text : "");
  return path;
}

// Appends the "file" of every child of that name, skipping missing or empty ones.
void readFiles(const kXmlElement& element, const char* name, ktArray<kTokenPath>& files) {
  for (const kXmlElement* child = element.FirstChildElement(name); child; child = child->NextSiblingElement(name)) {
    const char* file = child->Attribute("file");
    if (file && *file) files.add(pathOf(file));
  }
}

}  // namespace

void aAudioData::initialise(const kXmlElement& element) {
  m_idleMusicTrackFile = pathOf(element.Attribute("idleMusicTrackFile"));
  readFiles(element, "ActionMusicTrack", m_actionMusicTracks);
  readFiles(element, "DeathMusicTrack", m_deathMusicTracks);
  readFiles(element, "Sound", m_sounds);
  for (s32 i = 0; i < AMBIENT_TRACKS; ++i) {
    const kXmlElement* ambient = element.FirstChildElement(kAmbientElements[i]);
    if (!ambient) continue;
    tAmbientTrack& track = m_ambientTracks[i];
    track.file = pathOf(ambient->Attribute("file"));
    const char* cue = ambient->Attribute("transitionFromCue");
    track.transitionCue = kToken(cue ? cue : "");
    const char* checkpoints = ambient->Attribute("checkpoints");
    track.checkpoints = parseCheckpointIDs(kToken(checkpoints ? checkpoints : ""));
  }
}

ktArray<s32> aAudioData::parseCheckpointIDs(const kToken& text) {
  ktArray<s32> numbers;
  kLexer lexer;
  lexer.registerToken(eCheckpointComma, kString(","));
  lexer.registerToken(eCheckpointNumber, kString("[0-9]+"));
  lexer.loadString(kString(text));
  while (lexer.checkToken(eCheckpointNumber)) {
    numbers.add(kSystem::atoi32(lexer.getLastMatch().str()));
    if (!lexer.checkToken(eCheckpointComma)) break;
  }
  return numbers;
}
