#include "engine/core/GuiSystem/kGuiPresentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "tests/support/SoundDoubles.h"

namespace {

// Records every action it performs as "action(name=value ...)".
class Recorder : public kiGuiActionPuppet {
 public:
  std::vector<std::string>& log;
  const char* tag;
  Recorder(std::vector<std::string>& sharedLog, const char* name) : log(sharedLog), tag(name) {}

  void note(const char* action, const kGuiNamedArgs& args) {
    std::string text = std::string(tag) + "." + action + "(";
    for (u32 i = 0; i < args.getArgumentCount(); ++i) {
      kString value;
      const kToken& name = args.getArgumentAtIndex(i, value);
      text += std::string(i ? " " : "") + name.str() + "=" + value.str();
    }
    log.push_back(text + ")");
  }
  void actionSetState(const kGuiNamedArgs& args) override { note("setState", args); }
  void actionSetProperty(const kGuiNamedArgs& args) override { note("setProperty", args); }
  void actionToggle(const kGuiNamedArgs& args) override { note("toggle", args); }
  void actionInterpolatePropertyBy(const kGuiNamedArgs& args) override { note("interpolatePropertyBy", args); }
  void actionFireEvent(const kGuiNamedArgs& args) override { note("fireEvent", args); }
};

kGuiAction act(const kGuiActionDef& def, const char* target, kGuiNamedArgs args = kGuiNamedArgs()) {
  return kGuiAction(def.getName(), kToken(target), args);
}

class GuiPresentationTest : public ::testing::Test {
 protected:
  kGuiPresentation presentation{kToken("menu"), kCameraParams(), kLightDesc()};
  std::vector<std::string> log;
  Recorder probe{log, "probe"};

