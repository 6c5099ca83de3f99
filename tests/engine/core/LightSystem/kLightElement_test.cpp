#include <gtest/gtest.h>

#include <string>

#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ScribeInMemory.h"

namespace {

using rendertest::RecordingRenderer;

const kScribe::keScribeMode kWriteModes[] = {kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite};
kScribe::keScribeMode readMode(kScribe::keScribeMode write) {
  return write == kScribe::eScribeTextWrite ? kScribe::eScribeTextRead : kScribe::eScribeBinaryRead;
}

// A light element's record as the first archive revision wrote it.
struct tFirstRevisionElement {
  kLightElement& element;
  s32 type;
  float radius, strength, constant, linear, quadratic;

  void scribecall_transcribe(kScribe& scribe) {
    element.kElement::scribecall_transcribe(scribe);
    scribe.transcribeRevision("kLightElement", 1, 1);
    struct tSection {
      tFirstRevisionElement& r;
      void scribecall_transcribe(kScribe& s) {
        kColour ambient(0.1f, 0.2f, 0.3f, 1.0f), diffuse = kColour::RED, specular = kColour::BLUE;
        kVectorF3 direction(0.0f, 0.0f, -1.0f);
        float spotAngle = 30.0f, spotExponent = 2.0f;
        s.transcribe("Type", r.type);
        s.transcribe("Radius", r.radius);
        s.transcribe("Ambient", ambient);
        s.transcribe("Diffuse", diffuse);
        s.transcribe("Specular", specular);
        s.transcribe("Strength", r.strength);
        s.transcribe("ConstantAttenuation", r.constant);
        s.transcribe("LinearAttenuation", r.linear);
        s.transcribe("QuadraticAttenuation", r.quadratic);
        s.transcribe("Direction", direction);
        s.transcribe("SpotAngle", spotAngle);
        s.transcribe("SpotExponent", spotExponent);
      }
    } section{*this};
    scribe.transcribe("Light", section);
    bool shadows = true;
    s32 mode = 7;
    scribe.transcribe("Shadows", shadows);
    scribe.transcribe("Mode", mode);
  }
};

// Any element's or instance's own record, transcribed as an embedded section.
template <class T>
struct tRecord {
  T& object;
  void scribecall_transcribe(kScribe& scribe) { object.scribecall_transcribe(scribe); }
};

TEST(kLightDesc, DefaultsAndSetters) {
  kLightDesc desc;
  for (const kColour& c : desc.colours) EXPECT_EQ(c, kColour::WHITE);
  EXPECT_EQ(desc.version, 2);
  EXPECT_EQ(desc.type, eLightAmbient);
  EXPECT_EQ(desc.radius, 1000.0f);
  EXPECT_EQ(desc.strength, 0.5f);
  EXPECT_EQ(desc.exponent, 1.0f);
  EXPECT_EQ(desc.spotAngle, 0.0f);
  EXPECT_EQ(desc.spotExponent, 1.0f);
  desc.setType(eLightSpot);
  desc.setRadius(12.0f);
  desc.setStrength(2.0f);
  desc.setSpotLightAngle(45.0f);  // degrees, unconverted
  desc.setColour(eLightColourSpecular, kColour::CYAN);
  EXPECT_EQ(desc.type, eLightSpot);
  EXPECT_EQ(desc.radius, 12.0f);
  EXPECT_EQ(desc.strength, 2.0f);
  EXPECT_EQ(desc.spotAngle, 45.0f);
  EXPECT_EQ(desc.getColour(eLightColourSpecular), kColour::CYAN);
}

TEST(kLightElement, RoundTripsTheCurrentRevisionInBothEncodings) {
  for (kScribe::keScribeMode mode : kWriteModes) {
    kLightDesc desc;
    desc.setType(eLightSpot);
    desc.setRadius(25.0f);
    desc.setStrength(0.75f);
    desc.setSpotLightAngle(40.0f);
    desc.exponent = 3.0f;
    desc.spotExponent = 4.0f;
    desc.setColour(eLightColourAmbient, kColour(0.25f, 0.5f, 0.75f, 1.0f));
    kLightElement saved;
    saved.loadElement(desc, true, 3);
    EXPECT_TRUE(saved.isElementLoaded());
    tRecord<kLightElement> out{saved};
    const std::string bytes = scribetest::saveArchive(mode, [&](kScribe& s) { s.transcribe("Element", out); });

    kLightElement loaded;
    tRecord<kLightElement> in{loaded};
    EXPECT_EQ(scribetest::loadArchive(readMode(mode), bytes, [&](kScribe& s) { s.transcribe("Element", in); }), "");
    const kLightDesc& got = loaded.getDesc();
    EXPECT_EQ(got.type, eLightSpot);
    EXPECT_EQ(got.radius, 25.0f);
    EXPECT_EQ(got.strength, 0.75f);
    EXPECT_EQ(got.spotAngle, 40.0f);
    EXPECT_EQ(got.exponent, 3.0f);
    EXPECT_EQ(got.spotExponent, 4.0f);
    EXPECT_EQ(got.version, 2);
    EXPECT_EQ(got.getColour(eLightColourAmbient), kColour(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(got.getColour(eLightColourDiffuse), kColour::WHITE);
    EXPECT_TRUE(loaded.getCastsShadows());
    EXPECT_EQ(loaded.getUpdateMode(), 3);
    EXPECT_TRUE(loaded.isElementLoaded());  // set by the post-load
  }
}

TEST(kLightElement, FirstRevisionRadiusComesFromTheAttenuation) {
  struct Case {
    s32 type;
    float radius, strength, constant, linear, quadratic, expected;
  };
  const Case cases[] = {
      {eLightPoint, 5.0f, 0.5f, 1.0f, 0.01f, 0.0f, 150.0f},          // (2.5 - 1) / 0.01
      {eLightSpot, 5.0f, 0.5f, 1.0f, 0.0f, 0.005f, 150.0f},          // quadratic counts twice
      {eLightPoint, 5.0f, 0.5f, 1.0f, 0.0f, 0.0f, 1000.0f},          // no fall-off
      {eLightPoint, 5.0f, 0.1f, 1.0f, 0.01f, 0.0f, kMath::K_EPSILON},  // raised to the minimum
      {eLightDirectional, 77.0f, 0.5f, 1.0f, 0.01f, 0.0f, 77.0f},    // keeps its stored radius
  };
  for (kScribe::keScribeMode mode : kWriteModes) {
    for (const Case& c : cases) {
      kLightElement saved;
      tFirstRevisionElement old{saved, c.type, c.radius, c.strength, c.constant, c.linear, c.quadratic};
      const std::string bytes = scribetest::saveArchive(mode, [&](kScribe& s) { s.transcribe("Element", old); });
      kLightElement loaded;
      tRecord<kLightElement> in{loaded};
      scribetest::loadArchive(readMode(mode), bytes, [&](kScribe& s) { s.transcribe("Element", in); });
      const kLightDesc& got = loaded.getDesc();
      EXPECT_FLOAT_EQ(got.radius, c.expected) << c.type << " " << c.strength;
      EXPECT_EQ(got.version, 1);
      EXPECT_EQ(got.type, c.type);
      EXPECT_EQ(got.strength, c.strength);
      EXPECT_EQ(got.getColour(eLightColourDiffuse), kColour::RED);
      EXPECT_EQ(got.spotAngle, 30.0f);
      EXPECT_EQ(got.exponent, 1.0f);  // not in the first revision
      EXPECT_TRUE(loaded.getCastsShadows());
      EXPECT_EQ(loaded.getUpdateMode(), 7);
    }
  }
}

TEST(kLightElement, AnUnknownRevisionKeepsTheDefaults) {
  kLightElement saved;
  struct tFuture {
    kLightElement& element;
    void scribecall_transcribe(kScribe& scribe) {
      element.kElement::scribecall_transcribe(scribe);
      scribe.transcribeRevision("kLightElement", 3, 3);
      float radius = 5.0f;
      scribe.transcribe("Radius", radius);
    }
  } future{saved};
  const std::string bytes =
      scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("Element", future); });
  kLightElement loaded;
  tRecord<kLightElement> in{loaded};
  EXPECT_NE(scribetest::loadArchive(kScribe::eScribeTextRead, bytes, [&](kScribe& s) { s.transcribe("Element", in); }),
            "");
  EXPECT_EQ(loaded.getDesc().radius, 1000.0f);
  EXPECT_FALSE(loaded.getCastsShadows());
}

TEST(kLightInstance, RoundTripsAndTheFirstRevisionMarksItsProperties) {
  for (kScribe::keScribeMode mode : kWriteModes) {
    for (s32 revision : {1, 2}) {
      kLightInstance saved;
      saved.setPropertyMask(0x204u);
      struct tOld {
        kLightInstance& instance;
        s32 revision;
        void scribecall_transcribe(kScribe& scribe) {
          if (revision == 2) return instance.scribecall_transcribe(scribe);
          instance.kInstance::scribecall_transcribe(scribe);
          scribe.transcribeRevision("kLightInstance", 1, 1);
        }
      } out{saved, revision};
      const std::string bytes = scribetest::saveArchive(mode, [&](kScribe& s) { s.transcribe("Instance", out); });
      kLightInstance loaded;
      tRecord<kLightInstance> in{loaded};
      const std::string message =
          scribetest::loadArchive(readMode(mode), bytes, [&](kScribe& s) { s.transcribe("Instance", in); });
      // An older revision loads with a warning only.
      EXPECT_EQ(message.rfind("Mismatched revision", 0) == 0, revision == 1) << message;
      EXPECT_EQ(u32(loaded.getPropertyMask()), revision == 1 ? 0x200204u : 0x204u) << revision;
    }
  }
}

// A renderable that only keeps its light slots.
class tLitRenderable : public kRenderableInstance {
 public:
  tLitRenderable(kElement& element) : kRenderableInstance(element, kTransform(), 1.0f, 0x4u) {}
  void ring(s32, s32) override {}
  void render(const kFrustum&, bool) override {}
  u32 getModelCount() const override { return 0u; }
  kModel getModel(u32) const override { return kModel(); }
};

class LightWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    kRenderer::destroy();
    worldtest::registerPlainWorldClasses();
    world_ = worldtest::makePlainWorld(0);
    element_ = new (kMemorySystem::getDefaultHeap()) kLightElement(*world_->getComponentOf(worldtest::tPlainSystem::get()));
  }
  void TearDown() override {
    world_->del();
    kRenderer::destroy();
  }
  kWorld* world_ = nullptr;
  kLightElement* element_ = nullptr;
};

