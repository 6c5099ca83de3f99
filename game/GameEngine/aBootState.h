#pragma once
// Turns a boot sequence of the boot file into states on the stack. At a normal start it runs
// the first sequence whose type is "release" without showing anything; while
// "MENU_CHEAT_SHOW_BOOT_MENU" is held as it gains focus, or when no sequence is marked
// "release", it shows a plain-text menu of all sequences, started with "MENUSKIP". A release
// sequence that puts no state on the stack, or one of whose states refuses its entry (its
// data file cannot be read), fails the boot (aGameEngine::hasBootFailed).
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/GameEngine/aGameState.h"

class kDebugTextData;

class aBootState : public aGameState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken CONTROLLER_MENU_UP_STICK;
  static const kToken CONTROLLER_MENU_UP_DPAD;
  static const kToken CONTROLLER_MENU_DOWN_STICK;
  static const kToken CONTROLLER_MENU_DOWN_DPAD;
  static const kToken ACCEPT_BUTTON;
  static const kToken CONTROLLER_MENU_CHEAT_SHOW_BOOT_MENU;
  static const kToken PLATFORM_TOKEN;

  struct aBootEntry {
    kToken name;
    kDebugTextData* text;
    kXmlElement* sequence;  // owned copy of the BootSequence element
  };

  aBootState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aBootState() override;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;

  // The BootSequences element: the entries and the menu's texts.
  void initialise(const kXmlElement& sequences);
  using aGameState::initialise;
  // The entries alone, appended in file order.
  void parseBootEntries(const kXmlElement& sequences);
  // The first sequence of that name; nothing (but a report) when there is none. As the
  // load below.
  bool load(const kToken& name, aGameEngine& engine);
  // Pushes the sequence's entries last to first, so the first listed ends on top. Entries
  // that make no state are reported and skipped; true when any state was pushed and no state
  // of a known type refused its entry.
  bool load(const kXmlElement& sequence, aGameEngine& engine);
  void setTextEnabled(bool enabled);

  s32 getEntryCount() const { return m_entries.getCount(); }
  const aBootEntry& getEntry(s32 index) const { return m_entries[index]; }
  const kDebugTextData* getTitleText() const { return m_pTitleText; }
  s32 getSelected() const { return m_selected; }

 private:
  kDebugTextData* m_pTitleText;
  ktArray<aBootEntry> m_entries;
  s32 m_selected;
};
