// Animated worlds: the component's clock and shared elements, animated instances' play
// queue, listeners, animating flag and bone queries, actors' blends across re-activation,
// props' clock-synchronised default animation, and the animated records in world archives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/engine/core/WorldSystem/OneWorld.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ScribeInMemory.h"

namespace {

using namespace qvtest;
using rendertest::RecordingRenderer;

const char* const kActorXml = R"(<ActorTemplate>
  <Model File="m.kmf"/><Mesh File="m.nif"/>%s
  <Animations>
    <Animation Name="walk" File="walk.kaf"/>
    <Animation Name="still" File="still.kaf"/>
  </Animations>
</ActorTemplate>)";

std::string actorXml(const char* extra) {
  char text[512];
  std::snprintf(text, sizeof(text), kActorXml, extra);
  return text;
}

// Logs what it hears: "start walk", "loop walk", "end walk".
struct tHeard : kiAnimationStateListener {
  void onAnimationStart(const kToken& a) override { log.push_back(std::string("start ") + a.str()); }
  void onAnimationLoop(const kToken& a) override { log.push_back(std::string("loop ") + a.str()); }
  void onAnimationEnd(const kToken& a) override { log.push_back(std::string("end ") + a.str()); }
  std::string take() {
    std::string all;
    for (const std::string& s : log) all += (all.empty() ? "" : ", ") + s;
    log.clear();
    return all;
  }
  std::vector<std::string> log;
};

kAnimationParams looping(bool loop = true) {
  kAnimationParams p;
  p.m_loop = loop;
  return p;
}

class AnimatedWorld : public ClipFixture {
 protected:
  void SetUp() override {
    ClipFixture::SetUp();
    renderer_ = new RecordingRenderer;
    renderer_->install();
    worldtest::registerPlainWorldClasses();
    qvtools::AnimationSet set;
    std::string error;
    ASSERT_TRUE(qvtools::parseAnimationText(kArmModelText, set, error)) << error;
    start({{"m.kmf", qvtools::buildModelData(set.model)},
           {"m.nif", pattern(64, 1)},
           {"walk.kaf", clipFile(set.clips[0])},
           {"still.kaf", clipFile(set.clips[1])},
           {"a.xml", text(actorXml(""))},
           {"r.xml", text(actorXml("<Radius Value=\"3\"/><MaxRing Value=\"2\"/>"))}});
    ktSingleton<kWorldAnimatedSystem>::set(&system_);
    world_ = worldtest::makeOneWorld(system_);
    ASSERT_NE(world_, nullptr);
    component_ = static_cast<kWorldAnimatedComponent*>(world_->getComponentOf(system_));
    ASSERT_NE(component_, nullptr);
  }
  void TearDown() override {
    worldtest::releaseOneWorld(system_);
    ktSingleton<kWorldAnimatedSystem>::set(nullptr);
    ClipFixture::TearDown();
    kRenderer::destroy();
  }

  kActorInstance* actor(const char* file = "a.xml") {
    kActorElement* element = component_->loadActorElement(path(file), 10.0f, 0);
    return element != nullptr ? static_cast<kActorInstance*>(element->createInstance(kTransform())) : nullptr;
  }
  kPropInstance* prop(const char* animation = "walk") {
    kPropElement* element = component_->loadPropElement(path("a.xml"), 10.0f, 0, kToken(animation));
    return element != nullptr ? static_cast<kPropInstance*>(element->createInstance(kTransform())) : nullptr;
  }
  // Into ring 0, then flushes (and loads) until the activation has settled.
  bool activate(kAnimatedInstance& instance) {
    instance.ring(-1, 0);
    for (int f = 0; f < 200 && !instance.isActive(); ++f) {
      world_->flushSceneDatabase();
      appFrame();
    }
    return instance.isActive();
  }
  // At once, without the fade-out a ring change starts.
  void deactivate(kAnimatedInstance& instance) {
    instance.submitDeactivationTransaction();
    world_->flushSceneDatabase();
    EXPECT_EQ(instance.getAnimatedModel(), nullptr);
  }
  bool animating(const kInstance& instance) const {
    return instance.getPropertyMask().testFlag(kInstance::ePropertyAnimating);
  }
  int rendererCalls(const std::string& part) const {
    int n = 0;
    for (const std::string& call : renderer_->calls()) n += call.find(part) != std::string::npos;
    return n;
  }