TEST_F(LightWorld, InstancesComeFromThePoolWithTheDescriptionsRadius) {
  kLightDesc desc;
  desc.setRadius(42.0f);
  element_->loadElement(desc, false, 0);
  const kQuatF4 quarterTurn(kAxisAngle<kMathRight>(0.0f, 0.0f, 1.0f, kMath::K_HALF_PI));
  kInstance* made = element_->createInstance(kTransform(kVectorF3(1, 2, 3), quarterTurn));
  ASSERT_NE(made, nullptr);
  auto* light = static_cast<kLightInstance*>(made);
  EXPECT_EQ(light->getRadius(), 42.0f);
  EXPECT_EQ(u32(light->getPropertyMask()), 0x200u);
  EXPECT_FALSE(light->getLight().isValid());
  EXPECT_TRUE(light->isKindOf(kInstance::s_typeinfo));
  const kVectorF3 axis = light->getDirection();
  EXPECT_NEAR(axis.x, 0.0f, 1e-6f);
  EXPECT_NEAR(axis.y, 1.0f, 1e-6f);
  EXPECT_NEAR(axis.z, 0.0f, 1e-6f);
  world_->flushSceneDatabase();
  // Any ring activates; leaving every ring deactivates.
  light->ring(-1, 0);
  world_->flushSceneDatabase();
  EXPECT_TRUE(light->isActive());
  light->ring(0, -1);
  world_->flushSceneDatabase();
  EXPECT_FALSE(light->isActive());
}

