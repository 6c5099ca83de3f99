#include "game/BootChecks/aWiiStrapAndLicenseState.h"

#include "engine/core/Application/kSystemMenu.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetTexture.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/InputSystem/kInputController.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "platform/sc/sc.h"

const kFrameworkTypeInfo aWiiStrapAndLicenseState::s_typeinfo = {"aWiiStrapAndLicenseState", &aGameState::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aWiiStrapAndLicenseState)

namespace {

constexpr u32 kStrapRenderFlags = 4;

const char* strapLanguageName(keLanguage language) {
  switch (language) {
    case eLanguageFrench:
      return "FRENCH";
    case eLanguageGerman:
      return "GERMAN";
    case eLanguageItalian:
      return "ITALIAN";
    case eLanguageSpanish:
      return "SPANISH";
    case eLanguageDutch:
      return "DUTCH";
    default:
      return "ENGLISH";
  }
}

// Every button that skips the strap: all but home.
const keDigitalButton kStrapSkipButtons[] = {
    eButtonRemote1,         eButtonRemote2,          eButtonRemoteMinus,   eButtonRemotePlus,
    eButtonRemoteA,         eButtonRemoteB,          eButtonRemoteDPadLeft, eButtonRemoteDPadRight,
    eButtonRemoteDPadUp,    eButtonRemoteDPadDown,   eButtonNunchukZ,      eButtonNunchukC,
};

float clampedAlpha(float fade) {
  const float alpha = fade / aWiiStrapAndLicenseState::FADE_TIME;
  return alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

}  // namespace

aWiiStrapAndLicenseState::~aWiiStrapAndLicenseState() {
  for (kScreenTexture* texture : {&m_strapA, &m_strapB, &m_notice}) {
    if (texture->isValid()) kRenderer::get().destroyScreenTexture(*texture);
    *texture = kScreenTexture();
  }
  for (kAssetTexture* asset : {m_pStrapAssetA, m_pStrapAssetB, m_pNoticeAsset})
    if (asset != nullptr)
      if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*asset, false);
  m_pStrapAssetA = m_pStrapAssetB = m_pNoticeAsset = nullptr;
}

kAssetTexture* aWiiStrapAndLicenseState::requestTexture(const kTokenPath& path) {
  kAssetSystem* assets = kAssetSystem::get();
  return assets != nullptr ? assets->loadTextureAsynchronous(path) : nullptr;
}

bool aWiiStrapAndLicenseState::isTextureLoaded(const kAssetTexture& asset) const {
  return asset.getLoadState() == kAssetBase::eAssetLoaded;
}

kScreenTexture aWiiStrapAndLicenseState::createPicture(const kAssetTexture& asset) {
  if (asset.getTextureData() == 0) return kScreenTexture();
  const kTextureData data(reinterpret_cast<kABCTextureData*>(asset.getTextureData()));
  return kRenderer::get().createScreenTexture(data);
}

bool aWiiStrapAndLicenseState::initialise(const kXmlElement&) {
  const kString aspect(SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? "W_" : "");
  const kString language(strapLanguageName(kLanguage::getSystemLanguage()));
  m_strapPathA = kTokenPath(kString("WiiStrapScreen\\STRAPA_") + aspect + language + ".NIF");
  m_strapPathB = kTokenPath(kString("WiiStrapScreen\\STRAPB_") + aspect + language + ".NIF");
  m_noticePath = kTokenPath(kString("WiiLicenseDisplay\\license.nif"));
  return true;
}

void aWiiStrapAndLicenseState::showIcon(bool show) {
  if (kSystemMenu* menu = kSystemMenu::get()) menu->enableDisabledIcon(show);
}

void aWiiStrapAndLicenseState::onFocus(aGameEngine&) {
  showIcon(false);
  if (kSystemMenu* menu = kSystemMenu::get()) menu->setSystemMenuEnabled(false);
  if (m_pStrapAssetA == nullptr) m_pStrapAssetA = requestTexture(m_strapPathA);
  if (m_pStrapAssetA == nullptr) m_phase = ePhaseNoticeShowing;
}

void aWiiStrapAndLicenseState::onDefocus(const aGameEngine&) {
  showIcon(true);
  if (kSystemMenu* menu = kSystemMenu::get()) menu->setSystemMenuEnabled(true);
}

void aWiiStrapAndLicenseState::StrapScreen_SetupScreenTexture(kScreenTexture& texture, float x, float width,
                                                              float height, float alpha, bool fullWidth) {
  if (!texture.isValid()) return;
  const float scale = fullWidth ? 1.0f : 0.75f * kRenderer::getParams().getAspectRatio();
  kScreenRect rect;
  rect.colour = kColour(1.0f, 1.0f, 1.0f, alpha);
  rect.left = 0.5f + (x - 0.5f) * scale;
  rect.right = 0.5f + (x + width - 0.5f) * scale;
  rect.top = 0.5f - height / 2.0f;
  rect.bottom = rect.top + height;
  rect.uvLeft = 0.0f;
  rect.uvTop = 0.0f;
  rect.uvRight = 1.0f;
  rect.uvBottom = 1.0f;
  ktBuffer<kScreenRect, 16> rectangles(1);
  rectangles.newAt(0, rect);
  texture.getObject()->setRectangles(rectangles);
}

