#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/core/LightSystem/kLightRegistry.h"
#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kMath.h"
#include "tests/engine/core/LightSystem/LightTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using lighttest::lightDesc;
using lighttest::tCountingRenderable;
using lighttest::tLightScene;
using lighttest::tRecordingView;

constexpr u32 kMapped = 0x400000;

// ---- influence ------------------------------------------------------------------------------

struct tInfluenceCase {
  const char* what;
  keLightType type;
  float radius;
  float spotAngle;
  float spotExponent;
  kVectorF3 renderable;  // the light sits at the origin, its axis along +X
  float expected;
};

TEST(calculateLightInfluence, ByTypeDistanceAndCone) {
  // White light of strength 0.5: brightness 0.5 before distance and cone.
  const tInfluenceCase cases[] = {
      {"ambient ignores distance", eLightAmbient, 1.0f, 0.0f, 1.0f, kVectorF3(500, 0, 0), 0.5f},
      {"directional ignores distance", eLightDirectional, 1.0f, 0.0f, 1.0f, kVectorF3(500, 0, 0), 0.5f},
      {"point at its centre", eLightPoint, 10.0f, 0.0f, 1.0f, kVectorF3(0, 0, 0), 0.5f},
      {"point at a quarter of its radius", eLightPoint, 10.0f, 0.0f, 1.0f, kVectorF3(0, 2.5f, 0), 0.375f},
      {"point at its radius", eLightPoint, 10.0f, 0.0f, 1.0f, kVectorF3(0, 0, 10), 0.0f},
      {"point beyond its radius", eLightPoint, 10.0f, 0.0f, 1.0f, kVectorF3(0, 0, 30), 0.0f},
      {"spot on its axis", eLightSpot, 10.0f, 60.0f, 1.0f, kVectorF3(5, 0, 0), 0.25f},
      {"spot behind itself", eLightSpot, 10.0f, 60.0f, 1.0f, kVectorF3(-5, 0, 0), 0.0f},
      // cos 45 lies between cos 60 (0.5) and cos 30: (0.7071 - 0.5) / (0.8660 - 0.5)
      {"spot inside the cone", eLightSpot, 10.0f, 60.0f, 1.0f, kVectorF3(5, 5, 0),
       0.5f * (1.0f - std::sqrt(50.0f) / 10.0f) * ((std::sqrt(0.5f) - 0.5f) / (std::sqrt(0.75f) - 0.5f))},
      {"spot exponent squares the cone weight", eLightSpot, 10.0f, 60.0f, 2.0f, kVectorF3(5, 5, 0),
       0.5f * (1.0f - std::sqrt(50.0f) / 10.0f) *
           std::pow((std::sqrt(0.5f) - 0.5f) / (std::sqrt(0.75f) - 0.5f), 2.0f)},
      {"spot at its full angle", eLightSpot, 10.0f, 90.0f, 1.0f, kVectorF3(0, 5, 0), 0.0f},
      // Degenerate geometry: no direction to judge by.
      {"zero-radius point at the renderable", eLightPoint, 0.0f, 0.0f, 1.0f, kVectorF3(0, 0, 0), 0.0f},
      {"zero-radius point away from it", eLightPoint, 0.0f, 0.0f, 1.0f, kVectorF3(1, 0, 0), 0.0f},
      {"spot at the renderable", eLightSpot, 10.0f, 60.0f, 1.0f, kVectorF3(0, 0, 0), 0.0f},
      {"spot of angle 0 on its axis", eLightSpot, 10.0f, 0.0f, 1.0f, kVectorF3(5, 0, 0), 0.0f},
      {"spot of angle 0 on its axis, exponent 0", eLightSpot, 10.0f, 0.0f, 0.0f, kVectorF3(5, 0, 0), 0.0f},
      {"type of no kind", static_cast<keLightType>(7), 10.0f, 0.0f, 1.0f, kVectorF3(0, 0, 0), 0.0f},
      {"negative type", static_cast<keLightType>(-1), 10.0f, 0.0f, 1.0f, kVectorF3(0, 0, 0), 0.0f},
  };
  for (const tInfluenceCase& c : cases) {
    kLightDesc desc = lightDesc(c.type, c.radius, 0.5f);
    desc.setSpotLightAngle(c.spotAngle);
    desc.spotExponent = c.spotExponent;
    const float got = calculateLightInfluence(desc, kTransform(), c.renderable);
    EXPECT_FALSE(std::isnan(got)) << c.what;
    EXPECT_NEAR(got, c.expected, 1e-5f) << c.what;
  }
}

