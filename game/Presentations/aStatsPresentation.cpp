#include "game/Presentations/aStatsPresentation.h"

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "game/Presentations/aScreenBuild.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"

const kToken aStatsPresentation::cPresentationName("saveAndLoad");
const kToken aStatsPresentation::cInitialState("initialState");
const kToken aStatsPresentation::cMusicEvent("musicEvent");
const kToken aStatsPresentation::cStatsEvent("statsEvent");
const kToken aStatsPresentation::cDeathsParam("deathsParam");
const kToken aStatsPresentation::cPitFallsParam("pitFallsParam");
const kToken aStatsPresentation::cEnemy1Param("enemy1Param");
const kToken aStatsPresentation::cTimeTakenParam("timeTakenParam");
const kToken aStatsPresentation::cTimeGoalParam("timeGoalParam");
const kToken aStatsPresentation::cCollectsParam("collectsParam");
const kToken aStatsPresentation::cBananaParam("bananaParam");
const kToken aStatsPresentation::cRankParam("rankParam");
const kToken aStatsPresentation::cUnlockParam("unlockParam");
const kToken aStatsPresentation::cScore1Param("score1Param");
const kToken aStatsPresentation::cAccuracy1Param("accuracy1Param");
const kToken aStatsPresentation::cScore2Param("score2Param");
const kToken aStatsPresentation::cEnemy2Param("enemy2Param");
const kToken aStatsPresentation::cAccuracy2Param("accuracy2Param");
const kTokenPath aStatsPresentation::cAmbientMusicPath(kString("MUSIC/MENU/AMBIENT.wav"));
const kTokenPath aStatsPresentation::cMusicPath(kString("MUSIC/MENU/NORMAL2.wav"));
const kToken aStatsPresentation::cConsoleCenterAnimationName("consoleCenterAnim");

namespace {

const kToken cStatsSelectGlyph(">");
// Layout orientations: rows down the panel; within the table, two columns side by side.
const kGuiLayout::keOrientation cStatsRows = 0;
const kGuiLayout::keOrientation cStatsColumns = 0x10002;
const kGuiObject::keAlignmentFlags cStatsPanelTitle = kGuiObject::eAlignForward;
const kGuiObject::keAlignmentFlags cStatsRowLabel = kGuiObject::eAlignLeft;
// The panel's place over the desk, tilted 0.71 of a quarter turn towards the camera.
const kVectorF3 cStatsPanelAt(0.0f, 63.0f, 31.0f);
const float cStatsPanelTilt = -0.71f;

void statsPlace(kGuiObject* object, const kVectorF3& at, float scale = 1.0f) {
  if (object == nullptr) return;
  object->setLocalTranslate(at);
  object->setLocalScale(kVectorF3(scale, scale, scale));
}

void statsAdd(kGuiGroup& group, kGuiObject* child) {
  if (child != nullptr) group.addChild(child);
}

}  // namespace

aStatsPresentation::aStatsPresentation()
    : aBasePresentation(cPresentationName, aScreenBuild::sceneCamera(2000.0f), false) {}

void aStatsPresentation::initialize(eStatsType type, u32 heldRows) {
  m_type = type;
  m_heldRows = heldRows;
}

bool aStatsPresentation::createPresentation() {
  kGuiSlide* slide = m_presentation.createSlide(false, kToken());
  if (slide == nullptr) return true;
  aScreenBuild::tDesk desk;
  if (!aScreenBuild::createDesk(m_presentation, *slide, cConsoleCenterAnimationName, desk)) return true;

  kGuiTimeline music;
  aScreenBuild::addMusicHandlers(music, cMusicEvent, cAmbientMusicPath, cMusicPath);
  desk.dash->insertState(cInitialState, music, true);

  // The console runs its animation through every 15 s.
  kGuiTimeline console(15.0f);
  console.addActionList(
      0.0f, kGuiActionList(kGuiPlayAnimationAction(aHudBuild::self(), cConsoleCenterAnimationName, true, false, true,
                                                   kGuiActions::playAnimationDefaultTimeScale()),
                           aHudBuild::set(kGuiProperties::animTimeFraction(), 0.0f),
                           aHudBuild::interpolate(kGuiProperties::animTimeFraction(), 15.0f, 1.0f)));
  console.setTerminatingActionList(kGuiActionList(aHudBuild::enter(cInitialState)));
  desk.console->insertState(cInitialState, console, true);

  if (m_type == eStatsArcade || m_type == eStatsArcadeCoop)
    createArcadePanel(*slide);
  else
    createStoryPanel(*slide);
  createHintSlide();
  return true;
}

