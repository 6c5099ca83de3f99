#pragma once
// The base of every screen the game authority pushes by name from its presentation file. It
// carries the authority's presentation services and is made by a factory of its own; the
// base itself is never made.
#include "engine/core/Foundation/kFactory.h"
#include "game/GameEngine/aGameState.h"

class aiPresentationServices;

class aPresentationState : public aGameState {
 public:
  K_DECLARE_ABSTRACT_ROOT_FACTORY(aPresentationState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aPresentationState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aPresentationState() override = default;

  void tick(float, aGameEngine&) override {}
  void render(const aGameEngine&) override {}
  void onFocus(aGameEngine&) override {}
  void onDefocus(const aGameEngine&) override {}
  virtual void del() { delete this; }
  // Opaque, with the name; keeps the services.
  virtual void initialise(const kToken& name, aiPresentationServices* services);
  using aGameState::initialise;

  // A new state of the class registered under type, or null.
  static aPresentationState* createPresentationState(const kToken& type, kABCHeap& heap);

  aiPresentationServices* getPresentationServices() const { return m_pServices; }

 protected:
  // The menu screens' answer to a hardware event: an unplugged remote brings up the controller
  // warning, a sign-in change goes back to the main menu; anything else stays queued (false).
  bool answerUnplugOrSignInChange(aGameEngine& engine, aHardwareEventManager::aeEventData event);

  aiPresentationServices* m_pServices = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aPresentationState);
