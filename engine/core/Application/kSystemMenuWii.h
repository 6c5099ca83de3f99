#pragma once
// The console's home-button menu behind kSystemMenu, over the home-button menu library
// (HBM). A HOME press on any used remote opens it when the game allows; while it is open the
// remotes are read by the menu, the engine's sound, music streams and video sound fade to
// silence, and the menu is drawn over the frame. When it finishes the game goes on, or the
// program leaves through the error system (back to the console's menu, or reset). A press
// while the game forbids the menu shows a prohibited icon for a moment instead, and so does one
// while a save the player asked for is made (its reset and quit would drop the save, and the
// suspended game would hold it up). While the error system powers off after such a save, an open
// menu closes back to the game.
#include "engine/core/Application/kPlatformSystemMenu.h"
#include "platform/hbm/hbm.h"
#include "platform/kpad/kpad.h"
#include "platform/tpl/tpl.h"
#include "platform/types.h"

class kSystemMenuWii : public kPlatformSystemMenu {
 public:
  enum eIconState : s32 { eIconHidden = 0, eIconFadingIn = 1, eIconShown = 2, eIconFadingOut = 3 };
  enum eSoundFade : s32 { eFadeNone = 0, eFadeOut = 1, eFadeSilent = 2, eFadeIn = 3 };

  static constexpr const char* FOLDER = "HomeButton2";
  static constexpr u32 WORK_MEMORY_SIZE = 0x80000;
  static constexpr u32 SOUND_BUFFER_SIZE = 100096;
  static constexpr s32 STATUS_ENTRIES = 16;
  static constexpr float FADE_TIME = 0.3f;
  static constexpr float ICON_FADE_TIME = 0.25f;
  static constexpr float ICON_SHOWN_TIME = 1.0f;
  static constexpr float SILENT_DB = -80.0f;
  // The cursor's step for one frame of a held direction, straight and diagonal.
  static constexpr float CURSOR_STEP = 9.0f / 256.0f;
  static constexpr float CURSOR_DIAGONAL_STEP = 0.024858983f;
  static constexpr float STICK_DIVISOR = 28.444445f;
  static constexpr float WIDE_ADJUST = 832.0f / 608.0f;

  kSystemMenuWii();
  ~kSystemMenuWii() override;

  bool initialise() override;
  // True asks the program to quit (after the menu chose to leave it).
  bool tick() override;
  void render() override;
  bool isInSystemMenu() const override { return m_inMenu; }
  void setSystemMenuEnabled(bool enabled) override { m_menuEnabled = enabled; }
  void enableDisabledIcon(bool enabled) override { m_showProhibitedIcon = enabled; }

  // Reads a disc file whole into a 32-byte aligned block of the default heap, which the
  // caller frees; its size goes to size when asked. Null when the file is missing or empty,
  // memory is short or the read came back short (the block is then freed).
  static void* ReadDvdFile(const char* path, u32* size);
  // Moves the cursor by the direction bits of hold (mask 0xC003); false when they name no
  // direction. Both coordinates stay within -1 to 1.
  static bool calcDigitalCursorPos(u32 hold, float& x, float& y);
  // Decibels of a linear gain, -80 for silence; and back.
  static float gainToDecibels(float gain);
  static float decibelsToGain(float decibels);

  bool isMenuEnabled() const { return m_menuEnabled; }
  s32 getIconState() const { return m_iconState; }
  u8 getIconAlpha() const { return m_iconAlpha; }
  s32 getSoundFadeState() const { return m_soundFadeState; }
  float getSavedSoundGain() const { return m_savedSoundGain; }
  float getSavedStreamGain() const { return m_savedStreamGain; }
  bool isHBMCreated() const { return m_hbmCreated; }
  const HBMDataInfo& getDataInfo() const { return m_dataInfo; }
  const HBMControllerData& getControllerData() const { return m_controllerData; }
  // The orthographic projection of the last graphics set-up: top, bottom, left, right.
  const float* getProjection() const { return m_projection; }

 private:
  // Timer counts: seconds since a count are taken from the count difference, which keeps
  // its precision however long the program has run.
  static u64 now();
  static float since(u64 start);
  // False, with nothing taken and nothing changed, when the menu's memory cannot be had.
  bool enteringHomeMenu();
  void leavingHomeMenu();
  void updateHomeMenuInput();
  void updateProhibitedIconState();
  void updateSound();
  void setVolumes(float k);
  void setVideoVolume(s32 volume);
  void setupGraphicsState();
  void restoreGraphicsState();
  void drawIcon();
  void drawPlainIcon();
  void freeFiles();

  bool m_inMenu;
  bool m_menuEnabled;
  s32 m_iconState;
  u8 m_iconAlpha;
  u64 m_iconStartTime;
  s32 m_soundFadeState;
  float m_savedSoundGain;
  float m_savedStreamGain;
  s32 m_savedVideoVolume;
  s32 m_lastSetVideoVolume;
  u64 m_fadeStartTime;
  bool m_hbmCreated;
  HBMDataInfo m_dataInfo;
  HBMControllerData m_controllerData;
  void* m_pSoundArchive;
  void* m_pSoundBuffer;
  void* m_pIconFile;
  TPLPalette m_iconPalette;
  bool m_iconBound;
  bool m_showProhibitedIcon;
  float m_projection[4];
  // The graphics processor's viewport and scissor from before the last set-up.
  float m_savedViewport[6];
  u32 m_savedScissor[4];
  KPADStatus* m_statusBuffers[4];
};
