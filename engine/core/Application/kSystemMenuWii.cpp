#include "engine/core/Application/kSystemMenuWii.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/core/ErrorSystem/kErrorSystemWii.h"
#include "engine/core/FileSystem/kABCFileSystem.h"
#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTimer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/InputSystem/kInputSystemWii.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace {

// Menu layouts by the console's language number; other languages take the first.
const char* const kMenuLayouts[] = {"/homeBtn.arc",     "/homeBtn_ENG.arc", "/homeBtn_GER.arc", "/homeBtn_FRA.arc",
                                    "/homeBtn_SPA.arc", "/homeBtn_ITA.arc", "/homeBtn_NED.arc"};
constexpr u32 kMenuLayoutCount = sizeof kMenuLayouts / sizeof kMenuLayouts[0];

// What the select button of a finished menu asks for.
constexpr s32 kSelectReturnToMenu = 1;
constexpr s32 kSelectRestart = 2;

constexpr u32 kCursorDirectionMask = 0xC003;

kErrorSystemWii* menuErrorSystem() { return static_cast<kErrorSystemWii*>(kErrorSystem::get()); }

kInputSystemWii* menuInputSystem() {
  kInputSystem* input = kInputSystem::get();
  return input ? input->getConsoleInputSystem() : nullptr;
}

void* readMenuFile(const char* name, u32* size) {
  const kString path = kString(kSystemMenuWii::FOLDER) + name;
  return kSystemMenuWii::ReadDvdFile(path.str(), size);
}

// The video player's sound volume, negative while no video player runs. The video player
// arrives with the video subsystem; until then there is none.
s32 menuVideoVolume() { return -1; }
void menuSetVideoVolume(s32, s32) {}

}  // namespace

kSystemMenuWii::kSystemMenuWii()
    : m_inMenu(false),
      m_menuEnabled(false),
      m_iconState(eIconHidden),
      m_iconAlpha(0),
      m_iconStartTime(0),
      m_soundFadeState(eFadeNone),
      m_savedSoundGain(1.0f),
      m_savedStreamGain(1.0f),
      m_savedVideoVolume(0),
      m_lastSetVideoVolume(0),
      m_fadeStartTime(0),
      m_hbmCreated(false),
      m_pSoundArchive(nullptr),
      m_pSoundBuffer(nullptr),
      m_pIconFile(nullptr),
      m_iconBound(false),
      m_showProhibitedIcon(false) {
  std::memset(&m_dataInfo, 0, sizeof m_dataInfo);
  std::memset(&m_controllerData, 0, sizeof m_controllerData);
  std::memset(&m_iconPalette, 0, sizeof m_iconPalette);
  for (float& p : m_projection) p = 0.0f;
  for (KPADStatus*& buffer : m_statusBuffers) buffer = nullptr;
}

kSystemMenuWii::~kSystemMenuWii() {
  if (m_hbmCreated) {
    HBMDelete();
    m_hbmCreated = false;
  }
  kMemorySystem::free(m_pSoundBuffer);
  kMemorySystem::free(m_pSoundArchive);
  kMemorySystem::free(m_dataInfo.mem);
  freeFiles();
  for (KPADStatus*& buffer : m_statusBuffers) {
    kMemorySystem::free(buffer);
    buffer = nullptr;
  }
}

void kSystemMenuWii::freeFiles() {
  kMemorySystem::free(m_dataInfo.layoutBuf);
  kMemorySystem::free(m_dataInfo.spkSeBuf);
  kMemorySystem::free(m_dataInfo.msgBuf);
  kMemorySystem::free(m_dataInfo.configBuf);
  kMemorySystem::free(m_pIconFile);
  m_dataInfo.layoutBuf = m_dataInfo.spkSeBuf = m_dataInfo.msgBuf = m_dataInfo.configBuf = nullptr;
  m_pIconFile = nullptr;
  m_iconBound = false;
}

u64 kSystemMenuWii::now() { return kTimer::getCounter(); }

float kSystemMenuWii::since(u64 start) {
  const u64 count = now();
  return count >= start ? static_cast<float>(kTimer::toTime(count - start)) : 0.0f;
}

