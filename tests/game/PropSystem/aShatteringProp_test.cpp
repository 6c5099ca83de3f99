#include <gtest/gtest.h>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/framework/DDFSystem/kChildElement.h"
#include "game/PropSystem/aAlphaProp.h"
#include "game/PropSystem/aShatteringProp.h"
#include "tests/game/PropSystem/PropTestSupport.h"

namespace {

std::string alphaItems(bool isAlphaProp, const char* box = "(0, 0, 0)") {
  return std::string("string[] alphaPropBoundingObjectMasks = {\"AlphaProp\"};\nvector alphaPropBoundingBox = ") + box +
         ";\nbool isAlphaProp = " + (isAlphaProp ? "true" : "false") +
         ";\nfloat alphaPropFadedOutAlpha = 0.1;\nfloat alphaPropFadeOutAlphaTime = 0.25;\n"
         "float alphaPropFadeInAlphaTime = 0.25;\n";
}

// Shattering and alpha props whose pieces are prop elements and boxes of the test world.
class PieceProps : public proptest::PropFixture {
 protected:
  void SetUp() override {
    PropFixture::SetUp();
    registerFactory_aShatteringPropArchetype();
    registerFactory_aAlphaPropArchetype();
    owner.add("Burst", "inherits Thing;\n");
    kSystem::srand(3u);
  }
  void TearDown() override {
    PropFixture::TearDown();
    kSystem::srand(1u);
  }
  kElement* piece(const char* file) {
    kWorldAnimatedComponent* animated = world.getWorldComponent<kWorldAnimatedSystem>();
    return animated->loadPropElement(kTokenPath(kToken(file)), 1.0f, 0, kToken("Default"));
  }
  kElement* box(u32 collidesWith = 0u) {
    return world.collision().loadCollisionBox(kVectorF3(1.0f, 1.0f, 1.0f),
                                              kObjectMask::getMaskFromToken(kToken("Wall")).toMask(), collidesWith);
  }
  static kChildElement child(kElement* element, float x = 0.0f) {
    return kChildElement(element, kTransform(kVectorF3(x, 0.0f, 0.0f), kQuatF4(), 1.0f));
  }
  void statueKind(const char* name, const std::string& more = "", const char* marker = "marker.xml") {
    owner.add(name, std::string("inherits Thing;\noverride string typeName = \"aShatteringProp\";\n"
                                "string mechanicEffectXML = \"") +
                        marker + "\";\nstring shatterEffect = \"Burst\";\n" + alphaItems(true) +
                        "child element[] preShatteredElements = {};\nchild element[] debrisElements = {};\n"
                        "string[] shatteringDamageMasks = {\"Smash\"};\n"
                        "vector[] mechanicEffectPositions = {(0, 0, 2), (1, 0, 2)};\n"
                        "string shatterEvent = \"levelEvent_quake\";\nvector debrisCeiling = (0, 0, 5);\n"
                        "vector debrisFloor = (0, 0, -1);\nfloat debrisMinimumHorizontalVelocity = 1.0;\n"
                        "float debrisMaximumHorizontalVelocity = 2.0;\nfloat debrisMinimumVerticalVelocity = 3.0;\n"
                        "float debrisMaximumVerticalVelocity = 4.0;\n"
                        "float debrisMinimumSpinVelocityInDegreesPerSecond = 90.0;\n"
                        "float debrisMaximumSpinVelocityInDegreesPerSecond = 180.0;\n"
                        "float gravityAccelerationSpeed = 10.0;\nfloat debrisTerminalVelocity = 20.0;\n"
                        "float impactForceDampening = 0.5;\nfloat bounciness = 0.5;\nfloat shatterEffectScaling = 2.0;\n"
                        "float beginFadeOutAfterSeconds = 1.0;\n" +
                        (more.find("fadeOutLastsSeconds") == std::string::npos ? "float fadeOutLastsSeconds = 1.0;\n"
                                                                               : "") +
                        more);
  }
  aShatteringProp* statue(const char* kindName, const char* name) {
    std::string error;
    kGameObject* made = make(kindName, name, objtest::at(0.0f, 0.0f, 10.0f), &error, [this](kGameObjectRecord& r) {
      ktArray<kChildElement> intact;
      intact.add(child(piece("intact.xml")));
      intact.add(child(box()));
      ktArray<kChildElement> debris;
      debris.add(child(piece("shard.xml"), 0.5f));
      debris.add(child(box()));
      debris.add(child(piece("chip.xml"), -0.5f));
      r.getInstanceValues().insert(kToken("preShatteredElements"), kDDFVariant(intact));
      r.getInstanceValues().insert(kToken("debrisElements"), kDDFVariant(debris));
    });
    EXPECT_NE(made, nullptr) << error;
    return static_cast<aShatteringProp*>(made);
  }
  void smash(aShatteringProp& prop, const char* type = "Smash") {
    prop.processMessage(kToken("message_hit"),
                        kMessageVariantArray(static_cast<s32>(-1), aDamageMask::getMaskFromToken(kToken(type)).toS32(),
                                             kVectorF3(), 1.0f, kToken()));
  }
};

TEST_F(PieceProps, OnlyAShatteringHitBreaksItOnce) {
  statueKind("Statue");
  aShatteringProp* s = statue("Statue", "statue");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->getDebrisCeiling(), 15.0f);
  EXPECT_FLOAT_EQ(s->getDebrisFloor(), 9.0f);
  EXPECT_EQ(s->getMechanicIndicators().getCount(), 2);
  s->onActivate();
  const s32 before = manager.getRegisteredCount();
  smash(*s, "Blunt");
  EXPECT_FALSE(s->isShattered());
  smash(*s);
  EXPECT_TRUE(s->isShattered());
  EXPECT_TRUE(s->isFading());
  // The shatter effect, and the renderable debris only: the box among them gives no piece.
  EXPECT_EQ(manager.getRegisteredCount(), before + 1);
  EXPECT_EQ(s->getDebris().getCount(), 2);
  smash(*s);
  EXPECT_EQ(manager.getRegisteredCount(), before + 1);
  EXPECT_EQ(s->getDebris().getCount(), 2);
}

