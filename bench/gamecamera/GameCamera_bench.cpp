// The game camera manager's own cost. A manager tick with 40 filed cameras (36 probes and
// the four level cameras: fixed, follow, grind-rail and flying-level, each watching a
// target) while a blend runs, against a hand-written peer that ticks the same 40 cameras,
// keeps a sorted std::vector of entries, finds the first enabled one and blends two
// kCameraParams along the same ease into a camera of its own. The four level cameras'
// ticks alone are measured too, for their share of a manager tick. An alpha-prop check with four props on the ray
// (so every check finds, compares and keeps four blockers) against the bare ray cast of
// the same scene: the difference is the resolution of each hit to its prop (the cast to the
// game object, the prop's interface lookup) and the bookkeeping of the two lists. A level
// frame with 40 camera zones (fixed, follow and rail in turn, their cameras filed) and the
// hero crossing one zone a second: the zones' ticks with their contacts, then the manager's
// tick. Beside it the same frame without zones: the same 40 level cameras switched by hand
// ("CamerasOnly", so the difference is the zones' own share), and a manager tick with a set
// of 40 probes switched alike ("Probes", as BM_ManagerTick_Ours files them). Counter
// allocs/frame: engine heap blocks taken per frame. After the run the ratio of throughputs
// (ours / peer) is printed per pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"
#include "game/CameraSystem/aFixedCamera.h"
#include "game/CameraSystem/aFlyingLevelCamera.h"
#include "game/CameraSystem/aFollowCamera.h"
#include "game/CameraSystem/aGrindRailCamera.h"
#include "game/CameraSystem/aRailCamera.h"
#include "game/CameraZoneSystem/aCameraZones.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/HeroSystem/aiTrackedRailGrindingObject.h"
#include "game/PlayerSystem/aiTrackedObject.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"
#include "tests/support/GameCameraProbe.h"
#include "tests/support/QuietTrackedObject.h"

namespace {

constexpr int kCameras = 40;
constexpr int kLevelCameras = 4;
constexpr int kProps = 4;
constexpr float kFrame = 1.0f / 60.0f;

kCameraParams viewAt(float x) {
  kCameraParams params;
  params.setPosition(kVectorF3(x, -10.0f, 2.0f));
  return params;
}

// A grinding hero outside any level, riding a turned segment, for the level cameras to watch.
class tBenchHero : public kGameObject, public qvtest::tQuietTrackedObject, public aiTrackedRailGrindingObject {
 public:
  s32 getThunk(const char* name) const override {
    if (name == nullptr) return -1;
    if (std::strcmp(name, "aiTrackedObject") == 0) return offsetOf<aiTrackedObject>();
    if (std::strcmp(name, "aiTrackedRailGrindingObject") == 0) return offsetOf<aiTrackedRailGrindingObject>();
    return kGameObject::getThunk(name);
  }
  bool getCurrentSegmentRotation(kQuatF4& rotation) const override {
    rotation = kQuatF4(0.0f, 0.0f, 0.38268343f, 0.92387953f);
    return true;
  }

 private:
  template <class I>
  s32 offsetOf() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }
};