  // A recorder that takes the name's puppet entry before an object of that name exists:
  // the registry keeps the first puppet of a name.
  void watch(Recorder& recorder, const char* name) {
    for (const kGuiActionDef* def : {&kGuiActions::cDefinitionSetState, &kGuiActions::cDefinitionSetProperty,
                                     &kGuiActions::cDefinitionInterpolatePropertyBy, &kGuiActions::cDefinitionToggle,
                                     &kGuiActions::cDefinitionFireEvent})
      presentation.registerAction(kToken(name), *def, &recorder);
  }
};

std::vector<std::string> names(const ktArrayMap<kToken, kGuiObject*>& objects) {
  std::vector<std::string> out;
  for (const auto& entry : objects) out.push_back(entry.key().str());
  return out;
}

TEST_F(GuiPresentationTest, StartsWithItsThreeDefaultObjects) {
  EXPECT_EQ(names(presentation.getObjects()),
            (std::vector<std::string>{"defaultCamera", "defaultLayer", "defaultLight"}));
  EXPECT_EQ(presentation.getSlides().getCount(), 0);
  EXPECT_EQ(presentation.getDefaultCamera()->getName(), kGuiAction::cTargetDefaultCamera);
  EXPECT_EQ(presentation.getDefaultLayer()->getLayerName(), kToken("defaultLayer"));
  EXPECT_FALSE(presentation.isActive());
  EXPECT_TRUE(presentation.isPopulated());
  // Every default object answers the four object actions, the presentation its own five.
  EXPECT_NE(presentation.findDefinition(kToken("defaultLight"), kGuiActions::setStateName()), nullptr);
  EXPECT_NE(presentation.findDefinition(kToken("menu"), kGuiActions::playMusicName()), nullptr);
  EXPECT_EQ(presentation.findPuppet(kToken("menu")), &presentation);
}

TEST_F(GuiPresentationTest, NoRendererMeansNoLightAndNoFault) {
  EXPECT_FALSE(presentation.getDefaultLight()->getLight().isValid());
  presentation.getDefaultLight()->setFloatProperty(kGuiProperties::strength(), 0.75f, 0);
  EXPECT_FLOAT_EQ(presentation.getDefaultLight()->getDesc().strength, 0.75f);
  // The light's colours are its tints.
  EXPECT_TRUE(presentation.getDefaultLight()->isTintSet(kGuiObject::eTintDiffuse));
  presentation.activate();
  presentation.tick(1.0f / 60.0f);
}

TEST_F(GuiPresentationTest, SlidesTakeRenderOrdersByCreation) {
  const char* order[] = {"b", "a", "c"};
  for (const char* name : order) presentation.createSlide(false, kToken(name));
  presentation.createSlide(true, kToken("m"));
  const float expected[] = {0.0f, 1.0f, 2.0f, 3.0f};
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(presentation.findSlide(kToken(order[i]))->getRenderOrder(), expected[i]) << order[i];
  EXPECT_TRUE(presentation.findSlide(kToken("m"))->isModal());
  EXPECT_FALSE(presentation.findSlide(kToken("a"))->isModal());
  EXPECT_EQ(presentation.getFirstSlideName(), kToken("b"));
  std::string listed;
  for (const auto& entry : presentation.getSlides()) listed += entry.key().str();
  EXPECT_EQ(listed, "abcm");
}

TEST_F(GuiPresentationTest, ActivateSwitchesTheStartSlideOn) {
  kGuiSlide* first = presentation.createSlide(false, kToken("first"));
  kGuiSlide* second = presentation.createSlide(false, kToken("second"));
  for (kGuiSlide* slide : {first, second}) {
    slide->setEnabled(false);
    slide->setVisible(false);
    slide->setEventEnabled(false);
  }
  presentation.activate();
  EXPECT_TRUE(presentation.isActive());
  EXPECT_TRUE(first->isEnabled() && first->isVisible() && first->isEventEnabled());
  EXPECT_FALSE(second->isEnabled() || second->isVisible() || second->isEventEnabled());
  presentation.tick(0.5f);
  EXPECT_FLOAT_EQ(first->getStateTime(), 0.5f);
  EXPECT_FLOAT_EQ(second->getStateTime(), 0.0f);  // disabled slides stay still
  EXPECT_FLOAT_EQ(presentation.getDefaultCamera()->getStateTime(), 0.5f);
  presentation.depopulateAssets();
  EXPECT_FALSE(presentation.isActive());
  presentation.tick(0.5f);
  EXPECT_FLOAT_EQ(first->getStateTime(), 0.5f);
}

TEST_F(GuiPresentationTest, GeneratedNamesContinueAcrossPresentations) {
  const kGuiGroup* group = presentation.createGroup(kToken());
  ASSERT_EQ(std::string(group->getName().str()).rfind("group", 0), 0u);
  const unsigned first = static_cast<unsigned>(std::atoi(group->getName().str() + 5));
  kGuiPresentation other(kToken("other"), kCameraParams(), kLightDesc());
  const kGuiSlide* slide = other.createSlide(false, kToken());
  const kGuiText* text = other.createText(kTokenPath(), kTokenPath(), kToken());
  EXPECT_EQ(std::string(slide->getName().str()), "slide" + std::to_string(first + 1));
  EXPECT_EQ(std::string(text->getName().str()), "text" + std::to_string(first + 2));
  EXPECT_EQ(other.getFirstSlideName(), slide->getName());
  EXPECT_EQ(presentation.createLayer(kToken("named"))->getName(), kToken("named"));
}

TEST_F(GuiPresentationTest, SharedDataIsMadeOncePerTemplateOrFont) {
  const kTokenPath texture(kString("FONT.TPL")), font(kString("FONT.XML"));
  kGuiText* a = presentation.createText(texture, font, kToken("a"));
  kGuiText* b = presentation.createText(texture, font, kToken("b"));
  kGuiText* c = presentation.createText(texture, kTokenPath(kString("OTHER.XML")), kToken("c"));
  EXPECT_EQ(&a->getFont(), &b->getFont());
  EXPECT_NE(&a->getFont(), &c->getFont());
  const kAnimationTemplate model(kTokenPath(kString("MODELS\\CURSOR")));
  EXPECT_EQ(presentation.createModelData(model), presentation.createModelData(model));
}

TEST_F(GuiPresentationTest, ANameTakenTwiceStaysWithTheFirstObject) {
  kGuiGroup* first = presentation.createGroup(kToken("twin"));
  kGuiSlide* second = presentation.createSlide(false, kToken("twin"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(presentation.findObject(kToken("twin")), first);
  EXPECT_EQ(presentation.findSlide(kToken("twin")), nullptr);  // the slide is not driven
  EXPECT_EQ(presentation.findPuppet(kToken("twin")), first);
  // Both stay alive and owned: the leak and the double unregistration are gone (the
  // sanitizer build checks the destruction).
  EXPECT_EQ(second->getName(), kToken("twin"));
}

TEST_F(GuiPresentationTest, TargetsResolveFromTheSource) {
  kGuiSlide* slide = presentation.createSlide(false, kToken("slide"));
  kGuiGroup* group = presentation.createGroup(kToken("group"));
  slide->addChild(group);
  for (const char* child : {"c1", "c2", "c3"}) group->addChild(presentation.createGroup(kToken(child)));
  kGuiObject* leaf = group->getChildAt(2);

  struct Case {
    const char* source;
    const char* target;
    const char* resolved;
  } cases[] = {
      {"group", "self", "group"},
      {"group", "children", "c1 c2 c3"},
      {"c1", "children", "-"},
      {"c3", "parent", "group"},
      {"slide", "parent", ""},  // the empty name
      {"c3", "slide", "slide"},
      {"slide", "slide", "slide"},
      {"c1", "presentation", "menu"},
      {"c1", "anything", "anything"},
      {"nobody", "self", "-"},  // not an object of this presentation: nothing at all
  };
  for (const Case& c : cases) {
    ktArray<kToken> out;
    presentation.resolveTargets(kToken(c.source), kToken(c.target), out);
    std::string text = out.getCount() == 0 ? "-" : "";
    for (s32 i = 0; i < out.getCount(); ++i) text += std::string(i ? " " : "") + out[i].str();
    EXPECT_EQ(text, c.resolved) << c.source << " -> " << c.target;
  }
  EXPECT_EQ(leaf->getRootName(), kToken("slide"));
}

TEST_F(GuiPresentationTest, ActionsReachTheirPuppetsValidatedAndFilled) {
  Recorder c1(log, "c1"), c2(log, "c2");
  watch(c1, "c1");
  watch(c2, "c2");
  kGuiGroup* group = presentation.createGroup(kToken("group"));
  group->addChild(presentation.createGroup(kToken("c1")));
  group->addChild(presentation.createGroup(kToken("c2")));
  kGuiGroup* lonely = presentation.createGroup(kToken("lonely"));
  lonely->setAlpha(0.25f);

  kGuiNamedArgs perform;
  perform.setText(kToken("value"), kString("7"));
  kGuiNamedArgs refs;
  refs.setArgumentValue(kGuiParams::propertyName(), kToken("alpha"));
  refs.setArgumentValueToParameter(kGuiParams::propertyValue(), kToken("value"));
  refs.setArgumentValueToProperty(kToken("other"), kToken("lonely"), kToken("alpha"));
  refs.setArgumentValue(kToken("undefined"), kString("kept"));
  kGuiNamedArgs missingRequired;
  missingRequired.setArgumentValue(kGuiParams::propertyName(), kToken("alpha"));
  missingRequired.setArgumentValueToParameter(kGuiParams::propertyValue(), kToken("absent"));
  kGuiNamedArgs badReferences;
  badReferences.setText(kGuiParams::propagate(), kString("{absent}"));
  badReferences.setText(kToken("ghost"), kString("[nobody]alpha"));
  badReferences.setText(kToken("open"), kString("[lonely"));
  badReferences.setText(kToken("blank"), kString());

  struct Case {
    const char* what;
    kGuiAction action;
    const char* source;
    std::vector<std::string> expected;
  } cases[] = {
      {"children, defaults filled", act(kGuiActions::cDefinitionSetState, "children"), "group",
       {"c1.setState(propagate=true resetInterpolators=true resetTime=true)",
        "c2.setState(propagate=true resetInterpolators=true resetTime=true)"}},
      {"no children", act(kGuiActions::cDefinitionSetState, "children"), "c1", {}},
      {"references resolved", act(kGuiActions::cDefinitionSetProperty, "c1", refs), "group",
       {"c1.setProperty(channel=0 other=0.25 propertyName=alpha propertyValue=7 scalar=1.00 undefined=kept)"}},
      {"required missing after resolution", act(kGuiActions::cDefinitionSetProperty, "c1", missingRequired), "group",
       {}},
      {"bad references removed, defaults take their place",
       act(kGuiActions::cDefinitionSetState, "c2", badReferences), "group",
       {"c2.setState(blank= propagate=true resetInterpolators=true resetTime=true)"}},
      {"unknown source", act(kGuiActions::cDefinitionSetState, "c1"), "nobody", {}},
      {"unknown target", act(kGuiActions::cDefinitionSetState, "nobody"), "group", {}},
      {"no such action for the target", kGuiAction(kToken("dance"), kToken("c1"), kGuiNamedArgs()), "group", {}},
      {"by name without accessor",
       kGuiAction(kToken("interpolatePropertyBy"), kToken("c2"),
                  [] {
                    kGuiNamedArgs a;
                    a.setArgumentValue(kGuiParams::propertyName(), kToken("alpha"));
                    a.setArgumentValue(kGuiParams::duration(), 1.0f);
                    a.setArgumentValue(kGuiParams::delta(), 0.5f);
                    return a;
                  }()),
       "c1",
       {"c2.interpolatePropertyBy(Y1=0.33 Y2=0.67 bezier=false delta=0.50 duration=1.00 propertyName=alpha)"}},
  };
  for (const Case& c : cases) {
    log.clear();
    presentation.performAction(kToken(c.source), c.action, perform, false);
    EXPECT_EQ(log, c.expected) << c.what;
  }
}

TEST_F(GuiPresentationTest, RegistrationKeepsTheFirstPuppetAndOneDefinitionPerAction) {
  presentation.createGroup(kToken("source"));
  Recorder other(log, "other");
  presentation.registerAction(kToken("probe"), kGuiActions::cDefinitionSetState, &probe);
  presentation.registerAction(kToken("probe"), kGuiActions::cDefinitionToggle, &other);
  presentation.registerAction(kToken("probe"), kGuiActions::cDefinitionToggle, &other);
  EXPECT_EQ(presentation.findPuppet(kToken("probe")), &probe);
  presentation.performAction(kToken("source"), act(kGuiActions::cDefinitionToggle, "probe"), kGuiNamedArgs(), false);
  EXPECT_EQ(log, (std::vector<std::string>{"probe.toggle(toggleBackward=false)"}));
  presentation.unregisterActions(kToken("probe"));
  presentation.unregisterActions(kToken("probe"));
  presentation.unregisterActions(kToken("never"));
  log.clear();
  presentation.performAction(kToken("source"), act(kGuiActions::cDefinitionToggle, "probe"), kGuiNamedArgs(), false);
  EXPECT_TRUE(log.empty());
}

TEST_F(GuiPresentationTest, ObjectsAnswerTheActionsOfTheirKind) {
  presentation.createGroup(kToken("source"));
  presentation.createGroup(kToken("plain"));
  presentation.createInputButton(kToken("button"));
  presentation.createSlider(0, 1, 0.1f, 0, kToken("slider"));
  struct Case {
    const char* target;
    const kGuiActionDef& def;
    bool answered;
  } cases[] = {
      {"plain", kGuiActions::cDefinitionInterpolatePropertyTo, true},
      {"plain", kGuiActions::cDefinitionToggle, false},
      {"button", kGuiActions::cDefinitionToggle, true},
      {"button", kGuiActions::cDefinitionMoveFocus, true},
      {"slider", kGuiActions::cDefinitionUpdateSliderProperty, true},
      {"slider", kGuiActions::cDefinitionPickObject, true},
      {"slider", kGuiActions::cDefinitionSetState, true},
      {"slider", kGuiActions::cDefinitionToggle, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(presentation.findDefinition(kToken(c.target), c.def.getName()) != nullptr, c.answered)
        << c.target << " " << c.def.getName().str();
}

// Queues a further action while performing one, as an event fired by an action does.
class Chainer : public Recorder {
 public:
  kGuiPresentation& presentation;
  Chainer(std::vector<std::string>& log, kGuiPresentation& p) : Recorder(log, "chain"), presentation(p) {}
  void actionFireEvent(const kGuiNamedArgs& args) override {
    note("fireEvent", args);
    kGuiNamedArgs next;
    next.setArgumentValue(kGuiParams::propertyName(), kToken("alpha"));
    next.setArgumentValue(kGuiParams::propertyValue(), kString("late"));
    presentation.performAction(kToken("source"), act(kGuiActions::cDefinitionSetProperty, "probe", next),
                               kGuiNamedArgs(), true);
    presentation.performDeferredActions();  // a nested drain takes the outer records too
  }
};

TEST_F(GuiPresentationTest, DeferredActionsDrainInOrderAndReentrantly) {
  presentation.createGroup(kToken("source"));
  Chainer chain(log, presentation);
  watch(probe, "probe");
  watch(chain, "chain");

  kGuiNamedArgs eventArgs;
  eventArgs.setText(kToken("which"), kString("queued"));
  kGuiNamedArgs byParameter;
  byParameter.setArgumentValueToParameter(kGuiParams::propagate(), kToken("which"));
  presentation.performAction(kToken("source"), act(kGuiActions::cDefinitionSetState, "probe", byParameter), eventArgs,
                             true);
  kGuiNamedArgs fire;
  fire.setArgumentValue(kGuiParams::eventName(), kToken("go"));
  presentation.performAction(kToken("source"), act(kGuiActions::cDefinitionFireEvent, "chain", fire), kGuiNamedArgs(),
                             true);
  presentation.performAction(kToken("source"), act(kGuiActions::cDefinitionToggle, "probe"), kGuiNamedArgs(), true);
  // A record from a source that is gone by draining time performs nothing.
  presentation.performAction(kToken("later"), act(kGuiActions::cDefinitionToggle, "probe"), kGuiNamedArgs(), true);
  EXPECT_TRUE(log.empty());  // nothing happens while queued
  EXPECT_EQ(presentation.getDeferredActionCount(), 4u);

  presentation.performDeferredActions();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "probe.setState(propagate=queued resetInterpolators=true resetTime=true)",
                     "chain.fireEvent(eventName=go)",
                     "probe.toggle(toggleBackward=false)",
                     "probe.setProperty(channel=0 propertyName=alpha propertyValue=late scalar=1.00)",
                 }));
  EXPECT_EQ(presentation.getDeferredActionCount(), 0u);
}

TEST_F(GuiPresentationTest, QueuedRecordsResolveAtDrainingTime) {
  presentation.performAction(kToken("late"), act(kGuiActions::cDefinitionToggle, "probe"), kGuiNamedArgs(), true);
  presentation.createGroup(kToken("late"));  // the source appears after queuing
  watch(probe, "probe");
  presentation.performDeferredActions();
  EXPECT_EQ(log, (std::vector<std::string>{"probe.toggle(toggleBackward=false)"}));
}

TEST_F(GuiPresentationTest, ActionListsRunOnceUntilCleared) {
  presentation.createGroup(kToken("source"));
  watch(probe, "probe");
  kGuiActionList list;
  list.addAction(act(kGuiActions::cDefinitionToggle, "probe"));
  list.addAction(act(kGuiActions::cDefinitionSetState, "probe"));
  list.execute(presentation, kToken("source"), kGuiNamedArgs(), false);
  list.execute(presentation, kToken("source"), kGuiNamedArgs(), false);
  EXPECT_EQ(log.size(), 2u);
  list.clearExecuted();
  list.execute(presentation, kToken("source"), kGuiNamedArgs(), true);
  EXPECT_EQ(log.size(), 2u);
  presentation.performDeferredActions();
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], "probe.toggle(toggleBackward=false)");
}