void* kSystemMenuWii::ReadDvdFile(const char* path, u32* size) {
  if (size) *size = 0;
  kFileSystem* files = kFileSystem::get();
  if (!files || !path) return nullptr;
  kFile* file = files->open(kTokenPath(kString(path)), kABCFileSystem::READ_MODE, kABCFileSystem::DEFAULT_PERMISSIONS);
  if (!file) return nullptr;
  const s64 length = file->size();
  void* block = nullptr;
  if (length > 0 && length <= 0x7FFFFFFF) {
    block = kMemorySystem::malloc(static_cast<u32>(length), 32, kMemorySystem::getDefaultHeap());
    if (block && file->read(block, static_cast<u32>(length)) != static_cast<s32>(length)) {
      // A short read is no file: the block must not leak.
      kMemorySystem::free(block);
      block = nullptr;
    }
  }
  delete file;
  if (block && size) *size = static_cast<u32>(length);
  return block;
}

bool kSystemMenuWii::initialise() {
  for (KPADStatus*& buffer : m_statusBuffers) {
    if (!buffer)
      buffer = static_cast<KPADStatus*>(kMemorySystem::malloc(sizeof(KPADStatus) * STATUS_ENTRIES, 64,
                                                               kMemorySystem::getDefaultHeap()));
    if (buffer) std::memset(buffer, 0, sizeof(KPADStatus) * STATUS_ENTRIES);
  }
  std::memset(&m_controllerData, 0, sizeof m_controllerData);

  freeFiles();
  const u8 language = SCGetLanguage();
  const bool hasLayout = language < kMenuLayoutCount;
  m_dataInfo.layoutBuf = readMenuFile(kMenuLayouts[hasLayout ? language : 0], nullptr);
  m_dataInfo.spkSeBuf = readMenuFile("/SpeakerSe.arc", nullptr);
  m_dataInfo.msgBuf = readMenuFile("/home.csv", nullptr);
  m_dataInfo.configBuf = readMenuFile("/config.cfg", &m_dataInfo.configBufSize);
  u32 iconSize = 0;
  m_pIconFile = readMenuFile("/homeBtnIcon.tpl", &iconSize);
  m_iconBound = m_pIconFile && TPLBind(&m_iconPalette, m_pIconFile, iconSize);
  m_dataInfo.region = hasLayout ? language : 0;
  m_dataInfo.soundCallback = nullptr;
  m_dataInfo.backFlag = 0;
  m_dataInfo.cursor = 0;
  m_dataInfo.messageFlag = 0;

  m_dataInfo.adjustX = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? WIDE_ADJUST : 1.0f;
  m_dataInfo.adjustY = 1.0f;
  m_dataInfo.frameDelta = VIGetTvFormat() != VI_NTSC ? 1.2f : 1.0f;
  return true;
}

bool kSystemMenuWii::tick() {
  bool quit = false;
  if (!m_inMenu) {
    bool homePressed = false;
    if (kInputSystem* input = kInputSystem::get()) {
      const s32 slots = input->getNumControllerSlots();
      for (s32 slot = 0; slot < slots && !homePressed; ++slot) {
        kInputController* controller = input->getController(slot);
        homePressed = controller && controller->isButtonPressed(eButtonRemoteHome);
      }
    }
    if (homePressed) {
      if (m_menuEnabled) {
        if (enteringHomeMenu()) m_inMenu = true;
      } else if (m_showProhibitedIcon && m_iconState == eIconHidden) {
        m_iconState = eIconFadingIn;
        m_iconStartTime = now();
      }
    }
  }

  if (m_inMenu) {
    updateHomeMenuInput();
    const bool finished = HBMCalc(&m_controllerData) >= 0;
    if (finished) {
      const s32 button = HBMGetSelectBtnNum();
      if (button == kSelectReturnToMenu) {
        kErrorSystemWii::returnToMenu();
        quit = true;
      } else if (button == kSelectRestart) {
        kErrorSystemWii::restart();
        quit = true;
      }
    }
    HBMUpdateSound();
    if (finished) {
      leavingHomeMenu();
      m_inMenu = false;
    }
  }

  updateProhibitedIconState();
  updateSound();
  return quit;
}