// The hero the level cameras watch and the rail the flying-level camera rides.
struct tLevelCameraScene {
  tLevelCameraScene() {
    registerFactory_aFixedCamera();
    registerFactory_aFollowCamera();
    registerFactory_aGrindRailCamera();
    registerFactory_aFlyingLevelCamera();
    hero = new (kMemorySystem::getDefaultHeap()) tBenchHero();
    aRailSplineManager::set(new (kMemorySystem::getDefaultHeap()) aRailSplineManager());
  }
  ~tLevelCameraScene() {
    aRailSplineManager::destroy();
    delete hero;
  }
  // Places and aims a new level camera at the hero.
  void setUp(kiGameCamera& camera) {
    if (camera.typeinfo().isKindOf(aFixedCamera::s_typeinfo))
      static_cast<aFixedCamera&>(camera).setCameraPosition(kVectorF3(0.0f, -10.0f, 5.0f));
    if (camera.typeinfo().isKindOf(aFollowCamera::s_typeinfo)) {
      static_cast<aFollowCamera&>(camera).setPositionOffset(kVectorF3(0.0f, -10.0f, 5.0f));
      static_cast<aFollowCamera&>(camera).setFaceDirection(kVectorF3(0.0f, 1.0f, 0.0f));
    }
    camera.setFocusTarget(*hero);
  }
  // The hero walks in a circle so that the eased points keep moving.
  void step(int frame) {
    const float a = 0.05f * static_cast<float>(frame % 126);
    hero->setTransform(kTransform(kVectorF3(10.0f * std::cos(a), 10.0f * std::sin(a), 0.0f), kQuatF4(), 1.0f));
  }
  static const char* className(int i) {
    static const char* const s_names[kLevelCameras] = {"aFixedCamera", "aFollowCamera", "aGrindRailCamera",
                                                       "aFlyingLevelCamera"};
    return s_names[i];
  }
  static const char* category(int i) {
    static const char* const s_categories[kLevelCameras] = {"LEVEL_SPECIAL", "LEVEL_SPECIAL", "PLAYER_SPECIAL",
                                                            "PLAYER_MAIN"};
    return s_categories[i];
  }
  tBenchHero* hero;
};

void BM_ManagerTick_Ours(benchmark::State& state) {
  tGameCameraProbe::registerClass();
  tLevelCameraScene scene;
  kGameCameraManager cameras;
  cameras.registerCameraCategory(kToken("DEBUG"), 0);
  cameras.registerCameraCategory(kToken("LEVEL_SPECIAL"), 3);
  cameras.registerCameraCategory(kToken("PLAYER_SPECIAL"), 4);
  cameras.registerCameraCategory(kToken("PLAYER_MAIN"), 5);
  for (int i = 0; i < kCameras - kLevelCameras; ++i) {
    kiGameCamera* camera = cameras.createCamera(kToken(tGameCameraProbe::className()), kToken("probe"),
                                                kToken(i == 0 ? "DEBUG" : "PLAYER_MAIN"), i, i != 0);
    static_cast<tGameCameraProbe*>(camera)->m_view = viewAt(static_cast<float>(i));
  }
  // Filed behind the probes, disabled: ticked every frame, never shown.
  for (int i = 0; i < kLevelCameras; ++i) {
    kiGameCamera* camera = cameras.createCamera(kToken(tLevelCameraScene::className(i)), kToken("level"),
                                                kToken(tLevelCameraScene::category(i)), 100 + i, false);
    if (camera == nullptr) {
      state.SkipWithError("a level camera was not made");
      return;
    }
    scene.setUp(*camera);
  }
  // The debug camera, filed first, takes over with a blend that outlasts the run.
  tGameCameraProbe* debug = static_cast<tGameCameraProbe*>(cameras.getPrioritizedCameras()[0].camera);
  debug->m_onFocus = tGameCameraProbe::tOffer{tGameCameraProbe::OFFER_BLEND, 1.0e9f, 0.0f};
  cameras.setCameraEnabled(*debug, true);
  int frame = 0;
  for (auto _ : state) {
    scene.step(++frame);
    cameras.tick(kFrame);
    benchmark::DoNotOptimize(cameras.getCurrentCamera()->getOutputParams().getPosition());
  }
  if (cameras.getTransition() == nullptr) state.SkipWithError("the blend ended");
}
BENCHMARK(BM_ManagerTick_Ours);

// The level cameras made and aimed as the manager would, outside any manager.
std::vector<kiGameCamera*> makeLevelCameras(tLevelCameraScene& scene) {
  std::vector<kiGameCamera*> made;
  static kCameraPreferences s_preferences;
  for (int i = 0; i < kLevelCameras; ++i) {
    kiGameCamera* camera = static_cast<kiGameCamera*>(
        kiGameCamera::getFactory().create(kToken(tLevelCameraScene::className(i)), kMemorySystem::getDefaultHeap()));
    if (camera == nullptr) break;
    camera->initialise(kToken("level"), s_preferences);
    scene.setUp(*camera);
    made.push_back(camera);
  }
  return made;
}

