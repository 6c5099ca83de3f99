#include "main/aSampleFlight.h"
#include "main/aSampleText.h"

#include <cmath>

#include "main/aSampleCameras.h"
#include "main/aSampleCheckpoints.h"
#include "main/aSampleDoor.h"
#include "main/aSampleLevelWatch.h"
#include "main/aSampleLight.h"
#include "main/aSamplePlatforms.h"
#include "main/aSampleZones.h"

#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/VisualSystem/kGeometryElement.h"
#include "engine/core/VisualSystem/kGeometryInstance.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/CameraSystem/aFirstPersonCamera.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/CameraSystem/aVerticalSurfaceCamera.h"
#include "game/CameraSystem/aWallRunCamera.h"
#include "game/DamageSystem/aDamageMask.h"
#include "platform/os/os.h"

bool sampleLevelFrustum(const kGameLevel& level, kFrustum& frustum) {
  kCameraParams camera;
  if (!level.getLevelCamera(camera, 0)) return false;
  camera.getFrustum(frustum);
  return true;
}

bool sampleSphereInView(const kFrustum& frustum, const kVectorF3& centre, float radius) {
  for (s32 p = 0; p < kFrustum::PLANE_COUNT; ++p)
    if (frustum.getPlane(static_cast<kFrustum::keFrustumPlane>(p)).distance(centre) > radius) return false;
  return true;
}

namespace {

// Half the floor's side: it covers the level's floor collision box (120 by 120 units about the
// origin), so wherever something can stand on the floor, the floor is drawn.
constexpr float kFloorHalfSide = 60.0f;

// Where the debug camera starts, as the play state places it when it flies without a player.
const kVectorF3 kDebugCameraStart(0.0f, -30.0f, 5.0f);

struct tFlight {
  aDebugFlyCamera* camera = nullptr;
  kToken shownCamera;
  kGeometryInstance* floor = nullptr;
  bool floorActive = false;
  bool countNextFrame = false;
  // The floor was active when the last frame was drawn.
  bool floorDrawn = false;
  bool moved = false;
  bool reported = false;
  bool seen = false;
  kCameraParams last;
  // The whole second of level time last printed.
  int printedSecond = 0;
  bool shookThisSecond = false;
};
tFlight g_flight;

// Cells along each side of the floor, two units wide: lights shade its vertices, so a pool of
// light needs vertices near the lamp.
constexpr s32 kFloorCells = 60;

// A square grid on the ground, light grey, facing up (counter-clockwise seen from above), lit:
// the renderer takes its normals from the faces.
kGeometrySetup floorSetup() {
  ktArray<kVectorF3> corners;
  ktArray<kUVCoordF2> uvs;
  for (s32 row = 0; row <= kFloorCells; ++row) {
    for (s32 column = 0; column <= kFloorCells; ++column) {
      const float u = static_cast<float>(column) / kFloorCells;
      const float v = static_cast<float>(row) / kFloorCells;
      corners.add(kVectorF3((2.0f * u - 1.0f) * kFloorHalfSide, (2.0f * v - 1.0f) * kFloorHalfSide, 0.0f));
      uvs.add(kUVCoordF2(u, v));
    }
  }
  ktArray<kTriangleI3> faces;
  for (s32 row = 0; row < kFloorCells; ++row) {
    for (s32 column = 0; column < kFloorCells; ++column) {
      const u16 first = static_cast<u16>(row * (kFloorCells + 1) + column);
      const u16 above = static_cast<u16>(first + kFloorCells + 1);
      faces.add(kTriangleI3(first, static_cast<u16>(first + 1), static_cast<u16>(above + 1)));
      faces.add(kTriangleI3(first, static_cast<u16>(above + 1), above));
    }
  }
  kGeometrySetup setup;
  setup.setVertices(ktBuffer<kVectorF3, 16>(corners));
  setup.setUVCoords(0, ktBuffer<kUVCoordF2, 16>(uvs));
  setup.setTriangles(ktBuffer<kTriangleI3, 16>(faces));
  setup.setRadius(kFloorHalfSide * 1.5f);
  // Lit by the material's colours alone, not by vertex colours (it has none).
  const kColour grey(0.8f, 0.8f, 0.8f, 1.0f);
  setup.setMaterialColour(eMaterialColourAmbient, grey);
  setup.setMaterialColour(eMaterialColourDiffuse, grey);
  return setup;
}

// Hears the level's messages for the sample: the hint pop-up that actionable objects ask for
// while they are the player's choice.
class aSampleHintListener : public kiMessageHandler {
 public:
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    if (name != kToken("message_setHintPopup")) return false;
    const bool show = args.getCount() > 1 && args[1].isType<bool>() && args[1].get<bool>();
    if (show)
      OSReport("hint: shown \"%s\"\n", args[0].isType<kToken>() ? args[0].get<kToken>().str() : "");
    else
      OSReport("hint: cleared\n");
    return true;
  }
};

