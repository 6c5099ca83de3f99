#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "tests/engine/core/GuiSystem/kGuiTestRegistry.h"

namespace {

using Lines = std::vector<std::string>;

// Performs "setState" by writing the state it is asked for, with what the pick queue holds
// at that moment, into the shared log.
class Witness : public kiGuiActionPuppet {
 public:
  Witness(Lines& log, kGuiPresentation& presentation) : m_log(log), m_presentation(presentation) {}
  void actionSetState(const kGuiNamedArgs& args) override {
    kToken state;
    args.retrieveArgumentValue(kGuiParams::state(), state);
    m_log.push_back(std::string(state.str()) + " picks=" + std::to_string(m_presentation.getQueuedPickCameraCount()));
  }

 private:
  Lines& m_log;
  kGuiPresentation& m_presentation;
};

// Logs each event it hears with its arguments and then does whatever the test adds.
class Listener : public kiGuiEventListener {
 public:
  Listener(Lines& log, const char* name) : m_log(log), m_name(name) {}
  void onEvent(const kGuiEvent& event) override {
    m_log.push_back(m_name + " hears " + event.getName().str() + kGuiDescribeArgs(event.getEventArguments()));
    if (then) then(event);
  }
  std::function<void(const kGuiEvent&)> then;

 private:
  Lines& m_log;
  std::string m_name;
};

class GuiDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const kGuiActionDef* def : {&kGuiActions::cDefinitionSetState})
      presentation.registerAction(kToken("witness"), *def, &witness);
  }

  // A state, initial and current, whose handler of the event performs the list.
  static void handle(kGuiObject& object, const char* event, const kGuiActionList& actions) {
    kGuiTimeline timeline;
    const kGuiTimeline* current = object.getTimeline(kToken("listening"));
    if (current != nullptr) timeline = *current;
    timeline.addEventHandler(kGuiEventHandler(kToken(event), actions));
    object.insertState(kToken("listening"), timeline, true);
  }
  // The handler tells the witness the object's name.
  static void report(kGuiObject& object, const char* event) {
    handle(object, event, kGuiActionList(kGuiSetStateAction(kToken("witness"), object.getName(), false, false, false)));
  }
  void fire(const char* name, const kGuiNamedArgs& args = kGuiNamedArgs()) {
    presentation.fireEvent(kGuiEvent(kToken(name), args));
  }

  kGuiPresentation presentation{kToken("screen"), kCameraParams(), kLightDesc()};
  Lines log;
  Witness witness{log, presentation};
};

TEST_F(GuiDispatchTest, EveryStepInItsOrder) {
  // Slide b is made first, is modal and draws first; a still hears first.
  kGuiSlide* b = presentation.createSlide(true, kToken("b"));
  kGuiSlide* a = presentation.createSlide(false, kToken("a"));
  a->setFloatProperty(kGuiProperties::renderOrder(), 7.0f, 0);
  kGuiGroup* deaf = presentation.createGroup(kToken("deaf"));
  a->addChild(deaf);
  a->addChild(presentation.createCamera(kCameraParams(), kToken("aCamera")));
  deaf->setEventEnabled(false);
  // A camera that takes no events is not picked with.
  b->addChild(presentation.createCamera(kCameraParams(), kToken("bCamera")));
  presentation.findObject(kToken("bCamera"))->setEventEnabled(false);
  for (kGuiObject* object : {static_cast<kGuiObject*>(presentation.getDefaultCamera()),
                             static_cast<kGuiObject*>(presentation.getDefaultLayer()),
                             static_cast<kGuiObject*>(presentation.getDefaultLight()), static_cast<kGuiObject*>(b),
                             static_cast<kGuiObject*>(a), static_cast<kGuiObject*>(deaf)})
    report(*object, "cursor");
  Listener first(log, "first"), second(log, "second"), late(log, "late");
  // Registered while the others run: heard from the next event on.
  first.then = [&](const kGuiEvent&) { presentation.registerEventListener(kToken("cursor"), &late); };
  presentation.registerEventListener(kToken("cursor"), &first);
  presentation.registerEventListener(kToken("cursor"), &second);
  presentation.registerEventListener(kToken("cursor"), &first);  // kept once

  fire("cursor");
  EXPECT_TRUE(log.empty()) << "an inactive presentation hears nothing";
  presentation.activate();
  kGuiNamedArgs at;
  at.setText(kToken("screenX"), kString("0.50"));
  fire("cursor", at);
  // The handlers' actions run after every object has had the event, while the two slide
  // cameras wait in the pick queue; picking empties it before the listeners.
  EXPECT_EQ(log, (Lines{"defaultCamera picks=2", "defaultLayer picks=2", "defaultLight picks=2", "a picks=2",
                        "b picks=2", "first hears cursor screenX=0.50", "second hears cursor screenX=0.50"}));
  EXPECT_EQ(presentation.getQueuedPickCameraCount(), 0u);
  log.clear();
  fire("other");
  EXPECT_TRUE(log.empty()) << "no handler and no listener of that name";
  fire("cursor");
  EXPECT_EQ(log.size(), 8u);
  EXPECT_EQ(log.back(), "late hears cursor");
}