void BM_ManagerTick_Peer(benchmark::State& state) {
  struct tEntry {
    int order, priority;
    bool enabled;
    kiGameCamera* camera;
  };
  tLevelCameraScene scene;
  std::vector<tGameCameraProbe> probes(kCameras - kLevelCameras);
  std::vector<kiGameCamera*> level = makeLevelCameras(scene);
  if (level.size() != kLevelCameras) {
    state.SkipWithError("a level camera was not made");
    for (kiGameCamera* camera : level) camera->del();
    return;
  }
  std::vector<tEntry> entries;
  for (int i = 0; i < kCameras - kLevelCameras; ++i) {
    probes[i].initialise(kToken("probe"), kCameraPreferences());
    probes[i].m_view = viewAt(static_cast<float>(i));
    entries.push_back({i == 0 ? 0 : 5, i, true, &probes[i]});
  }
  for (int i = 0; i < kLevelCameras; ++i) entries.push_back({i < 2 ? 3 : (i == 2 ? 4 : 5), 100 + i, false, level[i]});
  std::stable_sort(entries.begin(), entries.end(), [](const tEntry& a, const tEntry& b) {
    return a.order < b.order || (a.order == b.order && a.priority < b.priority);
  });
  kCamera shown;
  const kCameraParams from = viewAt(-5.0f);
  float elapsed = 0.0f;
  int frame = 0;
  for (auto _ : state) {
    scene.step(++frame);
    for (tEntry& entry : entries) entry.camera->tick(kFrame);
    const auto first = std::find_if(entries.begin(), entries.end(), [](const tEntry& e) { return e.enabled; });
    const kCameraParams& to = first->camera->getTessericCamera()->getActualParams();
    elapsed += kFrame;
    const float t = std::min(elapsed, 1.0e9f) / 1.0e9f;
    const float w = 0.5f + 0.5f * std::cos(3.1f * t - 3.1f);
    kCameraParams& out = shown.getActualParams();
    out.setPosition(from.getPosition() * (1.0f - w) + to.getPosition() * w);
    out.setViewDirection((from.getDirection().getReinterpretedAsVectorF3() * (1.0f - w) +
                          to.getDirection().getReinterpretedAsVectorF3() * w).getNormalizedAsUnitVector(),
                         (from.getUp().getReinterpretedAsVectorF3() * (1.0f - w) +
                          to.getUp().getReinterpretedAsVectorF3() * w).getNormalizedAsUnitVector());
    out.setFovVerticalRad((1.0f - w) * from.getFovVerticalRad() + w * to.getFovVerticalRad());
    out.setFar((1.0f - w) * from.getFar() + w * to.getFar());
    shown.tick(kFrame);
    benchmark::DoNotOptimize(shown.getOutputParams().getPosition());
  }
  for (kiGameCamera* camera : level) camera->del();
}
BENCHMARK(BM_ManagerTick_Peer);

// The four level cameras' ticks alone: their share of the manager tick above.
void BM_LevelCameraTicks(benchmark::State& state) {
  tLevelCameraScene scene;
  std::vector<kiGameCamera*> level = makeLevelCameras(scene);
  int frame = 0;
  for (auto _ : state) {
    scene.step(++frame);
    for (kiGameCamera* camera : level) camera->tick(kFrame);
    benchmark::DoNotOptimize(level.back()->getTessericCamera()->getActualParams().getPosition());
  }
  if (level.size() != kLevelCameras) state.SkipWithError("a level camera was not made");
  for (kiGameCamera* camera : level) camera->del();
}
BENCHMARK(BM_LevelCameraTicks);

// A fading prop with one sphere on the ray; never registered with an object manager. Its
// interface lookup compares the text, so that the check's own cost shows rather than the
// interning of names a lookup through tokens would add.
class tBenchProp : public kGameObject, public kABCCollisionListener, public aiAlphaProp {
 public:
  s32 getThunk(const char* name) const override {
    if (name == nullptr) return -1;
    if (std::strcmp(name, "kABCCollisionListener") == 0) return offsetOf<kABCCollisionListener>();
    if (std::strcmp(name, "aiAlphaProp") == 0) return offsetOf<aiAlphaProp>();
    return kGameObject::getThunk(name);
  }
  void alphaOut() override { ++outs; }
  void alphaIn() override { ++ins; }
  int outs = 0;
  int ins = 0;

