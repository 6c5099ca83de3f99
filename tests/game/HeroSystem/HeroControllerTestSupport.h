#pragma once
// The hero player controller under test: remote 0 with a nunchuk, read through a real local
// controller whose mapping defines the seventeen actions the controller polls; the hero's
// record in a level's object manager; the traversal components over the box world; a camera
// the test places; and readings of what the command structure was asked.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/ControllerSystem/aLocalController.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/TarvinGrabbableObjectSystem/aiTarvinGrabbableObjectHandler.h"
#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/game/HeroSystem/HeroTestSupport.h"
#include "tests/game/HeroSystem/TraversalTestSupport.h"
#include "tests/support/AudioWorld.h"

namespace heroctltest {

// The sample disc's controller mapping, whose remote-and-nunchuk block holds the actions the
// controller polls.
inline std::string mapping() {
  std::ifstream file(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/disc/GAMEDATA/CONTROLS/Controllers.xml");
  EXPECT_TRUE(file.good()) << "the sample's controller mapping";
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One input frame of remote 0: held buttons (KPAD_BUTTON_*), the nunchuk stick and the
// pointer (-1 to 1 on the screen; beyond that off it).
struct tPad {
  u32 hold = 0;
  float sx = 0.0f;
  float sy = 0.0f;
  float px = 0.0f;
  float py = 0.0f;
};
inline tPad stick(float x, float y, u32 hold = 0) { return tPad{hold, x, y, 0.0f, 0.0f}; }
inline tPad buttons(u32 hold) { return tPad{hold, 0.0f, 0.0f, 0.0f, 0.0f}; }
inline tPad pointer(float x, float y) { return tPad{0, 0.0f, 0.0f, x, y}; }

// The local controller, except that the actions named in taps report a press and its release
// within this frame, which one sample of a real remote cannot show.
class tTapPad : public aiController {
 public:
  explicit tTapPad(aLocalController& inner) : m_inner(inner) {}
  s32 getThunk(const char* name) const override { return m_inner.getThunk(name); }
  void tick(float step) override { m_inner.tick(step); }
  bool isInputTriggered(const kToken& a) const override { return tapped(a) || m_inner.isInputTriggered(a); }
  bool isInputActive(const kToken& a) const override { return !tapped(a) && m_inner.isInputActive(a); }
  bool isInputReleased(const kToken& a) const override { return tapped(a) || m_inner.isInputReleased(a); }
  float getInputValue(const kToken& a) const override { return m_inner.getInputValue(a); }
  s32 getControllerPort() const override { return m_inner.getControllerPort(); }
  bool isConnectedProperty(u32& missing) const override { return m_inner.isConnectedProperty(missing); }
  bool isPrimaryController() const override { return m_inner.isPrimaryController(); }
  void setUseRumble(bool use) override { m_inner.setUseRumble(use); }
  void rumble(float duration, float strength) override { m_inner.rumble(duration, strength); }
  void processResetMessage() override { m_inner.processResetMessage(); }

  std::set<std::string> taps;

 private:
  bool tapped(const kToken& a) const { return taps.count(a.str()) != 0; }
  aLocalController& m_inner;
};

// The hero's stand-in: the grabbable handling asks its owner for the handler interface.
class tHeroDouble : public kGameObject, public aiTarvinGrabbableObjectHandler {
 public:
  s32 getThunk(const char* name) const override {
    if (std::string(name) == "aiTarvinGrabbableObjectHandler") return aInterfaceThunk<aiTarvinGrabbableObjectHandler>(*this);
    return kGameObject::getThunk(name);
  }
  void tryGrabbingTarvinGrabbableObject(kGameObject*) override {}
  bool canGrabTarvinGrabbableObject(kGameObject*) override { return true; }
  void setTarvinGrabbableIgnoreListener(kABCCollisionListener*) override {}
  kABCCollisionListener* getTarvinGrabbableIgnoreListener() override { return nullptr; }
};

// An actionable object that notes its indicator calls.
class tActionable : public objtest::TestThing, public aiActionable {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && std::string(name) == "aiActionable") return aInterfaceThunk<aiActionable>(*this);
    return kGameObject::getThunk(name);
  }
  void showActionableIndicator(bool show) override { indicator.push_back(show ? "show" : "hide"); }
  kVectorF3 getActionablePoint() override { return point; }
  bool isAutomaticallyActioned() override { return automatic; }

  std::vector<std::string> indicator;
  kVectorF3 point;
  bool automatic = false;
};

// The events, the variable changes and the commands (with their arguments) of a structure.
inline std::vector<std::string> events(const aControllerCommandStructure& c) {
  std::vector<std::string> out;
  for (const kToken& e : c.getEvents()) out.push_back(e.str());
  return out;
}
inline std::vector<std::string> commandsOf(const aControllerCommandStructure& c) {
  std::vector<std::string> out;
  for (const aControllerCommandStructure::tCommand& command : c.getCommands()) {
    std::string text = std::string(command.name.str()) + "(";
    for (s32 i = 0; i < command.arguments.getCount(); ++i)
      text += (i > 0 ? "," : "") + statetest::argumentText(command.arguments[i]);
    out.push_back(text + ")");
  }
  return out;
}
// Commands other than the camera lock, which the buttons add every frame.
inline std::vector<std::string> otherCommands(const aControllerCommandStructure& c) {
  std::vector<std::string> out;
  for (const std::string& command : commandsOf(c))
    if (command.rfind("controller_lockCameraBehindPlayer", 0) != 0) out.push_back(command);
  return out;
}
typedef std::vector<std::string> tList;

class HeroControllerFixture : public herotest::WorldFixture {
 protected:
  void SetUp() override {
    herotest::WorldFixture::SetUp();
    WPADHostReset();
    WPADHostConnect(0, WPAD_DEV_NUNCHUK);
    kInputSystem::set(new (kMemorySystem::getDefaultHeap()) kInputSystem());
    ASSERT_TRUE(kInputSystem::get()->initialise());
    inputFrame(tPad{}, 1.0f / 60.0f);
    local.reset(new (kMemorySystem::getDefaultHeap()) aLocalController(0));
    kXmlDocument document;
    document.LoadString(kString(mapping().c_str()), kXML_ENCODING_UNKNOWN);
    local->loadControllerMappings(document);
    pad = std::make_unique<tTapPad>(*local);

    owner.add("Hero", "inherits Thing;\n" + travtest::heroItems());
    start();
    heroRecord = place("Hero", "heroData", 1);
    ASSERT_NE(heroRecord, nullptr);
    showCamera(kVectorF3(0, 1, 0));
    controller = makeController(*heroRecord);
    ASSERT_NE(controller, nullptr);
    // Ready, the manager finds objects by id (and lets the placement records go).
    kString error;
    manager.initialise3(error);
  }
  void TearDown() override {
    controller.reset();
    for (tActionable* a : actionables) manager.deregisterGameObject(*a);
    actionableStore.clear();
    pad.reset();
    local.reset();
    kInputSystem::destroy();
    WPADHostReset();
    herotest::WorldFixture::TearDown();
  }

