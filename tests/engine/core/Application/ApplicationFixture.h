#pragma once
// Recording stand-ins for the application tests: a renderer back end and temporal systems
// that write what happens to them into one shared log, a test application whose overrides
// do the same, and a fixture that gives each test a fresh save root and clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application/kApplication.h"
#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "platform/dvd/dvd.h"
#include "platform/nand/nand.h"
#include "platform/os/os.h"
#include "tests/support/RecordingRenderer.h"

namespace apptest {

inline std::vector<std::string>& eventLog() {
  static std::vector<std::string> log;
  return log;
}

inline void record(const std::string& event) { eventLog().push_back(event); }

// The shared recording back end, its frame calls and its end copied into the event log.
inline rendertest::RecordingRenderer* makeRecordingRenderer() {
  auto* renderer = new rendertest::RecordingRenderer(kRendererParams(0x58, 640, 480, 16.0f / 9.0f));
  renderer->m_onCall = [](const std::string& call) {
    static const char* const logged[] = {"startFrame", "endFrame", "startRender", "endRender", "renderBloomed",
                                         "renderErrorText", "deleted"};
    const std::string name = call.substr(0, call.find(' '));
    for (const char* kind : logged)
      if (name == kind) record("renderer " + call);
  };
  return renderer;
}

class RecordingSystem : public kABCTemporalSystem {
 public:
  explicit RecordingSystem(std::string name, bool quit = false) : m_name(std::move(name)), m_quit(quit) {}
  bool tick(float step) override {
    steps.push_back(step);
    record("tick " + m_name);
    return m_quit;
  }
  std::vector<float> steps;

 private:
  std::string m_name;
  bool m_quit;
};

class TestApplication : public kApplication {
 public:
  void registerClasses() override {
    record("registerClasses");
    kApplication::registerClasses();
  }
  bool onInitialise() override {
    record("onInitialise");
    return initialiseResult;
  }
  void onKill() override { record("onKill"); }
  bool onHeartBeat() override {
    record("onHeartBeat");
    deltas.push_back(getDeltaTime());
    ++heartbeats;
    return quitAfter > 0 && heartbeats >= quitAfter;
  }
  void render() override { record("render"); }
  void finalise() override { record("finalise"); }
  void onCommandLine(const ktArray<kString>& args) override {
    record("onCommandLine " + std::to_string(args.getCount()));
  }

  bool initialiseResult = true;
  int quitAfter = 0;
  int heartbeats = 0;
  std::vector<float> deltas;
};

inline void lifecycleToLog(const char* step, void*) { record(step); }

inline OSTime fixedClock(void* context) { return *static_cast<OSTime*>(context); }

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eventLog().clear();
    root_ = std::filesystem::path(QV_TEST_BINARY_DIR) /
            ("app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    NANDHostReset();
    NANDHostSetRoot(root_.c_str());
    DVDHostReset();
    now_ = 1000;
    OSHostSetClock(&fixedClock, &now_);
    kRenderer::s_renderer = makeRecordingRenderer();
    kTessericSystems::setLifecycleHook(&lifecycleToLog, nullptr);
    kErrorSystem::create();
  }
  void TearDown() override {
    kTessericSystems::setLifecycleHook(nullptr, nullptr);
    kErrorSystem::destroy();
    kRenderer::destroy();
    OSHostSetClock(nullptr, nullptr);
    NANDHostReset();
    std::filesystem::remove_all(root_);
  }

  // Advances the injected clock by a number of seconds.
  void advance(double seconds) { now_ += static_cast<OSTime>(seconds * OS_TIMER_CLOCK_HZ + 0.5); }

  // The log from the first event equal to `from` on.
  static std::vector<std::string> logFrom(const std::string& from) {
    std::vector<std::string>& log = eventLog();
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i] == from) return std::vector<std::string>(log.begin() + static_cast<long>(i), log.end());
    return {};
  }

  std::filesystem::path root_;
  OSTime now_ = 0;
};

}  // namespace apptest