aSampleHintListener& sampleHintListener() {
  static aSampleHintListener s_listener;
  return s_listener;
}

void start(kGameLevel& level) {
  g_flight = tFlight();
  level.registerLevelEventListener(sampleHintListener());
  kVisualComponent* visuals = level.getVisualComponent();
  g_flight.floor = visuals != nullptr ? sampleMakeFloor(*visuals) : nullptr;
  if (g_flight.floor == nullptr) OSReport("sample: no floor\n");
  // The play state's debug camera, filed above every other camera and disabled until the
  // minus button is held, starts where the sample flies from.
  for (const kGameCameraManager::kPrioritizedGameCamera& filed : level.getGameCameraManager()->getPrioritizedCameras()) {
    if (filed.camera == nullptr || !filed.camera->typeinfo().isKindOf(aDebugFlyCamera::s_typeinfo)) continue;
    g_flight.camera = static_cast<aDebugFlyCamera*>(filed.camera);
    g_flight.camera->getTessericCamera()->getActualParams().setPosition(kDebugCameraStart);
    break;
  }
  if (g_flight.camera == nullptr) OSReport("sample: no debug camera\n");
}

// The models of the world's active instances whose spheres meet the level camera's frustum.
int modelsInView(kGameLevel& level) {
  kWorld* world = level.getWorld();
  kFrustum frustum;
  if (world == nullptr || !sampleLevelFrustum(level, frustum)) return 0;
  ktArray<kInstance*> instances;
  world->getInstances(instances);
  int models = 0;
  for (kInstance* instance : instances) {
    if (!instance->isActive() || !instance->isKindOf(kRenderableInstance::s_typeinfo)) continue;
    if (sampleSphereInView(frustum, instance->getPosition(), instance->getBoundingRadius()))
      models += static_cast<int>(static_cast<kRenderableInstance*>(instance)->getModelCount());
  }
  return models;
}

// Once a second of level time: where the camera flies and whether a shake moved the view
// during that second, then the view itself. The shakes are random, so only the first line
// is the same from run to run.
void printEachSecond(kGameLevel& level) {
  kCameraParams view;
  if (g_flight.camera == nullptr || !level.getLevelCamera(view, 0)) return;
  const kVectorF3& flown = g_flight.camera->getTessericCamera()->getActualParams().getPosition();
  // A shake moves the shown camera's output away from what the camera itself wrote.
  const kCamera* shown = level.getGameCameraManager()->getCurrentCamera();
  if (shown != nullptr && !(shown->getOutputParams().getPosition() == shown->getActualParams().getPosition()))
    g_flight.shookThisSecond = true;
  if (level.getQuerySystem().getClock() < static_cast<float>(g_flight.printedSecond + 1)) return;
  ++g_flight.printedSecond;
  OSReport("sample: second %d, camera at (%.1f, %.1f, %.1f), %s\n", g_flight.printedSecond, flown.x + 0.0f,
           flown.y + 0.0f, flown.z + 0.0f, g_flight.shookThisSecond ? "shaken" : "steady");
  const kVectorF3& p = view.getPosition();
  OSReport("sample: the view is at (%.2f, %.2f, %.2f)\n", p.x + 0.0f, p.y + 0.0f, p.z + 0.0f);
  g_flight.shookThisSecond = false;
  for (const kGameCameraManager::kPrioritizedGameCamera& filed : level.getGameCameraManager()->getPrioritizedCameras()) {
    if (filed.camera == nullptr || !filed.camera->typeinfo().isKindOf(aQVOrbitalCamera::s_typeinfo)) continue;
    const aQVOrbitalCamera& orbital = *static_cast<const aQVOrbitalCamera*>(filed.camera);
    OSReport("sample: the orbital camera is %.1f units out at azimuth %.2f\n",
             static_cast<double>(orbital.getOffset().rho), static_cast<double>(orbital.getOffset().theta) + 0.0);
  }
}

