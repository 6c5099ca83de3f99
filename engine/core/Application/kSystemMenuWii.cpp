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
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/SoundSystem/kSoundUtil.h"
#include "engine/core/VideoSystem/THPSimplePlayer.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"
#include "platform/os/os.h"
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

// Powering off waits for a save the player asked for, which the open menu would hold up.
bool finishingSaveBeforePowerOff() { return kSaveSystem::isPowerOffWaiting(); }

// The menu's reset and quit would end the program without it, and the game suspended under the
// menu would hold it up.
bool savingWhatThePlayerAskedFor() { return kSaveSystem::isSaveInHand() || finishingSaveBeforePowerOff(); }

kInputSystemWii* menuInputSystem() {
  kInputSystem* input = kInputSystem::get();
  return input ? input->getConsoleInputSystem() : nullptr;
}

void* readMenuFile(const char* name, u32* size) {
  const kString path = kString(kSystemMenuWii::FOLDER) + name;
  return kSystemMenuWii::ReadDvdFile(path.str(), size);
}

// The movie player's sound volume, negative while no movie is open.
s32 menuVideoVolume() { return THPSimpleGetVolume(); }
void menuSetVideoVolume(s32 volume, s32 time) { THPSimpleSetVolume(volume, time); }

// Either look of the prohibited icon: placed as given, in the square's coordinates...
void iconPlacement() {
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
}

// ...its one stage's sum blended over the frame by its alpha, without depth, positions direct.
void iconBlend() {
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
}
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
      // On from the start, so that every start shows it where the menu is forbidden: the strap
      // screen, where the release start begins, switches it off only while it shows.
      m_showProhibitedIcon(true) {
  std::memset(&m_dataInfo, 0, sizeof m_dataInfo);
  std::memset(&m_controllerData, 0, sizeof m_controllerData);
  std::memset(&m_iconPalette, 0, sizeof m_iconPalette);
  for (float& p : m_projection) p = 0.0f;
  for (float& v : m_savedViewport) v = 0.0f;
  for (u32& s : m_savedScissor) s = 0;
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
      // While a save the player asked for is made the menu is forbidden, as where the game forbids it.
      const bool saving = savingWhatThePlayerAskedFor();
      if (m_menuEnabled && !saving) {
        if (enteringHomeMenu()) m_inMenu = true;
      } else {
        if (m_menuEnabled) OSReport("home menu: not opened while the save asked for is made\n");
        if (m_showProhibitedIcon && m_iconState == eIconHidden) {
          OSReport("home menu: its prohibited sign shows\n");
          m_iconState = eIconFadingIn;
          m_iconStartTime = now();
        }
      }
    }
  }

  if (m_inMenu) {
    updateHomeMenuInput();
    bool finished = HBMCalc(&m_controllerData) >= 0;
    if (!finished && finishingSaveBeforePowerOff()) {
      // Power was pressed over a save the player asked for: the game, and so its save, must go
      // on for the console to power off with it. The menu closes as its HOME button would.
      OSReport("home menu: closed, back to the game to finish the save asked for before powering off\n");
      finished = true;
    } else if (finished) {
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

float kSystemMenuWii::decibelsToGain(float decibels) { return kSoundUtil::decibelsToLinear(decibels); }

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
  const GXRenderModeObj* mode = renderer ? renderer->GetRenderMode() : nullptr;
  if (!mode) return;
  GXGetViewportv(m_savedViewport);
  GXGetScissor(&m_savedScissor[0], &m_savedScissor[1], &m_savedScissor[2], &m_savedScissor[3]);
  GXSetColorUpdate(GX_TRUE);
  GXSetScissor(0, 0, mode->fbWidth, mode->efbHeight);
  GXSetViewport(0.0f, 0.0f, mode->fbWidth, mode->efbHeight, 0.0f, 1.0f);
  const bool wide = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;
  const float e = static_cast<float>(mode->viHeight) / 456.0f;
  const float f = static_cast<float>(mode->viWidth) / (wide ? 686.0f : 670.0f);
  const float halfWidth = wide ? 437.0f : 304.0f;
  m_projection[0] = 228.0f * e;
  m_projection[1] = -228.0f * e;
  m_projection[2] = -halfWidth * f;
  m_projection[3] = halfWidth * f;
  Mtx44 projection;
  C_MTXOrtho(projection, m_projection[0], m_projection[1], m_projection[2], m_projection[3], 0.0f, 500.0f);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);
  GXSetCopyFilter(GX_FALSE, mode->sample_pattern, GX_TRUE, mode->vfilter);
  GXSetCullMode(GX_CULL_NONE);
}

