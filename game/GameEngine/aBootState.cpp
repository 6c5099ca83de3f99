#include "game/GameEngine/aBootState.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kString.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameEngine/aXmlGameState.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aBootState::s_typeinfo = {"aBootState", &aGameState::s_typeinfo};
const kToken aBootState::CONTROLLER_MENU_UP_STICK("MENU_UP_STICK");
const kToken aBootState::CONTROLLER_MENU_UP_DPAD("MENU_UP_DPAD");
const kToken aBootState::CONTROLLER_MENU_DOWN_STICK("MENU_DOWN_STICK");
const kToken aBootState::CONTROLLER_MENU_DOWN_DPAD("MENU_DOWN_DPAD");
const kToken aBootState::ACCEPT_BUTTON("MENUSKIP");
const kToken aBootState::CONTROLLER_MENU_CHEAT_SHOW_BOOT_MENU("MENU_CHEAT_SHOW_BOOT_MENU");
const kToken aBootState::PLATFORM_TOKEN("wii");

namespace {
constexpr s32 kBootTitleX = 40;
constexpr s32 kBootTitleY = 150;
constexpr s32 kBootEntryX = 50;
constexpr s32 kBootEntryY = 170;
constexpr s32 kBootEntrySpacing = 20;

kDebugTextData* bootMakeText(const char* text, const kColour& colour, s32 x, s32 y) {
  kDebugTextData* made = kRenderer::get().createDebugText().getData();
  if (made == nullptr) return nullptr;
  made->setVisible(true);
  made->m_text = text;
  made->m_colour = colour;
  made->setPixelPosition(x, y);
  return made;
}

void bootSetColour(kDebugTextData* text, const kColour& colour) {
  if (text != nullptr) text->m_colour = colour;
}

bool bootInputTriggered(const kToken& action) {
  const aControllerSystem* controllers = aControllerSystem::get();
  return controllers != nullptr && controllers->isInputTriggered(action);
}

// An entry is for this platform when its platform attribute is absent, empty or "wii" in
// any letter case.
bool bootEntryIsForThisPlatform(const kXmlElement& entry) {
  const char* platform = entry.Attribute("platform");
  if (platform == nullptr) return true;
  kString lower(platform);
  lower.lowercase();
  return lower.isEmpty() || aBootState::PLATFORM_TOKEN == lower;
}
}  // namespace

aBootState::aBootState() : m_pTitleText(nullptr), m_entries(), m_selected(0) {}

aBootState::~aBootState() {
  const kRenderer renderer = kRenderer::get();
  if (m_pTitleText != nullptr) renderer.destroyDebugText(kDebugText(m_pTitleText));
  for (s32 i = 0; i < m_entries.getCount(); ++i) {
    if (m_entries[i].text != nullptr) renderer.destroyDebugText(kDebugText(m_entries[i].text));
    delete m_entries[i].sequence;
  }
}

void aBootState::initialise(const kXmlElement& sequences) {
  m_pTitleText = bootMakeText("Boot Menu", kColour::GREEN, kBootTitleX, kBootTitleY);
  parseBootEntries(sequences);
  for (s32 i = 0; i < m_entries.getCount(); ++i) {
    m_entries[i].text = bootMakeText(m_entries[i].name.str(), i == 0 ? kColour::BLUE : kColour::WHITE, kBootEntryX,
                                     kBootEntryY + kBootEntrySpacing * i);
  }
}

void aBootState::parseBootEntries(const kXmlElement& sequences) {
  for (const kXmlElement* sequence = sequences.FirstChildElement("BootSequence"); sequence != nullptr;
       sequence = sequence->NextSiblingElement("BootSequence")) {
    kXmlNode* copy = sequence->Clone();
    if (copy == nullptr) continue;
    const char* name = sequence->Attribute("Name");
    m_entries.add(aBootEntry{kToken(name != nullptr ? name : ""), nullptr, static_cast<kXmlElement*>(copy)});
  }
}

