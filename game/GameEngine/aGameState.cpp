#include "game/GameEngine/aGameState.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameStates/aBatteryLowReminderState.h"
#include "game/GameStates/aControllerUnpluggedState.h"
#include "game/PromptStates/aPromptStatesUtility.h"
#include "game/TranslationSystem/aTranslationSystem.h"

namespace {
constexpr u32 kGameStateEmptyFrameClearFlags = 4;

// One conversion of a format at text[at] ('%' there): its length, and its conversion letter
// (0 when the letters after the '%' make no conversion).
u32 conversionLength(const char* text, u32 at, char& conversion) {
  u32 i = at + 1;
  while (text[i] != 0 && std::strchr("-+ #0", text[i]) != nullptr) ++i;
  while (text[i] >= '0' && text[i] <= '9') ++i;
  if (text[i] == '.') {
    ++i;
    while (text[i] >= '0' && text[i] <= '9') ++i;
  }
  while (text[i] == 'h' || text[i] == 'l') ++i;
  conversion = text[i] != 0 && std::strchr("diuxXs", text[i]) != nullptr ? text[i] : 0;
  return conversion != 0 ? i + 1 - at : 1;
}

// A conversion's flags, width and precision, without its length letters and conversion.
std::string withoutLength(const std::string& spec) {
  std::string out;
  for (size_t i = 0; i + 1 < spec.size(); ++i)
    if (spec[i] != 'h' && spec[i] != 'l') out += spec[i];
  return out;
}

// Fills the first conversion that `accepts` with `fill`, called with the conversion's own
// text (flags and width) and its letter.
template <typename tAccept, typename tFill>
kString fillFirstConversion(const kToken& format, tAccept accepts, tFill fill) {
  const char* text = format.str();
  std::string out;
  bool filled = false;
  for (u32 i = 0; text[i] != 0;) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    if (text[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    char conversion = 0;
    const u32 length = conversionLength(text, i, conversion);
    const std::string spec(text + i, length);
    if (!filled && conversion != 0 && accepts(conversion)) {
      out += fill(spec, conversion);
      filled = true;
    } else {
      out += spec;
    }
    i += length;
  }
  return kString(out.c_str());
}
}  // namespace

const kFrameworkTypeInfo aGameState::s_typeinfo = {"aGameState", nullptr};
const kToken aGameState::UNDEFINED_LINE_ID_WARNING("UNDEFINED_LINE_ID");

aGameState::aGameState() : m_translucent(false), m_name(), m_messages(), m_batteryWarningsShown() {}

aGameState::~aGameState() = default;

bool aGameState::processMessage(const kToken& name, const kMessageVariantArray& args) {
  kString error;
  return m_messages.processMessage(name, args, error);
}

void aGameState::initialise(const kToken& name, bool translucent) {
  m_name = name;
  m_translucent = translucent;
  const kInputSystem* input = kInputSystem::get();
  const s32 slots = input != nullptr ? input->getNumControllerSlots() : 0;
  while (m_batteryWarningsShown.getCount() < slots) m_batteryWarningsShown.add(false);
}

void aGameState::registerMessage(const kToken& name, const ktMessageFunc& func) { m_messages.registerMessageFunc(name, func); }

void aGameState::resetBatteryLevelLowDisplayedStates() {
  for (s32 i = 0; i < m_batteryWarningsShown.getCount(); ++i) m_batteryWarningsShown[i] = false;
}

bool aGameState::isBatteryWarningShown(s32 controller) const {
  return controller >= 0 && controller < m_batteryWarningsShown.getCount() && m_batteryWarningsShown[controller];
}

void aGameState::setBatteryWarningShown(s32 controller) {
  if (controller >= 0 && controller < m_batteryWarningsShown.getCount()) m_batteryWarningsShown[controller] = true;
}

kToken aGameState::getTranslationText(const kToken& id) const {
  kToken text;
  const aTranslationSystem* translations = aTranslationSystem::get();
  if (translations != nullptr && translations->getLineText(id, text)) return text;
  return UNDEFINED_LINE_ID_WARNING;
}

void aGameState::renderEmptyFrame(bool withDebugTexts) {
  const kRenderer renderer = kRenderer::get();
  const kCameraParams camera;
  kRenderer::s_inRender = true;
  renderer.startRender(camera, kGameStateEmptyFrameClearFlags, 0);
  if (withDebugTexts) renderer.renderDebug(camera);
  renderer.endRender();
  kRenderer::s_inRender = false;
}

void aGameState::renderStateBelow(const aGameEngine& engine) {
  aGameState* below = engine.getParentState(*this);
  if (below != nullptr && below->isReadyToRender()) {
    below->render(engine);
  } else {
    renderEmptyFrame(false);
  }
}

void aGameState::displayPrompt(aGameEngine& engine, const kToken& title, const kToken& body, const kToken& ok,
                               s32 controller) {
  aPromptStatesUtility::invokePrompt(kMemorySystem::whatHeap(this), engine, title, body, ok, controller);
}

void aGameState::displayPromptOkCancel(aGameEngine& engine, const kToken& id, const kToken& title,
                                       const kToken& body, const kToken& ok, const kToken& cancel,
                                       aiPromptListener* listener, s32 controller) {
  aPromptStatesUtility::invokePromptOkCancel(kMemorySystem::whatHeap(this), engine, id, title, body, ok, cancel,
                                             listener, controller);
}

bool aGameState::onControllerDisconnect(aGameEngine& engine, s32 controller) {
  auto* warning = new (kMemorySystem::whatHeap(this)) aControllerUnpluggedState();
  if (warning == nullptr) return false;
  warning->initControllerUnpluggedState(controller);
  engine.pushState(warning);
  return true;
}

bool aGameState::onBatteryLevelLow(aGameEngine& engine, s32 controller) {
  if (isBatteryWarningShown(controller)) return false;
  auto* reminder = new (kMemorySystem::whatHeap(this)) aBatteryLowReminderState();
  if (reminder == nullptr) return false;
  reminder->initialise(controller);
  engine.pushState(reminder);
  setBatteryWarningShown(controller);
  return true;
}

kString aGameState::fillFormat(const kToken& format, s32 number) {
  return fillFirstConversion(
      format, [](char) { return true; },
      [number](const std::string& spec, char conversion) {
        char text[128];
        const std::string own = withoutLength(spec) + (conversion == 's' ? 'd' : conversion);
        std::snprintf(text, sizeof(text), own.c_str(), static_cast<int>(number));
        return std::string(text);
      });
}

kString aGameState::fillFormat(const kToken& format, const kString& value) {
  return fillFirstConversion(
      format, [](char conversion) { return conversion == 's'; },
      [&value](const std::string& spec, char) {
        char text[512];
        std::snprintf(text, sizeof(text), (withoutLength(spec) + 's').c_str(), value.str());
        return std::string(text);
      });
}

bool aGameState::leaveToMainMenuOnSignInChange(aGameEngine& engine, s32 controller) {
  aGameState* mainMenu = engine.getGameState(kString("MAINMENU"));
  if (mainMenu == nullptr) return false;
  engine.popToBelow(*mainMenu);
  return onSignInChange(engine, controller);
}
