#include "game/PresentationStates/aGameAuthorityState.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlLoadReport.h"
#include "engine/framework/WardlowCommon/kXMLUtil.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameStates/aFMVState.h"
#include "game/PresentationStates/aGameManagerState.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/PresentationStates/aPresentationState.h"
#include "game/PresentationStates/aSaveState.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aGameAuthorityState::s_typeinfo = {"aGameAuthorityState", &aXmlGameState::s_typeinfo};
const kToken aGameAuthorityState::DEFAULT_PRESENTATION_TYPE("aPresentationState");

K_IMPLEMENT_REGISTER_FACTORY(aGameAuthorityState)

namespace {
kString authorityFile(const kXmlElement& element) {
  const char* file = element.Attribute("file");
  return kString(file != nullptr ? file : "");
}

kString authorityChildFile(const kXmlElement& root, const char* child) {
  const kXmlElement* element = root.FirstChildElement(child);
  return element != nullptr ? authorityFile(*element) : kString();
}

kTokenPath authorityPath(const kString& text) { return text.isEmpty() ? kTokenPath() : kTokenPath(text); }

kTokenPath authorityBankPath(const kTokenPath& bank, const char* extension) {
  kTokenPath path(bank);
  path.setExtension(extension);
  return path;
}
}  // namespace

aGameAuthorityState::aGameAuthorityState()
    : m_presentations(), m_mediator(), m_cheats(), m_startPresentation(), m_attractVideo(), m_menuMusic(),
      m_menuSoundBanks(), m_menuMusicStream(-1), m_banksLoaded(false), m_continueAfterLevel(false) {}

aGameAuthorityState::~aGameAuthorityState() = default;

bool aGameAuthorityState::initialise(const kXmlElement& entry) {
  if (!aXmlGameState::initialise(entry)) return false;
  return parseAuthorityData(authorityFile(entry));
}

bool aGameAuthorityState::parseAuthorityData(const kString& path) {
  kString presentations, levels, achievements, cheats;
  return getDataFromAuthorityXml(path, presentations, levels, achievements, cheats) &&
         parsePresentationDataXml(presentations) && m_mediator.initialise(levels, this) &&
         m_cheats.parseCheats(cheats);
}

bool aGameAuthorityState::getDataFromAuthorityXml(const kString& path, kString& presentations, kString& levels,
                                                  kString& achievements, kString& cheats) {
  kXmlDocument document;
  const kXmlElement* root = kXmlLoadReport::loadRoot(document, path.str());
  if (root == nullptr) return false;
  presentations = authorityChildFile(*root, "PresentationData");
  levels = authorityChildFile(*root, "Levels");
  achievements = authorityChildFile(*root, "Achievements");
  cheats = authorityChildFile(*root, "Cheats");
  return true;
}

bool aGameAuthorityState::parsePresentationDataXml(const kString& path) {
  kXmlDocument document;
  const kXmlElement* root = kXmlLoadReport::loadRoot(document, path.str());
  if (root == nullptr) return false;
  const kXmlElement* presentations = root->FirstChildElement("Presentations");
  if (presentations == nullptr) {
    OSReport("ERROR: The file %s has no Presentations element\n", path.str());
    return false;
  }
  kXMLUtil::parseXMLToken(*presentations, "start", m_startPresentation, kToken());
  for (const kXmlElement* entry = presentations->FirstChildElement("Presentation"); entry != nullptr;
       entry = entry->NextSiblingElement()) {
    tPresentationInfo info;
    info.file = authorityPath(authorityFile(*entry));
    kXMLUtil::parseXMLToken(*entry, "type", info.type, DEFAULT_PRESENTATION_TYPE);
    kXMLUtil::parseXMLToken(*entry, "name", info.name, kToken());
    // The first entry of a name stays.
    m_presentations.insert(info.name, info);
  }
  m_menuMusic = authorityPath(authorityChildFile(*root, "Music"));
  if (const kXmlElement* sounds = root->FirstChildElement("SoundEffects")) {
    m_menuSoundBanks.setCount(0);
    for (const kXmlElement* sound = sounds->FirstChildElement("Sound"); sound != nullptr;
         sound = sound->NextSiblingElement())
      m_menuSoundBanks.add(authorityPath(authorityFile(*sound)));
  }
  m_attractVideo = authorityPath(authorityChildFile(*root, "AttractFMV"));
  return true;
}

