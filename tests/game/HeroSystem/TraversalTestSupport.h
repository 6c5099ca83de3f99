#pragma once
// Shared pieces of the traversal component tests: a world of collision boxes named by their
// object categories, a hero body, the hero's DDF record (with one item dropped on request),
// a level offering the world and a game camera manager, and a reading of what a command
// structure was asked to do.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/DamageSystem/DamageTestSupport.h"
#include "tests/support/GameCameraProbe.h"

namespace travtest {

// Every item of the four components, as the sample hero's record gives them (its own
// lines only: no comments, inheritance or overrides), read once.
inline const std::string& heroItems() {
  static const std::string items = [] {
    std::ifstream file(QV_PROJECT_SOURCE_DIR "/data/sample/textpaks/GAMEDATA/DDF/DDF_PAK/Actors/Hero.ddf");
    EXPECT_TRUE(file.good()) << "the sample hero's record";
    std::string text;
    for (std::string line; std::getline(file, line);)
      if (!line.empty() && line.rfind("//", 0) != 0 && line.rfind("inherits", 0) != 0 && line.rfind("override", 0) != 0)
        text += line + "\n";
    return text;
  }();
  return items;
}

// The record's text with the line of one item dropped or replaced.
inline std::string itemsWith(const std::string& item, const std::string& replacement = "") {
  std::string text = heroItems();
  const std::size_t at = text.find(" " + item + " =");
  if (at == std::string::npos) return text;
  const std::size_t begin = text.rfind('\n', at) + 1;
  const std::size_t end = text.find('\n', at) + 1;
  return text.replace(begin, end - begin, replacement);
}

// The item names of the record in their order, from "first" to just before "next" (or the end).
inline std::vector<std::string> itemNames(const char* first, const char* next) {
  std::vector<std::string> names;
  const std::string text = heroItems();
  bool on = false;
  for (std::size_t line = 0; line < text.size();) {
    const std::size_t end = text.find('\n', line);
    const std::string row = text.substr(line, end - line);
    const std::size_t space = row.find(' ');
    const std::string name = row.substr(space + 1, row.find(' ', space + 1) - space - 1);
    if (name == first) on = true;
    if (next != nullptr && name == next) on = false;
    if (on) names.push_back(name);
    line = end + 1;
  }
  return names;
}

inline u32 bit(const char* name) { return kObjectMask::getMaskFromToken(kToken(name)).toMask(); }

// Two decimals; rounding noise around zero prints as 0.00.
inline std::string text(const kVectorF3& v) {
  auto lane = [](float f) { return std::fabs(f) < 0.005f ? 0.0 : static_cast<double>(f); };
  char out[64];
  std::snprintf(out, sizeof out, "(%.2f,%.2f,%.2f)", lane(v.x), lane(v.y), lane(v.z));
  return out;
}

// Everything the structure was asked, in a fixed order: turn, teleports, events, variables.
inline std::vector<std::string> asked(const aControllerCommandStructure& commands) {
  using namespace aControllerCommandVariableChange;
  std::vector<std::string> out;
  if (commands.hasFaceDirectionRequest())
    out.push_back("turn " + text(commands.getFaceDirection()) + (commands.isFaceInstantly() ? " forced" : ""));
  if (commands.hasTeleportRequest()) out.push_back("teleport " + text(commands.getTeleportPosition()));
  if (commands.hasTeleportOverTimeRequest())
    out.push_back("teleport " + text(commands.getTeleportOverTimePosition()) + " over " +
                  std::to_string(commands.getTeleportOverTimeDuration()).substr(0, 4));
  for (const kToken& event : commands.getEvents()) out.push_back(event.str());
  for (const aiVariableChanger* change : commands.getVariableChanges()) {
    if (auto* b = dynamic_cast<const atVariableChanger<bool>*>(change))
      out.push_back(std::string(b->variableName.str()) + "=" + (b->value ? "true" : "false"));
    else if (auto* i = dynamic_cast<const atVariableChanger<s32>*>(change))
      out.push_back(std::string(i->variableName.str()) + "=" + std::to_string(i->value));
  }
  return out;
}
typedef std::vector<std::string> tAsked;

// A level with the box world and, once made, a game camera manager.
class tLevel : public objtest::TestLevel {
 public:
  kWorld* getWorld() override { return world; }
  kGameCameraManager* getGameCameraManager() override { return cameras; }
  const kGameCameraManager* getGameCameraManager() const override { return cameras; }
  kWorld* world = nullptr;
  kGameCameraManager* cameras = nullptr;
};

// A game object owning collision shapes.
class tShapeOwner : public objtest::TestThing, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override { return kGameObject::getThunk(name); }
};

