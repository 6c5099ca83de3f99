#include "game/GameManagement/aCheatManager.h"

#include <strings.h>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlLoadReport.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "platform/os/os.h"

const kToken aCheatManager::INVALID_GROUP("invalidGroup");

namespace {

enum eSequenceToken : s32 { eSequenceWord = 0, eSequenceComma = 1 };

struct tDirectionWord {
  const char* word;
  aCheatSequence::eCheatInput input;
};
const tDirectionWord kDirectionWords[] = {
    {"UP", aCheatSequence::eUp},
    {"DOWN", aCheatSequence::eDown},
    {"LEFT", aCheatSequence::eLeft},
    {"RIGHT", aCheatSequence::eRight},
};

}  // namespace

bool aCheatManager::parseCheats(const kString& path) {
  m_cheats.setCount(0);
  kXmlDocument document;
  if (kXmlLoadReport::loadRoot(document, path.str()) == nullptr) return false;
  const kXmlElement* cheats = document.FirstChildElement("Cheats");
  if (!cheats) {
    OSReport("ERROR: The file %s has no Cheats element\n", path.str());
    return false;
  }
  for (const kXmlElement* cheat = cheats->FirstChildElement("Cheat"); cheat; cheat = cheat->NextSiblingElement())
    parseCheat(*cheat);
  return true;
}

void aCheatManager::parseCheat(const kXmlElement& element) {
  const char* beneficial = element.Attribute("beneficial");
  if (!beneficial || !*beneficial) return;
  const char* name = element.Attribute("name");
  const char* sequence = element.Attribute("sequence");
  const char* group = element.Attribute("groupID");
  parseSequence(kToken(name ? name : ""), kString(sequence ? sequence : ""),
                group && *group ? kToken(group) : INVALID_GROUP, strcasecmp(beneficial, "TRUE") == 0);
}

void aCheatManager::parseSequence(const kToken& name, const kString& sequence, const kToken& group,
                                  const bool& beneficial) {
  kLexer lexer;
  lexer.registerToken(eSequenceWord, kString("\\w+"));
  lexer.registerToken(eSequenceComma, kString(","));
  lexer.loadString(sequence);

  tCheat cheat;
  cheat.name = name;
  cheat.group = group;
  cheat.beneficial = beneficial;
  while (lexer.checkToken(eSequenceWord)) {
    const kString word = lexer.getLastMatch();
    if (word == "EXTERNAL_ACTIVATION") {
      cheat.externalActivation = true;
      break;
    }
    const tDirectionWord* direction = nullptr;
    for (const tDirectionWord& candidate : kDirectionWords)
      if (word == candidate.word) direction = &candidate;
    if (!direction) return;  // an unknown word drops the whole cheat
    cheat.sequence.addInputToSequence(direction->input);
    lexer.checkToken(eSequenceComma);
  }
  if (!cheat.sequence.isSequenceEmpty() || cheat.externalActivation) m_cheats.add(cheat);
}

bool aCheatManager::parseCheatSequence(const aCheatSequence& entered) {
  for (const tCheat& cheat : m_cheats) {
    if (!(entered == cheat.sequence)) continue;
    const kToken name = cheat.name;
    deactivateGroup(cheat.group);
    if (!isActivated(name)) m_activatedCheats.add(name);
    return true;
  }
  return false;
}

void aCheatManager::getActivatedCheats(ktArray<kToken>& names) const { names = m_activatedCheats; }

void aCheatManager::getBeneficialActivatedCheats(ktArray<kToken>& names) const {
  for (const kToken& active : m_activatedCheats)
    for (const tCheat& cheat : m_cheats)
      if (cheat.beneficial && cheat.name == active) names.add(active);
}

void aCheatManager::getAllPossibleCheats(ktArray<kToken>& names) const {
  names.setCount(0);
  for (const tCheat& cheat : m_cheats) names.add(cheat.name);
}

void aCheatManager::turnOnSpecificCheat(const kToken& name) {
  for (const tCheat& cheat : m_cheats) {
    if (cheat.name != name) continue;
    if (!isActivated(name)) m_activatedCheats.add(name);
    return;
  }
}

void aCheatManager::deactivateGroup(const kToken& group) {
  if (group == INVALID_GROUP) return;
  for (const tCheat& cheat : m_cheats) {
    if (cheat.group != group) continue;
    for (s32 i = m_activatedCheats.getCount() - 1; i >= 0; --i)
      if (m_activatedCheats[i] == cheat.name) m_activatedCheats.removeAt(i);
  }
}
