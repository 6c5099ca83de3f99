#pragma once
// A game camera for tests and benchmarks, registered in the camera factory as
// "tGameCameraProbe". It logs every call the manager makes (with its camera name) into the
// log set with setLog, offers the transitions it is told to, writes its view into its
// engine camera's input each tick and ticks the engine camera, so effects apply.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"

class tGameCameraProbe : public kiGameCamera {
  K_DECLARE_GAME_CAMERA_FACTORY(tGameCameraProbe)

 public:
  static inline const kTypeInfo s_probeType = {"tGameCameraProbe", &kiGameCamera::s_typeinfo};
  static const char* className() { return "tGameCameraProbe"; }
  static void registerClass() { getFactory().reg(kToken(className()), &instantiate); }

  // What the camera offers when asked for a transition: nothing, an instant cut (cut time,
  // hold time) or a blend of the duration.
  enum eOffer { OFFER_NONE, OFFER_INSTANT, OFFER_BLEND };
  struct tOffer {
    eOffer kind = OFFER_NONE;
    float a = 0.0f;
    float b = 0.0f;
  };

  // Every probe logs here; null logs nothing.
  static void setLog(std::vector<std::string>* log) { s_log = log; }
  static void clearLog() {
    if (s_log != nullptr) s_log->clear();
  }
  // Whether ticks are logged (they are many).
  static inline bool s_logTicks = false;

  ~tGameCameraProbe() override { log("deleted"); }

  const kTypeInfo& typeinfo() const override { return s_probeType; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override {
    return name != nullptr && std::string(name) == "kiGameCamera" ? 0 : -1;
  }
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override {
    m_name = name.str();
    m_preferences = preferences;
    return m_camera.initialise(name, m_view);
  }
  void tick(float dt) override {
    if (s_logTicks) log("tick");
    ++m_ticks;
    m_camera.getActualParams() = m_view;
    m_camera.tick(dt);
  }
  void onFocusTransitionStart(const kCameraParams& previous) override {
    m_focusFrom = previous;
    log("focus start");
  }
  void onFocusTransitionEnd() override { log("focus end"); }
  void onDefocusTransitionStart() override { log("defocus start"); }
  void onDefocusTransitionEnd() override { log("defocus end"); }
  bool createOnFocusTransition(kiGameCameraTransition*& transition) const override {
    log("asked focus");
    return make(m_onFocus, transition);
  }
  bool createOnDefocusTransition(kiGameCameraTransition*& transition) const override {
    log("asked defocus");
    return make(m_onDefocus, transition);
  }
  kCamera* getTessericCamera() const override { return &m_camera; }
  void addCameraEffect(kABCCameraEffect* effect, s32 order) override { m_camera.addCameraEffect(effect, order); }
  void removeCameraEffect(kABCCameraEffect* effect) override { m_camera.removeCameraEffect(effect); }
  void reset() override { log("reset"); }
  void reset(const kTransform&) override { log("reset to"); }
  void setFocusTarget(kGameObject& target) override { m_pTarget = &target; }
  void releaseFocusTarget() override { m_pTarget = nullptr; }
  kGameObject* getFocusTarget() const override { return m_pTarget; }
  kVectorF3 getFocusPoint() const override {
    if (m_focusPoint) return *m_focusPoint;
    return m_view.getPosition() + m_view.getDirection().getReinterpretedAsVectorF3();
  }

  const std::string& name() const { return m_name; }
  tOffer m_onFocus;
  tOffer m_onDefocus;
  // The view written into the engine camera's input every tick.
  kCameraParams m_view;
  kCameraParams m_focusFrom;
  // Where the camera's subject is, when set; a point just ahead of the view otherwise.
  std::optional<kVectorF3> m_focusPoint;
  kCameraPreferences m_preferences;
  int m_ticks = 0;

 private:
  void log(const char* what) const {
    if (s_log != nullptr) s_log->push_back(m_name + " " + what);
  }
  bool make(const tOffer& offer, kiGameCameraTransition*& transition) const {
    kABCHeap& heap = kMemorySystem::whatHeap(this);
    if (offer.kind == OFFER_INSTANT) {
      transition = new (heap) kInstantGameCameraTransition(offer.a, offer.b);
    } else if (offer.kind == OFFER_BLEND) {
      kBasicGameCameraTransition* blend = new (heap) kBasicGameCameraTransition();
      if (blend != nullptr) blend->setDuration(offer.a);
      transition = blend;
    }
    return transition != nullptr;
  }

  static inline std::vector<std::string>* s_log = nullptr;
  std::string m_name;
  mutable kCamera m_camera;
  kGameObject* m_pTarget = nullptr;
};