bool aBootState::load(const kToken& name, aGameEngine& engine) {
  for (s32 i = 0; i < m_entries.getCount(); ++i) {
    if (m_entries[i].name == name) return load(*m_entries[i].sequence, engine);
  }
  OSReport("ERROR: There is no boot sequence %s\n", name.str());
  return false;
}

bool aBootState::load(const kXmlElement& sequence, aGameEngine& engine) {
  const char* sequenceName = sequence.Attribute("Name");
  if (sequenceName == nullptr) sequenceName = "";
  if (sequence.FirstChildElement("GameState") == nullptr) {
    OSReport("ERROR: The boot sequence %s has no GameState\n", sequenceName);
    return false;
  }
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  bool pushed = false;
  bool refusedAny = false;
  for (const kXmlNode* node = sequence.LastChild(); node != nullptr; node = node->PreviousSibling()) {
    if (node->Type() != kXmlNode::ELEMENT) continue;
    const kXmlElement& entry = static_cast<const kXmlElement&>(*node);
    if (!bootEntryIsForThisPlatform(entry)) continue;
    bool refused = false;
    aGameState* state = aXmlGameState::createXmlGameState(&entry, heap, &refused);
    if (state == nullptr) {
      refusedAny = refusedAny || refused;
      const char* type = entry.Attribute("type");
      const char* name = entry.Attribute("name");
      OSReport("ERROR: Unable to make the game state %s%s%s%s of the boot sequence %s\n",
               type != nullptr ? type : "(no type)", name != nullptr ? " (" : "", name != nullptr ? name : "",
               name != nullptr ? ")" : "", sequenceName);
      continue;
    }
    if (engine.pushState(state)) pushed = true;
  }
  // The states made still run, but a state whose data could not be read leaves the game
  // without a part it needs: the boot has failed all the same.
  return pushed && !refusedAny;
}

void aBootState::setTextEnabled(bool enabled) {
  if (m_pTitleText != nullptr) m_pTitleText->setVisible(enabled);
  for (s32 i = 0; i < m_entries.getCount(); ++i)
    if (m_entries[i].text != nullptr) m_entries[i].text->setVisible(enabled);
}

void aBootState::onFocus(aGameEngine& engine) {
  const aControllerSystem* controllers = aControllerSystem::get();
  const bool menuHeld = controllers != nullptr && controllers->isInputActive(CONTROLLER_MENU_CHEAT_SHOW_BOOT_MENU);
  if (!menuHeld) {
    for (s32 i = 0; i < m_entries.getCount(); ++i) {
      const char* type = m_entries[i].sequence->Attribute("type");
      if (type == nullptr || kString(type) != "release") continue;
      engine.popState(*this);
      if (!load(*m_entries[i].sequence, engine)) engine.setBootFailed();
      return;
    }
  }
  setTextEnabled(true);
}

void aBootState::onDefocus(const aGameEngine&) { setTextEnabled(false); }

void aBootState::tick(float, aGameEngine& engine) {
  if (bootInputTriggered(ACCEPT_BUTTON)) {
    if (m_selected >= 0 && m_selected < m_entries.getCount()) load(*m_entries[m_selected].sequence, engine);
    return;
  }
  const s32 previous = m_selected;
  s32 selected = m_selected;
  if (bootInputTriggered(CONTROLLER_MENU_UP_STICK) || bootInputTriggered(CONTROLLER_MENU_UP_DPAD)) --selected;
  if (bootInputTriggered(CONTROLLER_MENU_DOWN_STICK) || bootInputTriggered(CONTROLLER_MENU_DOWN_DPAD)) ++selected;
  const s32 last = m_entries.getCount() > 0 ? m_entries.getCount() - 1 : 0;
  selected = selected < 0 ? 0 : selected > last ? last : selected;
  m_selected = selected;
  if (selected == previous || m_entries.isEmpty()) return;
  bootSetColour(m_entries[previous].text, kColour::WHITE);
  bootSetColour(m_entries[selected].text, kColour::BLUE);
}

void aBootState::render(const aGameEngine&) { renderEmptyFrame(true); }