// The box world, the hero's body (gravity down) and the record.
class tTraversalWorld {
 public:
  explicit tTraversalWorld(const std::string& items = heroItems()) : record(items) {
    level.world = &world;
    body.setPosition(kVectorF3(0, 0, 1));
    body.setHoverHeight(0.5f);
    body.setGroundProbeRadius(0.25f);
  }
  ~tTraversalWorld() {
    for (kCollisionInstance* box : boxes) box->submitDestroyTransaction();
    world.flushSceneDatabase();
    if (owner) tearOwner();
  }
  kCollisionInstance* box(const kVectorF3& centre, const kVectorF3& extents, u32 mask,
                          kABCCollisionListener* listener = nullptr) {
    kCollisionInstance* instance = colltest::placeBox(world.collision(), centre, extents, mask, 0u, listener);
    boxes.push_back(instance);
    world.flushSceneDatabase();
    return instance;
  }
  void clearBoxes() {
    for (kCollisionInstance* b : boxes) b->submitDestroyTransaction();
    boxes.clear();
    world.flushSceneDatabase();
  }
  // A game object with id 1 that shapes can name as their owner.
  tShapeOwner& shapeOwner() {
    if (!owner) {
      ownerRecord = std::make_unique<damagetest::tRecord>(
          "string script = \"\";\nfloat activationRadius = 1.0;\nbool ignoreAttachmentScale = false;\n");
      owner.emplace();
      kString error;
      EXPECT_TRUE(owner->initialise(ownerRecord->placed(), ownerArchetype, error)) << error.str();
    }
    return *owner;
  }
  // The game camera manager, showing one camera looking along the direction.
  void showCamera(const kVectorF3& direction) {
    tGameCameraProbe::registerClass();
    cameraManager.emplace();
    cameraManager->registerCameraCategory(kToken("PLAYER_MAIN"), 0);
    kiGameCamera* camera = cameraManager->createCamera(kToken(tGameCameraProbe::className()), kToken("main"),
                                                       kToken("PLAYER_MAIN"), 0, true);
    ASSERT_NE(camera, nullptr);
    static_cast<tGameCameraProbe*>(camera)->m_view.lookAtWorldPoint(kVectorF3(0, 0, 10), kVectorF3(0, 0, 10) + direction,
                                                                   kVectorF3(0, 0, 1));
    for (int i = 0; i < 3; ++i) cameraManager->tick(0.1f);
    level.cameras = &*cameraManager;
  }
  kCollisionComponent& collision() { return world.collision(); }

  colltest::tCollisionWorld world;
  tLevel level;
  kDynamicsBody body;
  damagetest::tRecord record;
  std::vector<kCollisionInstance*> boxes;
  std::optional<kGameCameraManager> cameraManager;

 private:
  void tearOwner() { owner.reset(); }
  std::unique_ptr<damagetest::tRecord> ownerRecord;
  objtest::TestThingArchetype ownerArchetype;
  std::optional<tShapeOwner> owner;
};

inline kTransform heroAt(const kVectorF3& position) {
  return kTransform(position, kQuatF4(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
}

}  // namespace travtest