 private:
  template <class I>
  s32 offsetOf() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }
};

struct tPropScene {
  tPropScene() {
    const u32 mask = kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask();
    for (int i = 0; i < kProps; ++i) {
      props.push_back(new (kMemorySystem::getDefaultHeap()) tBenchProp());
      spheres.push_back(colltest::placeSphere(world.collision(), kVectorF3(0.0f, -6.0f + 4.0f * i, 0.0f), 1.0f, mask,
                                              0u, props.back()));
    }
    world.flushSceneDatabase();
  }
  ~tPropScene() {
    for (kCollisionInstance* sphere : spheres) sphere->submitDestroyTransaction();
    world.flushSceneDatabase();
    for (tBenchProp* prop : props) delete prop;
  }
  colltest::tCollisionWorld world;
  std::vector<tBenchProp*> props;
  std::vector<kCollisionInstance*> spheres;
};

const kVectorF3 kEye(0.0f, -10.0f, 0.0f);
const kVectorF3 kFocus(0.0f, 10.0f, 0.0f);

void BM_AlphaPropCheck_Ours(benchmark::State& state) {
  tPropScene scene;
  kGameObjectManager objects;
  aAlphaPropHandlerComponent handler;
  handler.setCollisionComponent(&scene.world.collision());
  handler.setObjectManager(&objects);
  handler.setEnabled(true);
  // Every tick is long enough to check.
  for (auto _ : state) handler.tick(aAlphaPropHandlerComponent::CHECK_INTERVAL * 2.0f, kEye, kFocus);
  if (handler.getFadedBlockers().getCount() != kProps) state.SkipWithError("the props were not all found");
  handler.releaseFocusServices();
}
BENCHMARK(BM_AlphaPropCheck_Ours);

void BM_AlphaPropCheck_Peer(benchmark::State& state) {
  tPropScene scene;
  const u32 mask = kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask();
  const kVectorF3 ray = kFocus - kEye;
  ktArray<ktCollisionResult<kRaycastData>> hits;
  for (auto _ : state) {
    hits.setCount(0);
    scene.world.collision().raycast(kEye, ray.getNormalizedAsUnitVector(), ray.length(), ktPrimitiveMask<u32>(mask),
                                    ktPrimitiveMask<u32>(0u), nullptr, hits);
    benchmark::DoNotOptimize(hits.getCount());
  }
  if (hits.getCount() != kProps) state.SkipWithError("the ray missed the props");
}
BENCHMARK(BM_AlphaPropCheck_Peer);


// ---- camera zones ----------------------------------------------------------------------------

constexpr int kZones = 40;
constexpr int kFramesPerZone = 60;
constexpr float kZoneSpacing = 20.0f;

u64 engineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

