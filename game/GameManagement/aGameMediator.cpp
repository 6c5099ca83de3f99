#include "game/GameManagement/aGameMediator.h"

#include <cmath>
#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlLoadReport.h"
#include "engine/framework/WardlowCommon/kXMLUtil.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aSaveGameData.h"
#include "game/PlayStates/aLevelState.h"

const kToken aLevelOptions::DEFAULT_GAME_TYPE("Platforming");

namespace {
const aGameMediator::tExtraUnlockData kExtrasUnlockTable[] = {
    {36, "FMVUNLOCK1"},  {72, "FMVUNLOCK2"},  {108, "FMVUNLOCK3"},      {144, "FMVUNLOCK4"},
    {180, "FMVUNLOCK5"}, {216, "FMVUNLOCK6"}, {252, "FMVUNLOCK7"},      {288, "FMVUNLOCK8"},
    {324, "FMVUNLOCK9"}, {360, "FMVUNLOCK10"}, {396, "MINIGAMEUNLOCK1"}, {432, "MINIGAMEUNLOCK2"},
};
const aGameMediator::tExtraUnlockData kCostumeUnlockTable[] = {
    {1, "UnlockPellMime"},
    {3, "UnlockSorrelBumblebee"},
    {6, "UnlockPellPirate"},
    {11, "UnlockSorrelNinja"},
};

kTokenPath mediatorFileAttribute(const kXmlElement* parent, const char* child) {
  const kXmlElement* element = parent != nullptr ? parent->FirstChildElement(child) : nullptr;
  const char* file = element != nullptr ? element->Attribute("file") : nullptr;
  return file != nullptr && *file != '\0' ? kTokenPath(kString(file)) : kTokenPath();
}

kToken mediatorAttribute(const kXmlElement& element, const char* name) {
  kToken value;
  kXMLUtil::parseXMLToken(element, name, value, kToken());
  return value;
}

void mediatorAddUnique(ktArray<kToken>& list, const kToken& value) {
  if (list.find(value) == list.end()) list.add(value);
}

void mediatorAddUnique(ktArray<s32>& list, s32 value) {
  if (list.find(value) == list.end()) list.add(value);
}

// Clones every element from the first GameState on into the list, last first.
void mediatorCopyStates(const kXmlElement* parent, aGameMediator::tStateList& list) {
  if (parent == nullptr) return;
  for (const kXmlElement* entry = parent->FirstChildElement("GameState"); entry != nullptr;
       entry = entry->NextSiblingElement()) {
    kXmlNode* clone = entry->Clone();
    if (clone != nullptr) list.addHead(static_cast<kXmlElement*>(clone));
  }
}

void mediatorDeleteStates(aGameMediator::tStateList* list) {
  if (list == nullptr) return;
  for (kXmlElement* element : *list) delete element;
  delete list;
}
}  // namespace

aGameMediator::aGameMediator()
    : m_levels(), m_chapters(), m_statistics(), m_gameData(), m_pServices(nullptr), m_saveSlot(0),
      m_currentLevel(), m_lastLevelPlayed(), m_firstLevel(), m_lastLevel(), m_currentPuffwickExtras(),
      m_currentRedovizuduExtras(), m_newPuffwickExtras(), m_newRedovizuduExtras(), m_extrasUnlocks(),
      m_costumeUnlocks(), m_lastLevelCompleted(false) {
  for (const tExtraUnlockData& entry : kExtrasUnlockTable) m_extrasUnlocks.add(entry);
  for (const tExtraUnlockData& entry : kCostumeUnlockTable) m_costumeUnlocks.add(entry);
}

aGameMediator::~aGameMediator() { clearTables(); }

void aGameMediator::clearTables() {
  for (tLevelData& level : m_levels) {
    delete level.options;
    mediatorDeleteStates(level.introStates);
    mediatorDeleteStates(level.outroStates);
  }
  m_levels.setCount(0);
  m_chapters.setCount(0);
}