kScreenTexture aWiiStrapAndLicenseState::makePicture(kAssetTexture& asset, float x, float width, float height,
                                                     float alpha, bool fullWidth) {
  kScreenTexture texture = createPicture(asset);
  StrapScreen_SetupScreenTexture(texture, x, width, height, alpha, fullWidth);
  return texture;
}

kScreenTexture* aWiiStrapAndLicenseState::picture(ePicture which) {
  switch (which) {
    case ePictureStrapA:
      return &m_strapA;
    case ePictureStrapB:
      return &m_strapB;
    case ePictureNotice:
      return &m_notice;
    default:
      return nullptr;
  }
}

void aWiiStrapAndLicenseState::setAlpha(ePicture which, float alpha) {
  kScreenTexture* texture = picture(which);
  if (texture == nullptr) return;
  if (which == ePictureNotice) {
    StrapScreen_SetupScreenTexture(*texture, 0.3f, 0.4f, 0.067f, alpha, true);
  } else {
    StrapScreen_SetupScreenTexture(*texture, 0.0f, 1.0f, 1.0f, alpha, false);
  }
}

void aWiiStrapAndLicenseState::checkAssets() {
  if (loaded(m_pStrapAssetA) && !m_madeA) {
    m_strapA = makePicture(*m_pStrapAssetA, 0.0f, 1.0f, 1.0f, 0.0f, false);
    m_madeA = true;
    m_current = ePictureStrapA;
    m_phase = ePhaseFadeIn;
    m_pStrapAssetB = requestTexture(m_strapPathB);
  }
  if (loaded(m_pStrapAssetB) && !m_madeB) {
    m_strapB = makePicture(*m_pStrapAssetB, 0.0f, 1.0f, 1.0f, 1.0f, false);
    m_madeB = true;
  }
  if (loaded(m_pNoticeAsset) && !m_madeNotice) {
    m_notice = makePicture(*m_pNoticeAsset, 0.3f, 0.4f, 0.067f, 1.0f, true);
    m_madeNotice = true;
  }
}

bool aWiiStrapAndLicenseState::shouldMoveToFadeOut() const {
  if (m_shownTime >= SHOW_FOR) return true;
  kInputSystem* input = kInputSystem::get();
  if (input == nullptr) return false;
  for (s32 slot = 0; slot < input->getNumControllerSlots(); ++slot) {
    const kInputController* controller = input->getController(slot);
    if (controller == nullptr) continue;
    for (keDigitalButton button : kStrapSkipButtons)
      if (controller->isButtonPressed(button)) return m_shownTime >= SKIP_AFTER;
  }
  return false;
}

void aWiiStrapAndLicenseState::tick(float timeStep, aGameEngine& engine) {
  checkAssets();
  switch (m_phase) {
    case ePhaseWaiting:
      return;
    case ePhaseFadeIn:
      m_fade += timeStep;
      setAlpha(ePictureStrapA, clampedAlpha(m_fade));
      if (m_fade >= FADE_TIME) {
        m_shownTime = 0.0f;
        m_phase = ePhaseShowing;
      }
      return;
    case ePhaseShowing:
      m_shownTime += timeStep;
      m_timer += timeStep;
      if (shouldMoveToFadeOut()) {
        m_phase = ePhaseFadeOut;
        m_fade = FADE_TIME;
      } else if (m_timer >= ALTERNATE_TIME) {
        if (m_current == ePictureStrapA && m_madeB) {
          m_current = ePictureStrapB;
          m_timer = 0.0f;
        } else if (m_madeA) {
          m_current = ePictureStrapA;
          m_timer = 0.0f;
        }
      }
      return;
    case ePhaseFadeOut:
      m_fade -= timeStep;
      setAlpha(m_current, clampedAlpha(m_fade));
      if (m_fade < 0.0f) {
        m_timer = 0.0f;
        m_phase = ePhaseNoticeLoading;
      }
      return;
    case ePhaseNoticeLoading:
      m_timer += timeStep;
      showIcon(true);
      if (!m_noticeRequested) {
        m_noticeRequested = true;
        m_pNoticeAsset = requestTexture(m_noticePath);
        if (m_pNoticeAsset == nullptr) {
          engine.popState(*this);
          return;
        }
      }
      if (m_timer >= NOTICE_DELAY && m_madeNotice) {
        m_phase = ePhaseNoticeShowing;
        m_timer = 0.0f;
        m_current = ePictureNotice;
      }
      return;
    case ePhaseNoticeShowing:
      m_timer += timeStep;
      if (m_timer >= NOTICE_TIME) engine.popState(*this);
      return;
    default:
      engine.popState(*this);
      return;
  }
}

void aWiiStrapAndLicenseState::render(const aGameEngine&) {
  const kRenderer renderer = kRenderer::get();
  const kCameraParams camera;
  kRenderer::s_inRender = true;
  renderer.startRender(camera, kStrapRenderFlags, 0);
  if (const kScreenTexture* texture = picture(m_current); texture != nullptr && texture->isValid())
    renderer.renderScreenTexture(*texture);
  renderer.endRender();
  kRenderer::s_inRender = false;
}
