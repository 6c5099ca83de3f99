#include "game/EffectSystem/aAttachment.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "tests/game/EffectSystem/EffectTestSupport.h"

namespace {

// The lantern's items, without the one named.
std::string lanternItems(const std::string& without = "") {
  const std::pair<const char*, const char*> items[] = {{"propElement", "string propElement = \"Props/Lantern.kat\";"},
                                                       {"animName", "string animName = \"swing\";"},
                                                       {"looping", "bool looping = false;"},
                                                       {"keepDefaultRotation", "bool keepDefaultRotation = false;"},
                                                       {"useLighting", "bool useLighting = true;"}};
  std::string text = "inherits Thing;\noverride string typeName = \"aAttachment\";\n";
  for (const auto& item : items)
    if (without != item.first) text += std::string(item.second) + "\n";
  return text;
}

class Attachments : public efftest::EffectFixture {
 protected:
  void SetUp() override {
    EffectFixture::SetUp();
    registerFactory_aAttachmentArchetype();
    owner.add("Lantern", lanternItems().c_str());
    owner.add("UprightLantern", "inherits Lantern;\noverride bool keepDefaultRotation = true;\n");
    owner.add("Host", "inherits Thing;\n");
  }
  void settle() {
    manager.updatePositions();
    manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
    world.flushSceneDatabase();
  }
  aAttachment* lantern(kGameObject& host, const char* kindName = "Lantern",
                       const kTransform& offset = kTransform()) {
    manager.loadArchetype(kToken(kindName));
    kGameObject* made = host.createAttachment(kToken(kindName), kToken("NONE"), false, offset);
    EXPECT_NE(made, nullptr);
    return static_cast<aAttachment*>(made);
  }
};

TEST_F(Attachments, KeysAndFailures) {
  const char* const keys[] = {"propElement", "animName", "looping", "keepDefaultRotation", "useLighting"};
  int n = 0;
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    const std::string name = "Lacking" + std::to_string(++n);
    owner.add(name.c_str(), lanternItems(key).c_str());
    EXPECT_EQ(failure(name.c_str()), std::string("Could not get item: ") + key);
  }
  owner.add("Pathless", "inherits Lantern;\noverride string propElement = \"\";\n");
  EXPECT_EQ(failure("Pathless"), "Failed in creation of PropElement.");
}

TEST_F(Attachments, SetUpShowsAndPlaysTheProp) {
  kGameObject* host = make("Host", "host", objtest::at(0.0f));
  ASSERT_NE(host, nullptr);
  aAttachment* a = lantern(*host);
  ASSERT_NE(a, nullptr);
  kPropInstance* prop = a->getPropInstance();
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->getQueuedCount(), 1);
  EXPECT_EQ(prop->getListeners().getCount(), 1);
  EXPECT_EQ(a->getAttachee(), host);
  EXPECT_EQ(a->getThunk("aiSpawnedChild"), -1);
  settle();
  const u32 properties = static_cast<u32>(prop->getPropertyMask());
  EXPECT_EQ(properties & kInstance::ePropertyShadowCaster, 0u);
  EXPECT_EQ(properties & kInstance::ePropertyUseOcclusionCulling, 0u);
  EXPECT_NE(properties & kInstance::ePropertyLightReceiver, 0u);
  EXPECT_NE(properties & kInstance::ePropertyVisible, 0u);
  // A one-shot's end hides the prop; the attachment stays.
  a->onAnimationEnd(kToken("swing"));
  settle();
  EXPECT_EQ(static_cast<u32>(prop->getPropertyMask()) & kInstance::ePropertyVisible, 0u);
  EXPECT_FALSE(a->isDestroyed());
}

