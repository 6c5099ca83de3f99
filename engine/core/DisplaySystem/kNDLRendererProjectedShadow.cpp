#include "engine/core/DisplaySystem/kNDLRendererProjectedShadow.h"

#include <algorithm>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

// The flat caster's colour comes from the shadow material's emissive colour alone.
constexpr u32 kShadowPropertyCount = 5;

NiRenderedTexture* createShadowTexture(kNDLRenderer* renderer, u32 side) {
  NiTexture::FormatPrefs prefs;
  const NiRenderTargetGroup* back = renderer->GetDefaultRenderTargetGroup();
  const NiPixelFormat* format = back ? back->GetPixelFormat(0, 0) : nullptr;
  prefs.m_ePixelLayout = format && format->GetBitsPerPixel() == 16 ? NiTexture::FormatPrefs::HIGH_COLOR_16
                                                                   : NiTexture::FormatPrefs::TRUE_COLOR_32;
  prefs.m_eAlphaFormat = NiTexture::FormatPrefs::ALPHA_NONE;
  prefs.m_eMipMapped = NiTexture::FormatPrefs::MIP_NO;
  return NiRenderedTexture::Create(renderer, side, side, renderer, prefs, Ni2DBuffer::MULTISAMPLE_NONE, 1);
}

NiTextureEffect* createProjector(const NiMemObject* owner, NiTexture* texture, u32 filter) {
  auto* projector = new (owner, __FILE__, __LINE__) NiTextureEffect;
  if (!projector) return nullptr;
  projector->SetEffectTexture(texture);
  projector->SetTextureFilter(filter);
  projector->SetTextureClamp(0);
  projector->SetTextureType(NiTextureEffect::PROJECTED_SHADOW);
  projector->SetTextureCoordGen(NiTextureEffect::WORLD_PARALLEL);
  projector->UpdateProjection();
  return projector;
}

}  // namespace

// ---- shadows ----------------------------------------------------------------------------------

kNDLProjectedShadow::kNDLProjectedShadow(keShadowQuality quality, kNDLRendererProjectedShadow& instance)
    : m_quality(quality) {
  m_spTexture = instance.createProjectedShadowTexture(quality);
  m_spTarget = instance.createProjectedShadowTarget(m_spTexture);
  m_spShadowProjector = createProjector(this, m_spTexture, 1);
  m_spStencilProjector = createProjector(this, instance.getStencilTexture(), 0);
  // Pairs the stencil with the silhouette before it on a receiver.
  if (m_spStencilProjector) m_spStencilProjector->SetShadowPairFlag(1);
}

kNDLProjectedShadow::~kNDLProjectedShadow() {
  m_spShadowProjector = nullptr;
  m_spStencilProjector = nullptr;
  m_spTarget = nullptr;
  m_spTexture = nullptr;
}

// ---- the shared instance ------------------------------------------------------------------------

kNDLRendererProjectedShadow* kNDLRendererProjectedShadow::createInstance(kNDLRenderer* renderer) {
  const auto* owner = static_cast<const NiMemObject*>(kMemorySystem::getDefaultHeap().getHeapPointer());
  return new (owner, __FILE__, __LINE__) kNDLRendererProjectedShadow(renderer);
}