bool aGameAuthorityState::pushPresentation(const kToken& name, aGameEngine& engine, bool playSound) {
  if (aGameState* onStack = engine.getGameState(kString(name.str()))) {
    engine.popTo(*onStack);
    return true;
  }
  tPresentationTable::iterator entry = m_presentations.find(name);
  if (entry == m_presentations.end()) return false;
  aPresentationState* state =
      aPresentationState::createPresentationState(entry->data().type, kMemorySystem::whatHeap(this));
  if (state == nullptr) return false;
  state->initialise(name, static_cast<aiPresentationServices*>(this));
  engine.pushState(state);
  if (playSound) playSoundEffect(aMenuInputTokens::SOUND_PROCEED);
  return true;
}

void aGameAuthorityState::onFocus(aGameEngine& engine) {
  if (!pushPresentation(m_startPresentation, engine, true)) engine.popState(*this);
}

void aGameAuthorityState::render(const aGameEngine&) { renderEmptyFrame(false); }

void aGameAuthorityState::startMenuMusic() {
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr) return;
  if (!m_banksLoaded) {
    for (const kTokenPath& bank : m_menuSoundBanks) {
      sound->loadWaveBank(authorityBankPath(bank, "XWB"));
      sound->loadSoundBank(authorityBankPath(bank, "XSB"));
    }
    m_banksLoaded = true;
  }
  if (!m_menuMusic.isEmpty() && m_menuMusicStream < 0) {
    m_menuMusicStream = sound->primeStream(m_menuMusic, true, true, false);
    sound->startStream(m_menuMusicStream);
  }
}

void aGameAuthorityState::stopMenuMusic() {
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr) return;
  if (m_menuMusicStream >= 0) {
    sound->stopStream(m_menuMusicStream);
    m_menuMusicStream = -1;
  }
  if (m_banksLoaded) {
    for (s32 i = m_menuSoundBanks.getCount() - 1; i >= 0; --i) {
      sound->unloadWaveBank(authorityBankPath(m_menuSoundBanks[i], "XWB"));
      sound->unloadSoundBank(authorityBankPath(m_menuSoundBanks[i], "XSB"));
    }
    m_banksLoaded = false;
  }
  sound->stopAll();
}

void aGameAuthorityState::playSoundEffect(const kToken& cue) {
  if (kSoundSystem* sound = kSoundSystem::get()) sound->playSound(cue);
}

void aGameAuthorityState::pushAttractState(aGameEngine& engine) {
  aFMVState* state = new (kMemorySystem::whatHeap(this)) aFMVState();
  if (state == nullptr) return;
  state->initialise(m_attractVideo);
  engine.pushState(state);
}

bool aGameAuthorityState::startGameWithLevel(const kToken& level, aGameEngine& engine) {
  aGameManagerState* manager = new (kMemorySystem::whatHeap(this)) aGameManagerState();
  if (manager != nullptr) {
    manager->GameManagerStateInitialise(this);
    if (!engine.pushState(manager)) manager = nullptr;
  }
  const bool loaded = loadLevel(level.isEmpty() ? m_mediator.getFirstLevel() : level, engine);
  if (!loaded && manager != nullptr) engine.popState(*manager);
  return loaded;
}

bool aGameAuthorityState::loadLevel(const kToken& level, aGameEngine& engine) {
  ktArray<kToken> activated;
  ktArray<kToken> beneficial;
  m_cheats.getActivatedCheats(activated);
  m_cheats.getBeneficialActivatedCheats(beneficial);
  const bool anyBeneficial = !beneficial.isEmpty();
  return m_mediator.loadLevel(level, activated, anyBeneficial, engine);
}

bool aGameAuthorityState::loadNextSequentialLevel(aGameEngine& engine) {
  kToken next;
  m_mediator.getNextSequentialLevel(next);
  return loadLevel(next, engine);
}

bool aGameAuthorityState::pushSavePrompt(aGameEngine& engine) {
  auto* save = new (kMemorySystem::whatHeap(this)) aSaveState();
  if (save == nullptr) return false;
  save->initialise(kToken("aSaveState"), this);
  engine.pushState(save);
  return true;
}