TEST_F(GuiDispatchTest, NestedEventsRunWholeBeforeTheOuterOneGoesOn) {
  kGuiSlide* slide = presentation.createSlide(false, kToken("s"));
  presentation.activate();
  kGuiNamedArgs extra;
  extra.setText(kToken("extra"), kString("1"));
  // "outer" fires "inner" and then enters a state; "inner" has a handler of its own.
  kGuiActionList outer(kGuiFireEventAction(kToken("inner"), extra));
  outer.addAction(kGuiSetStateAction(kToken("witness"), kToken("afterInner"), false, false, false));
  handle(*slide, "outer", outer);
  report(*slide, "inner");
  Listener listener(log, "listener");
  presentation.registerEventListener(kToken("outer"), &listener);
  presentation.registerEventListener(kToken("inner"), &listener);
  fire("outer");
  // The nested dispatch drains the shared queue front first: the outer list's remaining
  // action, then the inner handler's, all before the inner listeners and the outer ones.
  EXPECT_EQ(log, (Lines{"afterInner picks=0", "s picks=0", "listener hears inner extra=1", "listener hears outer"}));
}

TEST_F(GuiDispatchTest, AStateChangedByAHandlerIsSeenByTheListeners) {
  kGuiSlide* slide = presentation.createSlide(false, kToken("s"));
  kGuiTimeline calm;
  slide->insertState(kToken("calm"), calm, false);
  handle(*slide, "press", kGuiActionList(kGuiSetStateAction(kToken("self"), kToken("calm"), false, false, false)));
  presentation.activate();
  Listener listener(log, "listener");
  listener.then = [&](const kGuiEvent&) { log.push_back(slide->getCurrentStateName().str()); };
  presentation.registerEventListener(kToken("press"), &listener);
  fire("press");
  EXPECT_EQ(log, (Lines{"listener hears press", "calm"}));
}

TEST_F(GuiDispatchTest, EventsFiringThemselvesStopAtTheDepthLimit) {
  kGuiSlide* slide = presentation.createSlide(false, kToken("s"));
  presentation.activate();
  // Through the "fireEvent" action and through a listener.
  handle(*slide, "echo", kGuiActionList(kGuiFireEventAction(kToken("echo"), kGuiNamedArgs())));
  Listener echo(log, "echo"), loop(log, "loop");
  presentation.registerEventListener(kToken("echo"), &echo);
  presentation.registerEventListener(kToken("loop"), &loop);
  loop.then = [&](const kGuiEvent& event) { presentation.fireEvent(event); };
  for (const char* event : {"echo", "loop"}) {
    log.clear();
    fire(event);
    EXPECT_EQ(log.size(), kGuiPresentation::cMaximumEventDepth) << event;
  }
  // The limit counts nesting only: the presentation goes on dispatching afterwards.
  log.clear();
  loop.then = nullptr;
  fire("loop");
  EXPECT_EQ(log, Lines{"loop hears loop"});
}