kNDLRendererProjectedShadow::kNDLRendererProjectedShadow(kNDLRenderer* renderer) : m_pRenderer(renderer) {
  NiVertexColorPropertyPtr vertexColor = new (this, __FILE__, __LINE__) NiVertexColorProperty;
  if (vertexColor) vertexColor->SetFlags(0);
  m_spShadowMaterial = new (this, __FILE__, __LINE__) NiMaterialProperty;
  if (m_spShadowMaterial) m_spShadowMaterial->SetEmittance(NiColor(0.0f, 0.0f, 0.0f));
  NiTexturingPropertyPtr texturing = new (this, __FILE__, __LINE__) NiTexturingProperty;
  NiShadePropertyPtr shade = new (this, __FILE__, __LINE__) NiShadeProperty;
  if (shade) shade->SetSetting(false);
  NiZBufferPropertyPtr depth = new (this, __FILE__, __LINE__) NiZBufferProperty;
  if (depth) depth->SetFlags(static_cast<u16>(NiProperty::TEST_LESSEQUAL << 2));
  for (NiProperty* p : {static_cast<NiProperty*>(vertexColor), static_cast<NiProperty*>(m_spShadowMaterial),
                        static_cast<NiProperty*>(texturing), static_cast<NiProperty*>(shade),
                        static_cast<NiProperty*>(depth)})
    if (p) m_shadowProperties.AddHead(NiPropertyPtr(p));

  const NiColorA black(0.0f, 0.0f, 0.0f, 0.0f);
  m_spStencilTexture = createShadowTexture(renderer, STENCIL_SIZE);
  if (m_spStencilTexture) {
    m_spStencilTarget = NiRenderTargetGroup::Create(this, m_spStencilTexture->GetBuffer(), renderer, false, false);
    renderer->SetBackgroundColor(black);
    renderer->setRenderTarget(m_spStencilTarget, NiRenderer::CLEAR_BACKBUFFER);
  }
  m_spScratchTexture = createShadowTexture(renderer, SCRATCH_SIZE);
  if (m_spScratchTexture) {
    m_spScratchTarget = NiRenderTargetGroup::Create(this, m_spScratchTexture->GetBuffer(), renderer, false, false);
    renderer->SetBackgroundColor(black);
    renderer->setRenderTarget(m_spScratchTarget, NiRenderer::CLEAR_BACKBUFFER);
  }
}

kNDLRendererProjectedShadow::~kNDLRendererProjectedShadow() {
  // The models' effect states are left as they are: this runs only with the renderer.
  m_modelShadows.clear();
  for (auto it = m_shadowReceivers.begin(); it != m_shadowReceivers.end(); ++it) delete it->data();
  m_shadowReceivers.clear();
  m_shadowProperties.RemoveAll();
}

NiRenderedTexture* kNDLRendererProjectedShadow::createProjectedShadowTexture(keShadowQuality quality) {
  if (quality < 0 || quality > 2) return nullptr;
  return createShadowTexture(m_pRenderer, PROJECTED_SHADOW_RESOLUTION[quality]);
}

NiRenderTargetGroup* kNDLRendererProjectedShadow::createProjectedShadowTarget(NiRenderedTexture* texture) {
  if (!texture) return nullptr;
  NiRenderTargetGroup* target = NiRenderTargetGroup::Create(texture, texture->GetBuffer(), m_pRenderer, false, false);
  if (!target) return nullptr;
  m_pRenderer->SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
  m_pRenderer->setRenderTarget(target, NiRenderer::CLEAR_BACKBUFFER);
  return target;
}

void kNDLRendererProjectedShadow::setupStencilTexture() {
  if (m_stencilReady) return;
  m_stencilReady = true;
  m_pRenderer->SetBackgroundColor(NiColorA(1.0f, 1.0f, 1.0f, 0.0f));
  m_pRenderer->setRenderTarget(m_spScratchTarget, NiRenderer::CLEAR_BACKBUFFER);
  m_pRenderer->SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
  m_pRenderer->setRenderTarget(m_spStencilTarget, NiRenderer::CLEAR_BACKBUFFER);
  const kCameraParams camera(kVectorF3(0.5f, 0.5f, -1.0f), kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)),
                             kUnitVectorF3(kVectorF3(1.0f, 0.0f, 0.0f)), kUnitVectorF3(kVectorF3(0.0f, -1.0f, 0.0f)),
                             0.0f, 10000.0f, 1.0f, 1.0f, kViewport::HALF_VERTICAL_RIGHT,
                             kCameraParams::PROJECTION_ORTHOGRAPHIC);
  m_pRenderer->setCamera(camera, false);
  // Without the screen viewport the quad keeps the camera's: only the right half turns white.
  m_pRenderer->renderFullscreenQuad(m_spScratchTexture, m_pRenderer->getStandardMaterial(),
                                    kNDLRenderer::eBlendNone, kNDLRenderer::eFilterNearest, false,
                                    kViewport::FULLSCREEN);
}