TEST(calculateLightInfluence, WeighsColoursByBrightnessAndFollowsTheLightsRotation) {
  kLightDesc desc = lightDesc(eLightAmbient, 10.0f, 2.0f);
  desc.setColour(eLightColourAmbient, kColour(1.0f, 0.0f, 0.0f, 1.0f));
  desc.setColour(eLightColourDiffuse, kColour(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_NEAR(calculateLightInfluence(desc, kTransform(), kVectorF3(0, 0, 0)), 0.6f, 1e-6f);
  desc.setType(eLightDirectional);
  EXPECT_NEAR(calculateLightInfluence(desc, kTransform(), kVectorF3(0, 0, 0)), 1.18f, 1e-6f);

  // A spot turned a quarter about +Z points along +Y.
  kLightDesc spot = lightDesc(eLightSpot, 10.0f, 0.5f);
  spot.setSpotLightAngle(60.0f);
  const kTransform turned(kVectorF3(0, 0, 0), kQuatF4(kAxisAngle<kMathRight>(0, 0, 1, kMath::K_HALF_PI)));
  EXPECT_NEAR(calculateLightInfluence(spot, turned, kVectorF3(0, 5, 0)), 0.25f, 1e-5f);
  EXPECT_NEAR(calculateLightInfluence(spot, turned, kVectorF3(5, 0, 0)), 0.0f, 1e-6f);
}

// ---- offers and withdrawals -----------------------------------------------------------------

class LightRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { registry.addView(view); }

  kLightInstance& known(const std::string& name, const kLightDesc& desc, const kVectorF3& at,
                        u32 properties = kLightElement::INSTANCE_PROPERTIES) {
    kLightInstance& l = scene.light(name, desc, at, kQuatF4(), properties);
    registry.addLight(l);
    return l;
  }

  // The active lights by name in slot order, then "|" and the potential ones sorted.
  std::string lightsOf(tCountingRenderable& r) {
    kLightCollection* c = registry.getLightCollection(r);
    if (!c) return "none";
    std::string text;
    for (kLightInstance* l : c->activeLights) text += (l ? scene.name(l) : std::string("-")) + " ";
    std::set<std::string> potential;
    for (auto it = c->potentialLights.begin(); it != c->potentialLights.end(); ++it)
      potential.insert(scene.name(it->key()));
    text += "|";
    for (const std::string& p : potential) text += " " + p;
    return text;
  }

  tLightScene scene;
  std::vector<std::string> log;
  tRecordingView view{scene, log};
  kLightRegistry registry;
};

TEST_F(LightRegistryTest, FivePointLightsKeepTheFourStrongestAndPromoteOnRemoval) {
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0));
  // Influence falls with distance: p1 is the strongest, p5 the weakest.
  kLightInstance* p[5];
  for (int i = 0; i < 5; ++i)
    p[i] = &known("p" + std::to_string(i + 1), lightDesc(eLightPoint, 10.0f), kVectorF3(1.0f + i, 0, 0));
  // The weakest offered first is displaced by the fifth.
  for (int i : {4, 0, 1, 2, 3}) registry.addInstanceToLight(*p[i], r);
  EXPECT_EQ(lightsOf(r), "p4 p1 p2 p3 - - | p5");
  EXPECT_EQ(registry.getInstanceCollection(*p[4])->getPotentialInstances().getCount(), 1);
  EXPECT_EQ(registry.getInstanceCollection(*p[4])->getInstances().getCount(), 0);

  registry.removeInstanceFromLight(*p[1], r);
  EXPECT_EQ(lightsOf(r), "p4 p1 p5 p3 - - |");
  EXPECT_EQ(registry.getInstanceCollection(*p[1])->getPotentialInstances().getCount(), 0);
  EXPECT_EQ(registry.getInstanceCollection(*p[4])->getInstances().getCount(), 1);
}