TEST_F(PieceProps, TheEventAlreadyRunningBreaksItAtActivation) {
  statueKind("Statue");
  aShatteringProp* s = statue("Statue", "statue");
  ASSERT_NE(s, nullptr);
  level.events.startEvent(1, kToken("levelEvent_quake"), kMessageVariantArray());
  EXPECT_FALSE(s->isShattered());
  s->onActivate();
  EXPECT_TRUE(s->isShattered());
  EXPECT_EQ(s->getDebris().getCount(), 2);
}

TEST_F(PieceProps, ANoLengthFadeEndsInTheFirstTickPastTheDelay) {
  statueKind("Statue", "float fadeOutLastsSeconds = 0.0;\n");
  aShatteringProp* s = statue("Statue", "statue");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->getFadeOutLasts(), aShatteringProp::MINIMUM_FADE_SECONDS);
  s->onActivate();
  s->initiateShattering();
  s->tick(1.0f);
  EXPECT_EQ(s->getDebris().getCount(), 2);
  s->tick(0.001f);
  EXPECT_EQ(s->getDebris().getCount(), 0);
  EXPECT_FALSE(s->isFading());
}

TEST_F(PieceProps, DeactivationDropsTheDebrisAndKeepsItBroken) {
  statueKind("Statue");
  aShatteringProp* s = statue("Statue", "statue");
  ASSERT_NE(s, nullptr);
  s->onActivate();
  s->initiateShattering();
  s->tick(0.1f);
  s->onDeactivate();
  EXPECT_EQ(s->getDebris().getCount(), 0);
  EXPECT_FALSE(s->isFading());
  s->onActivate();
  EXPECT_TRUE(s->isShattered());
  EXPECT_EQ(s->getDebris().getCount(), 0);
}

TEST_F(PieceProps, BackTrackingRestoresTheStateOfTheCheckpoint) {
  statueKind("Statue");
  aShatteringProp* s = statue("Statue", "statue");
  ASSERT_NE(s, nullptr);
  s->onActivate();
  // Passed intact, then broken: the back-track makes it whole with its indicators.
  s->onLevelProgressionAdvance();
  s->initiateShattering();
  s->onLevelProgressionBackTrackInitialiseState();
  EXPECT_FALSE(s->isShattered());
  EXPECT_EQ(s->getDebris().getCount(), 0);
  EXPECT_EQ(s->getMechanicIndicators().getCount(), 2);
  // Passed broken: the indicators go for good and a back-track keeps it broken.
  s->initiateShattering();
  s->onLevelProgressionAdvance();
  EXPECT_EQ(s->getMechanicIndicators().getCount(), 0);
  s->onLevelProgressionBackTrackInitialiseState();
  EXPECT_TRUE(s->isShattered());
}

