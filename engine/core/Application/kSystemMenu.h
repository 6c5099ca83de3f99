#pragma once
// The home-button menu as a temporal system: forwards every call to the platform menu it
// owns. The application creates it after the game's own start-up and ticks it after the
// camera system.
#include "engine/core/Application/kPlatformSystemMenu.h"
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kSystemMenu : public kABCTemporalSystem, public ktSingleton<kSystemMenu> {
 public:
  kSystemMenu();
  ~kSystemMenu() override;

  bool initialise();
  bool tick(float timeStep) override;
  void render();
  bool isInSystemMenu() const;
  void setSystemMenuEnabled(bool enabled);
  void enableDisabledIcon(bool enabled);

 private:
  kPlatformSystemMenu* m_pPlatform;
};