kGuiText* aStatsPresentation::createPanelText(const kString& string, const kToken& layer) {
  kGuiText* text = aScreenBuild::createTintedText(m_presentation, string, 1.0f, kColour::CYAN);
  if (text == nullptr) return nullptr;
  text->setLineHeightScalar(1.2f);
  text->setLayerName(layer);
  return text;
}

kGuiText* aStatsPresentation::createTitle(const kString& string, kGuiObject::keAlignmentFlags flags,
                                          const kToken& layer) {
  kGuiText* text = createPanelText(string, layer);
  if (text != nullptr) text->setCellAlignmentMask(flags);
  return text;
}

kGuiText* aStatsPresentation::createValue(const kString& string, const kToken& argument, const kToken& layer) {
  kGuiText* text = createPanelText(string, layer);
  if (text == nullptr) return nullptr;
  aHudBuild::insert(*text, cInitialState,
                    aHudBuild::handlers({kGuiEventHandler(
                        cStatsEvent, kGuiActionList(aHudBuild::copy(kGuiProperties::string(), argument)))}));
  return text;
}

kGuiText* aStatsPresentation::createBananaValue(const kString& string, const kToken& argument, const kToken& layer) {
  kGuiText* text = createPanelText(string, layer);
  if (text == nullptr) return nullptr;
  const kString no(getTranslationText(CANCEL_TEXT_NO));
  aHudBuild::insert(*text, cInitialState,
                    aHudBuild::handlers({aHudBuild::onFiltered(
                        cStatsEvent, argument, false, kGuiActionList(aHudBuild::set(kGuiProperties::string(), no)))}));
  return text;
}

kGuiGroup* aStatsPresentation::createTable(const tRow* rows, s32 count, const kToken& layer) {
  kGuiLayout* table = m_presentation.createLayout(cStatsRows, kToken());
  kGuiLayout* labels = m_presentation.createLayout(cStatsColumns, kToken());
  kGuiLayout* values = m_presentation.createLayout(cStatsColumns, kToken());
  if (table == nullptr || labels == nullptr || values == nullptr) return nullptr;
  table->addChild(labels);
  table->addChild(values);
  for (s32 i = 0; i < count; ++i) {
    const tRow& row = rows[i];
    if (!row.shown) continue;
    statsAdd(*labels, createTitle(kString(getTranslationText(row.label)), cStatsRowLabel, layer));
    statsAdd(*values, row.yesNo ? createBananaValue(kString(getTranslationText(OK_TEXT_YES)), row.argument, layer)
                                : createValue(kString(row.placeholder), row.argument, layer));
  }
  return table;
}

void aStatsPresentation::createStoryPanel(kGuiSlide& slide) {
  const kToken layer = aScreenBuild::addLayer(m_presentation, slide);
  kGuiGroup* group = aScreenBuild::createTiltedGroup(m_presentation, slide, cStatsPanelAt, cStatsPanelTilt);
  if (layer.isEmpty() || group == nullptr) return;
  kGuiText* title = createTitle(kString(getTranslationText(STATISTICS_STORY_TITLE)), cStatsPanelTitle, layer);
  statsPlace(title, kVectorF3(0.0f, 0.0f, 4.0f));
  statsAdd(*group, title);

  // Falls and the banana bonus belong to platforming levels only; a row of a kind the level
  // did not hold is left out, and the rest close up in their order.
  const bool platforming = m_type == eStatsStoryPlatforming;
  const auto held = [this](u32 row) { return (m_heldRows & row) != 0; };
  const tRow rows[] = {
      {STATISTICS_STAT_NAME_LIVES_USED, "0", cDeathsParam, false},
      {STATISTICS_STAT_NAME_PIT_FALLS, "0", cPitFallsParam, false, platforming},
      {STATISTICS_STAT_NAME_ENEMIES, "0 / 0", cEnemy1Param, false, held(eRowEnemies)},
      {STATISTICS_STAT_NAME_TIME_TAKEN, "00 : 00", cTimeTakenParam, false},
      {STATISTICS_STAT_NAME_GOAL_TIME, "00 : 00", cTimeGoalParam, false},
      {STATISTICS_STAT_NAME_PUFFWICKS, "0 / 0", cCollectsParam, false, held(eRowPuffwicks)},
      {STATISTICS_STAT_NAME_BANANA, "", cBananaParam, true, platforming && held(eRowBanana)},
  };
  kGuiGroup* table = createTable(rows, static_cast<s32>(sizeof(rows) / sizeof(rows[0])), layer);
  statsPlace(table, kVectorF3(0.0f, 0.0f, 0.5f), 0.65f);
  statsAdd(*group, table);

  kGuiText* unlocked = createTitle(kString(getTranslationText(STATISTICS_NEW_CONTENT)), cStatsRowLabel, layer);
  if (unlocked == nullptr) return;
  statsPlace(unlocked, kVectorF3(0.0f, 0.0f, -3.0f), 0.7f);
  // Fades out every two seconds, unless the event says nothing new was unlocked.
  kGuiTimeline fading(2.0f);
  fading.addActionList(0.0f, kGuiActionList(aHudBuild::set(kGuiProperties::alpha(), 1.0f),
                                            aHudBuild::interpolate(kGuiProperties::alpha(), 2.0f, 0.0f)));
  fading.setTerminatingActionList(kGuiActionList(aHudBuild::enter(cInitialState)));
  fading.addEventHandler(aHudBuild::onFiltered(cStatsEvent, cUnlockParam, false,
                                               kGuiActionList(aHudBuild::set(kGuiProperties::visible(), false))));
  aHudBuild::insert(*unlocked, cInitialState, fading);
  group->addChild(unlocked);
}

