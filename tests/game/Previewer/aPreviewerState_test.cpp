// The previewer over a test disc: actors from DDF records, the modes from the actor list to
// a playing animation and back, held-input repeats, the scrolling window, accept and back per
// mode, console and tag commands, an element reused, and templates or assets that fail.
#include "game/Previewer/aPreviewerState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/support/RecordingRenderer.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace previewer_test {

// Hears which cues are played.
class tCueLog : public kSoundSystem {
 public:
  kSoundHandle playSound(const kToken& cue) override {
    cues.push_back(cue.str());
    return kSoundHandle();
  }
  std::vector<std::string> cues;
};

std::string actorTemplate(const char* model, const char* extra) {
  return std::string("<ActorTemplate><Model File=\"") + model + "\"/>" + extra +
         "<Animations><Animation Name=\"walk\" File=\"walk.kaf\"/><Animation Name=\"still\" File=\"still.kaf\"/>"
         "<Animation Name=\"idle\" File=\"still.kaf\"/></Animations></ActorTemplate>";
}

std::vector<uint8_t> ddfPack(const std::vector<qvtools::TextPakFile>& files) {
  std::vector<char> bytes;
  std::string error;
  EXPECT_TRUE(qvtools::buildTextPak(files, false, bytes, error)) << error;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

const std::vector<qvtools::TextPakFile> kRecords = {
    {"Actors/Zeta.ddf", "string actorFileName = \"hero.xml\";\nfloat hoverHeight = 2.0;"},
    {"Actors/Alpha.ddf", "string actorFileName = \"big.xml\";"},
    {"Actors/Middle.ddf", "string actorFileName = \"missing.xml\";\nfloat hoverHeight = 1.0;"},
    {"Actors/Broken.ddf", "string actorFileName = \"broken.xml\";"},
    {"Props/Crate.ddf", "float hoverHeight = 3.0;"},
    {"Props/Abstract.ddf", "unspecified string actorFileName;"},
};

// Forty actors, A00 to A39, all on one template.
std::vector<qvtools::TextPakFile> fortyActors() {
  std::vector<qvtools::TextPakFile> many;
  for (int i = 0; i < 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "Actors/A%02d.ddf", i);
    many.push_back({name, "string actorFileName = \"hero.xml\";"});
  }
  return many;
}

class PreviewerTest : public qvtest::ClipFixture {
 protected:
  void SetUp() override {
    qvtest::ClipFixture::SetUp();
    renderer_ = new rendertest::RecordingRenderer;
    renderer_->install();
    worldtest::registerPlainWorldClasses();
    aPreviewerState::heldDownFrames() = 0;
    aPreviewerState::heldUpFrames() = 0;
  }
  void TearDown() override {
    delete state;
    state = nullptr;
    if (kWorldSystem* worlds = kWorldSystem::get()) {
      worlds->releaseAllWorlds();
      worlds->deregisterWorldableSystem(lightSystem_);
      worlds->deregisterWorldableSystem(visualSystem_);
      worlds->deregisterWorldableSystem(animatedSystem_);
      kWorldSystem::destroy();
    }
    kLightSystem::set(nullptr);
    kVisualSystem::set(nullptr);
    ktSingleton<kWorldAnimatedSystem>::set(nullptr);
    if (kDDFSystem* ddf = kDDFSystem::get()) ddf->unloadPak();
    kDDFSystem::destroy();
    kTextPakSystem::destroy();
    if (kConsoleSystem* console = kConsoleSystem::get()) console->shutdown();
    kConsoleSystem::destroy();
    kSoundSystem::destroy();
    engine.release();
    qvtest::ClipFixture::TearDown();
    kRenderer::destroy();
  }

