#include "engine/core/ConsoleSystem/kConsoleSystem.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/InputSystem/kInputSystem.h"

namespace {

const char* const kConsoleBlanks = " \n\r\t";
constexpr s32 kConsoleTextX = 10;
constexpr s32 kConsoleLineSpacing = 15;
constexpr s32 kConsoleBottomY = 35;
constexpr s32 kConsolePageLines = 4;

// Digits 1 to 9 and 0 with shift.
const char kConsoleShiftedDigits[] = "!@#$%^&*()";

struct tConsolePunctuation {
  kKeyCode key;
  char plain;
  char shifted;
};
const tConsolePunctuation kConsolePunctuation[] = {
    {eKeyMinus, '-', '_'},       {eKeyEquals, '=', '+'},     {eKeyBackslash, '\\', '|'}, {eKeyOpenBracket, '[', '{'},
    {eKeyCloseBracket, ']', '}'}, {eKeySemicolon, ';', ':'}, {eKeyQuote, '\'', '"'},     {eKeyComma, ',', '<'},
    {eKeyFullStop, '.', '>'},    {eKeyForwardSlash, '/', '?'},
};

}  // namespace

kConsoleSystem::kConsoleSystem()
    : m_cursor(0),
      m_historyPosition(m_history.end()),
      m_viewPosition(m_scrollBack.end()),
      m_pPromptText(nullptr),
      m_scrollBackLimit(SCROLL_BACK_LIMIT),
      m_lineTextCount(LINE_TEXTS),
      m_blinkCounter(0),
      m_blinkPeriod(BLINK_PERIOD),
      m_cursorShown(true),
      m_open(false),
      m_initialised(false),
      m_redraw(true) {}

kConsoleSystem::~kConsoleSystem() { destroyText(); }

bool kConsoleSystem::initialise() {
  if (m_initialised) return false;
  m_initialised = true;
  createText();
  return true;
}

bool kConsoleSystem::shutdown() {
  if (!m_initialised) return false;
  m_history.clear();
  m_scrollBack.clear();
  m_historyPosition = m_history.end();
  m_viewPosition = m_scrollBack.end();
  destroyText();
  m_initialised = false;
  return true;
}

void kConsoleSystem::addLine(const kString& text, const kColour& colour) {
  if (!m_initialised) return;
  // Part by part in one pass: a text of many lines must neither run the stack out nor be
  // copied once per line.
  s32 start = 0;
  for (;;) {
    const s32 newline = text.find(start, '\n');
    if (newline < 0) {
      printLine(text.substr(start), colour);
      return;
    }
    printLine(text.substr(start, newline - start), colour);
    start = newline + 1;
    if (start >= text.length()) return;
  }
}

void kConsoleSystem::printLine(const kString& text, const kColour& colour) {
  if (!m_initialised) return;
  kColouredString line;
  line.m_text = text;
  line.m_text.clean(kConsoleBlanks);
  if (line.m_text.isEmpty()) return;
  line.m_colour = colour;
  if (m_scrollBack.getCount() >= m_scrollBackLimit) {
    if (m_viewPosition == m_scrollBack.begin()) ++m_viewPosition;
    m_scrollBack.remove(m_scrollBack.begin());
  }
  if (!m_scrollBack.addTail(line)) return;
  if (m_viewPosition != m_scrollBack.end()) ++m_viewPosition;
  m_redraw = true;
}

void kConsoleSystem::registerConsoleReceiver(kABCConsoleReceiver* receiver) { m_receivers.add(receiver); }

void kConsoleSystem::unregisterConsoleReceiver(kABCConsoleReceiver* receiver) {
  for (kABCConsoleReceiver** it = m_receivers.begin(); it != m_receivers.end(); ++it)
    if (*it == receiver) it = m_receivers.remove(it);
}

char kConsoleSystem::keyToChar(kKeyCode key, u32 modifiers) {
  const bool shift = (modifiers & MODIFIER_SHIFT) != 0;
  const bool caps = (modifiers & MODIFIER_CAPS_LOCK) != 0;
  if (key == eKeySpace) return ' ';
  if (key >= eKeyNumPad0 && key <= eKeyNumPad9) return static_cast<char>('0' + (key - eKeyNumPad0));
  switch (key) {
    case eKeyMultiply: return '*';
    case eKeyAdd: return '+';
    case eKeySubtract: return '-';
    case eKeyDecimal: return '.';
    case eKeyDivide: return '/';
    default: break;
  }
  if (key >= eKeyA && key <= eKeyZ) return static_cast<char>((shift != caps ? 'A' : 'a') + (key - eKeyA));
  if (key >= eKey1 && key <= eKey9)
    return shift ? kConsoleShiftedDigits[key - eKey1] : static_cast<char>('1' + (key - eKey1));
  if (key == eKey0) return shift ? ')' : '0';
  for (const tConsolePunctuation& p : kConsolePunctuation)
    if (p.key == key) return shift ? p.shifted : p.plain;
  return 0;
}

void kConsoleSystem::clampCursor() {
  if (m_cursor < 0) m_cursor = 0;
  if (m_cursor > m_line.length()) m_cursor = m_line.length();
}

