#pragma once
// A world's lighting: its light registry, the light view that feeds the world's transactions
// into it, the light manager task that pairs lights with renderables and, when the renderer
// supports and enables them, the shadow managers. Set up at construction with a world, or
// at post-load when read from an archive.
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

class kCameraParams;
class kLightElement;
class kLightManager;
class kLightRegistry;
class kLightView;
class kProjectedShadowManager;
class kShadowMapManager;

class kLightComponent : public kWorldComponent {
  K_DECLARE_FACTORY(kLightComponent, kWorldComponent)
 public:
  static const kTypeInfo s_typeinfo;
  // The light manager's weight in the task system.
  static constexpr s32 MANAGER_PRIORITY = 4;

  // Made by an archive: nothing is set up until post-load.
  kLightComponent() = default;
  explicit kLightComponent(kWorld& world);
  ~kLightComponent() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kLightComponent"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // Never asks to quit.
  bool tick(float timeStep) override;
  // The system's singleton.
  kABCWorldableSystem* getParentSystem() const override;

  // A new light element made in code; null when memory ran out.
  kLightElement* loadElement(const kLightDesc& desc, bool castsShadows, keLightUpdateMode mode);
  // Each rendered frame, with the current camera.
  void update(const kCameraParams& camera);
  void redistributeShadows() {}

  kLightRegistry* getRegistry() const { return m_pRegistry; }
  kLightView* getView() const { return m_pView; }
  kLightManager* getManager() const { return m_pManager; }
  kShadowMapManager* getShadowMapManager() const { return m_pShadowMapManager; }
  kProjectedShadowManager* getProjectedShadowManager() const { return m_pProjectedShadowManager; }

 private:
  void init();
  void destroy();

  kLightView* m_pView = nullptr;
  kLightRegistry* m_pRegistry = nullptr;
  kLightManager* m_pManager = nullptr;
  kShadowMapManager* m_pShadowMapManager = nullptr;
  kProjectedShadowManager* m_pProjectedShadowManager = nullptr;
};

K_DECLARE_REGISTER_FACTORY(kLightComponent);
