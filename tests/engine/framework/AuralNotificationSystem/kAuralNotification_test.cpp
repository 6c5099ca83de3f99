#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "tests/support/RecordingRenderer.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotificationComponent.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"

namespace {

const kToken kFootstep("Footstep");
const kToken kGunshot("Gunshot");

// A listener at a fixed place that records what it hears.
class tListener : public kiAuralNotificationListener {
 public:
  explicit tListener(const kVectorF3& position) : m_position(position) {}
  s32 getThunk(const char*) const override { return -1; }
  void handleAuralNotification(const kAuralNotification& notification, float distanceSq) override {
    m_heard.push_back({notification.getNotificationType(), distanceSq, notification.getIntensityAtDistanceSq(distanceSq)});
    if (m_onHear) m_onHear();
  }
  kVectorF3 getListenerPosition() const override { return m_position; }

  struct tHeard {
    kToken type;
    float distanceSq;
    float intensity;
  };
  std::vector<tHeard> m_heard;
  std::function<void()> m_onHear;

 private:
  kVectorF3 m_position;
};

TEST(kAuralNotification, IntensityFallsLinearlyToTheRadius) {
  const kAuralNotification noise(10.0f, kVectorF3(), kFootstep);
  EXPECT_FLOAT_EQ(noise.getRadiusSq(), 100.0f);
  EXPECT_FLOAT_EQ(noise.getIntensityAtDistanceSq(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(noise.getIntensityAtDistanceSq(25.0f), 0.5f);
  EXPECT_NEAR(noise.getIntensityAtDistanceSq(100.0f), 0.0f, 1e-6f);
  EXPECT_LT(noise.getIntensityAtDistanceSq(400.0f), 0.0f);
  EXPECT_FLOAT_EQ(noise.getRadiusAtIntensity(0.75f), 2.5f);
  EXPECT_EQ(kAuralNotification(0.0f, kVectorF3(), kFootstep).getIntensityAtDistanceSq(0.0f), 0.0f);

  const kAuralNotification quiet;
  EXPECT_EQ(quiet.getNotificationType(), kToken("Default"));
  EXPECT_FALSE(quiet.isActive());
  EXPECT_TRUE(kAuralNotification(1.0f, kVectorF3(), kFootstep, 0.5f).isActive());
  EXPECT_TRUE(kAuralNotification(1.0f, kVectorF3(), kFootstep, true).isActive());
  EXPECT_FALSE(kAuralNotification(1.0f, kVectorF3(), kFootstep, 0.0000001f).isActive());
  kAuralNotification radius(1.0f, kVectorF3(), kFootstep);
  radius.setRadius(3.0f);
  EXPECT_FLOAT_EQ(radius.getRadiusSq(), 9.0f);
  const kAuralNotification copy(kAuralNotification(2.0f, kVectorF3(1, 2, 3), kGunshot, 4.0f), true);
  EXPECT_TRUE(copy.isControlled());
  EXPECT_EQ(copy.getNotificationType(), kGunshot);
  EXPECT_FLOAT_EQ(copy.getTimeToLive(), 4.0f);
}

TEST(kAuralNotificationManager, ListenersWithinTheRadiusHearAnInstantNotification) {
  kAuralNotificationManager manager;
  tListener atRadius(kVectorF3(10.0f, 0.0f, 0.0f));
  tListener beyond(kVectorF3(0.0f, 10.01f, 0.0f));
  tListener atSource(kVectorF3(1.0f, 1.0f, 1.0f));
  EXPECT_FALSE(manager.registerListener(nullptr));
  for (tListener* l : {&atRadius, &beyond, &atSource}) EXPECT_TRUE(manager.registerListener(l));
  EXPECT_TRUE(manager.registerListener(&atRadius));  // told once even when registered twice
  EXPECT_EQ(manager.getListenerCount(), 3);

  EXPECT_TRUE(manager.fireNotification(kAuralNotification(10.0f, kVectorF3(0.0f, 0.0f, 0.0f), kFootstep)));
  ASSERT_EQ(atRadius.m_heard.size(), 1u);
  EXPECT_FLOAT_EQ(atRadius.m_heard[0].distanceSq, 100.0f);
  EXPECT_NEAR(atRadius.m_heard[0].intensity, 0.0f, 1e-6f);
  EXPECT_TRUE(beyond.m_heard.empty());
  ASSERT_EQ(atSource.m_heard.size(), 1u);

  // Radius 0: only a listener at the exact source, with intensity 0.
  EXPECT_TRUE(manager.fireNotification(kAuralNotification(0.0f, kVectorF3(1.0f, 1.0f, 1.0f), kGunshot)));
  ASSERT_EQ(atSource.m_heard.size(), 2u);
  EXPECT_EQ(atSource.m_heard[1].type, kGunshot);
  EXPECT_EQ(atSource.m_heard[1].intensity, 0.0f);
  EXPECT_EQ(atRadius.m_heard.size(), 1u);

  // A negative radius is never heard.
  EXPECT_FALSE(manager.fireNotification(kAuralNotification(-1.0f, kVectorF3(1.0f, 1.0f, 1.0f), kGunshot)));
  EXPECT_EQ(atSource.m_heard.size(), 2u);

  manager.deregisterListener(&atSource);
  manager.fireNotification(kAuralNotification(100.0f, kVectorF3(), kFootstep));
  EXPECT_EQ(atSource.m_heard.size(), 2u);
  EXPECT_EQ(atRadius.m_heard.size(), 2u);
}

TEST(kAuralNotificationManager, ListenerLeavingWhileToldDoesNotHideTheNext) {
  kAuralNotificationManager manager;
  tListener first{kVectorF3()}, second{kVectorF3()};
  first.m_onHear = [&] { manager.deregisterListener(&first); };
  manager.registerListener(&first);
  manager.registerListener(&second);
  manager.fireNotification(kAuralNotification(1.0f, kVectorF3(), kFootstep));
  EXPECT_EQ(first.m_heard.size(), 1u);
  EXPECT_EQ(second.m_heard.size(), 1u);
  EXPECT_EQ(manager.getListenerCount(), 1);
}

TEST(kAuralNotificationManager, LastingNotificationsFireAtHalfSecondBoundaries) {
  kAuralNotificationManager manager;
  tListener guard{kVectorF3()};
  manager.registerListener(&guard);
  const s32 timed = manager.createNotification(kAuralNotification(5.0f, kVectorF3(), kFootstep, 2.0f));
  const s32 shortLived = manager.createNotification(kAuralNotification(5.0f, kVectorF3(), kGunshot, 0.5f));
  EXPECT_EQ(timed, 1);
  EXPECT_EQ(shortLived, 2);

  // Frame times of 0.2 s: nothing until the third tick, which takes 0.6 s off each at once.
  manager.tick(0.2f);
  manager.tick(0.2f);
  EXPECT_TRUE(guard.m_heard.empty());
  manager.tick(0.2f);
  ASSERT_EQ(guard.m_heard.size(), 1u);
  EXPECT_EQ(guard.m_heard[0].type, kFootstep);
  EXPECT_NEAR(manager.getNotification(timed)->getTimeToLive(), 1.4f, 1e-5f);
  // The one with 0.5 s was never heard and is gone.
  EXPECT_FALSE(manager.notificationExists(shortLived));
  EXPECT_EQ(manager.getNotification(shortLived), nullptr);
}

TEST(kAuralNotificationManager, TimedNotificationIsHeardWhileTimeRemains) {
  struct tCase {
    float timeToLive;
    size_t heard;
  };
  // Made just after a boundary and ticked in half seconds.
  const tCase cases[] = {{2.0f, 3u}, {0.5f, 0u}, {0.6f, 1u}};
  for (const tCase& c : cases) {
    kAuralNotificationManager manager;
    tListener guard{kVectorF3()};
    manager.registerListener(&guard);
    manager.createNotification(kAuralNotification(5.0f, kVectorF3(), kFootstep, c.timeToLive));
    for (int i = 0; i < 8; ++i) manager.tick(0.5f);
    EXPECT_EQ(guard.m_heard.size(), c.heard) << c.timeToLive;
    EXPECT_EQ(manager.getNotificationCount(), 0) << c.timeToLive;
  }
}

TEST(kAuralNotificationComponent, ControlledNotificationsByName) {
  kAuralNotificationManager manager;
  tListener guard{kVectorF3()};
  manager.registerListener(&guard);
  kAuralNotificationComponent noises;
  kString error;
  ASSERT_TRUE(noises.initialise(manager, error));

  const kToken alarm("Alarm");
  const s32 id = noises.fireControlledNotification(alarm, kAuralNotification(8.0f, kVectorF3(), kGunshot, true));
  ASSERT_GT(id, 0);
  EXPECT_TRUE(manager.getNotification(id)->isControlled());
  // A second start under the name changes nothing.
  EXPECT_EQ(noises.fireControlledNotification(alarm, kAuralNotification(2.0f, kVectorF3(), kFootstep, true)), -1);
  EXPECT_FLOAT_EQ(noises.getNotification(alarm)->getRadius(), 8.0f);
  EXPECT_EQ(noises.getNotification(alarm)->getNotificationType(), kGunshot);

  // Heard at every boundary while enabled.
  for (int i = 0; i < 4; ++i) manager.tick(0.5f);
  EXPECT_EQ(guard.m_heard.size(), 4u);

  // Disabled: stored and silent.
  noises.getNotification(alarm)->setEnabled(false);
  for (int i = 0; i < 4; ++i) manager.tick(0.5f);
  EXPECT_EQ(guard.m_heard.size(), 4u);
  ASSERT_NE(noises.getNotification(alarm), nullptr);
  EXPECT_TRUE(manager.notificationExists(id));

  noises.getNotification(alarm)->setEnabled(true);
  noises.getNotification(alarm)->setRadius(1.0f);
  noises.getNotification(alarm)->setNotificationType(kFootstep);
  manager.tick(0.5f);
  ASSERT_EQ(guard.m_heard.size(), 5u);
  EXPECT_EQ(guard.m_heard[4].type, kFootstep);

  noises.endNotification(alarm);
  EXPECT_FALSE(manager.notificationExists(id));
  EXPECT_EQ(noises.getNotification(alarm), nullptr);
  noises.endNotification(alarm);  // not in the table: nothing

  // A name whose notification the manager dropped is forgotten, and can start again.
  const s32 again = noises.fireControlledNotification(alarm, kAuralNotification(3.0f, kVectorF3(), kGunshot, true));
  manager.releaseNotification(again);
  EXPECT_EQ(noises.getNotification(alarm), nullptr);
  EXPECT_EQ(noises.getNameCount(), 0);
  EXPECT_GT(noises.fireControlledNotification(alarm, kAuralNotification(3.0f, kVectorF3(), kGunshot, true)), again);
}

TEST(kAuralNotificationComponent, FiresInstantOrLastingAndReleasesOnReset) {
  kAuralNotificationManager manager;
  tListener guard{kVectorF3()};
  manager.registerListener(&guard);
  {
    kAuralNotificationComponent noises;
    kString error;
    noises.initialise(manager, error);
    EXPECT_EQ(noises.fireNotification(kAuralNotification(3.0f, kVectorF3(), kFootstep)), -1);
    EXPECT_EQ(guard.m_heard.size(), 1u);  // heard at once
    const s32 timed = noises.fireNotification(kAuralNotification(3.0f, kVectorF3(), kFootstep, 1.0f));
    EXPECT_TRUE(manager.notificationExists(timed));
    EXPECT_EQ(guard.m_heard.size(), 1u);  // not until the next boundary

    noises.fireControlledNotification(kToken("A"), kAuralNotification(3.0f, kVectorF3(), kFootstep, true));
    noises.fireControlledNotification(kToken("B"), kAuralNotification(3.0f, kVectorF3(), kFootstep, false));
    EXPECT_EQ(manager.getNotificationCount(), 3);
    noises.processResetMessage(true);
    EXPECT_EQ(manager.getNotificationCount(), 1);  // the timed one is not the component's to release
    noises.fireControlledNotification(kToken("A"), kAuralNotification(3.0f, kVectorF3(), kFootstep, true));
    EXPECT_EQ(manager.getNotificationCount(), 2);
  }
  // The destructor released the controlled one.
  EXPECT_EQ(manager.getNotificationCount(), 1);
}


TEST(kAuralNotificationManager, DebugSpheresLiveOneSecond) {
  rendertest::RecordingRenderer renderer{kRendererParams()};
  kRenderer::s_renderer = &renderer;
  kAuralNotificationManager::s_debugDrawNotificationSpheres = true;
  kAuralNotificationManager manager;
  manager.fireNotification(kAuralNotification(8.0f, kVectorF3(), kFootstep));
  ASSERT_EQ(manager.getDebugSpheres().getCount(), 3);
  EXPECT_FLOAT_EQ(manager.getDebugSpheres()[0].radius, 2.0f);
  EXPECT_FLOAT_EQ(manager.getDebugSpheres()[1].radius, 4.0f);
  EXPECT_FLOAT_EQ(manager.getDebugSpheres()[2].radius, 8.0f);
  manager.tick(0.5f);
  // Centre, radius, then the colour with its alpha fading over the sphere's second of life.
  const std::vector<std::string> spheres = renderer.matching("debugSphere");
  ASSERT_EQ(spheres.size(), 3u);
  EXPECT_EQ(spheres[0].substr(spheres[0].rfind(',') + 1), "0.25");
  manager.tick(0.5f);
  EXPECT_EQ(manager.getDebugSpheres().getCount(), 0);
  EXPECT_EQ(renderer.count("debugSphere"), 3);
  kAuralNotificationManager::s_debugDrawNotificationSpheres = false;
  kRenderer::s_renderer = nullptr;
}

}  // namespace