void kNDLRendererProjectedShadow::startProjectedShadowRender(kNDLProjectedShadow& shadow, const kCameraParams& camera,
                                                             const kSphere& bound, float darkness) {
  NiColorA background;
  m_pRenderer->GetBackgroundColor(background);
  setupStencilTexture();

  const float w = static_cast<float>(shadow.getTexture()->GetWidth());
  const float h = static_cast<float>(shadow.getTexture()->GetHeight());
  const kViewport inset(1.0f / w, 1.0f - 1.0f / w, 1.0f / h, 1.0f - 1.0f / h, 0.0f, 1.0f);
  const kCameraParams view(camera.getPosition(), camera.getDirection(), camera.getStrafe(), camera.getUp(),
                           camera.getNear(), camera.getFar(), camera.getFovVerticalRad(), camera.getAspectRatio(),
                           inset, camera.getProjectionType());
  m_pRenderer->setModelHandler(&kNDLRenderer::renderProjectedShadowModel);
  m_pRenderer->SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
  m_pRenderer->setRenderTarget(shadow.getTarget(), NiRenderer::CLEAR_BACKBUFFER);
  m_pRenderer->setCamera(view, false);
  m_pRenderer->SetBackgroundColor(background);

  // A parallel projection along the view, centred on the caster and a little wider than it.
  const kVectorF3& c = bound.getCentre();
  const float k = 1.0f / (2.1f * bound.getRadius());
  const kVectorF3& right = camera.getStrafe();
  const kVectorF3& up = camera.getUp();
  const kVectorF3& dir = camera.getDirection();
  const float cRight = c.x * right.x + c.y * right.y + c.z * right.z;
  const float cUp = c.x * up.x + c.y * up.y + c.z * up.z;
  const float cView = c.x * dir.x + c.y * dir.y + c.z * dir.z;
  if (NiTextureEffect* projector = shadow.getShadowProjector()) {
    projector->SetModelProjectionMatrix(
        NiMatrix3(k * right.x, k * right.y, k * right.z, -k * up.x, -k * up.y, -k * up.z, 0.0f, 0.0f, 0.0f));
    projector->SetModelProjectionTranslation(NiPoint3(0.5f - k * cRight, 0.5f + k * cUp, 0.0f));
    projector->Update(0.0f, true);
  }
  // The stencil's s runs along the view from the caster's centre: nearer the light is black.
  if (NiTextureEffect* projector = shadow.getStencilProjector()) {
    projector->SetModelProjectionMatrix(
        NiMatrix3(k * dir.x, k * dir.y, k * dir.z, -k * up.x, -k * up.y, -k * up.z, 0.0f, 0.0f, 0.0f));
    projector->SetModelProjectionTranslation(NiPoint3(0.5f - k * cView, 0.5f + k * cUp, 0.0f));
    projector->Update(0.0f, true);
  }

  if (m_spShadowMaterial) {
    const float g = std::clamp(0.2f + 0.8f * (1.0f - darkness), 0.0f, 1.0f);
    m_spShadowMaterial->SetEmittance(NiColor(1.0f - g, 1.0f - g, 1.0f - g));
  }
  m_pCurrentShadow = &shadow;
}

// ---- receivers ----------------------------------------------------------------------------------

const kNDLRendererProjectedShadow::kModelCollection* kNDLRendererProjectedShadow::getReceivers(
    kNDLProjectedShadow& shadow) const {
  auto it = m_shadowReceivers.find(&shadow);
  return it == m_shadowReceivers.end() ? nullptr : it->data();
}

kNDLRendererProjectedShadow::kModelCollection* kNDLRendererProjectedShadow::receiversOf(kNDLProjectedShadow& shadow,
                                                                                       bool create) {
  auto it = m_shadowReceivers.find(&shadow);
  if (it != m_shadowReceivers.end()) return it->data();
  if (!create) return nullptr;
  auto* models = new (kMemorySystem::whatHeap(this)) kModelCollection;
  if (!models) return nullptr;
  if (m_shadowReceivers.insert(&shadow, models) == m_shadowReceivers.end()) {
    delete models;
    return nullptr;
  }
  return models;
}

void kNDLRendererProjectedShadow::detachProjectors(kNDLProjectedShadow& shadow, kNDLModel& model) {
  for (kNDLGeometry* geometry : model.getGeometries()) {
    NiDynamicEffectState* effects = geometry->getEffectState() ? geometry->getEffectState()->getState() : nullptr;
    if (!effects) continue;
    effects->RemoveEffect(shadow.getShadowProjector());
    if (shadow.getStencilProjector()) effects->RemoveEffect(shadow.getStencilProjector());
  }
}