void kSystemMenuWii::restoreGraphicsState() {
  NiNGCRenderer* renderer = NiNGCRenderer::GetRenderer();
  const GXRenderModeObj* mode = renderer ? renderer->GetRenderMode() : nullptr;
  if (!mode) return;
  renderer->RestoreStates();
  GXSetNumIndStages(0);
  for (u32 stage = 0; stage < GX_MAX_TEVSTAGE; ++stage)
    GXSetTevSwapMode(static_cast<GXTevStageID>(stage), GX_TEV_SWAP0, GX_TEV_SWAP0);
  // The tables as the graphics processor starts: the identity, then red, green and blue
  // each spread over the colour.
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
  GXSetDispCopyGamma(GX_GM_1_0);
  GXSetScissor(m_savedScissor[0], m_savedScissor[1], m_savedScissor[2], m_savedScissor[3]);
  GXSetViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3], m_savedViewport[4],
                m_savedViewport[5]);
  GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
  // The kit's vertex formats: 1 carries a normal-binormal-tangent triple for the normal.
  for (GXVtxFmt format : {GX_VTXFMT0, GX_VTXFMT1}) {
    GXSetVtxAttrFmt(format, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    if (format == GX_VTXFMT0) GXSetVtxAttrFmt(format, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    else GXSetVtxAttrFmt(format, GX_VA_NBT, GX_NRM_NBT, GX_F32, 0);
    GXSetVtxAttrFmt(format, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    for (u32 set = 0; set < 8; ++set)
      GXSetVtxAttrFmt(format, static_cast<GXAttr>(GX_VA_TEX0 + set), GX_TEX_ST, GX_F32, 0);
  }
}

// Without the icon's file on the disc a plain prohibited sign stands in for it in the same
// square: a red ring crossed by a red bar, faded by the icon's alpha.
void kSystemMenuWii::drawPlainIcon() {
  setupGraphicsState();
  iconPlacement();
  GXSetNumChans(0);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
  GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
  iconBlend();
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  const float cx = -228.0f, cy = 160.0f, outer = 28.0f, inner = 21.0f, bar = 5.0f;
  constexpr u16 kSegments = 32;
  GXSetTevKColor(GX_KCOLOR0, GXColor{210, 30, 30, m_iconAlpha});
  // The ring as a strip between its two circles.
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT7, (kSegments + 1) * 2);
  for (u16 i = 0; i <= kSegments; ++i) {
    const float a = kMath::K_TWO_PI * static_cast<float>(i) / kSegments;
    GXPosition2f32(cx + outer * std::cos(a), cy + outer * std::sin(a));
    GXPosition2f32(cx + inner * std::cos(a), cy + inner * std::sin(a));
  }
  GXEnd();
  // The bar from corner to corner, across the inside.
  const float d = inner * 0.7071f, e = bar * 0.7071f;
  GXBegin(GX_QUADS, GX_VTXFMT7, 4);
  GXPosition2f32(cx - d - e, cy - d + e);
  GXPosition2f32(cx - d + e, cy - d - e);
  GXPosition2f32(cx + d + e, cy + d - e);
  GXPosition2f32(cx + d - e, cy + d + e);
  GXEnd();
  restoreGraphicsState();
}

void kSystemMenuWii::drawIcon() {
  if (!NiNGCRenderer::GetRenderer() || !NiNGCRenderer::GetRenderer()->GetRenderMode()) return;
  TPLDescriptor* icon = m_iconBound ? TPLGet(&m_iconPalette, 0) : nullptr;
  if (!icon || !icon->textureHeader) {
    drawPlainIcon();
    return;
  }
  setupGraphicsState();
  const TPLHeader& t = *icon->textureHeader;
  GXTexObj texture;
  GXInitTexObj(&texture, t.data, t.width, t.height, static_cast<GXTexFmt>(t.format),
               static_cast<GXTexWrapMode>(t.wrapS), static_cast<GXTexWrapMode>(t.wrapT), GX_FALSE);
  GXInitTexObjLOD(&texture, static_cast<GXTexFilter>(t.minFilter), static_cast<GXTexFilter>(t.magFilter), t.minLOD,
                  t.maxLOD, t.LODBias, GX_FALSE, t.edgeLODEnable, GX_ANISO_1);
  GXLoadTexObj(&texture, GX_TEXMAP0);
  iconPlacement();
  // The texture's colour; its alpha times the icon's, held in constant colour 0.
  GXSetNumChans(0);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, static_cast<GXTexGenSrc>(GX_TG_TEX0), GX_IDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevKColor(GX_KCOLOR0, GXColor{255, 255, 255, m_iconAlpha});
  GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO);
  iconBlend();
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XY, GX_S16, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
  // A 56-pixel square, texture (0, 1) at its first corner.
  GXBegin(GX_QUADS, GX_VTXFMT7, 4);
  GXPosition2s16(-256, 132), GXTexCoord2s16(0, 1);
  GXPosition2s16(-200, 132), GXTexCoord2s16(1, 1);
  GXPosition2s16(-200, 188), GXTexCoord2s16(1, 0);
  GXPosition2s16(-256, 188), GXTexCoord2s16(0, 0);
  GXEnd();
  restoreGraphicsState();
}
