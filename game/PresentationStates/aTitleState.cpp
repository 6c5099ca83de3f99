#include "game/PresentationStates/aTitleState.h"

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetTexture.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/PresentationStates/aiPresentationServices.h"

const kFrameworkTypeInfo aTitleState::s_typeinfo = {"aTitleState", &aPresentationState::s_typeinfo};
const char* const aTitleState::TITLE_PICTURE = "UI\\PR\\PRTITLE_HD.NIF";

K_IMPLEMENT_REGISTER_FACTORY(aTitleState)

namespace {
// Clears the frame and depth once this frame.
constexpr u32 kTitleClearFlags = 4;
}  // namespace

aTitleState::~aTitleState() { releasePicture(); }

void aTitleState::releasePicture() {
  if (m_screenTexture.isValid()) kRenderer::get().destroyScreenTexture(m_screenTexture);
  m_screenTexture = kScreenTexture();
  if (m_pPicture != nullptr)
    if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*m_pPicture, false);
  m_pPicture = nullptr;
}

void aTitleState::onFocus(aGameEngine&) {
  // Whoever presses accept here becomes the one active remote.
  if (aControllerSystem* controllers = aControllerSystem::get()) controllers->deactivateControllers();
  // A focus without a defocus between (never expected) must not lose the first picture.
  releasePicture();
  kAssetSystem* assets = kAssetSystem::get();
  m_pPicture = assets != nullptr ? assets->loadTextureSynchronous(kTokenPath(kString(TITLE_PICTURE))) : nullptr;
  if (m_pPicture != nullptr && m_pPicture->getTextureData() != 0) {
    const kTextureData texture(reinterpret_cast<kABCTextureData*>(m_pPicture->getTextureData()));
    m_screenTexture = kRenderer::get().createScreenTexture(texture);
    if (m_screenTexture.isValid()) {
      kScreenRect whole;
      whole.colour = kColour(1.0f, 1.0f, 1.0f, 1.0f);
      whole.left = 0.0f;
      whole.top = 0.0f;
      whole.right = 1.0f;
      whole.bottom = 1.0f;
      whole.uvLeft = 0.01f;
      whole.uvTop = 0.0f;
      whole.uvRight = 0.99f;
      whole.uvBottom = 1.0f;
      ktBuffer<kScreenRect, 16> rectangles(1);
      rectangles.newAt(0, whole);
      m_screenTexture.getObject()->setRectangles(rectangles);
    }
  }
  if (m_pServices != nullptr) m_pServices->startMenuMusic();
}

void aTitleState::onDefocus(const aGameEngine&) {
  releasePicture();
  if (m_pServices != nullptr) m_pServices->stopMenuMusic();
}

void aTitleState::tick(float, aGameEngine& engine) {
  aControllerSystem* controllers = aControllerSystem::get();
  s32 port = -1;
  if (controllers == nullptr || !controllers->isInputTriggered(aMenuInputTokens::INPUT_ACCEPT, port)) return;
  controllers->activateController(port);
  if (m_pServices != nullptr) m_pServices->startGameWithLevel(kToken(), engine);
}

void aTitleState::render(const aGameEngine&) {
  const kRenderer renderer = kRenderer::get();
  const kCameraParams camera;
  kRenderer::s_inRender = true;
  renderer.startRender(camera, kTitleClearFlags, 0);
  if (m_screenTexture.isValid()) renderer.renderScreenTexture(m_screenTexture);
  renderer.renderDebug(camera);
  renderer.endRender();
  kRenderer::s_inRender = false;
}