void kNDLRendererProjectedShadow::detach(kNDLProjectedShadow& shadow, kNDLModel& model) {
  detachProjectors(shadow, model);
  if (kModelCollection* models = receiversOf(shadow, true)) {
    auto it = models->find(&model);
    if (it != models->end()) models->remove(it);
  }
}

void kNDLRendererProjectedShadow::applyProjectedShadowModel(kNDLModel& model) {
  kNDLProjectedShadow* shadow = m_pCurrentShadow;
  if (!shadow || model.getGeometries().getCount() == 0) return;
  auto entry = m_modelShadows.find(&model);
  if (entry == m_modelShadows.end()) {
    entry = m_modelShadows.insert(&model, kProjectedShadowCollection());
    if (entry == m_modelShadows.end()) return;
  }
  tSlot* slots = entry->data().slots;
  tSlot* slot = slots[0].shadow == shadow ? &slots[0] : (slots[1].shadow == shadow ? &slots[1] : nullptr);
  if (!slot) {
    // Two shadows already: a third is not attached, and nothing is written past slot 1.
    slot = !slots[0].shadow ? &slots[0] : (!slots[1].shadow ? &slots[1] : nullptr);
    if (!slot) return;
    for (kNDLGeometry* geometry : model.getGeometries()) {
      NiDynamicEffectState* effects = geometry->getEffectState() ? geometry->getEffectState()->getState() : nullptr;
      if (!effects) continue;
      effects->AddEffect(shadow->getShadowProjector());
      if (shadow->getStencilProjector()) effects->AddEffect(shadow->getStencilProjector());
    }
    if (kModelCollection* models = receiversOf(*shadow, true)) models->insert(&model, kEmptyType());
    slot->shadow = shadow;
  }
  slot->frame = m_pRenderer->getFrameCount();
}

void kNDLRendererProjectedShadow::removeProjectedShadowsFromOldReceivers() {
  const u32 frame = m_pRenderer->getFrameCount();
  if (frame == 0) return;
  for (auto it = m_modelShadows.begin(); it != m_modelShadows.end();) {
    auto next = it;
    ++next;
    tSlot* slots = it->data().slots;
    for (u32 i = 0; i < 2; ++i) {
      if (!slots[i].shadow || slots[i].frame == frame) continue;
      detach(*slots[i].shadow, *it->key());
      slots[i] = tSlot();
    }
    if (!slots[0].shadow && !slots[1].shadow) m_modelShadows.remove(it);
    it = next;
  }
}

void kNDLRendererProjectedShadow::removeProjectedShadowFromModel(kNDLModel& model) {
  auto entry = m_modelShadows.find(&model);
  if (entry == m_modelShadows.end()) return;
  for (tSlot& slot : entry->data().slots)
    if (slot.shadow) detach(*slot.shadow, model);
  m_modelShadows.remove(entry);
}

void kNDLRendererProjectedShadow::removeProjectedShadowFromAll(kNDLProjectedShadow& shadow) {
  if (m_pCurrentShadow == &shadow) m_pCurrentShadow = nullptr;
  auto receivers = m_shadowReceivers.find(&shadow);
  if (receivers == m_shadowReceivers.end()) return;
  kModelCollection* models = receivers->data();
  for (auto it = models->begin(); it != models->end(); ++it) {
    kNDLModel* model = it->key();
    detachProjectors(shadow, *model);
    auto entry = m_modelShadows.find(model);
    if (entry == m_modelShadows.end()) continue;
    for (tSlot& slot : entry->data().slots)
      if (slot.shadow == &shadow) slot = tSlot();
  }
  m_shadowReceivers.remove(receivers);
  delete models;
}

// ---- the display renderer's passes --------------------------------------------------------------

void kNDLRenderer::startProjectedShadowRender(kABCProjectedShadow& shadow, const kCameraParams& camera,
                                              const kSphere& bound, float darkness) {
  m_inShadowPass = true;
  if (!m_pProjectedShadow || !(getEffectFlags() & eEffectProjectedShadows)) return;
  auto* ndl = dynamic_cast<kNDLProjectedShadow*>(&shadow);
  if (ndl && ndl->getTexture() && ndl->getTarget()) {
    m_pProjectedShadow->startProjectedShadowRender(*ndl, camera, bound, darkness);
  } else {
    // A shadow without its texture or target has nothing to draw into: the caster is ignored.
    m_pProjectedShadow->setCurrentShadow(nullptr);
    m_modelHandler = &kNDLRenderer::renderProjectedShadowModel;
  }
}