// The debug camera is shown while controller 0 holds the minus button; each change of the
// shown camera is reported.
void steerDebugCamera(kGameLevel& level) {
  kGameCameraManager& cameras = *level.getGameCameraManager();
  if (g_flight.camera != nullptr) {
    kInputSystem* input = kInputSystem::get();
    const kInputController* pad = input != nullptr ? input->getController(0) : nullptr;
    // A standard hero's minus button is its first-person toggle: the debug camera stays off.
    bool heroPlays = false;
    for (s32 i = 0; i < level.getActualPlayerObjectCount(); ++i)
      heroPlays = heroPlays || dynamic_cast<const aStandardHero*>(level.getActualPlayerObject(i)) != nullptr;
    const bool held = !heroPlays && pad != nullptr && pad->isButtonDown(eButtonRemoteMinus);
    if (held != cameras.isCameraEnabled(*g_flight.camera)) cameras.setCameraEnabled(*g_flight.camera, held);
  }
  const kCamera* shown = cameras.getCurrentCamera();
  // A blend between two cameras is no change of its own.
  if (shown == &cameras.getTransitionCamera()) return;
  const kToken name = shown != nullptr ? shown->getName() : kToken();
  if (name == g_flight.shownCamera) return;
  g_flight.shownCamera = name;
  OSReport("sample: showing camera %s\n", shown != nullptr ? name.str() : "none");
}

void ticked() {
  if (g_flight.floor != nullptr && !g_flight.floorActive && g_flight.floor->isActive()) {
    g_flight.floorActive = true;
    g_flight.countNextFrame = true;
    OSReport("sample: the floor is active\n");
  }
  if (g_flight.camera == nullptr || g_flight.reported) return;
  // The flown view, before the shakes.
  const kCameraParams& now = g_flight.camera->getTessericCamera()->getActualParams();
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

}  // namespace

kGeometryInstance* sampleMakeFloor(kVisualComponent& visuals) {
  kGeometryElement* element = visuals.loadGeometryElement(floorSetup());
  kGeometryInstance* floor =
      element != nullptr ? static_cast<kGeometryInstance*>(element->createInstance(kTransform())) : nullptr;
  // Projected shadows (the sample crate's) fall on the floor.
  if (floor != nullptr) floor->setPropertyMask(floor->getPropertyMask() | kInstance::ePropertyProjectedShadowReceiver);
  return floor;
}

void sampleFlightLevelStarted(kGameLevel& level) {
  sampleCheckpointsLevelStarted(level);
  sampleDoorsLevelStarted(level);
  sampleZonesLevelStarted(level);
  samplePlatformsLevelStarted(level);
  start(level);
  sampleCamerasLevelStarted(level);
}

