#pragma once
// The console's boot-time notices, from a boot sequence's entry: the wrist-strap warning (two
// full-screen pictures by aspect and language, faded in, alternated every 5 s, faded out on a
// button after 1 s or after 20 s), then the legal-notice strip for 1.5 s. The home-button
// menu is off while it has focus; it pops itself when done.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "game/GameEngine/aXmlGameState.h"

class kAssetTexture;

class aWiiStrapAndLicenseState : public aXmlGameState {
 public:
  K_DECLARE_FACTORY(aWiiStrapAndLicenseState, aXmlGameState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static constexpr float FADE_TIME = 0.5f;
  static constexpr float ALTERNATE_TIME = 5.0f;
  static constexpr float SKIP_AFTER = 1.0f;
  static constexpr float SHOW_FOR = 20.0f;
  static constexpr float NOTICE_DELAY = 0.5f;
  static constexpr float NOTICE_TIME = 1.5f;

  enum ePhase : s32 {
    ePhaseWaiting = 0,
    ePhaseFadeIn = 1,
    ePhaseShowing = 2,
    ePhaseFadeOut = 3,
    ePhaseNoticeLoading = 4,
    ePhaseNoticeShowing = 5,
  };
  // Which picture render draws.
  enum ePicture : s32 { ePictureNone, ePictureStrapA, ePictureStrapB, ePictureNotice };

  aWiiStrapAndLicenseState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aWiiStrapAndLicenseState() override;

  // Builds the three paths; the entry's name and translucency are not read.
  bool initialise(const kXmlElement& entry) override;
  using aXmlGameState::initialise;
  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;

  // Sets a picture to one white rectangle of that alpha, centred vertically; across the
  // screen's width, or within a 4:3 area unless fullWidth.
  static void StrapScreen_SetupScreenTexture(kScreenTexture& texture, float x, float width, float height, float alpha,
                                             bool fullWidth);

  const kTokenPath& getStrapPathA() const { return m_strapPathA; }
  const kTokenPath& getStrapPathB() const { return m_strapPathB; }
  const kTokenPath& getNoticePath() const { return m_noticePath; }
  s32 getPhase() const { return m_phase; }
  ePicture getCurrentPicture() const { return m_current; }
  float getFade() const { return m_fade; }
  float getShownTime() const { return m_shownTime; }

 protected:
  // Loading through the asset system and the renderer; a test drives the phases through them.
  virtual kAssetTexture* requestTexture(const kTokenPath& path);
  virtual bool isTextureLoaded(const kAssetTexture& asset) const;
  // The renderer's picture of a loaded texture; invalid when it cannot make one.
  virtual kScreenTexture createPicture(const kAssetTexture& asset);

 private:
  void checkAssets();
  bool shouldMoveToFadeOut() const;
  // A picture from a loaded asset; a picture the renderer cannot make counts as made, and
  // is only not drawn.
  kScreenTexture makePicture(kAssetTexture& asset, float x, float width, float height, float alpha, bool fullWidth);
  bool loaded(const kAssetTexture* asset) const { return asset != nullptr && isTextureLoaded(*asset); }
  kScreenTexture* picture(ePicture which);
  void setAlpha(ePicture which, float alpha);
  void showIcon(bool show);

  kScreenTexture m_strapA;
  kScreenTexture m_strapB;
  kScreenTexture m_notice;
  kTokenPath m_strapPathA;
  kTokenPath m_strapPathB;
  kTokenPath m_noticePath;
  s32 m_phase = ePhaseWaiting;
  kAssetTexture* m_pStrapAssetA = nullptr;
  kAssetTexture* m_pStrapAssetB = nullptr;
  kAssetTexture* m_pNoticeAsset = nullptr;
  ePicture m_current = ePictureNone;
  float m_fade = 0.0f;
  float m_shownTime = 0.0f;
  float m_timer = 0.0f;
  bool m_madeA = false;
  bool m_madeB = false;
  bool m_madeNotice = false;
  bool m_noticeRequested = false;
};

K_DECLARE_REGISTER_FACTORY(aWiiStrapAndLicenseState);