  // The disc with the DDF pack of these records, and every service the previewer calls.
  void startDisc(const std::vector<qvtools::TextPakFile>& records = kRecords, bool withWorlds = true,
                 bool withPack = true) {
    qvtools::AnimationSet set = qvtest::animationSet(qvtest::kArmModelText);
    // Halfway through the walk, a tag asks for a cue.
    set.clips[0].tags = {{32768, "SOUND hero_step"}};
    std::vector<qvtools::PakMember> files = {
        {"m.kmf", qvtools::buildModelData(set.model)},
        {"walk.kaf", qvtest::clipFile(set.clips[0])},
        {"still.kaf", qvtest::clipFile(set.clips[1])},
        {"hero.xml", qvtest::text(actorTemplate("m.kmf", ""))},
        {"big.xml", qvtest::text(actorTemplate("m.kmf", "<Radius Value=\"20\"/>"))},
        {"broken.xml", qvtest::text(actorTemplate("gone.kmf", ""))}};
    if (withPack) files.push_back({"GAMEDATA/DDF/DDF_PAK.PAK", ddfPack(records)});
    start(files);
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    kDDFSystem::get()->setPakDirectory(kString("GAMEDATA/DDF"), kString());
    kConsoleSystem::set(new (kMemorySystem::getDefaultHeap()) kConsoleSystem());
    kConsoleSystem::get()->initialise();
    sound_ = new (kMemorySystem::getDefaultHeap()) tCueLog();
    kSoundSystem::set(sound_);
    if (!withWorlds) return;
    ktSingleton<kWorldAnimatedSystem>::set(&animatedSystem_);
    kVisualSystem::set(&visualSystem_);
    kLightSystem::set(&lightSystem_);
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    kWorldSystem::get()->registerWorldableSystem(animatedSystem_);
    kWorldSystem::get()->registerWorldableSystem(visualSystem_);
    kWorldSystem::get()->registerWorldableSystem(lightSystem_);
  }

  aPreviewerState* make() {
    kXmlDocument document;
    document.LoadString(kString(R"(<GameState type="aPreviewerState" name="Previewer"/>)"), kXML_ENCODING_UNKNOWN);
    aPreviewerState* made = new (kMemorySystem::getDefaultHeap()) aPreviewerState();
    if (!made->initialise(*document.FirstChildElement())) {
      delete made;
      return nullptr;
    }
    return made;
  }

  std::vector<std::string> actorNames() const {
    std::vector<std::string> names;
    for (const aPreviewerState::aActor& actor : state->getActors()) names.push_back(actor.name.str());
    return names;
  }
  // The shown lines' texts, with "*" before the blue one.
  std::vector<std::string> shownLines() const {
    std::vector<std::string> lines;
    for (s32 i = 0; i < aPreviewerState::LINE_COUNT; ++i) {
      const kDebugText& line = state->getLineText(i);
      if (!line->isVisible()) continue;
      lines.push_back((line->m_colour == kColour::BLUE ? "*" : "") + std::string(line->m_text.str()));
    }
    return lines;
  }
  void select(const char* name) {
    while (state->getActorSelection() > 0) state->handleInput(up());
    while (std::string(state->getActors()[state->getActorSelection()].name.str()) != name)
      state->handleInput(down());
  }
  static aPreviewerState::aMenuInput down() {
    aPreviewerState::aMenuInput in;
    in.downTriggered = in.downActive = in.downReleased = true;
    return in;
  }
  static aPreviewerState::aMenuInput up() {
    aPreviewerState::aMenuInput in;
    in.upTriggered = in.upActive = in.upReleased = true;
    return in;
  }
  static aPreviewerState::aMenuInput accept() {
    aPreviewerState::aMenuInput in;
    in.accept = true;
    return in;
  }
  static aPreviewerState::aMenuInput back() {
    aPreviewerState::aMenuInput in;
    in.back = true;
    return in;
  }
  // Ticks while the placed instance loads (the world has no viewer rings of its own here:
  // the instance is put into ring 0 as the scene database would).
  void settle() {
    kAnimatedInstance* instance = state->getActorInstance();
    ASSERT_NE(instance, nullptr);
    instance->ring(-1, 0);
    for (int f = 0; f < 200 && state->getMode() == aPreviewerState::MODE_ACTOR_LOADING; ++f) {
      state->getWorld()->flushSceneDatabase();
      appFrame();
      state->tick(1.0f / 60.0f, engine);
    }
  }

  rendertest::RecordingRenderer* renderer_ = nullptr;
  kWorldAnimatedSystem animatedSystem_;
  kVisualSystem visualSystem_;
  kLightSystem lightSystem_;
  tCueLog* sound_ = nullptr;
  aGameEngine engine;
  aPreviewerState* state = nullptr;
};