TEST_F(GuiDispatchTest, TheFireEventActionPassesEveryArgumentButTheEventName) {
  presentation.createGroup(kToken("source"));
  presentation.activate();
  Listener listener(log, "listener");
  presentation.registerEventListener(kToken("go"), &listener);
  kGuiNamedArgs args;
  args.setText(kToken("colour"), kString("{which}"));
  kGuiNamedArgs perform;
  perform.setText(kToken("which"), kString("red"));
  presentation.performAction(kToken("source"), kGuiFireEventAction(kToken("go"), args), perform, false);
  EXPECT_EQ(log, Lines{"listener hears go colour=red"});
  log.clear();
  presentation.actionFireEvent(kGuiNamedArgs());  // no event name: nothing
  EXPECT_TRUE(log.empty());
}

TEST_F(GuiDispatchTest, SlideActionsReachOnlyTheSlidesOfThePresentation) {
  kGuiSlide* menu = presentation.createSlide(false, kToken("menu"));
  kGuiSlide* other = presentation.createSlide(false, kToken("other"));
  presentation.createGroup(kToken("menuItem"));  // an object, but no slide
  for (kGuiSlide* slide : {menu, other}) {
    slide->setVisible(false);
    slide->setEnabled(false);
  }
  presentation.createGroup(kToken("source"));
  auto state = [&] {
    std::string text;
    for (const kGuiSlide* slide : {menu, other})
      text += std::string(slide->isVisible() ? "V" : "v") + (slide->isEnabled() ? "E" : "e");
    return text;
  };
  struct Case {
    const char* what;
    kGuiAction action;
    const char* expected;
  } cases[] = {
      {"activate menu", kGuiActivateSlideAction(kToken("menu"), false, true, true, true, false), "VEve"},
      {"activate a slide not there", kGuiActivateSlideAction(kToken("missing"), false, true, true, true, false),
       "VEve"},
      {"activate an object that is no slide",
       kGuiActivateSlideAction(kToken("menuItem"), false, true, true, true, false), "VEve"},
      {"activate other, visible only", kGuiActivateSlideAction(kToken("other"), false, true, false, false, false),
       "VEVe"},
      {"deactivate menu", kGuiDeactivateSlideAction(kToken("menu"), true, true, false), "veVe"},
      {"deactivate a slide not there", kGuiDeactivateSlideAction(kToken("nowhere"), true, true, true), "veVe"},
  };
  for (const Case& c : cases) {
    presentation.performAction(kToken("source"), c.action, kGuiNamedArgs(), false);
    EXPECT_EQ(state(), c.expected) << c.what;
  }
  // Called without a slide, as nothing but a faulty caller would.
  presentation.actionActivateSlide(kGuiNamedArgs());
  presentation.actionDeactivateSlide(kGuiNamedArgs());
  EXPECT_EQ(state(), "veVe");
}

// A sound facade that logs what it is asked: cues get handles from 1, streams from 100;
// the cue "UNKNOWN" gives -1.
class RecordingSound : public kSoundSystem {
 public:
  explicit RecordingSound(Lines& log) : m_log(log) { ktSingleton<kSoundSystem>::set(this); }
  ~RecordingSound() override { ktSingleton<kSoundSystem>::set(nullptr); }

  kSoundHandle playSound(const kToken& cue) override {
    const kSoundHandle handle = std::string(cue.str()) == "UNKNOWN" ? -1 : m_nextSound++;
    m_log.push_back(std::string("play ") + cue.str() + " " + std::to_string(handle));
    return handle;
  }
  void stopSound(kSoundHandle sound) override { m_log.push_back("stop " + std::to_string(sound)); }
  keSoundState getSoundState(kSoundHandle sound) const override {
    return sound == -1 ? eSoundStopped : eSoundPlaying;
  }
  kStreamHandle primeStream(const kTokenPath& track, bool loop, bool music, bool mono) override {
    m_log.push_back(std::string("prime ") + track.asString('/').str() + " loop=" + std::to_string(loop) +
                    " music=" + std::to_string(music) + " mono=" + std::to_string(mono) + " " +
                    std::to_string(m_nextStream));
    return m_nextStream++;
  }
  void startStream(kStreamHandle stream) override { m_log.push_back("start " + std::to_string(stream)); }
  void stopStream(kStreamHandle stream) override { m_log.push_back("stop stream " + std::to_string(stream)); }

 private:
  Lines& m_log;
  kSoundHandle m_nextSound = 1;
  kStreamHandle m_nextStream = 100;
};