struct tOfferCase {
  const char* what;
  float firstDistance;   // of the first point light: a point light's influence falls with distance
  float secondDistance;  // the second, offered after the first
  const char* expected;
};

TEST_F(LightRegistryTest, TheSecondAmbientLightDisplacesOnlyWhenStrictlyStronger) {
  const tOfferCase cases[] = {
      {"stronger displaces", 0.5f, 1.0f, "b - - - - - | a"},
      {"equal stays potential", 1.0f, 1.0f, "a - - - - - | b"},
      {"weaker stays potential", 1.0f, 0.5f, "a - - - - - | b"},
  };
  int n = 0;
  for (const tOfferCase& c : cases) {
    tCountingRenderable& r = scene.renderable("r" + std::to_string(n++), kVectorF3(0, 0, 0));
    kLightInstance& a = known("a", lightDesc(eLightAmbient, 10.0f, c.firstDistance), kVectorF3(0, 0, 0));
    kLightInstance& b = known("b", lightDesc(eLightAmbient, 10.0f, c.secondDistance), kVectorF3(0, 0, 0));
    registry.addInstanceToLight(a, r);
    registry.addInstanceToLight(b, r);
    EXPECT_EQ(lightsOf(r), c.expected) << c.what;
    registry.removeLight(a);
    registry.removeLight(b);
  }
}

TEST_F(LightRegistryTest, ReRankingAnActiveLightSwapsOnlyWhenAPotentialOneIsStrictlyStronger) {
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0));
  kLightInstance& a = known("a", lightDesc(eLightDirectional, 10.0f, 1.0f), kVectorF3(0, 0, 0));
  kLightInstance& b = known("b", lightDesc(eLightDirectional, 10.0f, 0.5f), kVectorF3(0, 0, 0));
  registry.addInstanceToLight(a, r);
  registry.addInstanceToLight(b, r);
  EXPECT_EQ(lightsOf(r), "a - - - - - | b");
  registry.addInstanceToLight(a, r);  // a still the stronger: nothing changes
  EXPECT_EQ(lightsOf(r), "a - - - - - | b");

  // A point light dimmed by distance: the re-offer sees the new influence.
  kLightInstance& near = known("near", lightDesc(eLightPoint, 10.0f), kVectorF3(1, 0, 0));
  kLightInstance* others[4];
  for (int i = 0; i < 4; ++i)
    others[i] = &known("o" + std::to_string(i), lightDesc(eLightPoint, 10.0f), kVectorF3(2, 0, 0));
  registry.addInstanceToLight(near, r);
  for (kLightInstance* o : others) registry.addInstanceToLight(*o, r);
  EXPECT_EQ(lightsOf(r), "a near o0 o1 o2 - | b o3");
  log.clear();
  // Move the renderable so that `near` is as far as the others, then re-offer it.
  r.moveTo(kVectorF3(1.5f, 0, 0));  // near at 0.5, others at 0.5 too
  registry.addInstanceToLight(near, r);
  EXPECT_EQ(lightsOf(r), "a near o0 o1 o2 - | b o3") << "a tie keeps the active light";
  r.moveTo(kVectorF3(-1, 0, 0));  // near at 2, others at 3
  registry.addInstanceToLight(near, r);
  EXPECT_EQ(lightsOf(r), "a near o0 o1 o2 - | b o3");
  r.moveTo(kVectorF3(4, 0, 0));  // near at 3, others at 2
  registry.addInstanceToLight(near, r);
  EXPECT_EQ(lightsOf(r), "a o3 o0 o1 o2 - | b near");
  EXPECT_EQ(log, (std::vector<std::string>{"unpair near r", "pair o3 r"}));
}

