#include "game/GameEngine/aDevMenuState.h"

#include <algorithm>
#include <cstring>

#include "engine/core/DisplaySystem/kDebugFont.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PresentationStates/aMenuInputTokens.h"

const kFrameworkTypeInfo aDevMenuState::s_typeinfo = {"aDevMenuState", &aXmlGameState::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aDevMenuState)

namespace {
// One pixel of the 1024 × 768 screen the menu is laid out on.
constexpr float kDevMenuUnitX = 1.0f / 1024.0f;
constexpr float kDevMenuUnitY = 1.0f / 768.0f;
constexpr s32 kDevMenuColumns = 3;
constexpr float kDevMenuColumnX[kDevMenuColumns] = {50.0f, 440.0f, 730.0f};
// Where each column's text must end: short of the next column, or of the screen's edge.
constexpr float kDevMenuColumnEnd[kDevMenuColumns] = {420.0f, 710.0f, 1004.0f};
constexpr float kDevMenuLevelIndent = 20.0f;
constexpr float kDevMenuTitleY = 36.0f;
constexpr float kDevMenuListTop = 100.0f;
constexpr float kDevMenuListBottom = 690.0f;
constexpr float kDevMenuHintY = 724.0f;
// The text's height as a share of its line pitch: the stroke font's line is 1 1/16 of its
// height, so this leaves a gap between lines.
constexpr float kDevMenuTextShare = 0.8f;
const char* const kDevMenuTitle = "Choose a level";
const char* const kDevMenuHint = "Up/Down: level   Left/Right: chapter   A: start   B: back";

// The back buffer the texts are drawn on (the console's when no renderer says).
float screenWidth() {
  const u32 width = kRenderer::getParams().getBackBufferWidth();
  return width != 0 ? static_cast<float>(width) : 640.0f;
}
float screenHeight() {
  const u32 height = kRenderer::getParams().getBackBufferHeight();
  return height != 0 ? static_cast<float>(height) : 480.0f;
}

// A line's width in the stroke font's units.
float fontUnits(const kString& text) {
  u32 units = 0;
  for (const char* c = text.str() != nullptr ? text.str() : ""; *c != '\0'; ++c) {
    u32 width = 0;
    u32 count = 0;
    kDebugFont::get(*c, width, count);
    units += width;
  }
  return static_cast<float>(units);
}

// The largest pitch at which a text of these units fits in the layout width given (the font
// draws size / 32 pixels a unit).
float pitchToFit(float units, float layoutWidth) {
  if (units <= 0.0f) return aDevMenuState::kMaxLinePitch;
  const float widthPixels = layoutWidth * screenWidth() / 1024.0f;
  const float size = widthPixels * 32.0f / units;
  return size / (kDevMenuTextShare * screenHeight() / 768.0f);
}
}  // namespace

float aDevMenuState::textSizeForPitch(float pitch) { return kDevMenuTextShare * pitch * screenHeight() / 768.0f; }

aDevMenuState::~aDevMenuState() { destroyTexts(); }

bool aDevMenuState::initialise(const kXmlElement& entry) {
  if (!aXmlGameState::initialise(entry)) return false;
  const char* file = entry.Attribute("file");
  if (file == nullptr || !m_mediator.initialise(kString(file), nullptr)) return false;
  const char* profile = entry.Attribute("profile");
  if (profile != nullptr && (std::strcmp(profile, "true") == 0 || std::strcmp(profile, "1") == 0)) {
    for (const aGameMediator::tChapterData& chapter : m_mediator.getChapters())
      for (const kToken& ref : chapter.levels)
        if (const aGameMediator::tLevelData* level = m_mediator.findLevel(ref))
          if (level->options != nullptr) level->options->profile = true;
  }
  return build();
}

bool aDevMenuState::build() {
  destroyTexts();
  makeDisplayText();
  formatMenuText();
  // An empty levels file leaves nothing to select: the menu cannot run.
  return m_chapter >= 0 && m_level >= 0;
}