bool aGameMediator::initialise(const kString& levelsPath, aiPresentationServices* services) {
  kXmlDocument document;
  if (!document.LoadFile(levelsPath.str(), kXML_ENCODING_UNKNOWN)) {
    kXmlLoadReport::reportLoadFailure(document, levelsPath.str());
    return false;
  }
  clearTables();
  m_pServices = services;
  const kXmlElement* root = document.FirstChildElement();
  if (root == nullptr) {
    // A file cut before its first element loads without a parse error: named here.
    kXmlLoadReport::reportLoadFailure(document, levelsPath.str());
    return false;
  }
  if (std::strcmp(root->Value(), "Hub") != 0) return loadLevelsXml(document);

  if (!readTiers(*root, kTokenPath(), kTokenPath())) return false;
  const kXmlElement* levels = root->FirstChildElement("Levels");
  if (levels == nullptr) return false;
  const kTokenPath second = mediatorFileAttribute(root, "Levels");
  kXmlDocument secondDocument;
  if (second.isEmpty()) return false;
  if (kXmlLoadReport::loadRoot(secondDocument, second.asString('\\').str()) == nullptr) return false;
  return loadLevelsXml(secondDocument);
}

bool aGameMediator::loadLevelsXml(kXmlDocument& document) {
  const kXmlElement* root = document.FirstChildElement();
  if (root == nullptr) return false;
  m_firstLevel = mediatorAttribute(*root, "first");
  m_lastLevel = mediatorAttribute(*root, "last");
  return readTiers(*root, mediatorFileAttribute(root, "Hud"), mediatorFileAttribute(root, "InGameMenu"));
}

bool aGameMediator::readTiers(const kXmlElement& root, const kTokenPath& hud, const kTokenPath& inGameMenu) {
  const kXmlElement* tier = root.FirstChildElement("Tier");
  if (tier == nullptr) return false;
  for (; tier != nullptr; tier = tier->NextSiblingElement()) {
    for (const kXmlElement* chapter = tier->FirstChildElement("Chapter"); chapter != nullptr;
         chapter = chapter->NextSiblingElement())
      parseChapter(*chapter, hud, inGameMenu);
  }
  return true;
}

void aGameMediator::parseChapter(const kXmlElement& element, const kTokenPath& hud, const kTokenPath& inGameMenu) {
  tChapterData chapter;
  kXMLUtil::parseXMLInt(element, "number", chapter.number, -1);
  chapter.name = mediatorAttribute(element, "name");
  ktArray<kToken> players;
  if (const kXmlElement* list = element.FirstChildElement("Players")) {
    for (const kXmlElement* player = list->FirstChildElement("Player"); player != nullptr;
         player = player->NextSiblingElement())
      players.add(mediatorAttribute(*player, "name"));
  }
  for (const kXmlElement* level = element.FirstChildElement("Level"); level != nullptr;
       level = level->NextSiblingElement()) {
    if (parseLevel(*level, players, hud, inGameMenu)) chapter.levels.add(m_levels[m_levels.getCount() - 1].options->reference);
  }
  m_chapters.add(chapter);
}