  RecordingRenderer* renderer_ = nullptr;
  kWorldAnimatedSystem system_;
  kWorld* world_ = nullptr;
  kWorldAnimatedComponent* component_ = nullptr;
  tHeard heard_;
};

TEST_F(AnimatedWorld, ElementsAreSharedByTemplatePathAndDefaultAnimation) {
  EXPECT_EQ(component_->getClock(), 0.0f);
  world_->tick(0.25f);
  world_->tick(0.5f);
  EXPECT_FLOAT_EQ(component_->getClock(), 0.75f);

  EXPECT_EQ(component_->loadActorElement(kTokenPath(), 1.0f, 1), nullptr);
  EXPECT_EQ(component_->loadPropElement(kTokenPath(), 1.0f, 1, kToken("walk")), nullptr);
  kActorElement* a = component_->loadActorElement(path("a.xml"), 4.0f, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(component_->loadActorElement(path("a.xml"), 9.0f, 5), a);
  EXPECT_EQ(a->getRadius(), 4.0f);  // the second call's radius and ring are ignored
  EXPECT_EQ(a->getMaxRing(), 1);
  EXPECT_TRUE(a->isElementLoaded());

  kPropElement* walk = component_->loadPropElement(path("a.xml"), 10.0f, 0, kToken("walk"));
  kPropElement* still = component_->loadPropElement(path("a.xml"), 10.0f, 0, kToken("still"));
  ASSERT_NE(walk, nullptr);
  EXPECT_NE(walk, still);
  EXPECT_EQ(component_->loadPropElement(path("a.xml"), 1.0f, 1, kToken("walk")), walk);
  EXPECT_EQ(walk->getDefaultAnimation(), kToken("walk"));
  EXPECT_FALSE(walk->isArchived());

  // Inline templates are never shared, and removing one leaves the maps alone.
  kAnimationTemplate inlineTemplate;
  inlineTemplate.setModelFilename(path("m.kmf"));
  kPropElement* one = component_->loadPropElement(inlineTemplate, 10.0f, 0, kToken("walk"));
  kPropElement* two = component_->loadPropElement(inlineTemplate, 10.0f, 0, kToken("walk"));
  ASSERT_NE(one, nullptr);
  EXPECT_NE(one, two);
  EXPECT_EQ(component_->getPropMap().getCount(), 2);
  EXPECT_EQ(component_->getActorMap().getCount(), 1);
  one->destroy();
  world_->flushSceneDatabase();
  EXPECT_EQ(component_->getPropMap().getCount(), 2);
  EXPECT_EQ(component_->getActorMap().getCount(), 1);

  // A removed shared element leaves its map; the next request makes a new one.
  still->destroy();
  a->destroy();
  world_->flushSceneDatabase();
  EXPECT_EQ(component_->getPropMap().getCount(), 1);
  EXPECT_EQ(component_->getActorMap().getCount(), 0);
  EXPECT_EQ(component_->loadPropElement(path("a.xml"), 10.0f, 0, kToken("walk")), walk);
}

TEST_F(AnimatedWorld, TheTemplatesRadiusAndRingReplaceTheElementsOnceLoaded) {
  kActorInstance* instance = actor("r.xml");
  ASSERT_NE(instance, nullptr);
  const kAnimatedElement& element = *static_cast<kAnimatedElement*>(instance->getElement());
  EXPECT_EQ(element.getRadius(), 10.0f);
  EXPECT_EQ(element.getMaxRing(), 0);
  world_->flushSceneDatabase();
  EXPECT_EQ(u32(instance->getPropertyMask()), kAnimatedInstance::NEW_PROPERTIES);
  ASSERT_TRUE(activate(*instance));
  EXPECT_EQ(element.getRadius(), 3.0f);
  EXPECT_EQ(element.getMaxRing(), 2);
  world_->tick(0.1f);
  EXPECT_EQ(instance->getRadius(), 3.0f);
  EXPECT_FALSE(instance->isRadiusPending());

  // Within ring 2 it stays; beyond it, or outside every ring, it goes.
  instance->ring(0, 2);
  world_->flushSceneDatabase();
  EXPECT_TRUE(instance->isActive());
  instance->ring(2, 3);
  EXPECT_TRUE(instance->getFlags().testFlag(kInstance::eFlagFading));
  EXPECT_LT(instance->getFadeDirection(), 0.0f);
  instance->ring(3, 2);
  EXPECT_GT(instance->getFadeDirection(), 0.0f);
  instance->ring(2, -1);
  EXPECT_LT(instance->getFadeDirection(), 0.0f);
}

TEST_F(AnimatedWorld, APlayMadeWhileInactiveTakesEffectAtTheFirstActiveTick) {
  kActorInstance* instance = actor();
  ASSERT_NE(instance, nullptr);
  instance->registerListener(heard_);
  instance->registerListener(heard_);
  EXPECT_EQ(instance->getListeners().getCount(), 1);
  instance->playAnimation(kToken("walk"), looping(false));
  world_->tick(1.5f);
  world_->tick(1.5f);
  EXPECT_EQ(instance->getQueuedCount(), 1);
  EXPECT_EQ(heard_.take(), "");
  ASSERT_TRUE(activate(*instance));
  // The state started at the request's clock time: 3.25 s of a 2 s clip have gone.
  world_->tick(0.25f);
  EXPECT_EQ(instance->getQueuedCount(), 0);
  EXPECT_EQ(heard_.take(), "start walk, end walk");

  // A looping one wraps once per period the wait held.
  instance->playAnimation(kToken("still"), looping());
  deactivate(*instance);
  world_->tick(4.5f);
  ASSERT_TRUE(activate(*instance));
  world_->tick(0.0f);
  EXPECT_EQ(heard_.take(), "start still, loop still, loop still");
  instance->unregisterListener(heard_);
  EXPECT_EQ(instance->getListeners().getCount(), 0);
}

TEST_F(AnimatedWorld, TwoPlaysInOneTickStartOnlyTheLast) {
  kActorInstance* instance = actor();
  ASSERT_NE(instance, nullptr);
  ASSERT_TRUE(activate(*instance));
  instance->registerListener(heard_);
  instance->playAnimation(kToken("walk"), looping());
  instance->playAnimation(kToken("still"), looping());
  world_->tick(0.1f);
  EXPECT_EQ(heard_.take(), "start still");
  EXPECT_EQ(instance->getAnimatedModel()->getState().m_name, kToken("still"));
  // A name the template lacks is dropped by the model.
  instance->playAnimation(kToken("nope"), looping());
  world_->tick(0.1f);
  EXPECT_EQ(instance->getAnimatedModel()->getState().m_name, kToken("still"));
  instance->unregisterListener(heard_);
}

TEST_F(AnimatedWorld, TheAnimatingBitIsSetAtTheStartAndClearedATickAfterTheEnd) {
  kActorInstance* instance = actor();
  ASSERT_NE(instance, nullptr);
  ASSERT_TRUE(activate(*instance));
  world_->tick(0.5f);
  EXPECT_FALSE(animating(*instance));
  instance->playAnimation(kToken("walk"), looping(false));
  const bool expected[] = {true, true, true, false};  // ends in the third tick
  for (bool e : expected) {
    world_->tick(0.8f);
    EXPECT_EQ(animating(*instance), e);
  }
}

TEST_F(AnimatedWorld, BonesAreAnsweredOnlyWithAModelAndInRange) {
  kActorInstance* instance = actor();
  ASSERT_NE(instance, nullptr);
  kTransform out;
  EXPECT_EQ(instance->getBoneCount(), 0u);
  EXPECT_EQ(instance->getBoneName(1), kToken());
  EXPECT_EQ(instance->getBoneId(kToken("arm")), 255u);
  EXPECT_FALSE(instance->getModelSpaceBoneTransform(1, out));
  EXPECT_FALSE(instance->overrideLocalSpaceBoneTransform(1, kTransform()));

  ASSERT_TRUE(activate(*instance));
  instance->playAnimation(kToken("walk"), looping());
  world_->tick(1.0f);
  EXPECT_EQ(instance->getBoneCount(), 3u);
  EXPECT_EQ(instance->getBoneName(1), kToken("arm"));
  EXPECT_EQ(instance->getBoneId(kToken("arm")), 1u);
  EXPECT_EQ(instance->getBoneId(kToken("tail")), 255u);
  ASSERT_TRUE(instance->getModelSpaceBoneTransform(1, out));
  EXPECT_NEAR(out.getTranslate().x, 2.0f, 1e-3f);  // halfway along the slide
  for (u32 bone : {3u, 128u, 200u, 255u}) {
    EXPECT_FALSE(instance->getModelSpaceBoneTransform(bone, out)) << bone;
    EXPECT_FALSE(instance->overrideLocalSpaceBoneTransform(bone, kTransform())) << bone;
  }
  ASSERT_TRUE(instance->overrideLocalSpaceBoneTransform(1, kTransform(kVectorF3(7, 0, 0), kQuatF4(0, 0, 0, 1))));
  world_->tick(0.5f);
  ASSERT_TRUE(instance->getModelSpaceBoneTransform(1, out));
  EXPECT_NEAR(out.getTranslate().x, 7.0f, 1e-3f);  // the animation leaves an overridden bone alone
}

TEST_F(AnimatedWorld, ModelsArePosedOnlyWhenDrawnOrAsked) {
  kActorInstance* instance = actor();
  ASSERT_NE(instance, nullptr);
  ASSERT_TRUE(activate(*instance));
  instance->playAnimation(kToken("walk"), looping());
  world_->tick(0.5f);
  const kAnimatedModel& model = *instance->getAnimatedModel();
  EXPECT_TRUE(model.getFlags() & kAnimatedModel::FLAG_ADVANCED);  // advanced, not posed
  const kFrustum frustum;
  instance->render(frustum, true);
  EXPECT_FALSE(model.getFlags() & kAnimatedModel::FLAG_ADVANCED);
  EXPECT_TRUE(model.getFlags() & kAnimatedModel::FLAG_USED);
  // The tick after a draw evaluates the advance once and forgets the use.
  world_->tick(0.5f);
  EXPECT_FALSE(model.getFlags() & kAnimatedModel::FLAG_ADVANCED);
  EXPECT_FALSE(model.getFlags() & kAnimatedModel::FLAG_USED);
  world_->tick(0.5f);
  EXPECT_TRUE(model.getFlags() & kAnimatedModel::FLAG_ADVANCED);
}

TEST_F(AnimatedWorld, DestroyingAnInstanceThatStillHasAModelReleasesIt) {
  kActorInstance* instance = actor();
  ASSERT_NE(instance, nullptr);
  ASSERT_TRUE(activate(*instance));
  ASSERT_EQ(instance->getModelCount(), 1u);
  renderer_->clear();
  instance->del();
  EXPECT_EQ(rendererCalls("destroyModel"), 1);
}

TEST_F(AnimatedWorld, ActorsResumeTheirBlendsAfterReActivation) {
  kActorInstance* instance = actor();
  ASSERT_NE(instance, nullptr);
  ASSERT_TRUE(activate(*instance));
  kBlendedModel* model = instance->getBlendedModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->m_blend.m_mode, 0);  // nothing blends until a play sets a mode
  EXPECT_EQ(model->m_blend.m_duration, 0.5f);

  instance->blendAnimations(kToken("walk"), kToken("still"), true, 1.0f);
  instance->setDriveEnabled(true);
  world_->tick(0.5f);
  model = instance->getBlendedModel();
  model->m_blend.m_weight = 0.25f;
  kTransform arm;
  ASSERT_TRUE(instance->getModelSpaceBoneTransform(1, arm));
  // walk has the arm at 1.5, still at 5: a quarter of the way.
  EXPECT_NEAR(arm.getTranslate().x, 1.5f + 0.25f * 3.5f, 1e-2f);
  world_->tick(10.0f);
  EXPECT_EQ(instance->getBlendedModel()->m_blend.m_mode, kAnimationParams::BLEND_CROSS_FADE);  // never ends

  deactivate(*instance);
  EXPECT_EQ(instance->getAnimatedModel(), nullptr);
  EXPECT_EQ(instance->getBlendState().m_mode, kAnimationParams::BLEND_CROSS_FADE);
  EXPECT_EQ(instance->getBlendState().m_weight, 0.25f);
  EXPECT_EQ(instance->getSecondState().m_name, kToken("still"));
  EXPECT_TRUE(instance->isDriveEnabled());
  ASSERT_TRUE(activate(*instance));
  model = instance->getBlendedModel();
  EXPECT_EQ(model->m_blend.m_mode, kAnimationParams::BLEND_CROSS_FADE);
  EXPECT_EQ(model->m_blend.m_weight, 0.25f);
  EXPECT_TRUE(model->m_driveEnabled);
  EXPECT_NE(model->getSecondAnimationData(), nullptr);  // rebound at initialise
  EXPECT_EQ(model->getState().m_name, kToken("walk"));

  // Texture switches wait for the next tick, in order.
  instance->switchTexture(kToken("a"));
  instance->switchTexture(kToken("b"));
  EXPECT_EQ(instance->getPendingTextureSwitchCount(), 2);
  world_->tick(0.1f);
  EXPECT_EQ(instance->getPendingTextureSwitchCount(), 0);
}

