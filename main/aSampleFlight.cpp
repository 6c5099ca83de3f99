#include "main/aSampleFlight.h"

#include "engine/core/CameraSystem/kFlyController.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/VisualSystem/kGeometryElement.h"
#include "engine/core/VisualSystem/kGeometryInstance.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameCameraSystem/kGameCamera.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "platform/os/os.h"

namespace {

// Half the floor's side: it covers the level's nearest ring around the origin.
constexpr float kFloorHalfSide = 20.0f;

// A game camera moved by the free-flying controller of controller 0.
class aSampleFlyCamera : public kGameCamera {
 public:
  aSampleFlyCamera() {
    kCameraParams start;
    start.setPosition(kVectorF3(0.0f, -30.0f, 5.0f));
    getTessericCamera().initialise(kToken("SampleFly"), start);
    getTessericCamera().setController(&m_fly);
  }

 private:
  kFlyController m_fly;
};

struct tFlight {
  aSampleFlyCamera* camera = nullptr;
  kGeometryInstance* floor = nullptr;
  bool floorActive = false;
  bool countNextFrame = false;
  bool moved = false;
  bool reported = false;
  bool seen = false;
  kCameraParams last;
};
tFlight g_flight;

// A square of two triangles on the ground, white, facing up.
kGeometrySetup floorSetup() {
  ktArray<kVectorF3> corners;
  corners.add(kVectorF3(-kFloorHalfSide, -kFloorHalfSide, 0.0f));
  corners.add(kVectorF3(kFloorHalfSide, -kFloorHalfSide, 0.0f));
  corners.add(kVectorF3(kFloorHalfSide, kFloorHalfSide, 0.0f));
  corners.add(kVectorF3(-kFloorHalfSide, kFloorHalfSide, 0.0f));
  ktArray<kUVCoordF2> uvs;
  uvs.add(kUVCoordF2(0.0f, 0.0f));
  uvs.add(kUVCoordF2(1.0f, 0.0f));
  uvs.add(kUVCoordF2(1.0f, 1.0f));
  uvs.add(kUVCoordF2(0.0f, 1.0f));
  ktArray<kTriangleI3> faces;
  faces.add(kTriangleI3(0, 1, 2));
  faces.add(kTriangleI3(0, 2, 3));
  kGeometrySetup setup;
  setup.setVertices(ktBuffer<kVectorF3, 16>(corners));
  setup.setUVCoords(0, ktBuffer<kUVCoordF2, 16>(uvs));
  setup.setTriangles(ktBuffer<kTriangleI3, 16>(faces));
  setup.setRadius(kFloorHalfSide * 1.5f);
  return setup;
}

void start(kGameLevel& level) {
  g_flight = tFlight();
  kVisualComponent* visuals = level.getVisualComponent();
  if (kGeometryElement* element = visuals != nullptr ? visuals->loadGeometryElement(floorSetup()) : nullptr)
    g_flight.floor = static_cast<kGeometryInstance*>(element->createInstance(kTransform()));
  if (g_flight.floor == nullptr) OSReport("sample: no floor\n");
  g_flight.camera = new (kMemorySystem::getDefaultHeap()) aSampleFlyCamera();
  if (g_flight.camera != nullptr) level.getGameCameraManager()->setActiveCamera(g_flight.camera);
}

// The models of the world's active instances whose spheres meet the level camera's frustum.
int modelsInView(kGameLevel& level) {
  kCameraParams camera;
  kWorld* world = level.getWorld();
  if (world == nullptr || !level.getLevelCamera(camera, 0)) return 0;
  kFrustum frustum;
  camera.getFrustum(frustum);
  ktArray<kInstance*> instances;
  world->getInstances(instances);
  int models = 0;
  for (kInstance* instance : instances) {
    if (!instance->isActive() || !instance->isKindOf(kRenderableInstance::s_typeinfo)) continue;
    bool outside = false;
    for (s32 p = 0; p < kFrustum::PLANE_COUNT && !outside; ++p)
      outside = frustum.getPlane(static_cast<kFrustum::keFrustumPlane>(p)).distance(instance->getPosition()) >
                instance->getBoundingRadius();
    if (!outside) models += static_cast<int>(static_cast<kRenderableInstance*>(instance)->getModelCount());
  }
  return models;
}

void ticked() {
  if (g_flight.floor != nullptr && !g_flight.floorActive && g_flight.floor->isActive()) {
    g_flight.floorActive = true;
    g_flight.countNextFrame = true;
    OSReport("sample: the floor is active\n");
  }
  if (g_flight.camera == nullptr || g_flight.reported) return;
  const kCameraParams& now = g_flight.camera->getOutputParams();
  const bool moving = !(now.getPosition() == g_flight.last.getPosition()) ||
                      !(now.getDirection().getReinterpretedAsVectorF3() == g_flight.last.getDirection().getReinterpretedAsVectorF3());
  if (moving && g_flight.seen) g_flight.moved = true;
  g_flight.seen = true;
  if (!moving && g_flight.moved) {
    g_flight.reported = true;
    const kVectorF3& p = now.getPosition();
    // Adding 0 prints a negative zero as 0.
    const kVectorF3 v = now.getDirection().getReinterpretedAsVectorF3() + kVectorF3(0.0f, 0.0f, 0.0f);
    OSReport("sample: the camera stopped at (%.1f, %.1f, %.1f) looking (%.2f, %.2f, %.2f)\n", p.x + 0.0f, p.y + 0.0f,
             p.z + 0.0f, v.x, v.y, v.z);
  }
  g_flight.last = now;
}

void stop(kGameLevel& level) {
  if (g_flight.camera != nullptr) {
    kGameCameraManager* cameras = level.getGameCameraManager();
    if (cameras->getCurrentCamera() == g_flight.camera) cameras->setActiveCamera(nullptr);
    delete g_flight.camera;
  }
  g_flight = tFlight();
}

void onLevel(aLevelState::eLevelEvent event, kGameLevel& level, void*) {
  switch (event) {
    case aLevelState::eLevelStarted:
      start(level);
      break;
    case aLevelState::eLevelTicked:
      ticked();
      break;
    case aLevelState::eLevelRendered:
      if (g_flight.countNextFrame) {
        g_flight.countNextFrame = false;
        OSReport("sample: the next frame drew %d models\n", modelsInView(level));
      }
      break;
    case aLevelState::eLevelUnloading:
      stop(level);
      break;
  }
}

}  // namespace

void registerSampleFlight() { aLevelState::setLevelHook(&onLevel, nullptr); }