TEST_F(LightWorld, TheRendererLightLivesFromAdditionToRemoval) {
  kLightDesc desc;
  desc.setType(eLightPoint);
  desc.setRadius(9.0f);
  element_->loadElement(desc, true, 0);
  auto* light = static_cast<kLightInstance*>(element_->createInstance(kTransform(kVectorF3(1, 2, 3), kQuatF4(0, 0, 0, 1))));
  auto* lit = new (kMemorySystem::getDefaultHeap()) tLitRenderable(*element_);
  world_->flushSceneDatabase();
  lit->submitActivationTransaction();
  world_->flushSceneDatabase();
  ASSERT_TRUE(lit->isActive());

  // Without a renderer nothing is made and every renderer call is skipped.
  light->onAddition();
  EXPECT_FALSE(light->getLight().isValid());
  light->onInstanceAddition(*lit);
  EXPECT_FALSE(lit->getLight(0).isValid());
  light->onRemoval();

  auto* recorder = new RecordingRenderer();
  recorder->install();
  recorder->clear();
  light->setPropertyMask(light->getPropertyMask() | kInstance::ePropertyLightMapped);
  light->onAddition();
  ASSERT_TRUE(light->getLight().isValid());
  EXPECT_TRUE(light->castsShadows());
  light->onInstanceAddition(*lit);
  EXPECT_EQ(lit->getLight(0), light->getLight());
  light->onInstanceRemoval(*lit);
  EXPECT_FALSE(lit->getLight(0).isValid());
  light->onRemoval();
  EXPECT_FALSE(light->getLight().isValid());
  EXPECT_EQ(recorder->calls(),
            (std::vector<std::string>{"createLight 2 9 0.5 -> light#1", "light#1.setLightMapped 1",
                                      "light#1.setDirection 1,0,0", "light#1.setPosition 1,2,3",
                                      "destroyLight light#1"}));
  EXPECT_EQ(recorder->m_live, 0);
}

TEST_F(LightWorld, ARenderableKeepsSixLightsWhileActive) {
  element_->loadElement(kLightDesc(), false, 0);
  auto* lit = new (kMemorySystem::getDefaultHeap()) tLitRenderable(*element_);
  world_->flushSceneDatabase();
  kABCLight* fake = reinterpret_cast<kABCLight*>(uintptr_t(0x100));
  lit->addLight(kLight(fake));  // inactive: not taken
  EXPECT_FALSE(lit->getLight(0).isValid());
  lit->submitActivationTransaction();
  world_->flushSceneDatabase();
  ASSERT_TRUE(lit->isActive());
  for (uintptr_t i = 1; i <= 7; ++i) lit->addLight(kLight(fake + i));
  for (s32 slot = 0; slot < kRenderableInstance::LIGHT_SLOTS; ++slot) EXPECT_EQ(lit->getLight(slot), kLight(fake + slot + 1));
  lit->removeLight(kLight(fake + 3));
  EXPECT_FALSE(lit->getLight(2).isValid());
  lit->addLight(kLight(fake + 9));
  EXPECT_EQ(lit->getLight(2), kLight(fake + 9));
}

}  // namespace