TEST_F(AnimatedWorld, PropsRestartTheirDefaultAnimationInPhaseWithTheWorldClock) {
  kPropInstance* instance = prop("walk");
  ASSERT_NE(instance, nullptr);
  world_->tick(5.25f);
  ASSERT_TRUE(activate(*instance));
  EXPECT_EQ(rendererCalls("setAlphaLayer 1"), 1);  // made at run time, not archived
  EXPECT_EQ(rendererCalls("setAlphaLayer 0"), 0);
  world_->tick(0.25f);
  const auto phase = [&] { return std::fmod(component_->getClock(), 2.0f); };
  EXPECT_NEAR(instance->getAnimatedModel()->getState().m_position, phase(), 1e-3f);
  EXPECT_TRUE(instance->getAnimatedModel()->getState().m_looping);

  deactivate(*instance);
  world_->tick(0.7f);
  ASSERT_TRUE(activate(*instance));
  world_->tick(0.1f);
  EXPECT_NEAR(instance->getAnimatedModel()->getState().m_position, phase(), 1e-3f);
  EXPECT_TRUE(instance->getPlayDefault());

  // An explicit play ends the default's turn: the saved state carries over.
  instance->playAnimation(kToken("still"), looping(false));
  EXPECT_FALSE(instance->getPlayDefault());
  world_->tick(0.5f);
  deactivate(*instance);
  world_->tick(0.5f);
  ASSERT_TRUE(activate(*instance));
  world_->tick(0.25f);
  EXPECT_EQ(instance->getAnimatedModel()->getState().m_name, kToken("still"));
  EXPECT_NEAR(instance->getAnimatedModel()->getState().m_position, 1.25f, 1e-3f);
}