void aStatsPresentation::createArcadePanel(kGuiSlide& slide) {
  const kToken layer = aScreenBuild::addLayer(m_presentation, slide);
  kGuiGroup* group = aScreenBuild::createTiltedGroup(m_presentation, slide, cStatsPanelAt, cStatsPanelTilt);
  if (layer.isEmpty() || group == nullptr) return;
  const bool two = m_type == eStatsArcadeCoop;
  kGuiText* title = createTitle(kString(getTranslationText(STATISTICS_ARCADE_TITLE)), cStatsPanelTitle, layer);
  kGuiText* time = createValue(kString("0"), cTimeTakenParam, layer);
  statsPlace(title, kVectorF3(0.0f, 0.0f, two ? 4.0f : 3.5f));
  statsPlace(time, kVectorF3(0.0f, 0.0f, -3.5f), 0.6f);
  statsAdd(*group, title);
  statsAdd(*group, time);
  // A bare time reads as the countdown the arcade HUD showed; it is the time played.
  kGuiText* timeLabel =
      createTitle(kString(getTranslationText(STATISTICS_STAT_NAME_TIME_TAKEN)), cStatsRowLabel, layer);
  statsPlace(timeLabel, kVectorF3(-2.6f, 0.0f, -3.5f), 0.6f);
  statsAdd(*group, timeLabel);

  const tRow player1[] = {{STATISTICS_STAT_NAME_SCORE, "0", cScore1Param, false},
                          {STATISTICS_STAT_NAME_ENEMIES, "0", cEnemy1Param, false},
                          {STATISTICS_STAT_NAME_ACCURACY, "0", cAccuracy1Param, false}};
  if (!two) {
    kGuiGroup* block = createTable(player1, 3, layer);
    statsPlace(block, kVectorF3(0.0f, 0.0f, 0.75f), 0.75f);
    statsAdd(*group, block);
    return;
  }
  // Two players: each block beside its player's title, the first above the second.
  const tRow player2[] = {{STATISTICS_STAT_NAME_SCORE, "0", cScore2Param, false},
                          {STATISTICS_STAT_NAME_ENEMIES, "0", cEnemy2Param, false},
                          {STATISTICS_STAT_NAME_ACCURACY, "0", cAccuracy2Param, false}};
  const struct {
    const kToken& name;
    const tRow* rows;
    float z;
  } players[] = {{STATISTICS_ARCADE_PLAYER1, player1, 1.75f}, {STATISTICS_ARCADE_PLAYER2, player2, -1.55f}};
  for (const auto& player : players) {
    kGuiText* name = createTitle(kString(getTranslationText(player.name)), cStatsPanelTitle, layer);
    kGuiGroup* block = createTable(player.rows, 3, layer);
    statsPlace(name, kVectorF3(-2.9f, 0.0f, player.z), 0.6f);
    statsPlace(block, kVectorF3(2.0f, 0.0f, player.z), 0.75f);
    statsAdd(*group, name);
    statsAdd(*group, block);
  }
}

void aStatsPresentation::createHintSlide() {
  kGuiSlide* slide = m_presentation.createSlide(false, kToken());
  kGuiCamera* camera = m_presentation.createCamera(aScreenBuild::hintCamera(), kToken());
  if (slide == nullptr || camera == nullptr) return;
  slide->addChild(camera);
  const kToken layer = aScreenBuild::addLayer(m_presentation, *slide);
  kGuiGroup* group = m_presentation.createGroup(kToken());
  if (layer.isEmpty() || group == nullptr) return;
  slide->addChild(group);
  const kString hint = kString(getTranslationText(STATISTICS_CONTINUE)) + " " + cStatsSelectGlyph.str();
  aScreenBuild::addHint(m_presentation, *group, layer, hint, kVectorF3(15.0f, 20.0f, -15.0f),
                        kVectorF3(15.1f, 20.5f, -15.1f), 2.5f, 2.0f);
}
