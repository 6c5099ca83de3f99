#pragma once
// The debug console: a small on-screen command line for development. A toggle key opens
// it (and makes the input system passive, so the game's controllers keep still); typed
// lines go to the registered receivers and into a history; code anywhere can print
// coloured lines into its scroll-back, the last few of which are drawn as debug texts.
#include "engine/core/ConsoleSystem/kABCConsoleReceiver.h"
#include "engine/core/DisplaySystem/kDebugText.h"
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/InputSystem/kABCKeyboardReceiver.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kConsoleSystem : public kABCKeyboardReceiver, public kABCTemporalSystem, public ktSingleton<kConsoleSystem> {
 public:
  struct kColouredString {
    kString m_text;
    kColour m_colour;
  };

  static constexpr s32 SCROLL_BACK_LIMIT = 100;
  static constexpr s32 LINE_TEXTS = 4;
  static constexpr s32 BLINK_PERIOD = 10;
  static constexpr kKeyCode TOGGLE_KEY = eKeyTilde;
  // Modifier bits of onKeyPress.
  static constexpr u32 MODIFIER_SHIFT = 0x40 | 0x80;
  static constexpr u32 MODIFIER_CAPS_LOCK = 0x100;

  kConsoleSystem();
  ~kConsoleSystem() override;

  kConsoleSystem(const kConsoleSystem&) = delete;
  kConsoleSystem& operator=(const kConsoleSystem&) = delete;

  // False when already initialised.
  bool initialise();
  // Empties the history and the scroll-back and gives the texts back; false when not
  // initialised. Printing does nothing until initialise runs again.
  bool shutdown();
  bool isInitialised() const { return m_initialised; }

  // One scroll-back line per newline-separated part of the text.
  void addLine(const kString& text, const kColour& colour);
  // One scroll-back line, trimmed of blanks at both ends; a blank line adds nothing.
  void printLine(const kString& text, const kColour& colour);

  void registerConsoleReceiver(kABCConsoleReceiver* receiver);
  // Removes every entry of the receiver.
  void unregisterConsoleReceiver(kABCConsoleReceiver* receiver);

  void onKeyPress(kKeyCode key, u32 modifiers) override;
  // Brings the texts up to date. Never asks to quit.
  bool tick(float timeStep) override;

  // "> " and the line with the cursor mark; advances the blink.
  kString getCommandPrompt();

  bool isOpen() const { return m_open; }
  const kString& getLine() const { return m_line; }
  s32 getCursor() const { return m_cursor; }
  s32 getScrollBackCount() const { return m_scrollBack.getCount(); }
  s32 getHistoryCount() const { return m_history.getCount(); }
  const kDebugTextData* getPromptText() const { return m_pPromptText; }
  const kDebugTextData* getLineText(s32 index) const;

  // The character a key types with the given modifiers, or 0 for none.
  static char keyToChar(kKeyCode key, u32 modifiers);

 private:
  typedef ktLinkedList<kColouredString>::iterator tScrollPosition;
  typedef ktLinkedList<kString>::iterator tHistoryPosition;

  void buildText();
  void createText();
  void destroyText();
  // Where the cursor may stand: 0 to the line's length.
  void clampCursor();

  ktLinkedList<kColouredString> m_scrollBack;
  ktLinkedList<kString> m_history;
  kString m_line;
  s32 m_cursor;
  tHistoryPosition m_historyPosition;
  tScrollPosition m_viewPosition;
  ktArray<kDebugTextData*> m_lineTexts;
  kDebugTextData* m_pPromptText;
  s32 m_scrollBackLimit;
  s32 m_lineTextCount;
  s32 m_blinkCounter;
  s32 m_blinkPeriod;
  ktArray<kABCConsoleReceiver*> m_receivers;
  bool m_cursorShown;
  bool m_open;
  bool m_initialised;
  bool m_redraw;
};