bool aGameMediator::parseLevel(const kXmlElement& element, const ktArray<kToken>& chapterPlayers, const kTokenPath& hud,
                               const kTokenPath& inGameMenu) {
  tLevelData level;
  kXMLUtil::parseXMLInt(element, "sequence", level.sequence, -1);
  kXMLUtil::parseXMLInt(element, "presence", level.presence, 0);
  kXMLUtil::parseXMLBool(element, "saveOnComplete", level.saveOnComplete, true);
  const kToken reference = mediatorAttribute(element, "ref");
  if (reference.isEmpty()) return false;

  kABCHeap& heap = kMemorySystem::whatHeap(this);
  aLevelOptions* options = new (heap) aLevelOptions();
  level.introStates = new (heap) tStateList();
  level.outroStates = new (heap) tStateList();
  if (options == nullptr || level.introStates == nullptr || level.outroStates == nullptr) {
    delete options;
    delete level.introStates;
    delete level.outroStates;
    return false;
  }
  level.options = options;
  options->reference = reference;
  options->friendlyName = mediatorAttribute(element, "name");
  options->worldPath = mediatorFileAttribute(&element, "World");
  options->skyPath = mediatorFileAttribute(&element, "Sky");
  if (const kXmlElement* type = element.FirstChildElement("GameType"))
    kXMLUtil::parseXMLToken(*type, "name", options->gameType, aLevelOptions::DEFAULT_GAME_TYPE);
  if (const kXmlElement* mode = element.FirstChildElement("PlayMode")) {
    const kToken name = mediatorAttribute(*mode, "name");
    if (name == kToken("ARCADE")) options->playMode = aLevelOptions::ePlayModeArcade;
    if (name == kToken("ARCADE_COOP")) options->playMode = aLevelOptions::ePlayModeArcadeCoop;
  }
  options->hudPath = hud;
  options->inGameMenuPath = inGameMenu;
  if (const kXmlElement* audio = element.FirstChildElement("AudioData")) options->audioData.initialise(*audio);

  ktArray<kToken> players;
  if (const kXmlElement* overrides = element.FirstChildElement("PlayerOverrides")) {
    for (const kXmlElement* player = overrides->FirstChildElement("Player"); player != nullptr;
         player = player->NextSiblingElement("Player"))
      players.add(mediatorAttribute(*player, "name"));
  } else {
    players = chapterPlayers;
  }
  ktArray<s32> ports;
  if (const aControllerSystem* controllers = aControllerSystem::get()) controllers->getLocalActiveControllerPorts(ports);
  for (s32 i = 0; i < players.getCount(); ++i) options->players.addPlayer(players[i], ports.isEmpty() || i < ports.getCount());

  mediatorCopyStates(element.FirstChildElement("IntroStates"), *level.introStates);
  mediatorCopyStates(element.FirstChildElement("OutroStates"), *level.outroStates);
  if (const kXmlElement* unlocks = element.FirstChildElement("Unlocks")) {
    for (const kXmlElement* extra = unlocks->FirstChildElement("Extra"); extra != nullptr;
         extra = extra->NextSiblingElement("Extra")) {
      const kToken name = mediatorAttribute(*extra, "name");
      if (!name.isEmpty()) mediatorAddUnique(level.unlocks, name);
    }
  }
  if (const kXmlElement* goal = element.FirstChildElement("GoalTime")) {
    double value = 0.0;
    if (goal->Attribute("value", &value) != nullptr) level.goalTime = static_cast<float>(value);
  }
  if (!m_levels.add(level)) {
    delete options;
    mediatorDeleteStates(level.introStates);
    mediatorDeleteStates(level.outroStates);
    return false;
  }
  return true;
}

const aGameMediator::tLevelData* aGameMediator::findLevel(const kToken& reference) const {
  for (const tLevelData& level : m_levels)
    if (level.options->reference == reference) return &level;
  return nullptr;
}

bool aGameMediator::loadLevel(const kToken& reference, const ktArray<kToken>& activeCheats, const bool& anyBeneficial,
                              aGameEngine& engine) {
  const tLevelData* level = findLevel(reference);
  if (level == nullptr) return false;
  aLevelState* state = new (kMemorySystem::whatHeap(this)) aLevelState();
  if (state == nullptr) return false;
  aLevelOptions& options = *level->options;
  options.activeCheats = activeCheats;
  options.anyBeneficialCheatActive = anyBeneficial;

  ktArray<s32> ports;
  if (const aControllerSystem* controllers = aControllerSystem::get()) controllers->getLocalActiveControllerPorts(ports);
  aPlayerData::tPlayerPreferences preferences;
  preferences.invertX = m_gameData.getInvertX();
  preferences.invertY = m_gameData.getInvertY();
  preferences.useRumble = m_gameData.getUseRumble();
  for (s32 i = 0; i < ports.getCount(); ++i) options.players.setPlayerPreferences(i, preferences);

  state->initialise(m_gameData, options, *this, m_pServices, m_statistics, *level->introStates, *level->outroStates,
                    level->sequence, level->goalTime);
  // A full stack refuses (and deletes) the state: the level has not started.
  if (!engine.pushState(state)) return false;

  m_statistics.setBestStatsPlayer(0);
  m_statistics.levelStarted(reference, options.players.getLogicalPlayerCount());
  m_currentLevel = reference;
  m_lastLevelCompleted = false;
  if (isStoryLevel(reference)) m_gameData.setCurrentLevel(reference);
  m_newPuffwickExtras.setCount(0);
  m_newRedovizuduExtras.setCount(0);
  return true;
}