TEST_F(LightRegistryTest, SpotLightsCountAgainstThePointLimit) {
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0));
  kLightDesc spot = lightDesc(eLightSpot, 10.0f);
  spot.setSpotLightAngle(90.0f);
  for (int i = 0; i < 3; ++i)
    registry.addInstanceToLight(known("p" + std::to_string(i), lightDesc(eLightPoint), kVectorF3(0, 0, 1)), r);
  registry.addInstanceToLight(known("s0", spot, kVectorF3(-1, 0, 0)), r);
  registry.addInstanceToLight(known("s1", spot, kVectorF3(-9, 0, 0)), r);
  EXPECT_EQ(lightsOf(r), "p0 p1 p2 s0 - - | s1");
}

TEST_F(LightRegistryTest, LightMappedLightsKeepTheirQuotas) {
  // The renderable was light-mapped.
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0), 1.0f, 0x4 | kMapped);
  const u32 mappedLight = kLightElement::INSTANCE_PROPERTIES | kMapped;
  // A light-mapped light and a light-mapped renderable are never paired.
  kLightInstance& baked = known("baked", lightDesc(eLightPoint), kVectorF3(0, 0, 0), mappedLight);
  registry.addInstanceToLight(baked, r);
  EXPECT_EQ(lightsOf(r), "none");
  EXPECT_TRUE(log.empty() || log.back() == "lightAdd baked");

  // An active ambient light that carries the bit is never displaced, nor promoted later.
  tCountingRenderable& plain = scene.renderable("plain", kVectorF3(0, 0, 0));
  kLightInstance& weak = known("weak", lightDesc(eLightAmbient, 10.0f, 0.1f), kVectorF3(0, 0, 0), mappedLight);
  kLightInstance& strong = known("strong", lightDesc(eLightAmbient, 10.0f, 1.0f), kVectorF3(0, 0, 0));
  registry.addInstanceToLight(weak, plain);
  registry.addInstanceToLight(strong, plain);
  EXPECT_EQ(lightsOf(plain), "weak - - - - - | strong");
  registry.removeInstanceFromLight(weak, plain);
  registry.addInstanceToLight(strong, plain);
  registry.addInstanceToLight(weak, plain);
  EXPECT_EQ(lightsOf(plain), "strong - - - - - | weak");
  registry.removeInstanceFromLight(strong, plain);
  EXPECT_EQ(lightsOf(plain), "none") << "the light-mapped ambient light is not promoted";
}

TEST_F(LightRegistryTest, CollectionQuotasCountLightMappedLightsApart) {
  // Collection level: a light-mapped renderable with light-mapped point lights (as a
  // registry fed from elsewhere would hold them). Two of the four point slots may be
  // light-mapped.
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0), 1.0f, 0x4 | kMapped);
  const u32 mappedLight = kLightElement::INSTANCE_PROPERTIES | kMapped;
  kLightCollection c;
  kLightInstance* added = nullptr;
  kLightInstance* removed = nullptr;
  kLightInstance& m0 = scene.light("m0", lightDesc(eLightPoint), kVectorF3(3, 0, 0), kQuatF4(), mappedLight);
  kLightInstance& m1 = scene.light("m1", lightDesc(eLightPoint), kVectorF3(3, 0, 0), kQuatF4(), mappedLight);
  kLightInstance& m2 = scene.light("m2", lightDesc(eLightPoint), kVectorF3(1, 0, 0), kQuatF4(), mappedLight);
  kLightInstance& d0 = scene.light("d0", lightDesc(eLightPoint), kVectorF3(9, 0, 0));
  EXPECT_TRUE(c.addLight(r, m0, added, removed));
  EXPECT_TRUE(c.addLight(r, m1, added, removed));
  EXPECT_EQ(c.lightMappedCount[2], 2);
  // The quota is full: a third light-mapped light competes only with light-mapped ones.
  EXPECT_TRUE(c.addLight(r, m2, added, removed));
  EXPECT_EQ(added, &m2);
  EXPECT_EQ(removed, &m0);
  EXPECT_TRUE(c.isPotential(m0));
  // A plain light still finds a free slot.
  EXPECT_TRUE(c.addLight(r, d0, added, removed));
  EXPECT_EQ(added, &d0);
  EXPECT_EQ(c.lightCount[2], 1);
  EXPECT_EQ(c.lightMappedCount[2], 2);
  // Withdrawing a light-mapped light promotes the potential light-mapped one.
  EXPECT_TRUE(c.removeLight(r, m1, added, removed));
  EXPECT_EQ(added, &m0);
  EXPECT_EQ(c.lightMappedCount[2], 2);
}

