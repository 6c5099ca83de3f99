#pragma once
// Small world fixtures: a world-attached system with its component, an element and
// instances that count their hooks and log them, a recording scene view and frusta.
#include <string>
#include <vector>

#include "engine/core/Math/kFrustum.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/WorldSystem/kABCSceneView.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kTransaction.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

namespace worldtest {

// Every hook, in call order ("activate i1", "tick i2", "view A i1 0x10", ...).
std::vector<std::string>& log();
std::string takeLog();

class tSystem : public kABCWorldableSystem {
 public:
  kToken getName() const override { return kToken("tSystem"); }
  kWorldComponent* createWorldComponent(kWorld& world) override;
  static tSystem& get();
};

class tComponent : public kWorldComponent {
  K_DECLARE_FACTORY(tComponent, kWorldComponent)
 public:
  tComponent() = default;
  explicit tComponent(kWorld& world) : kWorldComponent(world) {}
  const char* getScribeName() const override { return "tComponent"; }
  void scribecall_transcribe(kScribe& scribe) override;
  kABCWorldableSystem* getParentSystem() const override { return &tSystem::get(); }
  void onInstanceActivation(kInstance& instance) override;
  void onInstanceDeactivation(kInstance& instance) override;
  void onInstancePropertyModified(kInstance& instance, ktPrimitiveMask<u32> bits) override;
  void onElementRemove(kElement& element) override;
};

// Its asset load reports assetResult at once (0x04 pending until finishAssets).
class tElement : public kElement {
  K_DECLARE_FACTORY(tElement, kElement)
 public:
  // Its own data is there at once unless told otherwise.
  tElement() { addLoadState(eElementLoaded); }
  explicit tElement(kWorldComponent& component, const char* name = "e", bool loaded = true)
      : kElement(component), m_name(name) {
    if (loaded) addLoadState(eElementLoaded);
  }
  ~tElement() override;
  const char* getScribeName() const override { return "tElement"; }
  void scribecall_transcribe(kScribe& scribe) override;
  kInstance* createInstance(const kTransform& transform) override;
  u8 onElementUpdateLoad() override { return m_elementResult; }
  u8 onAssetLoad() override;
  void onAssetUnload() override;
  u8 onAssetUpdateLoad() override { return m_assetResult; }
  // Starts its own asynchronous load.
  void startElementLoad() { addLoadState(eElementLoading); }

  std::string m_name;
  u8 m_elementResult = eElementLoaded;
  u8 m_assetResult = eAssetsLoaded;
  int m_assetLoads = 0, m_assetUnloads = 0;
  static int s_deleted;
};

class tInstance : public kInstance {
  K_DECLARE_FACTORY(tInstance, kInstance)
 public:
  tInstance() = default;
  tInstance(kElement& element, const char* name, const kTransform& transform = kTransform(), float radius = 1.0f,
            u32 properties = 0u)
      : kInstance(element, transform, radius, properties), m_name(name) {}
  ~tInstance() override;
  const char* getScribeName() const override { return "tInstance"; }
  void scribecall_transcribe(kScribe& scribe) override;
  void ring(s32, s32) override {}
  void tick(float) override;
  void onActivate() override;
  void onDeactivate() override;
  void onTransformModified() override;
  void onPropertyModified(ktPrimitiveMask<u32> bits) override;
  void loadAssets() override { ++m_loads; }
  void unloadAssets() override { ++m_unloads; }
  bool areAssetsLoaded() override { return m_assetsReady; }
  bool wereErrorsEncountered() override { return m_error; }

  std::string m_name;
  int m_loads = 0, m_unloads = 0, m_ticks = 0;
  bool m_assetsReady = true, m_error = false;
  // Called from onTransformModified, to submit during a commit.
  void (*m_onTransform)(tInstance&) = nullptr;
  static int s_deleted;
};

class tRenderable : public kRenderableInstance {
  K_DECLARE_FACTORY(tRenderable, kInstance)
 public:
  tRenderable() = default;
  tRenderable(kElement& element, const char* name, const kVectorF3& at, float radius, u32 properties)
      : kRenderableInstance(element, kTransform(at, kQuatF4(0, 0, 0, 1), 1.0f), radius, properties), m_name(name) {}
  const char* getScribeName() const override { return "tRenderable"; }
  void scribecall_transcribe(kScribe& scribe) override;
  void ring(s32, s32) override {}
  void render(const kFrustum&, bool whollyInside) override;
  u32 getModelCount() const override { return 0u; }
  kModel getModel(u32) const override { return kModel(); }

  std::string m_name;
};

// Records what it is told: "name instance 0xCHANGED/0xDIFFERENCE".
class tRecordingView : public kABCSceneView {
 public:
  explicit tRecordingView(const char* name) : m_name(name) {}
  void onTransaction(const kTransaction& transaction) override;
  std::string m_name;
  // Called for every transaction, to submit from inside a flush.
  void (*m_onTransaction)(const kTransaction&) = nullptr;
};

// The name of a test instance, or "?".
std::string nameOf(const kInstance& instance);
void registerClasses();

// A perspective frustum at the origin looking down +Y, Z up: 90 degrees, near 1, far 100.
kFrustum lookingAlongY();

// A world with the test component, its element and a recording view registered.
struct tWorld {
  tWorld();
  ~tWorld();
  kWorld* world;
  tComponent* component;
  tElement* element;
  tRecordingView view;
  kSceneDatabase& db() { return world->getSceneDatabase(); }
};

kTransform at(float x, float y = 0.0f, float z = 0.0f, float scale = 1.0f);

}  // namespace worldtest