void aGameMediator::setActComplete(const tActCompleteData& data) {
  if (data.completed) {
    m_lastLevelCompleted = true;
    if (getSequenceFromRef(m_currentLevel) > getSequenceFromRef(m_lastLevelPlayed)) m_lastLevelPlayed = m_currentLevel;
    m_statistics.incrementPlayTime(data.playTime);
    m_statistics.levelCompleted();
    if (const tLevelData* level = findLevel(m_currentLevel)) {
      aCollectiblePickupManager& collectibles = m_gameData.getCollectiblePickupManager();
      for (const kToken& extra : level->unlocks) collectibles.addEarnedKey(m_currentLevel, extra);
    }
  }
  updateNewlyUnlockedExtrasContentOnLevelEnd();
  recalculateUnlocked();
}

void aGameMediator::calculateExtrasContentUnlocked(const s32& total, const ktArray<tExtraUnlockData>& table,
                                                   ktArray<kToken>& unlocked) {
  unlocked.setCount(0);
  for (const tExtraUnlockData& entry : table)
    if (entry.threshold <= total) unlocked.add(entry.name);
}

void aGameMediator::calculatePuffwickExtras(ktArray<kToken>& unlocked) const {
  const aCollectiblePickupManager& collectibles = m_gameData.getCollectiblePickupManager();
  calculateExtrasContentUnlocked(collectibles.getTotalPuffwicksCollected(), m_extrasUnlocks, unlocked);
  for (const tLevelData& level : m_levels)
    for (const kToken& extra : level.unlocks)
      if (collectibles.hasEarnedKey(level.options->reference, extra)) mediatorAddUnique(unlocked, extra);
}

void aGameMediator::recalculateUnlocked() {
  const aCollectiblePickupManager& collectibles = m_gameData.getCollectiblePickupManager();
  calculatePuffwickExtras(m_currentPuffwickExtras);
  calculateExtrasContentUnlocked(collectibles.getTotalRedoVizudusCollected(), m_costumeUnlocks,
                                 m_currentRedovizuduExtras);
}

void aGameMediator::updateNewlyUnlockedExtrasContentOnLevelEnd() {
  const aCollectiblePickupManager& collectibles = m_gameData.getCollectiblePickupManager();
  ktArray<kToken> unlocked;
  calculatePuffwickExtras(unlocked);
  for (const kToken& name : unlocked)
    if (m_currentPuffwickExtras.find(name) == m_currentPuffwickExtras.end()) mediatorAddUnique(m_newPuffwickExtras, name);
  calculateExtrasContentUnlocked(collectibles.getTotalRedoVizudusCollected(), m_costumeUnlocks, unlocked);
  for (const kToken& name : unlocked)
    if (m_currentRedovizuduExtras.find(name) == m_currentRedovizuduExtras.end())
      mediatorAddUnique(m_newRedovizuduExtras, name);
}

s32 aGameMediator::getSequenceFromRef(const kToken& reference) const {
  const tLevelData* level = findLevel(reference);
  return level != nullptr ? level->sequence : -1;
}

s32 aGameMediator::getNextNearestSequence(s32 sequence) const {
  if (sequence <= 0) return -1;
  s32 nearest = -1;
  for (const tLevelData& level : m_levels)
    if (level.sequence > sequence && (nearest < 0 || level.sequence < nearest)) nearest = level.sequence;
  return nearest;
}

namespace {
kToken mediatorLevelWithSequence(const ktArray<aGameMediator::tLevelData>& levels, s32 sequence) {
  for (const aGameMediator::tLevelData& level : levels)
    if (level.sequence == sequence) return level.options->reference;
  return kToken();
}
}  // namespace

void aGameMediator::getNextSequentialLevel(kToken& out) const {
  out = kToken();
  const s32 next = getNextNearestSequence(getSequenceFromRef(m_currentLevel));
  if (next >= 1) out = mediatorLevelWithSequence(m_levels, next);
}