TEST_F(LightRegistryTest, AZeroInfluenceLightStillTakesAFreeSlotAndTheLastLeavingDropsTheCollection) {
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0));
  kLightInstance& far = known("far", lightDesc(eLightPoint, 10.0f), kVectorF3(50, 0, 0));
  registry.addInstanceToLight(far, r);
  EXPECT_EQ(lightsOf(r), "far - - - - - |");
  registry.removeInstanceFromLight(far, r);
  EXPECT_EQ(registry.getLightCollection(r), nullptr);
  EXPECT_EQ(registry.getLightCollections().getCount(), 0);
}

TEST_F(LightRegistryTest, UnknownLightsAndTypesOfNoKindAreNeverPaired) {
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0));
  kLightInstance& stranger = scene.light("stranger", lightDesc(eLightPoint), kVectorF3(0, 0, 0));
  kLightInstance& odd = known("odd", lightDesc(static_cast<keLightType>(9)), kVectorF3(0, 0, 0));
  kLightInstance& negative = known("negative", lightDesc(static_cast<keLightType>(-3)), kVectorF3(0, 0, 0));
  log.clear();
  registry.addInstanceToLight(stranger, r);
  registry.addInstanceToLight(odd, r);
  registry.addInstanceToLight(negative, r);
  registry.removeInstanceFromLight(stranger, r);
  registry.removeLight(stranger);
  registry.updateInstance(r);
  EXPECT_EQ(registry.getLightCollection(r), nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"update r"});
}

// ---- notifications and hooks ----------------------------------------------------------------

TEST_F(LightRegistryTest, NotifiesViewsInOrderAndCallsTheLightsHooksAroundThem) {
  auto* renderer = new rendertest::RecordingRenderer();
  renderer->install();
  tRecordingView other(scene, log, "2:");
  registry.addView(other);
  registry.addView(view);  // a view added twice hears everything twice
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0));
  kLightInstance& a = scene.light("a", lightDesc(eLightPoint), kVectorF3(0, 0, 0));

  registry.addLight(a);
  EXPECT_TRUE(a.getLight().isValid()) << "the renderer light exists from the addition";
  const kLight made = a.getLight();
  registry.addLight(a);  // announced again, nothing duplicated
  EXPECT_EQ(a.getLight(), made);
  EXPECT_EQ(renderer->count("createLight"), 1);
  ASSERT_NE(registry.getElementLights(*static_cast<kLightElement*>(a.getElement())), nullptr);
  EXPECT_EQ(registry.getElementLights(*static_cast<kLightElement*>(a.getElement()))->getCount(), 1);
  registry.addInstanceToLight(a, r);
  registry.activateInstance(r);
  registry.updateLight(a);
  registry.removeLight(a);
  EXPECT_FALSE(a.getLight().isValid());
  EXPECT_EQ(registry.getElementLights(*static_cast<kLightElement*>(a.getElement())), nullptr);
  registry.removeInstance(r);  // unknown by now, still announced
  EXPECT_EQ(log, (std::vector<std::string>{
                     "lightAdd a", "2:lightAdd a", "lightAdd a", "lightAdd a", "2:lightAdd a", "lightAdd a",
                     "instanceAdd r", "2:instanceAdd r", "instanceAdd r",
                     "pair a r", "2:pair a r", "pair a r",
                     "activate r", "2:activate r", "activate r",
                     "lightUpdate a", "2:lightUpdate a", "lightUpdate a",
                     "unpair a r", "2:unpair a r", "unpair a r",
                     "lightRemove a", "2:lightRemove a", "lightRemove a",
                     "instanceRemove r", "2:instanceRemove r", "instanceRemove r"}));
  EXPECT_EQ(renderer->count("destroyLight"), 1);
  registry.removeView(view);
  EXPECT_EQ(registry.getViews().getCount(), 1);
  kRenderer::destroy();
}