// The object tests' level with the camera manager, the hero and, when asked, 40 camera
// zones along +X; the fixture is used outside a test.
struct tZoneCameraLevel : public objtest::ObjectFixture {
  explicit tZoneCameraLevel(bool withZones) {
    SetUp();
    registerFactory_aFixedCamera();
    registerFactory_aFollowCamera();
    registerFactory_aRailCamera();
    tGameCameraProbe::registerClass();
    registerFactory_aFixedCameraZoneArchetype();
    registerFactory_aFollowCameraZoneArchetype();
    registerFactory_aRailCameraZoneArchetype();
    zonetest::registerToucher(owner);
    const std::string box = "inherits Thing;\n" + zonetest::zoneItems() + "int cameraInstancePriority = 5;\n";
    owner.add("BenchFixedZone", (box + "override string typeName = \"aFixedCameraZone\";\n"
                                       "string fixedCameraType = \"aFixedCamera\";\n"
                                       "vector fixedPosition = (0, -10, 5);\n")
                                    .c_str());
    owner.add("BenchFollowZone",
              (box + "override string typeName = \"aFollowCameraZone\";\nstring followCameraType = \"aFollowCamera\";\n"
                     "vector followPositionOffset = (0, -10, 5);\nvector cameraFaceDirection = (0, 1, 0);\n")
                  .c_str());
    owner.add("BenchRailZone", (box + "override string typeName = \"aRailCameraZone\";\n"
                                      "string railCameraType = \"aRailCamera\";\n"
                                      "vector[] railCameraPoints = {(-10, -10, 5), (10, -10, 5)};\n")
                                   .c_str());
    level.world = &world;
    level.cameras = &cameras;
    const char* categories[] = {"DEBUG", "SCRIPTED_SEQUENCE", "PLAYER_FIRST_PERSON", "LEVEL_SPECIAL",
                                "PLAYER_SPECIAL", "PLAYER_MAIN"};
    for (s32 i = 0; i < 6; ++i) cameras.registerCameraCategory(kToken(categories[i]), i);
    // The heroes' own camera, shown whenever no zone is.
    cameras.createCamera(kToken(tGameCameraProbe::className()), kToken("hero"), kToken("PLAYER_MAIN"), 0, true);
    std::vector<kGameObjectRecord*> placed = {place("Toucher", "hero", 1)};
    const char* kinds[] = {"BenchFixedZone", "BenchFollowZone", "BenchRailZone"};
    for (int i = 0; withZones && i < kZones; ++i)
      placed.push_back(place(kinds[i % 3], ("zone" + std::to_string(i)).c_str(), 100 + i,
                             objtest::at(kZoneSpacing * static_cast<float>(i))));
    ok = load(placed) == eResultSucceeded;
    hero = static_cast<zonetest::Toucher*>(manager.getGameObject(kToken("hero")));
    for (int i = 0; withZones && i < kZones; ++i)
      zones.push_back(static_cast<aCameraZone*>(manager.getGameObject(kToken(("zone" + std::to_string(i)).c_str()))));
    ok = ok && hero != nullptr && std::find(zones.begin(), zones.end(), nullptr) == zones.end();
  }
  ~tZoneCameraLevel() override {
    TearDown();
    level.world = nullptr;
    level.cameras = nullptr;
  }
  void TestBody() override {}

  // The zone the hero stands in during the frame, and where it stands: one zone a second.
  static int zoneAt(int frame) { return (frame / kFramesPerZone) % kZones; }
  // The zone the hero stood in during the frame before.
  static int zoneBefore(int frame) { return zoneAt(frame + kZones * kFramesPerZone - 1); }
  void moveHero(int frame) {
    const float across = static_cast<float>(frame % kFramesPerZone) / kFramesPerZone - 0.5f;
    hero->setTransform(kTransform(kVectorF3(kZoneSpacing * (static_cast<float>(zoneAt(frame)) + across), 0.0f, 0.0f),
                                  kQuatF4(), 1.0f));
  }

  colltest::tCollisionWorld world;
  kGameCameraManager cameras;
  zonetest::Toucher* hero = nullptr;
  std::vector<aCameraZone*> zones;
  bool ok = false;
};