void aGameMediator::getNextProgressiveLevel(kToken& out) const {
  out = kToken();
  if (m_lastLevelPlayed.isEmpty()) {
    out = m_firstLevel;
    return;
  }
  const s32 next = getNextNearestSequence(getSequenceFromRef(m_lastLevelPlayed));
  if (next >= 1) out = mediatorLevelWithSequence(m_levels, next);
}

bool aGameMediator::saveAfterCurrentLevelComplete() const {
  const s32 sequence = getSequenceFromRef(m_currentLevel);
  for (const tLevelData& level : m_levels)
    if (level.sequence == sequence) return level.saveOnComplete;
  return false;
}

void aGameMediator::resetLastLevelPlayed() {
  m_currentLevel = kToken();
  m_lastLevelPlayed = kToken();
}

void aGameMediator::resetAll() {
  resetLastLevelPlayed();
  m_gameData.resetAll();
  m_gameData.setCurrentLevel(kToken());
  recalculateUnlocked();
}

void aGameMediator::getListOfLevels(ktArray<kToken>& refs, ktArray<s32>& numbers) const {
  for (const tChapterData& chapter : m_chapters) {
    mediatorAddUnique(numbers, chapter.number);
    for (const kToken& level : chapter.levels) mediatorAddUnique(refs, level);
  }
}

void aGameMediator::getListOfCompletedLevels(ktArray<kToken>& refs, ktArray<s32>& numbers) const {
  const s32 last = getSequenceFromRef(m_lastLevelPlayed);
  if (last <= 0) return;
  for (const tChapterData& chapter : m_chapters) {
    for (const kToken& level : chapter.levels) {
      const s32 sequence = getSequenceFromRef(level);
      if (sequence < 1 || sequence > last) continue;
      mediatorAddUnique(refs, level);
      mediatorAddUnique(numbers, chapter.number);
    }
  }
}

void aGameMediator::getListOfRefsAndFriendlyNames(ktArray<kToken>& refs, ktArray<kToken>& names) const {
  refs.setCount(0);
  names.setCount(0);
  for (const tLevelData& level : m_levels) {
    refs.add(level.options->reference);
    names.add(level.options->friendlyName);
  }
}

s32 aGameMediator::countStoryLevels(const ktArray<kToken>& refs) const {
  s32 count = 0;
  for (const kToken& reference : refs) {
    const tLevelData* level = findLevel(reference);
    if (level != nullptr && level->sequence > 0 && level->options->playMode == aLevelOptions::ePlayModeStory) ++count;
  }
  return count;
}

s32 aGameMediator::getPercentageComplete() const {
  ktArray<kToken> refs;
  ktArray<s32> numbers;
  getListOfLevels(refs, numbers);
  const s32 levels = countStoryLevels(refs);
  // No story level to complete: nothing is complete (and nothing divides by zero).
  if (levels == 0) return 0;
  refs.setCount(0);
  numbers.setCount(0);
  getListOfCompletedLevels(refs, numbers);
  const s32 completed = countStoryLevels(refs);
  const float quotient = static_cast<float>(completed) / static_cast<float>(levels);
  const float percent = 100.0f * quotient;
  return static_cast<s32>(std::ceil(percent));
}

bool aGameMediator::saveData(kSink& sink, u32 size) {
  return aSaveGameData::transferRecord(sink, m_lastLevelPlayed, m_gameData, size) != aSaveGameData::eRecordRefused;
}

bool aGameMediator::loadData(const unsigned char* bytes, u32 size) {
  if (bytes == nullptr || size > 0x7FFFFFFFu) return false;
  kSink sink(reinterpret_cast<const char*>(bytes), static_cast<s32>(size));
  kToken reference = m_lastLevelPlayed;
  if (aSaveGameData::transferRecord(sink, reference, m_gameData, size) == aSaveGameData::eRecordRefused) return false;
  // Older saves may name an arcade level (or one the levels file no longer has): the story
  // cannot go on from it, so the file starts over from the story's beginning.
  if (!isStoryLevel(reference)) reference = kToken();
  m_lastLevelPlayed = reference;
  m_currentLevel = reference;
  recalculateUnlocked();
  return true;
}