TEST_F(PreviewerTest, ActorsAreTheRecordsThatNameAnActorFileSortedByName) {
  startDisc();
  state = make();
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(actorNames(), (std::vector<std::string>{"ALPHA", "BROKEN", "MIDDLE", "ZETA"}));
  const auto& actors = state->getActors();
  EXPECT_EQ(actors[0].hoverHeight, aPreviewerState::DEFAULT_HOVER_HEIGHT);
  EXPECT_EQ(actors[2].hoverHeight, 1.0f);
  EXPECT_EQ(actors[3].hoverHeight, 2.0f);
  EXPECT_EQ(actors[3].actorFile, kTokenPath(kString("hero.xml")));
  for (const auto& actor : actors) EXPECT_EQ(actor.element, nullptr);

  EXPECT_EQ(state->getMode(), aPreviewerState::MODE_ACTOR_LIST);
  EXPECT_STREQ(state->getTitleText()->m_text.str(), "Actors");
  EXPECT_EQ(state->getTitleText()->m_colour, kColour::GREEN);
  EXPECT_EQ(state->getTitleText()->m_x, 40);
  EXPECT_EQ(state->getTitleText()->m_y, 150);
  EXPECT_EQ(state->getLineText(27)->m_x, 50);
  EXPECT_EQ(state->getLineText(27)->m_y, 170 + 14 * 27);
  EXPECT_EQ(shownLines(), (std::vector<std::string>{"*ALPHA", "BROKEN", "MIDDLE", "ZETA"}));
}

TEST_F(PreviewerTest, NoDDFPackFailsTheSetUp) {
  startDisc(kRecords, true, false);
  EXPECT_EQ(make(), nullptr);
}

TEST_F(PreviewerTest, NoWorldSystemFailsTheSetUp) {
  startDisc(kRecords, false);
  EXPECT_EQ(make(), nullptr);
}

TEST_F(PreviewerTest, AnActorLoadsPlaysItsFirstAnimationAndListsTheRest) {
  startDisc();
  state = make();
  ASSERT_NE(state, nullptr);
  select("ZETA");
  state->handleInput(accept());
  EXPECT_EQ(state->getMode(), aPreviewerState::MODE_ACTOR_LOADING);
  EXPECT_EQ(shownLines(), std::vector<std::string>{});  // every line hidden while loading
  EXPECT_STREQ(state->getTitleText()->m_text.str(), "Actors");
  kAnimatedInstance* instance = state->getActorInstance();
  ASSERT_NE(instance, nullptr);
  // No radius in the template: its own size, at its hover height.
  EXPECT_EQ(instance->getTransform().getTranslate().z, 2.0f);
  EXPECT_EQ(instance->getTransform().getScale(), 1.0f);
  EXPECT_EQ(instance->getListeners().getCount(), 1);
  EXPECT_EQ(state->getAnimations().getCount(), 3);
  settle();
  ASSERT_EQ(state->getMode(), aPreviewerState::MODE_ANIMATION_LIST);
  EXPECT_STREQ(state->getTitleText()->m_text.str(), "ZETA");
  EXPECT_EQ(shownLines(), (std::vector<std::string>{"*idle", "still", "walk"}));
  state->getWorld()->tick(0.1f);
  ASSERT_NE(instance->getAnimatedModel(), nullptr);
  EXPECT_EQ(instance->getAnimatedModel()->getState().m_name, kToken("idle"));
  EXPECT_TRUE(instance->getAnimatedModel()->getState().m_looping);

  // Accept plays the selection on the same instance, without reloading.
  state->handleInput(down());
  state->handleInput(down());
  state->handleInput(accept());
  state->getWorld()->tick(0.1f);
  EXPECT_EQ(state->getActorInstance(), instance);
  EXPECT_EQ(instance->getAnimatedModel()->getState().m_name, kToken("walk"));
  EXPECT_EQ(state->getMode(), aPreviewerState::MODE_ANIMATION_LIST);

  // Back returns to the actor list; the instance stays until another actor is chosen.
  state->handleInput(back());
  EXPECT_EQ(state->getMode(), aPreviewerState::MODE_ACTOR_LIST);
  EXPECT_STREQ(state->getTitleText()->m_text.str(), "Actors");
  EXPECT_EQ(shownLines(), (std::vector<std::string>{"ALPHA", "BROKEN", "MIDDLE", "*ZETA"}));
  EXPECT_EQ(state->getActorInstance(), instance);
  // Back in the actor list does nothing.
  state->handleInput(back());
  EXPECT_EQ(state->getMode(), aPreviewerState::MODE_ACTOR_LIST);
}