void aDevMenuState::makeDisplayText() {
  ktArray<kToken> refs, names;
  m_mediator.getListOfRefsAndFriendlyNames(refs, names);
  ktHashMap<kToken, kToken> friendly;  // 31 buckets
  for (s32 i = 0; i < refs.getCount() && i < names.getCount(); ++i) friendly.insert(refs[i], names[i]);
  const kRenderer renderer = kRenderer::get();
  s32 number = 0;
  for (const aGameMediator::tChapterData& data : m_mediator.getChapters()) {
    tChapter* chapter = m_chapters.add(tChapter());
    chapter->name = data.name;
    chapter->number = ++number;
    chapter->text = renderer.createDebugText();
    if (chapter->text.isValid()) chapter->text->m_text = kString(data.name.str());
    s32 levelNumber = 0;
    for (const kToken& ref : data.levels) {
      tLevel* level = chapter->levels.add(tLevel());
      level->ref = ref;
      level->number = ++levelNumber;
      const auto found = friendly.find(ref);
      if (found != friendly.end()) level->friendlyName = found->data();
      level->text = renderer.createDebugText();
      // The reference is what an act on the command line names, and tells apart levels that
      // share a friendly name; a level without one is not left a blank line.
      if (level->text.isValid()) {
        if (level->friendlyName.isEmpty() || level->friendlyName == ref)
          level->text->m_text = kString(ref.str());
        else
          level->text->m_text = kString::format("%s (%s)", level->friendlyName.str(), ref.str());
      }
    }
  }
  m_title = renderer.createDebugText();
  if (m_title.isValid()) m_title->m_text = kString(kDevMenuTitle);
  m_hint = renderer.createDebugText();
  if (m_hint.isValid()) m_hint->m_text = kString(kDevMenuHint);
  m_chapter = -1;
  m_level = -1;
  // The first chapter with a level is current (the first chapter when it has one).
  for (s32 i = 0; i < m_chapters.getCount(); ++i) {
    if (m_chapters[i].levels.isEmpty()) continue;
    m_chapter = i;
    m_level = 0;
    break;
  }
}

void aDevMenuState::formatMenuText() {
  // Each grid row is as many lines tall as its longest chapter, half a line between rows.
  const s32 rows = (m_chapters.getCount() + kDevMenuColumns - 1) / kDevMenuColumns;
  ktArray<s32> rowLines;
  for (s32 r = 0; r < rows; ++r) rowLines.add(1);
  float lines = 0.5f * static_cast<float>(rows > 0 ? rows - 1 : 0);
  for (s32 i = 0; i < m_chapters.getCount(); ++i) {
    s32& row = rowLines[i / kDevMenuColumns];
    row = row > m_chapters[i].levels.getCount() + 1 ? row : m_chapters[i].levels.getCount() + 1;
  }
  for (s32 r = 0; r < rows; ++r) lines += static_cast<float>(rowLines[r]);
  float pitch = kMaxLinePitch;
  if (lines > 0.0f && (kDevMenuListBottom - kDevMenuListTop) / lines < pitch)
    pitch = (kDevMenuListBottom - kDevMenuListTop) / lines;
  // No name runs into the next column.
  for (s32 i = 0; i < m_chapters.getCount(); ++i) {
    const s32 column = i % kDevMenuColumns;
    const float room = kDevMenuColumnEnd[column] - kDevMenuColumnX[column];
    const tChapter& chapter = m_chapters[i];
    if (chapter.text.isValid()) pitch = std::min(pitch, pitchToFit(fontUnits(chapter.text->m_text), room));
    for (const tLevel& level : chapter.levels)
      if (level.text.isValid())
        pitch = std::min(pitch, pitchToFit(fontUnits(level.text->m_text), room - kDevMenuLevelIndent));
  }
  m_pitch = pitch;
  const float size = textSizeForPitch(pitch);

  float rowTop = kDevMenuListTop;
  for (s32 i = 0; i < m_chapters.getCount(); ++i) {
    const s32 row = i / kDevMenuColumns;
    if (i > 0 && i % kDevMenuColumns == 0) rowTop += (static_cast<float>(rowLines[row - 1]) + 0.5f) * pitch;
    const float x = kDevMenuColumnX[i % kDevMenuColumns];
    tChapter& chapter = m_chapters[i];
    if (chapter.text.isValid()) {
      chapter.text->setFractionPosition(x * kDevMenuUnitX, rowTop * kDevMenuUnitY);
      chapter.text->m_size = size;
    }
    for (tLevel& level : chapter.levels) {
      if (!level.text.isValid()) continue;
      level.text->setFractionPosition((x + kDevMenuLevelIndent) * kDevMenuUnitX,
                                      (rowTop + pitch * static_cast<float>(level.number)) * kDevMenuUnitY);
      level.text->m_size = size;
    }
  }
  if (m_title.isValid()) {
    m_title->setFractionPosition(kDevMenuColumnX[0] * kDevMenuUnitX, kDevMenuTitleY * kDevMenuUnitY);
    m_title->m_size = textSizeForPitch(kMaxLinePitch) * 1.25f;
    m_title->m_colour = kColour::WHITE;
  }
  if (m_hint.isValid()) {
    const float room = kDevMenuColumnEnd[kDevMenuColumns - 1] - kDevMenuColumnX[0];
    m_hint->setFractionPosition(kDevMenuColumnX[0] * kDevMenuUnitX, kDevMenuHintY * kDevMenuUnitY);
    m_hint->m_size = textSizeForPitch(std::min(kMaxLinePitch * 0.75f, pitchToFit(fontUnits(m_hint->m_text), room)));
    m_hint->m_colour = kColour::CYAN;
  }
}