  std::unique_ptr<aHeroPlayerController> makeController(const kGameObjectRecord& record, kString* error = nullptr) {
    std::unique_ptr<aHeroPlayerController> made(new (kMemorySystem::getDefaultHeap()) aHeroPlayerController());
    aControllerCommandStructure commands;
    kString text;
    if (!made->initialise(record, trav.level, trav.body, manager, activeAudio.audio, commands, hero, text)) {
      if (error != nullptr) *error = text;
      return nullptr;
    }
    made->onPostCreate(manager, trav.level, &trav.collision(), trav.shapeOwner(), 0.5f);
    made->assignController(pad.get());
    return made;
  }

  // The level's only camera, at the point and looking along the direction, in the category.
  void showCamera(const kVectorF3& direction, const char* category = "PLAYER_MAIN",
                  const kVectorF3& at = kVectorF3(0, 0, 10), const kVectorF3& up = kVectorF3(0, 0, 1)) {
    tGameCameraProbe::registerClass();
    trav.level.cameras = nullptr;
    trav.cameraManager.emplace();
    trav.cameraManager->registerCameraCategory(kToken(category), 0);
    kiGameCamera* camera =
        trav.cameraManager->createCamera(kToken(tGameCameraProbe::className()), kToken("main"), kToken(category), 0, true);
    ASSERT_NE(camera, nullptr);
    static_cast<tGameCameraProbe*>(camera)->m_view.lookAtWorldPoint(at, at + direction, up);
    for (int i = 0; i < 3; ++i) trav.cameraManager->tick(0.1f);
    trav.level.cameras = &*trav.cameraManager;
  }
  void hideCamera() {
    trav.level.cameras = nullptr;
    trav.cameraManager.reset();
  }

  static void inputFrame(const tPad& p, float dt) {
    KPADStatus sample = KPADHostRestingSample();
    sample.hold = p.hold;
    sample.devType = WPAD_DEV_NUNCHUK;
    sample.ext.stick.x = p.sx;
    sample.ext.stick.y = p.sy;
    sample.pos.x = p.px;
    sample.pos.y = p.py;
    KPADHostPushSample(0, sample);
    kInputSystem::get()->tick(dt);
  }

  // One frame: the remote's sample, the local controller's tick, the controller's tick into
  // a fresh structure.
  aControllerCommandStructure& tick(const tPad& p = tPad{}, float dt = 1.0f / 60.0f) {
    inputFrame(p, dt);
    local->tick(dt);
    commands = std::make_unique<aControllerCommandStructure>();
    controller->tick(dt, heroTransform, *commands);
    pad->taps.clear();
    return *commands;
  }

  // An actionable object of the manager with the id, its point at the position.
  tActionable& actionable(s32 id, const kVectorF3& point, bool automatic = false) {
    actionableStore.emplace_back(new (kMemorySystem::getDefaultHeap()) tActionable());
    tActionable& a = *actionableStore.back();
    kString error;
    const std::string name = "actionable" + std::to_string(id);
    EXPECT_TRUE(a.initialise(*place("Thing", name.c_str(), id), thingArchetype, error)) << error.str();
    a.point = point;
    a.automatic = automatic;
    manager.registerGameObject(a);
    actionables.push_back(&a);
    return a;
  }
  void destroy(tActionable& a) {
    manager.deregisterGameObject(a);
    std::erase(actionables, &a);
  }

  herotest::SoundRig sound;
  soundtest::ActiveAudio activeAudio;
  tHeroDouble hero;
  travtest::tTraversalWorld trav;
  objtest::TestThingArchetype thingArchetype;
  std::unique_ptr<aLocalController> local;
  std::unique_ptr<tTapPad> pad;
  kGameObjectRecord* heroRecord = nullptr;
  std::unique_ptr<aHeroPlayerController> controller;
  std::unique_ptr<aControllerCommandStructure> commands;
  kTransform heroTransform = travtest::heroAt(kVectorF3(0, 0, 1));
  std::vector<std::unique_ptr<tActionable>> actionableStore;
  std::vector<tActionable*> actionables;
};

}  // namespace heroctltest