bool kSystemMenuWii::enteringHomeMenu() {
  // Everything the open menu needs first, so that a shortage leaves it closed and unchanged.
  void* work = kMemorySystem::malloc(WORK_MEMORY_SIZE, 32, kMemorySystem::getDefaultHeap());
  if (!work) return false;
  u32 archiveSize = 0;
  void* archive = readMenuFile("/HomeButtonSe.arc", &archiveSize);
  void* soundBuffer = kMemorySystem::malloc(SOUND_BUFFER_SIZE, 32, kMemorySystem::getDefaultHeap());
  if (!soundBuffer) {
    kMemorySystem::free(archive);
    kMemorySystem::free(work);
    return false;
  }

  if (kErrorSystemWii* errors = menuErrorSystem()) errors->enteringHomeMenu();
  if (kInputSystemWii* input = menuInputSystem()) input->startUsingHomeMenu();

  if (m_soundFadeState == eFadeNone) {
    if (kSoundSystem* sound = kSoundSystem::get()) {
      m_savedSoundGain = decibelsToGain(sound->getMasterSoundVolume());
      m_savedStreamGain = decibelsToGain(sound->getMasterStreamVolume());
    }
  }
  const s32 video = menuVideoVolume();
  m_savedVideoVolume = video < 0 ? 0 : video;
  m_lastSetVideoVolume = m_savedVideoVolume;
  m_soundFadeState = eFadeOut;
  m_fadeStartTime = now();

  setupGraphicsState();
  m_dataInfo.mem = work;
  m_dataInfo.memSize = WORK_MEMORY_SIZE;
  HBMCreate(&m_dataInfo);
  HBMInit();
  HBMSetAdjustFlag(TRUE);
  m_hbmCreated = true;

  m_pSoundArchive = archive;
  m_pSoundBuffer = soundBuffer;
  HBMCreateSound(m_pSoundArchive, m_pSoundBuffer, SOUND_BUFFER_SIZE);
  restoreGraphicsState();
  return true;
}

void kSystemMenuWii::leavingHomeMenu() {
  HBMDeleteSound();
  kMemorySystem::free(m_pSoundBuffer);
  kMemorySystem::free(m_pSoundArchive);
  m_pSoundBuffer = nullptr;
  m_pSoundArchive = nullptr;
  HBMDelete();
  m_hbmCreated = false;
  kMemorySystem::free(m_dataInfo.mem);
  m_dataInfo.mem = nullptr;
  m_dataInfo.memSize = 0;
  if (kInputSystemWii* input = menuInputSystem()) input->stopUsingHomeMenu();
  if (kErrorSystemWii* errors = menuErrorSystem()) errors->leavingHomeMenu();
  m_soundFadeState = eFadeIn;
  m_fadeStartTime = now();
}

bool kSystemMenuWii::calcDigitalCursorPos(u32 hold, float& x, float& y) {
  float dx = 0.0f;
  float dy = 0.0f;
  const float s = CURSOR_STEP;
  const float d = CURSOR_DIAGONAL_STEP;
  switch (hold & kCursorDirectionMask) {
    case 0x0001: dy = -s; break;
    case 0x0002: dx = -s; break;
    case 0x4000: dy = s; break;
    case 0x8000: dx = s; break;
    case 0x0003: dx = -d; dy = -d; break;
    case 0x4002: dx = -d; dy = d; break;
    case 0x8001: dx = d; dy = -d; break;
    case 0xC000: dx = d; dy = d; break;
    default: return false;
  }
  x = kMath::clamp(x + dx, -1.0f, 1.0f);
  y = kMath::clamp(y + dy, -1.0f, 1.0f);
  return true;
}

void kSystemMenuWii::updateHomeMenuInput() {
  for (s32 chan = 0; chan < 4; ++chan) {
    HBMController& data = m_controllerData.channel[chan];
    u32 type = WPAD_DEV_UNKNOWN;
    const s32 probe = WPADProbe(chan, &type);
    data.deviceType = type;
    KPADStatus* buffer = m_statusBuffers[chan];
    if (buffer) KPADRead(chan, buffer, STATUS_ENTRIES);
    const bool used = probe == WPAD_ERR_NONE || probe == WPAD_ERR_BUSY || probe == WPAD_ERR_TRANSFER ||
                      probe == WPAD_ERR_INVALID || probe == WPAD_ERR_CORRUPTED;
    if (!used || !buffer) {
      data.status = nullptr;
      continue;
    }
    const KPADStatus& status = buffer[0];
    data.status = buffer;
    const bool padMoved = calcDigitalCursorPos(status.hold, data.cursorX, data.cursorY);
    const float sx = kMath::clamp(status.ext.stick.x / STICK_DIVISOR, -1.0f, 1.0f);
    const float sy = kMath::clamp(status.ext.stick.y / STICK_DIVISOR, -1.0f, 1.0f);
    const bool stickMoved = sx != 0.0f || sy != 0.0f;
    if (stickMoved) {
      data.cursorX = kMath::clamp(data.cursorX + sx, -1.0f, 1.0f);
      data.cursorY = kMath::clamp(data.cursorY - sy, -1.0f, 1.0f);
    }
    if (!padMoved && !stickMoved && status.dpdValid > 0) {
      data.cursorX = status.pos.x;
      data.cursorY = status.pos.y;
    }
  }
}

