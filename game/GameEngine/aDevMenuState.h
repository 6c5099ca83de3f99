#pragma once
// A development screen made by name from the boot file: lists the chapters and levels of a
// levels file as debug texts under a title and over a hint of its inputs, moves through them
// with the menu inputs and starts the chosen level through a game mediator of its own. An act
// named on the command line is started at its first focus.
#include "engine/core/DisplaySystem/kDebugText.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF2.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/GameEngine/aXmlGameState.h"
#include "game/GameManagement/aGameMediator.h"

class aDevMenuState : public aXmlGameState {
 public:
  K_DECLARE_FACTORY(aDevMenuState, aXmlGameState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  struct tLevel {
    kToken ref;
    s32 number = 0;
    kToken friendlyName;
    kDebugText text;  // the friendly name, with the reference when it differs
  };
  struct tChapter {
    kToken name;
    s32 number = 0;
    ktArray<tLevel> levels;
    kDebugText text;
  };

  aDevMenuState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aDevMenuState() override;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  // Frees the controllers, shows the texts on the level last played (or the forced act) and
  // starts the forced act once.
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;
  // The levels file of "file" (and "profile": its levels start with the profiling flag);
  // false when it cannot be loaded or lists no level.
  bool initialise(const kXmlElement& entry) override;
  using aXmlGameState::initialise;

  // The texts of the mediator's chapters and levels, placed; false when no chapter has a
  // level to select.
  bool build();
  // The list's lines on the 1024 × 768 screen it is laid out on: three columns of chapters,
  // a row of three per grid row, each row as tall as its longest chapter; lines as far apart
  // as fits between the title and the hint (at most kMaxLinePitch), and no wider than a
  // column.
  static constexpr float kMaxLinePitch = 44.0f;
  // The text's height in screen pixels for a line pitch of the 1024 × 768 layout.
  static float textSizeForPitch(float pitch);
  float getLinePitch() const { return m_pitch; }
  const kDebugText& getTitleText() const { return m_title; }
  const kDebugText& getHintText() const { return m_hint; }
  // One tick's navigation: the vertical group (down before up) within the column the list is
  // drawn in, then the first of left and right, by chapter.
  void navigate(bool down, bool up, bool left, bool right);
  // Makes the level of that reference current; false when the list has none.
  bool select(const kToken& ref);
  void updateDisplayText();

  aGameMediator& getMediator() { return m_mediator; }
  const ktArray<tChapter>& getChapters() const { return m_chapters; }
  s32 getCurrentChapter() const { return m_chapter; }
  s32 getCurrentLevel() const { return m_level; }

 private:
  void makeDisplayText();
  void formatMenuText();
  void destroyTexts();
  void showTexts(bool visible);
  void updateFocusState(aGameEngine& engine);
  // The next (step 1) or previous (step -1) chapter after the current one that has levels,
  // wrapping; the current one when no other has.
  s32 findChapterWithLevels(s32 step) const;
  // The next chapter below (step 1) or above (step -1) the current one in its column that has
  // levels, wrapping from the bottom of the column to its top; the current one when no other
  // has.
  s32 findChapterInColumn(s32 step) const;
  void startLevel(const kToken& ref, aGameEngine& engine);

  aGameMediator m_mediator;
  ktArray<tChapter> m_chapters;
  s32 m_chapter = -1;
  s32 m_level = -1;
  kDebugText m_title;
  kDebugText m_hint;
  float m_pitch = kMaxLinePitch;
};

K_DECLARE_REGISTER_FACTORY(aDevMenuState);