TEST_F(GuiPresentationTest, DestroyedObjectsTakeTheirActionsAlong) {
  presentation.createGroup(kToken("source"));
  {
    kGuiInputButton button(kToken("temporary"), presentation.getContext());
    EXPECT_NE(presentation.findDefinition(kToken("temporary"), kGuiActions::toggleName()), nullptr);
  }
  EXPECT_EQ(presentation.findPuppet(kToken("temporary")), nullptr);
  EXPECT_EQ(presentation.findDefinition(kToken("temporary"), kGuiActions::toggleName()), nullptr);
}

class CountingListener : public kiGuiEventListener {
 public:
  void onEvent(const kGuiEvent&) override {}
};

TEST_F(GuiPresentationTest, ListenersAndAudioBanksAreKeptOnce) {
  CountingListener a, b;
  presentation.registerEventListener(kToken("press"), &a);
  presentation.registerEventListener(kToken("press"), &b);
  presentation.registerEventListener(kToken("press"), &a);
  presentation.registerEventListener(kToken("press"), nullptr);
  ASSERT_NE(presentation.getEventListeners(kToken("press")), nullptr);
  EXPECT_EQ(presentation.getEventListeners(kToken("press"))->getCount(), 2);
  EXPECT_EQ(presentation.getEventListeners(kToken("other")), nullptr);

  presentation.addAudioBank(kTokenPath(kString("SOUND\\MENU")));
  presentation.addAudioBank(kTokenPath(kString("SOUND\\MENU")));
  EXPECT_EQ(presentation.getAudioBanks().getCount(), 1);
  presentation.populateAssets();  // no sound system: nothing to load, no fault
  presentation.depopulateAssets();
  EXPECT_EQ(presentation.getAudioBanks().getCount(), 0);
}