TEST_F(PreviewerTest, ChoosingTheSameActorAgainReusesItsElementAndReplacesTheInstance) {
  startDisc();
  state = make();
  ASSERT_NE(state, nullptr);
  select("ALPHA");
  state->handleInput(accept());
  kAnimatedInstance* first = state->getActorInstance();
  ASSERT_NE(first, nullptr);
  kActorElement* element = state->getActors()[0].element;
  ASSERT_NE(element, nullptr);
  // Radius 20 in the template: shown at half size, hovering 5 × 0.5.
  EXPECT_FLOAT_EQ(first->getTransform().getScale(), 0.5f);
  EXPECT_FLOAT_EQ(first->getTransform().getTranslate().z, 2.5f);
  settle();
  state->handleInput(back());
  state->handleInput(accept());
  EXPECT_EQ(state->getActors()[0].element, element);
  EXPECT_NE(state->getActorInstance(), nullptr);
  EXPECT_NE(state->getActorInstance(), first);
  EXPECT_EQ(state->getActorInstance()->getElement(), element);
}

TEST_F(PreviewerTest, TemplatesAndAssetsThatFailLeaveTheActorList) {
  startDisc();
  state = make();
  ASSERT_NE(state, nullptr);
  select("MIDDLE");  // its actor file is not on the disc
  state->handleInput(accept());
  EXPECT_EQ(state->getMode(), aPreviewerState::MODE_ACTOR_LIST);
  EXPECT_EQ(state->getActorInstance(), nullptr);
  EXPECT_EQ(shownLines(), (std::vector<std::string>{"ALPHA", "BROKEN", "*MIDDLE", "ZETA"}));

  select("BROKEN");  // its template names a model that is not there
  state->handleInput(accept());
  ASSERT_EQ(state->getMode(), aPreviewerState::MODE_ACTOR_LOADING);
  settle();
  EXPECT_EQ(state->getMode(), aPreviewerState::MODE_ACTOR_LIST);
  EXPECT_EQ(shownLines(), (std::vector<std::string>{"ALPHA", "*BROKEN", "MIDDLE", "ZETA"}));
}

TEST_F(PreviewerTest, HeldInputRepeatsAtSeventyThenEverySixthFrame) {
  startDisc(fortyActors());
  state = make();
  ASSERT_NE(state, nullptr);
  struct tCase {
    const char* what;
    bool upward;
  };
  for (const tCase& c : {tCase{"down", false}, tCase{"up", true}}) {
    SCOPED_TRACE(c.what);
    if (c.upward) {
      // From the bottom of the list.
      while (state->getActorSelection() < 39) state->handleInput(down());
    }
    std::vector<int> moves;
    for (int frame = 1; frame <= 80; ++frame) {
      aPreviewerState::aMenuInput in;
      (c.upward ? in.upTriggered : in.downTriggered) = frame == 1;
      (c.upward ? in.upActive : in.downActive) = true;
      const s32 before = state->getActorSelection();
      state->handleInput(in);
      if (state->getActorSelection() != before) moves.push_back(frame);
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 70, 72, 78}));
    // A release starts the count again.
    aPreviewerState::aMenuInput release;
    (c.upward ? release.upReleased : release.downReleased) = true;
    state->handleInput(release);
    EXPECT_EQ(c.upward ? aPreviewerState::heldUpFrames() : aPreviewerState::heldDownFrames(), 0u);
  }
}