void aDevMenuState::updateDisplayText() {
  for (s32 c = 0; c < m_chapters.getCount(); ++c) {
    tChapter& chapter = m_chapters[c];
    if (chapter.text.isValid()) chapter.text->m_colour = c == m_chapter ? kColour::GREEN : kColour::YELLOW;
    for (s32 l = 0; l < chapter.levels.getCount(); ++l) {
      tLevel& level = chapter.levels[l];
      if (level.text.isValid())
        level.text->m_colour = c == m_chapter && l == m_level ? kColour::GREEN : kColour::WHITE;
    }
  }
}

s32 aDevMenuState::findChapterWithLevels(s32 step) const {
  const s32 count = m_chapters.getCount();
  for (s32 i = 1; i <= count; ++i) {
    const s32 c = ((m_chapter + step * i) % count + count) % count;
    if (!m_chapters[c].levels.isEmpty()) return c;
  }
  return m_chapter;
}

s32 aDevMenuState::findChapterInColumn(s32 step) const {
  // The chapters drawn in the current one's column, top to bottom.
  ktArray<s32> column;
  s32 here = 0;
  for (s32 c = m_chapter % kDevMenuColumns; c < m_chapters.getCount(); c += kDevMenuColumns) {
    if (c == m_chapter) here = column.getCount();
    column.add(c);
  }
  const s32 count = column.getCount();
  for (s32 i = 1; i <= count; ++i) {
    const s32 c = column[((here + step * i) % count + count) % count];
    if (!m_chapters[c].levels.isEmpty()) return c;
  }
  return m_chapter;
}

void aDevMenuState::navigate(bool down, bool up, bool left, bool right) {
  if (m_chapter < 0) return;
  // Up and down keep to the column the list is drawn in, left and right step by chapter.
  if (down) {
    if (m_level + 1 < m_chapters[m_chapter].levels.getCount()) {
      ++m_level;
    } else {
      m_chapter = findChapterInColumn(1);
      m_level = 0;
    }
  } else if (up) {
    if (m_level > 0) {
      --m_level;
    } else {
      m_chapter = findChapterInColumn(-1);
      m_level = m_chapters[m_chapter].levels.getCount() - 1;
    }
  }
  if (left) {
    m_chapter = findChapterWithLevels(-1);
    m_level = m_chapters[m_chapter].levels.getCount() - 1;
  } else if (right) {
    m_chapter = findChapterWithLevels(1);
    m_level = 0;
  }
}

bool aDevMenuState::select(const kToken& ref) {
  for (s32 c = 0; c < m_chapters.getCount(); ++c) {
    for (s32 l = 0; l < m_chapters[c].levels.getCount(); ++l) {
      if (m_chapters[c].levels[l].ref != ref) continue;
      m_chapter = c;
      m_level = l;
      return true;
    }
  }
  return false;
}

