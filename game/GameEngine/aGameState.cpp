#include "game/GameEngine/aGameState.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "game/TranslationSystem/aTranslationSystem.h"

namespace {
constexpr u32 kGameStateEmptyFrameClearFlags = 4;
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