// --- archives ----------------------------------------------------------------------------

template <class T>
struct tRecord {
  T& object;
  void scribecall_transcribe(kScribe& scribe) { object.scribecall_transcribe(scribe); }
};

TEST_F(AnimatedWorld, TheComponentAndItsElementsRoundTripInAWorldArchive) {
  kActorInstance* a = actor();
  kPropInstance* p = prop("still");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(p, nullptr);
  kAnimationTemplate inlineTemplate;
  inlineTemplate.setModelFilename(path("m.kmf"));
  ASSERT_NE(component_->loadPropElement(inlineTemplate, 2.0f, 1, kToken("walk")), nullptr);
  world_->tick(3.0f);
  for (kScribe::keScribeMode mode : {kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite}) {
    const std::string bytes = scribetest::saveArchive(
        mode, [&](kScribe& s) { EXPECT_TRUE(kWorldSystem::get()->saveWorld(*world_, s)); });
    kWorld* read = nullptr;
    const kScribe::keScribeMode readMode =
        mode == kScribe::eScribeTextWrite ? kScribe::eScribeTextRead : kScribe::eScribeBinaryRead;
    EXPECT_EQ(scribetest::loadArchive(readMode, bytes, [&](kScribe& s) { read = kWorldSystem::get()->loadWorld(s); }),
              "");
    ASSERT_NE(read, nullptr);
    auto* loaded = static_cast<kWorldAnimatedComponent*>(read->getComponentOf(system_));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getClock(), 0.0f);
    ASSERT_EQ(loaded->getActorMap().getCount(), 1);
    ASSERT_EQ(loaded->getPropMap().getCount(), 1);
    kActorElement* actorElement = loaded->getActorMap().begin()->data();
    kPropElement* propElement = loaded->getPropMap().begin()->data();
    ASSERT_NE(actorElement, nullptr);
    ASSERT_NE(propElement, nullptr);
    EXPECT_EQ(loaded->getActorMap().begin()->key(), path("a.xml"));
    EXPECT_EQ(loaded->getPropMap().begin()->key().path, path("a.xml"));
    EXPECT_EQ(loaded->loadActorElement(path("a.xml"), 1.0f, 0), actorElement);
    EXPECT_EQ(loaded->loadPropElement(path("a.xml"), 1.0f, 0, kToken("still")), propElement);
    EXPECT_EQ(propElement->getDefaultAnimation(), kToken("still"));
    EXPECT_TRUE(propElement->isArchived());
    EXPECT_EQ(propElement->getTemplate().getPath(), path("a.xml"));
    EXPECT_EQ(propElement->getComponent(), loaded);
    EXPECT_TRUE(propElement->isElementLoaded());
    read->flushSceneDatabase();
    ktArray<kInstance*> instances = worldtest::instancesOf(*read);
    ASSERT_EQ(instances.getCount(), 2);
    int props = 0;
    for (kInstance* instance : instances) {
      EXPECT_EQ(u32(instance->getPropertyMask()), kAnimatedInstance::NEW_PROPERTIES);
      props += instance->isKindOf(kPropInstance::s_typeinfo);
    }
    EXPECT_EQ(props, 1);

    // An archived prop draws in alpha layer 0.
    for (kInstance* instance : instances) {
      if (!instance->isKindOf(kPropInstance::s_typeinfo)) continue;
      renderer_->clear();
      kAnimatedInstance& animated = *static_cast<kAnimatedInstance*>(instance);
      animated.ring(-1, 0);
      for (int f = 0; f < 200 && !animated.isActive(); ++f) {
        read->flushSceneDatabase();
        appFrame();
      }
      ASSERT_TRUE(animated.isActive());
      EXPECT_EQ(rendererCalls("setAlphaLayer 0"), 1);
    }
    kWorldSystem::get()->releaseWorld(*read);
  }
}