TEST_F(Attachments, InstanceValuesComeFirst) {
  std::string error;
  kString errors;
  kArchetypeRecord* record = records->loadArchetype(kToken("Lantern"), errors);
  ASSERT_NE(record, nullptr);
  kGameObjectRecord* placed =
      new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, objtest::at(0.0f), kToken("placed"), ++m_ids);
  placed->getInstanceValues().insert(kToken("keepDefaultRotation"), kDDFVariant(true));
  placed->getInstanceValues().insert(kToken("useLighting"), kDDFVariant(false));
  records->backwardsCompatibilityAdd(placed);
  ASSERT_EQ(manager.initialise2(placed, records, errors), eResultSucceeded) << errors.str();
  manager.initialise3(errors);
  auto* a = static_cast<aAttachment*>(manager.getGameObject(kToken("placed")));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->keepsDefaultRotation());
  EXPECT_FALSE(a->usesLighting());
}

// Upright: the host's turn does not reach the prop; its move and scale do.
TEST_F(Attachments, UprightKeepsTheIdentityRotation) {
  kGameObject* host = make("Host", "host", objtest::at(0.0f));
  ASSERT_NE(host, nullptr);
  aAttachment* upright = lantern(*host, "UprightLantern", kTransform(kVectorF3(1.0f, 0.0f, 0.0f), kQuatF4()));
  aAttachment* plain = lantern(*host, "Lantern", kTransform(kVectorF3(1.0f, 0.0f, 0.0f), kQuatF4()));
  ASSERT_TRUE(upright != nullptr && plain != nullptr);
  const kQuatF4 quarter(0.0f, 0.0f, 0.70710678f, 0.70710678f);
  host->setTransform(kTransform(kVectorF3(5.0f, 0.0f, 0.0f), quarter, 2.0f));
  settle();
  const kTransform& u = upright->getPropInstance()->getTransform();
  const kTransform& p = plain->getPropInstance()->getTransform();
  EXPECT_EQ(u.getRotate(), kQuatF4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_NEAR(p.getRotate().z, quarter.z, 1e-6f);
  for (const kTransform* t : {&u, &p}) {
    EXPECT_NEAR(t->getTranslate().x, 5.0f, 1e-4f);
    EXPECT_NEAR(t->getTranslate().y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(t->getScale(), 2.0f);
  }
}

TEST_F(Attachments, ADetachFromItEndsIt) {
  kGameObject* host = make("Host", "host", objtest::at(0.0f));
  kGameObject* rider = make("Host", "rider", objtest::at(0.0f));
  ASSERT_TRUE(host != nullptr && rider != nullptr);
  aAttachment* a = lantern(*host);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(rider->attachToObjectSpace(*a, kToken("NONE"), false));
  EXPECT_EQ(a->getAttachments().getCount(), 1);
  const s32 id = a->getID();
  rider->detach();
  EXPECT_TRUE(a->isDestroyed());
  settle();
  EXPECT_EQ(manager.getGameObject(id), nullptr);
  // Detaching the attachment from its host does not end it.
  aAttachment* b = lantern(*host);
  ASSERT_NE(b, nullptr);
  b->detach();
  EXPECT_FALSE(b->isDestroyed());
}

// An attachment destroyed while something rides it lets that object go.
TEST_F(Attachments, DestroyedUnderItsAttachee) {
  kGameObject* host = make("Host", "host", objtest::at(0.0f));
  kGameObject* rider = make("Host", "rider", objtest::at(0.0f));
  ASSERT_TRUE(host != nullptr && rider != nullptr);
  aAttachment* a = lantern(*host);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(rider->attachToObjectSpace(*a, kToken("NONE"), false));
  manager.destroyGameObject(*a);
  settle();
  EXPECT_EQ(rider->getAttachee(), nullptr);
  EXPECT_EQ(rider->getAttachmentPoint(), nullptr);
  rider->setPosition(kVectorF3(1.0f, 0.0f, 0.0f));
  settle();
  // The host lost it too.
  EXPECT_EQ(host->getAttachments().getCount(), 0);
}

}  // namespace