TEST_F(PreviewerTest, TheWindowScrollsWithTheSelectionAndStopsAtTheEnds) {
  startDisc(fortyActors());
  state = make();
  ASSERT_NE(state, nullptr);
  state->handleInput(up());  // clamped at the top
  EXPECT_EQ(state->getActorSelection(), 0);
  struct tStep {
    s32 downs;
    s32 selection;
    s32 firstRow;
  };
  const tStep steps[] = {{27, 27, 0}, {1, 28, 1}, {7, 35, 8}, {10, 39, 12}};
  for (const tStep& step : steps) {
    for (s32 i = 0; i < step.downs; ++i) state->handleInput(down());
    EXPECT_EQ(state->getActorSelection(), step.selection);
    EXPECT_EQ(state->getActorFirstRow(), step.firstRow);
  }
  for (s32 i = 0; i < 11; ++i) state->handleInput(up());
  EXPECT_EQ(state->getActorSelection(), 28);
  EXPECT_EQ(state->getActorFirstRow(), 12);
  for (s32 i = 0; i < 5; ++i) state->handleInput(up());
  EXPECT_EQ(state->getActorFirstRow(), 12);
  EXPECT_EQ(state->getActorSelection(), 23);
  for (s32 i = 0; i < 11; ++i) state->handleInput(up());
  EXPECT_EQ(state->getActorSelection(), 12);
  EXPECT_EQ(state->getActorFirstRow(), 12);
  state->handleInput(up());
  EXPECT_EQ(state->getActorFirstRow(), 11);
  // Down and up in one frame cancel.
  aPreviewerState::aMenuInput both;
  both.downTriggered = both.upTriggered = true;
  state->handleInput(both);
  EXPECT_EQ(state->getActorSelection(), 11);
  const std::vector<std::string> lines = shownLines();
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines.front(), "*A11");
  EXPECT_EQ(lines.back(), "A38");
}

TEST_F(PreviewerTest, SoundCommandsAndTagsPlayTheirCue) {
  startDisc();
  state = make();
  ASSERT_NE(state, nullptr);
  struct tCase {
    const char* command;
    const char* cue;  // null: ignored
  };
  const tCase cases[] = {
      {"SOUND hero_step", "hero_step"}, {"SOUND_swoosh", "swoosh"}, {"SOUND", ""},
      {"SOUNDx", ""},                   {"sound hero_step", nullptr}, {"PLAY hero_step", nullptr},
      {"SOUN", nullptr},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.command);
    sound_->cues.clear();
    const s32 lines = kConsoleSystem::get()->getScrollBackCount();
    state->onCommand(kString(c.command));
    if (c.cue == nullptr) {
      EXPECT_TRUE(sound_->cues.empty());
      EXPECT_EQ(kConsoleSystem::get()->getScrollBackCount(), lines);
    } else {
      EXPECT_EQ(sound_->cues, std::vector<std::string>{c.cue});
      EXPECT_EQ(kConsoleSystem::get()->getScrollBackCount(), lines + 1);
    }
  }
  sound_->cues.clear();
  state->onAnimationTag(kToken("walk"), kToken("SOUND hero_land"), 0.5f);
  EXPECT_EQ(sound_->cues, std::vector<std::string>{"hero_land"});
  state->onAnimationTag(kToken("walk"), kToken("step"), 0.5f);
  EXPECT_EQ(sound_->cues.size(), 1u);
}

TEST_F(PreviewerTest, AnAnimationTagPlaysItsCueWhileTheAnimationRuns) {
  startDisc();
  state = make();
  ASSERT_NE(state, nullptr);
  select("ZETA");
  state->handleInput(accept());
  settle();
  ASSERT_EQ(state->getMode(), aPreviewerState::MODE_ANIMATION_LIST);
  while (std::string(state->getAnimations()[state->getAnimationSelection()].str()) != "walk")
    state->handleInput(down());
  state->handleInput(accept());
  sound_->cues.clear();
  const s32 lines = kConsoleSystem::get()->getScrollBackCount();
  for (int f = 0; f < 90; ++f) state->tick(1.0f / 60.0f, engine);  // one and a half seconds
  EXPECT_EQ(sound_->cues, std::vector<std::string>{"hero_step"});
  EXPECT_EQ(kConsoleSystem::get()->getScrollBackCount(), lines + 1);
}

TEST_F(PreviewerTest, RenderingDrawsTheWorldThenTheMenu) {
  startDisc();
  state = make();
  ASSERT_NE(state, nullptr);
  renderer_->clear();
  state->render(engine);
  EXPECT_FALSE(kRenderer::s_inRender);
  std::string calls;
  for (const std::string& call : renderer_->calls()) calls += call + "\n";
  EXPECT_NE(calls.find("startRender"), std::string::npos) << calls;
  EXPECT_NE(calls.find("renderDebug"), std::string::npos) << calls;
}

}  // namespace previewer_test
