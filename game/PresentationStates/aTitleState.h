#pragma once
// The title screen: a full-screen picture, menu music and a wait for the accept button on
// any remote, which makes that remote the only active controller and starts the game at the
// levels file's first level. The picture is held only while the title has the focus.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "game/PresentationStates/aPresentationState.h"

class kAssetTexture;

class aTitleState : public aPresentationState {
 public:
  K_DECLARE_FACTORY(aTitleState, aPresentationState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const TITLE_PICTURE;

  aTitleState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aTitleState() override;
  aTitleState(const aTitleState&) = delete;
  aTitleState& operator=(const aTitleState&) = delete;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;

  const kScreenTexture& getScreenTexture() const { return m_screenTexture; }

 private:
  void releasePicture();

  kScreenTexture m_screenTexture;
  // The picture's texture asset, given back with the screen texture that draws it.
  kAssetTexture* m_pPicture = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aTitleState);