void kNDLRenderer::endProjectedShadowRender() {
  if (m_pProjectedShadow && (getEffectFlags() & eEffectProjectedShadows)) {
    kNDLProjectedShadow* shadow = m_pProjectedShadow->getCurrentShadow();
    if ((getEffectFlags() & eEffectShadowBlur) && shadow) {
      for (u32 i = 0; i < 2; ++i)
        blurTexture(shadow->getTexture(), shadow->getTarget(), m_pProjectedShadow->getScratchTexture(),
                    m_pProjectedShadow->getScratchTarget(), 1);
    }
    m_pProjectedShadow->setCurrentShadow(nullptr);
  }
  m_inShadowPass = false;
}

void kNDLRenderer::startProjectedShadowApply(kABCProjectedShadow& shadow, const kCameraParams& camera) {
  m_inShadowPass = true;
  if (!m_pProjectedShadow || !(getEffectFlags() & eEffectProjectedShadows)) return;
  kCameraParams far = camera;
  far.setFar(camera.getFar() * kCameraParams::m_farScale + 10000.0f);
  m_modelHandler = &kNDLRenderer::applyProjectedShadowModel;
  setCamera(far, false);
  auto* ndl = dynamic_cast<kNDLProjectedShadow*>(&shadow);
  m_pProjectedShadow->setCurrentShadow(ndl && ndl->getTexture() && ndl->getTarget() ? ndl : nullptr);
}

void kNDLRenderer::endProjectedShadowApply() {
  if (m_pProjectedShadow && (getEffectFlags() & eEffectProjectedShadows)) m_pProjectedShadow->setCurrentShadow(nullptr);
  m_inShadowPass = false;
}

void kNDLRenderer::renderProjectedShadowModel(kNDLModel& model) {
  if (!m_pProjectedShadow || !m_pProjectedShadow->getCurrentShadow()) return;
  NiTPointerList<NiPropertyPtr>& properties = m_pProjectedShadow->getShadowProperties();
  for (kNDLGeometry* leader : model.getStateLeaders()) {
    NiPropertyState* state = leader->getNiPropertyState();
    if (!state) continue;
    NiPropertyPtr saved[kShadowPropertyCount];
    u32 n = 0;
    for (NiTListIterator pos = properties.GetHeadPos(); pos && n < kShadowPropertyCount; pos = properties.GetNextPos(pos)) {
      NiProperty* property = properties.Get(pos);
      saved[n++] = state->GetProperty(property->Type());
      state->SetProperty(property);
    }
    drawFlat(*leader);
    for (u32 i = 0; i < n; ++i)
      if (saved[i]) state->SetProperty(saved[i]);
  }
}

void kNDLRenderer::applyProjectedShadowModel(kNDLModel& model) {
  if (m_pProjectedShadow) m_pProjectedShadow->applyProjectedShadowModel(model);
}

void kNDLRenderer::drawFlat(kNDLGeometry& leader) {
  NiTriBasedGeom* kit = leader.getNiGeometry();
  if (!kit) return;
  prepareGeometry(leader);
  kit->SetEffectState(nullptr);
  SetCurrentPropertyState(leader.getNiPropertyState());
  SetCurrentEffectState(nullptr);
  drawGeometry(kit);
  if (!isBlended(leader)) {
    for (kNDLGeometry* member = leader.getNextSharing(); member; member = member->getNextSharing()) {
      prepareGeometry(*member);
      if (NiTriBasedGeom* memberKit = member->getNiGeometry()) memberKit->SetEffectState(nullptr);
      drawGeometry(member->getNiGeometry());
      if (NiTriBasedGeom* memberKit = member->getNiGeometry())
        memberKit->SetEffectState(member->getEffectState() ? member->getEffectState()->getState() : nullptr);
    }
  }
  kit->SetEffectState(leader.getEffectState() ? leader.getEffectState()->getState() : nullptr);
}
