#include "game/GameStates/aFMVState.h"

#include "engine/core/Application/kSystemMenu.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/FileSystem/kFileSystemPAK.h"
#include "engine/core/InputSystem/kInputController.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/framework/WardlowCommon/kXMLUtil.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"

const kFrameworkTypeInfo aFMVState::s_typeinfo = {"aFMVState", &aXmlGameState::s_typeinfo};
const kToken aFMVState::XML_ATTR_FILE("file");
const kToken aFMVState::XML_ATTR_ALLOW_SKIP("allowSkip");
const kToken aFMVState::XML_ATTR_SKIP_DELAY("skipDelay");
const kToken aFMVState::SKIP_BUTTON1("MENUSKIP");
const kToken aFMVState::SKIP_BUTTON2("START");

K_IMPLEMENT_REGISTER_FACTORY(aFMVState)

namespace {
void fmvSetSystemMenuEnabled(bool enabled) {
  if (kSystemMenu* menu = kSystemMenu::get()) menu->setSystemMenuEnabled(enabled);
}

kFileSystemPAK* fmvPakFileSystem() {
  kFileSystem* files = kFileSystem::get();
  return files != nullptr ? files->getPAKFileSystem() : nullptr;
}

// The A or 2 button went down this frame on some controller slot.
bool fmvAnyRemoteSkipButton() {
  kInputSystem* input = kInputSystem::get();
  if (input == nullptr) return false;
  for (s32 slot = 0; slot < input->getNumControllerSlots(); ++slot) {
    kInputController* controller = input->getController(slot);
    if (controller == nullptr) continue;
    if (controller->isButtonPressed(eButtonRemoteA) || controller->isButtonPressed(eButtonRemote2)) return true;
  }
  return false;
}
}  // namespace

aFMVState::aFMVState() : m_videoPath(), m_stream(-1), m_skipDelay(DEFAULT_SKIP_DELAY), m_allowSkip(true) {}

aFMVState::~aFMVState() {
  stopStream();
  m_videoPath.clear();
}

bool aFMVState::initialise(const kXmlElement& entry) {
  if (!aXmlGameState::initialise(entry)) return false;
  const char* file = entry.Attribute(XML_ATTR_FILE.str());
  if (file == nullptr || *file == '\0') return false;
  m_videoPath = kTokenPath(kString(file));
  if (m_videoPath.isEmpty()) return false;
  kXMLUtil::parseXMLBool(entry, XML_ATTR_ALLOW_SKIP.str(), m_allowSkip, true);
  kXMLUtil::parseXMLFloat(entry, XML_ATTR_SKIP_DELAY.str(), m_skipDelay, DEFAULT_SKIP_DELAY);
  return true;
}

void aFMVState::stopStream() {
  if (m_stream < 0) return;
  if (kVideoSystem* video = kVideoSystem::get()) video->stopStream(m_stream);
  m_stream = -1;
}

void aFMVState::onFocus(aGameEngine&) {
  fmvSetSystemMenuEnabled(false);
  if (kFileSystemPAK* pak = fmvPakFileSystem()) pak->suspendAsyncLoading();
  // A stream still held (focus regained without a defocus) is not left playing.
  stopStream();
  kVideoSystem* video = kVideoSystem::get();
  m_stream = video != nullptr ? video->playStream(m_videoPath, false) : -1;
}

void aFMVState::onDefocus(const aGameEngine&) {
  stopStream();
  fmvSetSystemMenuEnabled(true);
  if (kFileSystemPAK* pak = fmvPakFileSystem()) pak->resumeAsyncLoading();
}

void aFMVState::tick(float timeStep, aGameEngine& engine) {
  if (m_skipDelay > 0.0f) m_skipDelay -= timeStep;
  if (m_stream < 0) {
    engine.popState(*this);
    return;
  }
  kVideoSystem* video = kVideoSystem::get();
  const bool ended = video == nullptr || video->getStreamState(m_stream) == kVideoSystem::STREAM_DONE;
  if (ended || inputTriggeredSkip()) {
    stopStream();
    engine.popState(*this);
  }
}

bool aFMVState::inputTriggeredSkip() const {
  if (!m_allowSkip || m_skipDelay > 0.0f) return false;
  const aControllerSystem* controllers = aControllerSystem::get();
  ktArray<s32> active;
  if (controllers != nullptr) controllers->getLocalActiveControllerPorts(active);
  if (active.isEmpty()) {
    const bool triggered = controllers != nullptr &&
                           (controllers->isInputTriggered(SKIP_BUTTON1) || controllers->isInputTriggered(SKIP_BUTTON2));
    return triggered || fmvAnyRemoteSkipButton();
  }
  for (s32 port : active) {
    const aLocalController* controller = controllers->getLocalController(port);
    if (controller != nullptr &&
        (controller->isInputTriggered(SKIP_BUTTON1) || controller->isInputTriggered(SKIP_BUTTON2)))
      return true;
  }
  return false;
}

void aFMVState::render(const aGameEngine&) {
  kVideoSystem* video = kVideoSystem::get();
  if (m_stream >= 0 && video != nullptr && video->getStreamState(m_stream) != kVideoSystem::STREAM_DONE) video->render();
}