TEST_F(PieceProps, AKindWithoutItsIndicatorNamesItselfAndTheFile) {
  statueKind("Plinth", "", "");
  std::string error;
  EXPECT_EQ(make("Plinth", "plinth", objtest::at(0.0f), &error), nullptr);
  EXPECT_NE(error.find("Archetype Plinth could not load its mechanic indicator"), std::string::npos) << error;
}

// ---- alpha props ----------------------------------------------------------------------------

class PlacedAlphaProps : public PieceProps {
 protected:
  void pillarKind(const char* name, bool isAlphaProp, const char* box) {
    owner.add(name, std::string("inherits Thing;\noverride string typeName = \"aAlphaProp\";\n") +
                        alphaItems(isAlphaProp, box) + "child element[] propElements = {};\n");
  }
  aAlphaProp* pillar(const char* kindName, const char* name, bool withPieces) {
    std::string error;
    kGameObject* made = make(kindName, name, objtest::at(0.0f), &error, [&](kGameObjectRecord& r) {
      if (!withPieces) return;
      ktArray<kChildElement> pieces;
      pieces.add(child(piece("pillar.xml")));
      pieces.add(child(nullptr));
      pieces.add(child(box(kObjectMask::getMaskFromToken(kToken("Player")).toMask())));
      r.getInstanceValues().insert(kToken("propElements"), kDDFVariant(pieces));
    });
    EXPECT_NE(made, nullptr) << error;
    return static_cast<aAlphaProp*>(made);
  }
};

TEST_F(PlacedAlphaProps, PiecesArePlacedOnceWithTheBoundingMask) {
  pillarKind("Pillar", true, "(0, 0, 0)");
  aAlphaProp* p = pillar("Pillar", "pillar", true);
  ASSERT_NE(p, nullptr);
  // The missing element is skipped.
  ASSERT_EQ(p->getInstances().getCount(), 2);
  EXPECT_EQ(p->getInstanceHandles().getCount(), 1);
  kCollisionInstance* solid = static_cast<kCollisionInstance*>(p->getInstances()[1]);
  const u32 alpha = kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask();
  EXPECT_NE(static_cast<u32>(solid->getColliderMask()) & alpha, 0u);
  EXPECT_EQ(static_cast<u32>(solid->getCollidesWithMask()), 0u);
  EXPECT_EQ(solid->getListener(), static_cast<kABCCollisionListener*>(p));
  p->alphaOut();
  EXPECT_EQ(p->getAlphaPropComponent().getState(), aAlphaPropComponent::FADING_OUT);
  EXPECT_GE(p->getThunk("aiAlphaProp"), 0);
  EXPECT_EQ(p->getThunk("aiStackableProp"), -1);
}

TEST_F(PlacedAlphaProps, AnEmptyListStillHasTheCamerasBox) {
  pillarKind("Ghost", true, "(1, 1, 4)");
  aAlphaProp* p = pillar("Ghost", "ghost", false);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getInstances().getCount(), 0);
  kCollisionInstance* bounds = p->getAlphaPropComponent().getBoundingBoxInstance();
  ASSERT_NE(bounds, nullptr);
  EXPECT_NE(static_cast<u32>(bounds->getColliderMask()) & kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask(),
            0u);
}

TEST_F(PlacedAlphaProps, NotAnAlphaPropKeepsTheMaskButNeverFades) {
  pillarKind("Post", false, "(0, 0, 0)");
  aAlphaProp* p = pillar("Post", "post", true);
  ASSERT_NE(p, nullptr);
  kCollisionInstance* solid = static_cast<kCollisionInstance*>(p->getInstances()[1]);
  EXPECT_NE(static_cast<u32>(solid->getColliderMask()) & kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask(),
            0u);
  p->alphaOut();
  EXPECT_EQ(p->getAlphaPropComponent().getState(), aAlphaPropComponent::OPAQUE);
}

}  // namespace