void aDevMenuState::updateFocusState(aGameEngine& engine) {
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr || m_chapter < 0) return;
  auto triggered = [controllers](const kToken& stick, const kToken& pad) {
    return controllers->isInputTriggered(stick) || controllers->isInputTriggered(pad);
  };
  const bool down = triggered(aMenuInputTokens::INPUT_DOWN_STICK, aMenuInputTokens::INPUT_DOWN_PAD);
  const bool up = triggered(aMenuInputTokens::INPUT_UP_STICK, aMenuInputTokens::INPUT_UP_PAD);
  const bool left = triggered(aMenuInputTokens::INPUT_LEFT_STICK, aMenuInputTokens::INPUT_LEFT_PAD);
  const bool right = triggered(aMenuInputTokens::INPUT_RIGHT_STICK, aMenuInputTokens::INPUT_RIGHT_PAD);
  navigate(down, up, left, right);
  if (left || right) return;
  s32 port = -1;
  if (!controllers->isInputTriggered(aMenuInputTokens::INPUT_ACCEPT, port)) return;
  const kToken ref = m_chapters[m_chapter].levels[m_level].ref;
  aControllerSystem* writable = aControllerSystem::get();
  // The two-player levels take both remotes, whoever pressed.
  if (std::strstr(ref.str(), "FT3") != nullptr || std::strstr(ref.str(), "FT4") != nullptr) {
    writable->activateController(0);
    writable->activateController(1);
  } else {
    writable->activateController(port);
  }
  startLevel(ref, engine);
}

void aDevMenuState::startLevel(const kToken& ref, aGameEngine& engine) {
  const ktArray<kToken> noCheats;
  const bool noBeneficial = false;
  m_mediator.loadLevel(ref, noCheats, noBeneficial, engine);
}

void aDevMenuState::tick(float, aGameEngine& engine) {
  updateFocusState(engine);
  updateDisplayText();
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers != nullptr && controllers->isInputTriggered(aMenuInputTokens::INPUT_BACK)) engine.popState(*this);
}

void aDevMenuState::render(const aGameEngine&) { renderEmptyFrame(true); }

void aDevMenuState::onFocus(aGameEngine& engine) {
  if (aControllerSystem* controllers = aControllerSystem::get()) controllers->deactivateControllers();
  showTexts(true);
  // Back from a level, the list stands on the level just played.
  const kToken played = m_mediator.getCurrentLevel();
  if (!played.isEmpty()) select(played);
  const kToken act = engine.getForcedActRef();
  if (act.isEmpty() || !select(act)) return;
  if (aControllerSystem* controllers = aControllerSystem::get()) {
    controllers->activateController(0);
    controllers->activateController(1);
  }
  startLevel(act, engine);
  engine.setForcedActRef(kToken());
}

void aDevMenuState::onDefocus(const aGameEngine&) { showTexts(false); }

void aDevMenuState::showTexts(bool visible) {
  if (m_title.isValid()) m_title->setVisible(visible);
  if (m_hint.isValid()) m_hint->setVisible(visible);
  for (tChapter& chapter : m_chapters) {
    if (chapter.text.isValid()) chapter.text->setVisible(visible);
    for (tLevel& level : chapter.levels)
      if (level.text.isValid()) level.text->setVisible(visible);
  }
}

void aDevMenuState::destroyTexts() {
  const kRenderer renderer = kRenderer::get();
  for (tChapter& chapter : m_chapters) {
    for (tLevel& level : chapter.levels)
      if (level.text.isValid()) renderer.destroyDebugText(level.text);
    if (chapter.text.isValid()) renderer.destroyDebugText(chapter.text);
  }
  m_chapters.clear();
  if (m_title.isValid()) renderer.destroyDebugText(m_title);
  if (m_hint.isValid()) renderer.destroyDebugText(m_hint);
  m_title = kDebugText();
  m_hint = kDebugText();
  m_chapter = -1;
  m_level = -1;
}