void kSystemMenuWii::updateProhibitedIconState() {
  const float elapsed = since(m_iconStartTime);
  switch (m_iconState) {
    case eIconFadingIn:
      if (elapsed >= ICON_FADE_TIME) {
        m_iconAlpha = 255;
        m_iconState = eIconShown;
      } else {
        m_iconAlpha = static_cast<u8>(kMath::clamp(255.0f * elapsed / ICON_FADE_TIME, 0.0f, 255.0f));
      }
      break;
    case eIconShown:
      if (elapsed >= ICON_FADE_TIME + ICON_SHOWN_TIME) m_iconState = eIconFadingOut;
      break;
    case eIconFadingOut:
      if (elapsed >= 2.0f * ICON_FADE_TIME + ICON_SHOWN_TIME) {
        m_iconAlpha = 0;
        m_iconState = eIconHidden;
      } else {
        const float out = (elapsed - (ICON_FADE_TIME + ICON_SHOWN_TIME)) / ICON_FADE_TIME;
        m_iconAlpha = static_cast<u8>(kMath::clamp(255.0f * (1.0f - out), 0.0f, 255.0f));
      }
      break;
    default:
      break;
  }
}

float kSystemMenuWii::gainToDecibels(float gain) { return kSoundSystem::gainToDecibels(gain); }

float kSystemMenuWii::decibelsToGain(float decibels) { return std::pow(10.0f, 0.05f * decibels); }

void kSystemMenuWii::setVideoVolume(s32 volume) {
  const s32 current = menuVideoVolume();
  if (current >= 0 && current != volume) menuSetVideoVolume(volume, 0);
  m_lastSetVideoVolume = volume;
}

void kSystemMenuWii::setVolumes(float k) {
  if (kSoundSystem* sound = kSoundSystem::get()) {
    sound->setMasterSoundVolume(gainToDecibels(m_savedSoundGain * k));
    sound->setMasterStreamVolume(gainToDecibels(m_savedStreamGain * k));
  }
  setVideoVolume(static_cast<s32>(static_cast<float>(m_savedVideoVolume) * k));
}

void kSystemMenuWii::updateSound() {
  const s32 video = menuVideoVolume();
  const s32 videoNow = video < 0 ? 0 : video;
  if (videoNow != m_lastSetVideoVolume) m_savedVideoVolume = videoNow;

  const float elapsed = since(m_fadeStartTime);
  switch (m_soundFadeState) {
    case eFadeOut:
      if (elapsed >= FADE_TIME)
        m_soundFadeState = eFadeSilent;
      else
        setVolumes(1.0f - elapsed / FADE_TIME);
      break;
    case eFadeSilent:
      if (kSoundSystem* sound = kSoundSystem::get()) {
        sound->setMasterSoundVolume(SILENT_DB);
        sound->setMasterStreamVolume(SILENT_DB);
      }
      if (video > 0) menuSetVideoVolume(0, 0);
      break;
    case eFadeIn:
      if (elapsed >= FADE_TIME) {
        setVolumes(1.0f);
        m_soundFadeState = eFadeNone;
      } else {
        setVolumes(elapsed / FADE_TIME);
      }
      break;
    default:
      break;
  }
}

void kSystemMenuWii::render() {
  if (m_inMenu) {
    setupGraphicsState();
    HBMDraw();
    restoreGraphicsState();
  }
  if (m_iconState != eIconHidden) drawIcon();
}

void kSystemMenuWii::setupGraphicsState() {
  const NiNGCRenderer* renderer = NiNGCRenderer::GetRenderer();
  if (!renderer) return;
  const NiNGCRenderer::RenderMode& mode = renderer->GetRenderMode();
  const bool wide = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;
  const float e = static_cast<float>(mode.viHeight) / 456.0f;
  const float f = static_cast<float>(mode.viWidth) / (wide ? 686.0f : 670.0f);
  const float halfWidth = wide ? 437.0f : 304.0f;
  m_projection[0] = 228.0f * e;
  m_projection[1] = -228.0f * e;
  m_projection[2] = -halfWidth * f;
  m_projection[3] = halfWidth * f;
  // The scissor, viewport, projection, copy filter and culling reach the graphics
  // processor once its host layer exists.
}

void kSystemMenuWii::restoreGraphicsState() {
  if (NiNGCRenderer* renderer = NiNGCRenderer::GetRenderer()) renderer->RestoreStates();
}

void kSystemMenuWii::drawIcon() {
  // One textured 56 by 56 quad of the palette's first texture from (-256, 132) to
  // (-200, 188), its alpha times the icon's, blended, without culling or depth test: sent
  // once the graphics processor's host layer exists.
}