// Runs the frame for the benchmark's iterations after two zones' seconds, and counts the
// engine heap's blocks per frame.
template <class F>
void runFrames(benchmark::State& state, F&& frame) {
  int at = 0;
  for (int i = 0; i < kFramesPerZone * 2; ++i) frame(at++);
  const u64 before = engineMallocs();
  for (auto _ : state) frame(at++);
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_CameraZoneFrame_Ours(benchmark::State& state) {
  tZoneCameraLevel scene(true);
  if (!scene.ok) {
    state.SkipWithError("the zones were not made");
    return;
  }
  runFrames(state, [&](int frame) {
    scene.moveHero(frame);
    zonetest::touch(scene.zones[static_cast<size_t>(tZoneCameraLevel::zoneAt(frame))]->getTriggerZone(), *scene.hero);
    for (aCameraZone* zone : scene.zones) zone->tick(kFrame);
    scene.cameras.tick(kFrame);
    benchmark::DoNotOptimize(scene.cameras.getCurrentCamera());
  });
}
BENCHMARK(BM_CameraZoneFrame_Ours);

// The frame's cameras without zones: the zones' cameras made, placed and switched by hand as
// the zones would, the hero given and taken as their focus target.
void BM_CameraZoneFrame_CamerasOnly(benchmark::State& state) {
  tZoneCameraLevel scene(false);
  std::vector<kiGameCamera*> level;
  const char* classes[] = {"aFixedCamera", "aFollowCamera", "aRailCamera"};
  for (int i = 0; i < kZones && scene.ok; ++i) {
    kiGameCamera* camera = scene.cameras.createCamera(kToken(classes[i % 3]), kToken(classes[i % 3]),
                                                      kToken("LEVEL_SPECIAL"), 5, false);
    if (camera == nullptr) break;
    const kVectorF3 at(kZoneSpacing * static_cast<float>(i), 0.0f, 0.0f);
    if (camera->typeinfo().isKindOf(aFixedCamera::s_typeinfo))
      static_cast<aFixedCamera*>(camera)->setCameraPosition(at + kVectorF3(0.0f, -10.0f, 5.0f));
    if (camera->typeinfo().isKindOf(aFollowCamera::s_typeinfo)) {
      static_cast<aFollowCamera*>(camera)->setPositionOffset(kVectorF3(0.0f, -10.0f, 5.0f));
      static_cast<aFollowCamera*>(camera)->setFaceDirection(kVectorF3(0.0f, 1.0f, 0.0f));
    }
    if (camera->typeinfo().isKindOf(aRailCamera::s_typeinfo)) {
      ktArray<kVectorF3> rail;
      rail.add(at + kVectorF3(-10.0f, -10.0f, 5.0f));
      rail.add(at + kVectorF3(10.0f, -10.0f, 5.0f));
      static_cast<aRailCamera*>(camera)->setRailPoints(rail);
    }
    level.push_back(camera);
  }
  if (!scene.ok || level.size() != kZones) {
    state.SkipWithError("the cameras were not made");
    return;
  }
  runFrames(state, [&](int frame) {
    scene.moveHero(frame);
    if (frame % kFramesPerZone == 0) {
      kiGameCamera* left = level[static_cast<size_t>(tZoneCameraLevel::zoneBefore(frame))];
      scene.cameras.setCameraEnabled(*left, false);
      left->releaseFocusTarget();
      kiGameCamera* entered = level[static_cast<size_t>(tZoneCameraLevel::zoneAt(frame))];
      scene.cameras.setCameraEnabled(*entered, true);
      entered->setFocusTarget(*scene.hero);
    }
    scene.cameras.tick(kFrame);
    benchmark::DoNotOptimize(scene.cameras.getCurrentCamera());
  });
}
BENCHMARK(BM_CameraZoneFrame_CamerasOnly);

// A manager tick over a probe set of the frame's size, switched alike, each probe offering the
// level cameras' one-second blend.
void BM_CameraZoneFrame_Probes(benchmark::State& state) {
  tZoneCameraLevel scene(false);
  std::vector<tGameCameraProbe*> probes;
  for (int i = 0; i < kZones && scene.ok; ++i) {
    auto* probe = static_cast<tGameCameraProbe*>(scene.cameras.createCamera(
        kToken(tGameCameraProbe::className()), kToken("probe"), kToken("LEVEL_SPECIAL"), 5, false));
    if (probe == nullptr) break;
    probe->m_view = viewAt(kZoneSpacing * static_cast<float>(i));
    probe->m_onFocus = tGameCameraProbe::tOffer{tGameCameraProbe::OFFER_BLEND, 1.0f, 0.0f};
    probes.push_back(probe);
  }
  if (!scene.ok || probes.size() != kZones) {
    state.SkipWithError("the level was not made");
    return;
  }
  runFrames(state, [&](int frame) {
    scene.moveHero(frame);
    if (frame % kFramesPerZone == 0) {
      scene.cameras.setCameraEnabled(*probes[static_cast<size_t>(tZoneCameraLevel::zoneBefore(frame))], false);
      scene.cameras.setCameraEnabled(*probes[static_cast<size_t>(tZoneCameraLevel::zoneAt(frame))], true);
    }
    scene.cameras.tick(kFrame);
    benchmark::DoNotOptimize(scene.cameras.getCurrentCamera());
  });
}
BENCHMARK(BM_CameraZoneFrame_Probes);

}  // namespace

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "Ours", std::vector<std::string>{"Peer", "CamerasOnly", "Probes"});
}