TEST_F(AnimatedWorld, OlderAndNewerRecordRevisions) {
  // A second revision of the kind's marker gains the two property bits.
  for (const char* kind : {"kPropInstance", "kActorInstance"}) {
    for (s32 revision : {2, 3}) {
      kPropInstance saved;
      saved.setPropertyMask(0x1Eu);
      struct tOld {
        kAnimatedInstance& instance;
        const char* kind;
        s32 revision;
        void scribecall_transcribe(kScribe& scribe) {
          instance.kAnimatedInstance::scribecall_transcribe(scribe);
          scribe.transcribeRevision(kind, revision, revision);
        }
      } out{saved, kind, revision};
      const std::string bytes =
          scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("Instance", out); });
      kActorInstance actorRead;
      kPropInstance propRead;
      kAnimatedInstance& loaded = std::string(kind) == "kPropInstance" ? static_cast<kAnimatedInstance&>(propRead)
                                                                        : static_cast<kAnimatedInstance&>(actorRead);
      tRecord<kAnimatedInstance> in{loaded};
      const std::string message =
          scribetest::loadArchive(kScribe::eScribeTextRead, bytes, [&](kScribe& s) { s.transcribe("Instance", in); });
      EXPECT_EQ(message.find("Mismatched") == std::string::npos, revision == 3) << message;
      EXPECT_EQ(u32(loaded.getPropertyMask()), revision == 2 ? 0x18001Eu : 0x1Eu) << kind << revision;
    }
  }

  // A component or instance revision out of range fails the load.
  kWorldAnimatedComponent component;
  struct tOldComponent {
    kWorldAnimatedComponent& component;
    void scribecall_transcribe(kScribe& scribe) {
      component.kWorldComponent::scribecall_transcribe(scribe);
      scribe.transcribeRevision("kAnimationComponent", 2, 2);
    }
  } oldComponent{component};
  std::string bytes =
      scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("C", oldComponent); });
  kWorldAnimatedComponent read;
  tRecord<kWorldAnimatedComponent> in{read};
  EXPECT_NE(scribetest::loadArchive(kScribe::eScribeTextRead, bytes, [&](kScribe& s) { s.transcribe("C", in); }), "");

  kPropInstance saved;
  struct tFuture {
    kPropInstance& instance;
    void scribecall_transcribe(kScribe& scribe) {
      instance.kAnimatedInstance::scribecall_transcribe(scribe);
      scribe.transcribeRevision("kPropInstance", 4, 4);
    }
  } future{saved};
  bytes = scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("I", future); });
  kPropInstance futureRead;
  tRecord<kPropInstance> futureIn{futureRead};
  EXPECT_NE(
      scribetest::loadArchive(kScribe::eScribeTextRead, bytes, [&](kScribe& s) { s.transcribe("I", futureIn); }), "");
}

}  // namespace