void kConsoleSystem::onKeyPress(kKeyCode key, u32 modifiers) {
  if (key == TOGGLE_KEY) {
    m_open = !m_open;
    if (kInputSystem* input = kInputSystem::get()) input->setPassiveMode(m_open);
    return;
  }
  if (!m_open) return;
  clampCursor();

  switch (key) {
    case eKeyBackspace:
      if (m_cursor > 0) {
        m_line = m_line.substr(0, m_cursor - 1) + m_line.substr(m_cursor);
        --m_cursor;
      }
      return;
    case eKeyDelete:
      if (m_cursor < m_line.length()) m_line = m_line.substr(0, m_cursor) + m_line.substr(m_cursor + 1);
      return;
    case eKeyHome:
      m_cursor = 0;
      return;
    case eKeyEnd:
      m_cursor = m_line.length();
      return;
    case eKeyLeft:
      if (m_cursor > 0) --m_cursor;
      return;
    case eKeyRight:
      if (m_cursor < m_line.length()) ++m_cursor;
      return;
    case eKeyEnter:
      if (!m_line.isEmpty()) {
        // A copy: a receiver may print, type or close the console while it is told.
        const kString command = m_line;
        for (s32 i = 0; i < m_receivers.getCount(); ++i)
          if (kABCConsoleReceiver* receiver = m_receivers[i]) receiver->onCommand(command);
        m_history.addTail(command);
        m_historyPosition = m_history.end();
      }
      m_line.empty();
      m_cursor = 0;
      return;
    case eKeyUp:
      if (m_historyPosition != m_history.begin()) {
        --m_historyPosition;
        if (m_historyPosition != m_history.end()) {
          m_line = *m_historyPosition;
          m_cursor = m_line.length();
        }
      }
      return;
    case eKeyDown:
      if (m_historyPosition != m_history.end()) {
        ++m_historyPosition;
        if (m_historyPosition == m_history.end()) {
          m_line.empty();
        } else {
          m_line = *m_historyPosition;
        }
        // Past the newest entry the line is empty: the cursor goes with it.
        m_cursor = m_line.length();
      }
      return;
    case eKeyPageUp:
      for (s32 i = 0; i < kConsolePageLines && m_viewPosition != m_scrollBack.begin(); ++i) --m_viewPosition;
      m_redraw = true;
      return;
    case eKeyPageDown:
      for (s32 i = 0; i < kConsolePageLines && m_viewPosition != m_scrollBack.end(); ++i) ++m_viewPosition;
      m_redraw = true;
      return;
    case eKeyNone:
    case eKeyTab:
      return;
    default:
      break;
  }
  const char c = keyToChar(key, modifiers);
  if (c == 0) return;
  m_line = m_line.substr(0, m_cursor) + c + m_line.substr(m_cursor);
  ++m_cursor;
}

kString kConsoleSystem::getCommandPrompt() {
  if (++m_blinkCounter > m_blinkPeriod) {
    m_blinkCounter = 0;
    m_cursorShown = !m_cursorShown;
  }
  clampCursor();
  return kString("> ") + m_line.substr(0, m_cursor) + (m_cursorShown ? "|" : " ") + m_line.substr(m_cursor);
}

bool kConsoleSystem::tick(float) {
  buildText();
  return false;
}

const kDebugTextData* kConsoleSystem::getLineText(s32 index) const {
  return index >= 0 && index < m_lineTexts.getCount() ? m_lineTexts[index] : nullptr;
}

void kConsoleSystem::buildText() {
  if (!m_initialised) return;
  if (m_pPromptText) {
    if (m_open) {
      m_pPromptText->m_text = getCommandPrompt();
      m_pPromptText->m_colour = kColour::WHITE;
    }
    m_pPromptText->setVisible(m_open);
  }
  if (m_redraw && !m_lineTexts.isEmpty()) {
    tScrollPosition it = m_viewPosition;
    for (s32 i = 0; i < m_lineTexts.getCount(); ++i) {
      kDebugTextData* text = m_lineTexts[i];
      if (it == m_scrollBack.begin()) {
        // Fewer lines than texts above the view: the rest show nothing rather than old lines.
        if (text) text->m_text.empty();
        continue;
      }
      --it;
      if (!text) continue;
      text->m_text = it->m_text;
      text->m_colour = it->m_colour;
    }
    m_redraw = false;
  }
}

void kConsoleSystem::createText() {
  destroyText();
  m_pPromptText = kRenderer::get().createDebugText().getData();
  if (m_pPromptText) {
    m_pPromptText->setPixelPosition(kConsoleTextX, kConsoleLineSpacing * m_lineTextCount + kConsoleBottomY);
    m_pPromptText->setVisible(m_open);
  }
  s32 y = kConsoleLineSpacing * m_lineTextCount + kConsoleBottomY;
  for (s32 i = 0; i < m_lineTextCount; ++i) {
    y -= kConsoleLineSpacing;
    kDebugTextData* text = kRenderer::get().createDebugText().getData();
    if (!text) continue;
    text->setPixelPosition(kConsoleTextX, y);
    if (!m_lineTexts.add(text)) kRenderer::get().destroyDebugText(kDebugText(text));
  }
  m_redraw = true;
}

void kConsoleSystem::destroyText() {
  if (m_pPromptText) kRenderer::get().destroyDebugText(kDebugText(m_pPromptText));
  m_pPromptText = nullptr;
  for (kDebugTextData* text : m_lineTexts)
    if (text) kRenderer::get().destroyDebugText(kDebugText(text));
  m_lineTexts.clear();
}