void sampleFlightLevelTicked(kGameLevel& level, float seconds) {
  sampleCheckpointsLevelTicked(level, seconds);
  sampleDoorsLevelTicked(level);
  samplePlatformsLevelTicked(level);
  steerDebugCamera(level);
  printEachSecond(level);
  ticked();
  sampleCamerasLevelTicked(level);
  // What the last frame drew: the play state renders after the tick.
  sampleLightsRendered(level);
  if (g_flight.countNextFrame && g_flight.floorDrawn) {
    g_flight.countNextFrame = false;
    OSReport("sample: the next frame drew %d models\n", modelsInView(level));
  }
  g_flight.floorDrawn = g_flight.floorActive;
}

void sampleFlightLevelUnloading(kGameLevel& level) {
  sampleCheckpointsLevelUnloading(level);
  sampleDoorsLevelUnloading(level);
  sampleZonesLevelUnloading(level);
  samplePlatformsLevelUnloading(level);
  sampleLightsUnloading();
  sampleCamerasLevelUnloading(level);
  // The debug camera is the play state's.
  g_flight = tFlight();
}

// ---- the bolt target ---------------------------------------------------------------------------

const kToken aSampleBoltTarget::MESSAGE_HIT("message_hit");

K_IMPLEMENT_REGISTER_FACTORY(aSampleBoltTargetArchetype)

namespace {
// A heading component to one decimal, a spread too small to show printed as 0.
double boltTargetHeading(float value) { return std::fabs(value) < 0.05f ? 0.0 : static_cast<double>(value); }
}  // namespace

aSampleBoltTarget::~aSampleBoltTarget() {
  if (m_pSphere != nullptr) {
    m_pSphere->setListener(nullptr);
    m_pSphere->submitDestroyTransaction();
  }
}

s32 aSampleBoltTarget::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kABCCollisionListener"))
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const kABCCollisionListener*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  return kGameObject::getThunk(name);
}

bool aSampleBoltTarget::placeSphere(const kGameObjectRecord& record, kString& error) {
  const float radius = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("radius"), error);
  if (!error.isEmpty()) return false;
  kiGameLevel* level = getGameLevel();
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (collision == nullptr) {
    error = "The bolt target's world has no collision component.";
    return false;
  }
  // Other things find the target by its categories; it looks for nothing itself.
  kCollisionSphere* sphere = collision->loadCollisionSphere(radius, getObjectMask().toMask(), 0u);
  m_pSphere = sphere != nullptr ? static_cast<kCollisionInstance*>(sphere->createInstance(getTransform())) : nullptr;
  if (m_pSphere == nullptr) {
    error = "Out of memory for the bolt target's sphere.";
    return false;
  }
  m_pSphere->setListener(this);
  return true;
}

bool aSampleBoltTarget::processMessage(const kToken& name, const kMessageVariantArray& args) {
  if (name == MESSAGE_HIT && args.getCount() >= 4 && args[0].isType<s32>() && args[1].isType<s32>() &&
      args[2].isType<kVectorF3>() && args[3].isType<float>()) {
    ++m_hits;
    const kVectorF3& from = args[2].get<kVectorF3>();
    OSReport("target %s: hit %d by a shot of %d, %.0f %s damage heading (%.1f, %.1f, %.1f)\n", getName().str(),
             static_cast<int>(m_hits), static_cast<int>(args[0].get<s32>()), static_cast<double>(args[3].get<float>()),
             sampleDamageTypes(static_cast<u32>(args[1].get<s32>())).str(), boltTargetHeading(from.x),
             boltTargetHeading(from.y), boltTargetHeading(from.z));
  }
  return kGameObject::processMessage(name, args);
}

kGameObject* aSampleBoltTargetArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aSampleBoltTarget* target = new (kMemorySystem::whatHeap(this)) aSampleBoltTarget();
  if (target == nullptr) {
    error = "Out of memory for a bolt target.";
    return nullptr;
  }
  if (!target->initialise(record, *this, error) || !target->placeSphere(record, error)) {
    target->del();
    return nullptr;
  }
  return target;
}

void registerSampleFlight() {
  registerFactory_aSampleBoltTargetArchetype();
  registerFactory_aSampleLevelWatchArchetype();
}