TEST_F(GuiPresentationTest, BanksLoadAndUnloadThroughTheSoundSystem) {
  kSoundSystem sound;
  ktSingleton<kSoundSystem>::set(&sound);
  auto* banks = new soundtest::RecordingBankManager();
  kBankManager::destroy();
  kBankManager::set(banks);
  presentation.addAudioBank(kTokenPath(kString("SOUND\\MENU")));
  presentation.populateAssets();
  EXPECT_EQ(banks->loads("SOUND/MENU.XWB"), 1);
  EXPECT_EQ(banks->loads("SOUND/MENU.XSB"), 1);
  presentation.tick(0.1f);
  presentation.depopulateAssets();
  EXPECT_EQ(banks->loads("SOUND/MENU.XWB"), 0);
  EXPECT_EQ(banks->loads("SOUND/MENU.XSB"), 0);
  banks->counts.clear();
  presentation.populateAssets();  // the list was emptied
  EXPECT_TRUE(banks->counts.empty());
  kBankManager::destroy();
  ktSingleton<kSoundSystem>::set(nullptr);
}

TEST_F(GuiPresentationTest, PopulatedAsksEverySlide) {
  presentation.createSlide(false, kToken("s1"));
  EXPECT_TRUE(presentation.isPopulated());
  presentation.activate();
  EXPECT_TRUE(presentation.isPopulated());
}

}  // namespace