TEST_F(LightRegistryTest, RemovingALightOrARenderableUnpairsEverythingAndPromotes) {
  tCountingRenderable& r1 = scene.renderable("r1", kVectorF3(0, 0, 0));
  tCountingRenderable& r2 = scene.renderable("r2", kVectorF3(0, 0, 0));
  kLightInstance& a = known("a", lightDesc(eLightAmbient, 10.0f, 1.0f), kVectorF3(0, 0, 0));
  kLightInstance& b = known("b", lightDesc(eLightAmbient, 10.0f, 0.5f), kVectorF3(0, 0, 0));
  for (tCountingRenderable* r : {&r1, &r2}) {
    registry.addInstanceToLight(a, *r);
    registry.addInstanceToLight(b, *r);
  }
  log.clear();
  registry.removeLight(a);
  EXPECT_EQ(lightsOf(r1), "b - - - - - |");
  EXPECT_EQ(lightsOf(r2), "b - - - - - |");
  EXPECT_EQ(registry.getInstanceCollection(a), nullptr);
  EXPECT_EQ(registry.getInstanceCollection(b)->getInstances().getCount(), 2);
  EXPECT_EQ(registry.getInstanceCollection(b)->getPotentialInstances().getCount(), 0);
  registry.removeInstance(r1);
  EXPECT_EQ(registry.getLightCollection(r1), nullptr);
  EXPECT_EQ(registry.getInstanceCollection(b)->getInstances().getCount(), 1);
}

TEST_F(LightRegistryTest, APairThatTurnedLightMappedIsStillUndoneWhenEitherSideGoes) {
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0));
  kLightInstance& a = known("a", lightDesc(eLightPoint), kVectorF3(0, 0, 0));
  registry.addInstanceToLight(a, r);
  // Both sides gain the bit after pairing (written without a transaction).
  a.setPropertyMask(a.getPropertyMask() | kMapped);
  r.setProperties(0x4 | kMapped);
  registry.removeInstanceFromLight(a, r);  // the light-mapped rule keeps the pair
  EXPECT_NE(registry.getLightCollection(r), nullptr);
  registry.removeInstance(r);
  EXPECT_EQ(registry.getLightCollection(r), nullptr);
  EXPECT_EQ(registry.getInstanceCollection(a)->getInstances().getCount(), 0);
}

// ---- invariants under random offers ---------------------------------------------------------