kGuiAction playMusic(const char* stream, const char* loop, const char* ambient) {
  kGuiNamedArgs args;
  if (stream != nullptr) args.setText(kGuiParams::streamName(), kString(stream));
  if (loop != nullptr) args.setText(kGuiParams::loop(), kString(loop));
  if (ambient != nullptr) args.setText(kGuiParams::ambient(), kString(ambient));
  return kGuiAction(kGuiActions::playMusicName(), kGuiAction::cTargetPresentation, args);
}

TEST_F(GuiDispatchTest, SoundEffectsAndMusicGoThroughTheSoundFacade) {
  RecordingSound sound(log);
  presentation.createGroup(kToken("source"));
  const kGuiAction noCue(kGuiActions::playSoundEffectName(), kGuiAction::cTargetPresentation, kGuiNamedArgs());
  struct Case {
    const char* what;
    kGuiAction action;
    Lines calls;
    const char* sounds;  // the presentation's sound list, then its music and ambient streams
  } cases[] = {
      {"a cue", kGuiPlaySoundEffectAction(kToken("CLICK")), {"play CLICK 2"}, "2 / -1 -1"},
      {"an unknown cue is kept as -1", kGuiPlaySoundEffectAction(kToken("UNKNOWN")), {"play UNKNOWN -1"},
       "2 -1 / -1 -1"},
      {"another cue", kGuiPlaySoundEffectAction(kToken("BEEP")), {"play BEEP 3"}, "2 -1 3 / -1 -1"},
      {"no cue stops this presentation's sounds", noCue, {"stop 2", "stop -1", "stop 3"}, "/ -1 -1"},
      {"music, looping", playMusic("MUSIC\\MENU", nullptr, nullptr),
       {"prime MUSIC/MENU loop=1 music=1 mono=0 100", "start 100"}, "/ 100 -1"},
      {"ambient beside the music", playMusic("AMBIENT\\WIND", "false", "true"),
       {"prime AMBIENT/WIND loop=0 music=1 mono=0 101", "start 101"}, "/ 100 101"},
      {"the same music starts again", playMusic("MUSIC\\MENU", "true", "false"),
       {"stop stream 100", "prime MUSIC/MENU loop=1 music=1 mono=0 102", "start 102"}, "/ 102 101"},
      {"a bad loop text does nothing", playMusic("MUSIC\\OTHER", "yes", "false"), {}, "/ 102 101"},
      {"a bad ambient text does nothing", playMusic("", "true", "1"), {}, "/ 102 101"},
      {"no name stops the ambient stream only", playMusic("", "true", "true"), {"stop stream 101"}, "/ 102 -1"},
      {"no name again stops nothing more", playMusic("", "true", "true"), {}, "/ 102 -1"},
  };
  // A sound started elsewhere (handle 1) is never this presentation's to stop.
  sound.playSound(kToken("ELSEWHERE"));
  for (const Case& c : cases) {
    log.clear();
    presentation.performAction(kToken("source"), c.action, kGuiNamedArgs(), false);
    EXPECT_EQ(log, c.calls) << c.what;
    std::string listed;
    for (kSoundHandle handle : presentation.getSounds()) listed += std::to_string(handle) + " ";
    listed += "/ " + std::to_string(presentation.getMusicStream()) + " " + std::to_string(presentation.getAmbientStream());
    EXPECT_EQ(listed, c.sounds) << c.what;
  }
  // Without a stream name at all the action does nothing (the registry would have filled
  // the default in).
  log.clear();
  presentation.actionPlayMusic(kGuiNamedArgs());
  presentation.actionPlaySoundEffect(kGuiNamedArgs());
  EXPECT_TRUE(log.empty());
  // The unknown cue's -1 goes at the next tick; the rest stop with the assets.
  presentation.performAction(kToken("source"), kGuiPlaySoundEffectAction(kToken("UNKNOWN")), kGuiNamedArgs(), false);
  presentation.tick(0.1f);
  EXPECT_EQ(presentation.getSounds().getCount(), 0);
  log.clear();
  presentation.depopulateAssets();
  EXPECT_EQ(log, Lines{"stop stream 102"});
}

}  // namespace