void checkRegistryInvariants(kLightRegistry& registry, const std::vector<kLightInstance*>& lights,
                             const std::vector<tCountingRenderable*>& renderables, const char* step) {
  for (tCountingRenderable* r : renderables) {
    kLightCollection* c = registry.getLightCollection(*r);
    if (!c) continue;
    int perIndex[4] = {0, 0, 0, 0};
    for (kLightInstance* l : c->activeLights) {
      if (!l) continue;
      const s32 i = kLightCollection::collectionIndex(l->getLightDesc().type);
      ++perIndex[i];
      ASSERT_FALSE(c->isPotential(*l)) << step;
      kInstanceCollection* lit = registry.getInstanceCollection(*l);
      ASSERT_NE(lit, nullptr) << step;
      ASSERT_TRUE(lit->getInstances().exists(r)) << step;
    }
    for (int i = 0; i < 4; ++i) {
      ASSERT_LE(static_cast<u32>(perIndex[i]), kLightCollection::s_maxTotalLights[i]) << step;
      ASSERT_EQ(perIndex[i], c->lightCount[i] + c->lightMappedCount[i]) << step;
    }
  }
  for (kLightInstance* l : lights) {
    kInstanceCollection* lit = registry.getInstanceCollection(*l);
    if (!lit) continue;
    for (auto it = lit->getInstances().begin(); it != lit->getInstances().end(); ++it) {
      kLightCollection* c = registry.getLightCollection(*it->key());
      ASSERT_NE(c, nullptr) << step;
      ASSERT_TRUE(c->isActive(*l)) << step;
      ASSERT_FALSE(lit->getPotentialInstances().exists(it->key())) << step;
    }
    // A renderable a light waits for still has a collection that lists the light as potential.
    for (auto it = lit->getPotentialInstances().begin(); it != lit->getPotentialInstances().end(); ++it) {
      kLightCollection* c = registry.getLightCollection(*it->key());
      ASSERT_NE(c, nullptr) << step;
      ASSERT_TRUE(c->isPotential(*l)) << step;
    }
  }
}

TEST_F(LightRegistryTest, SeededRandomOffersWithdrawalsAndRemovalsKeepTheInvariants) {
  kSystem::srand(4711);
  std::vector<kLightInstance*> lights;
  std::vector<tCountingRenderable*> renderables;
  const keLightType types[] = {eLightAmbient, eLightDirectional, eLightPoint, eLightSpot};
  for (int i = 0; i < 12; ++i) {
    kLightDesc desc = lightDesc(types[i % 4], 20.0f, 0.2f + 0.1f * (i % 5));
    desc.setSpotLightAngle(80.0f);
    const u32 properties = kLightElement::INSTANCE_PROPERTIES | (i % 5 == 0 ? kMapped : 0u);
    lights.push_back(&known("l" + std::to_string(i), desc,
                            kVectorF3(static_cast<float>(kSystem::rand() % 20), static_cast<float>(kSystem::rand() % 20),
                                      0.0f),
                            properties));
  }
  for (int i = 0; i < 8; ++i)
    renderables.push_back(&scene.renderable(
        "r" + std::to_string(i), kVectorF3(static_cast<float>(kSystem::rand() % 20), 0.0f, 0.0f), 1.0f,
        0x4 | (i % 3 == 0 ? kMapped : 0u)));
  for (int step = 0; step < 2000; ++step) {
    kLightInstance& l = *lights[kSystem::rand() % lights.size()];
    tCountingRenderable& r = *renderables[kSystem::rand() % renderables.size()];
    const int what = kSystem::rand() % 10;
    if (what < 5) {
      registry.addInstanceToLight(l, r);
    } else if (what < 8) {
      registry.removeInstanceFromLight(l, r);
    } else if (what == 8) {
      registry.removeInstance(r);
      r.moveTo(kVectorF3(static_cast<float>(kSystem::rand() % 20), 0.0f, 0.0f));
    } else {
      registry.removeLight(l);
      registry.addLight(l);
    }
    const std::string where = "step " + std::to_string(step);
    checkRegistryInvariants(registry, lights, renderables, where.c_str());
    if (HasFatalFailure()) return;
  }
  for (kLightInstance* l : lights) registry.removeLight(*l);
  EXPECT_EQ(registry.getLightCollections().getCount(), 0);
  EXPECT_EQ(registry.getInstanceCollections().getCount(), 0);
}

}  // namespace
