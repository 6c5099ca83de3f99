#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "tests/support/RecordingRenderer.h"
#include "engine/core/ErrorSystem/kErrorSystemWii.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"
#include "engine/core/FileSystem/kiDvdReadFailureHandler.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/SoundSystem/kSoundManager.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

namespace {

struct Drawn {
  std::string text;
  float soundDb;
  float streamDb;
};

std::vector<Drawn> g_drawn;
// Runs after each drawn message frame (tests change the drive's state from here).
void (*g_afterDraw)() = nullptr;

// The shared recording back end; each drawn message is checked and kept with the volumes
// in force while it showed.
rendertest::RecordingRenderer* makeErrorScreenRenderer() {
  auto* renderer = new rendertest::RecordingRenderer(kRendererParams(0, 640, 480, 4.0f / 3.0f));
  renderer->m_onCall = [](const std::string& call) {
    const std::string prefix = "renderErrorText ";
    if (call.compare(0, prefix.size(), prefix) != 0) return;
    const std::string suffix = " 10 10 1,1,1,1";  // position and white
    ASSERT_GE(call.size(), prefix.size() + suffix.size());
    EXPECT_EQ(call.substr(call.size() - suffix.size()), suffix);
    kSoundSystem* sound = kSoundSystem::get();
    g_drawn.push_back({call.substr(prefix.size(), call.size() - prefix.size() - suffix.size()),
                       sound ? sound->getMasterSoundVolume() : 0.0f, sound ? sound->getMasterStreamVolume() : 0.0f});
    if (g_afterDraw) g_afterDraw();
  };
  return renderer;
}

struct SystemCall {
  OSHostSystemCall call;
  u32 code;
  bool black;              // the picture was blacked out before the call
  bool retraceCallbacks;   // a retrace or graphics break-point callback was still installed
  bool audioRunning;       // the audio mixer or interface was still started
};
std::vector<SystemCall> g_calls;

void recordSystemCall(OSHostSystemCall call, u32 code, void*) {
  const bool pre = VISetPreRetraceCallback(nullptr) != nullptr;
  const bool post = VISetPostRetraceCallback(nullptr) != nullptr;
  const bool breakPoint = GXSetBreakPtCallback(nullptr) != nullptr;
  g_calls.push_back({call, code, VIHostIsBlack() != FALSE, pre || post || breakPoint,
                     AXIsInitialised() != FALSE || AIIsInitialised() != FALSE});
}

void someRetraceCallback(u32) {}
void someBreakPointCallback() {}

// The expected texts are written here in UTF-8; the screen shows Latin-1.
std::string latin1(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return out;
}

struct LanguageCase {
  const char* name;
  u8 console;
  std::vector<keLanguage> allowed;
  const char* insert;  // entries 0 and 1, with the game name filled in
  const char* unreadable;
  const char* fatal;
};

const std::vector<LanguageCase>& languageCases() {
  static const std::vector<LanguageCase> cases = {
      {"English (North America)", SC_LANG_ENGLISH, {}, "Please insert the\nQuorvel Game Disc.",
       "The Game Disc could not be read. Refer to the Wii Operations Manual for details.",
       "An error has occurred.\nPress the Eject Button, remove the Game Disc, and turn off the power to the console. "
       "Please read the Wii Operations Manual for further instructions."},
      {"English (Europe)", SC_LANG_ENGLISH, {eLanguageEnglishUK, eLanguageEnglishUS}, "Please insert the\nQuorvel Game Disc.",
       "The Game Disc could not be read.\nPlease read the \nWii Operations Manual for \nmore information.",
       "An error has occurred.\nPress the EJECT Button, remove the Game Disc, and turn the power off. Please read the "
       "Wii Operations Manual for more information."},
      {"German", SC_LANG_GERMAN, {}, "Bitte schiebe die\nQuorvel-Disc ein.",
       "Diese Disc kann nicht gelesen werden. Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu "
       "erhalten.",
       "Ein Fehler ist aufgetreten.\n\nDrücke den Ausgabeknopf, entnimm die Disc und schalte die Wii-Konsole aus. "
       "Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu erhalten."},
      {"French", SC_LANG_FRENCH, {}, "Veuillez insérer le disque\nQuorvel.",
       "Impossible de lire le disque.\nVeuillez vous référer au mode d'emploi Wii pour plus de détails.",
       "Une erreur est survenue.\n\nAppuyez sur le bouton EJECT, retirez le disque et éteignez la console. Veuillez "
       "vous référer au mode d'emploi Wii pour plus de détails."},
      {"Spanish", SC_LANG_SPANISH, {}, "Inserta el disco de\nQuorvel.",
       "No se puede leer el disco.\nConsulta el manual de\ninstrucciones de la consola Wii\npara obtener más "
       "información.",
       "Se ha producido un error.\n\nPulsa el Botón EJECT, extrae el disco y apaga la consola. Consulta el manual de "
       "instrucciones de la consola Wii para obtener más información."},
      {"Italian", SC_LANG_ITALIAN, {}, "Inserisci il disco di\nQuorvel.",
       "Impossibile leggere il disco. Per maggiori informazioni, consulta il manuale di istruzioni della console Wii.",
       "Si è verificato un errore.\n\nPremi il pulsante EJECT, estrai il disco e spegni la console. Per maggiori "
       "informazioni, consulta il manuale di istruzioni della console Wii."},
      {"Dutch", SC_LANG_DUTCH, {}, "Voer de disk van Quorvel\nin.",
       "De disk kan niet worden gelezen. Lees de Wii-handleiding voor meer informatie.",
       "Er is een fout opgetreden.\n\nDruk op de EJECT-knop, verwijder de disk en zet het Wii-systeem uit. Lees de "
       "handleiding voor meer informatie."},
      // Any other language reads the North American texts.
      {"Japanese", SC_LANG_JAPANESE, {}, "Please insert the\nQuorvel Game Disc.",
       "The Game Disc could not be read. Refer to the Wii Operations Manual for details.",
       "An error has occurred.\nPress the Eject Button, remove the Game Disc, and turn off the power to the console. "
       "Please read the Wii Operations Manual for further instructions."},
  };
  return cases;
}

void useLanguage(u8 console, const std::vector<keLanguage>& allowed) {
  SCHostSetLanguage(console);
  ktArray<keLanguage> list;
  for (keLanguage l : allowed) list.add(l);
  kLanguage::setAllowedLanguages(list);
}

class ErrorSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_drawn.clear();
    g_calls.clear();
    g_afterDraw = nullptr;
    disc_ = std::filesystem::path(QV_TEST_BINARY_DIR) / "disc";
    std::filesystem::create_directories(disc_);
    DVDHostReset();
    ASSERT_TRUE(DVDHostSetRoot(disc_.c_str()));
    VIHostReset();
    OSHostSetSystemCallHook(&recordSystemCall, nullptr);
    makeErrorScreenRenderer()->install();
    ktSingleton<kSoundSystem>::set(new kSoundSystem());
    kSoundSystem::get()->initialise();
    kSoundSystem::get()->setMasterSoundVolume(-6.0f);
    kSoundSystem::get()->setMasterStreamVolume(-12.0f);
    useLanguage(SC_LANG_ENGLISH, {});
    kErrorSystem::create();
    errors_ = static_cast<kErrorSystemWii*>(kErrorSystem::get());
  }
  void TearDown() override {
    kErrorSystem::destroy();
    ktSingleton<kSoundSystem>::destroy();
    kRenderer::destroy();
    OSHostSetSystemCallHook(nullptr, nullptr);
    DVDHostReset();
    DVDHostSetRoot(nullptr);
    useLanguage(SC_LANG_ENGLISH, {});
  }

  std::filesystem::path disc_;
  kErrorSystemWii* errors_ = nullptr;
};

TEST_F(ErrorSystemTest, IdleDriveShowsNothing) {
  EXPECT_FALSE(errors_->tick(1.0f / 60));
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_FLOAT_EQ(kSoundSystem::get()->getMasterSoundVolume(), -6.0f);
}

TEST_F(ErrorSystemTest, EachDriveErrorShowsItsTextInEveryLanguageMutedThenRecovers) {
  struct StateCase {
    s32 state;
    int entry;  // 0 insert, 1 unreadable, 2 fatal
  };
  const StateCase states[] = {{DVD_STATE_NO_DISK, 0}, {DVD_STATE_WRONG_DISK, 0}, {DVD_STATE_RETRY, 1},
                              {DVD_STATE_FATAL_ERROR, 2}};
  for (const LanguageCase& language : languageCases()) {
    useLanguage(language.console, language.allowed);
    for (const StateCase& s : states) {
      g_drawn.clear();
      const float heldBefore = kSoundManager::get()->getTime();
      // The drive reports the error for three observations, then is idle and ready.
      DVDHostSetDriveError(s.state, 3);
      EXPECT_FALSE(errors_->tick(1.0f / 60));
      const char* expected = s.entry == 0 ? language.insert : s.entry == 1 ? language.unreadable : language.fatal;
      ASSERT_EQ(g_drawn.size(), 3u) << language.name << " state " << s.state;
      for (const Drawn& d : g_drawn) {
        EXPECT_EQ(d.text, latin1(expected)) << language.name << " state " << s.state;
        EXPECT_EQ(d.soundDb, -80.0f) << language.name;
        EXPECT_EQ(d.streamDb, -80.0f) << language.name;
      }
      // Streams were served while the message held the frame; the volumes came back.
      EXPECT_NEAR(kSoundManager::get()->getTime() - heldBefore, 3.0f / 60, 1e-5f);
      EXPECT_NEAR(kSoundSystem::get()->getMasterSoundVolume(), -6.0f, 1e-4f) << language.name;
      EXPECT_NEAR(kSoundSystem::get()->getMasterStreamVolume(), -12.0f, 1e-4f) << language.name;
      EXPECT_EQ(errors_->getLastDriveStatus(), DVD_STATE_END);
      EXPECT_EQ(DVDHostGetDriveError(), DVD_STATE_END);
    }
  }
}

TEST_F(ErrorSystemTest, BusyDriveKeepsTheLastMessageUp) {
  // No disc; while the first message shows, the player opens the cover (a state without a
  // text of its own) for two observations, then the drive is ready.
  DVDHostSetDriveError(DVD_STATE_NO_DISK, 1);
  g_afterDraw = [] {
    if (g_drawn.size() == 1) DVDHostSetDriveError(DVD_STATE_COVER_OPEN, 2);
  };
  errors_->tick(0.0f);
  ASSERT_EQ(g_drawn.size(), 3u);
  for (const Drawn& d : g_drawn) EXPECT_EQ(d.text, latin1(languageCases()[0].insert));
  // A busy drive alone shows nothing.
  g_afterDraw = nullptr;
  g_drawn.clear();
  DVDHostSetDriveError(DVD_STATE_COVER_OPEN, 2);
  errors_->tick(0.0f);
  EXPECT_TRUE(g_drawn.empty());
}

TEST_F(ErrorSystemTest, SilentVolumesStaySilentAfterTheMessage) {
  kSoundSystem::get()->setMasterSoundVolume(-80.0f);
  kSoundSystem::get()->setMasterStreamVolume(0.0f);
  DVDHostSetDriveError(DVD_STATE_RETRY, 1);
  errors_->tick(0.0f);
  EXPECT_EQ(kSoundSystem::get()->getMasterSoundVolume(), -80.0f);
  EXPECT_NEAR(kSoundSystem::get()->getMasterStreamVolume(), 0.0f, 1e-5f);
}

TEST_F(ErrorSystemTest, FailedReadEntersTheMessageLoopBeforeTheReaderGoesOn) {
  DVDHostSetDriveError(DVD_STATE_RETRY, 2);
  kiDvdReadFailureHandler::report();
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].text, latin1(languageCases()[0].unreadable));
  EXPECT_EQ(DVDHostGetDriveError(), DVD_STATE_END);
}

TEST_F(ErrorSystemTest, DriveErrorMetByTheDiscReaderIsShownInsideItsPoll) {
  std::ofstream(disc_ / "DATA.BIN", std::ios::binary) << std::string(4096, 'x');
  kNativeAsyncFileRequestsWii reader;
  ASSERT_TRUE(reader.initialise());
  const kAsyncFileHandle file = reader.addAsyncFile(kTokenPath(kString("DATA.BIN")));
  ASSERT_GE(static_cast<s32>(file), 0);
  alignas(32) static u8 buffer[2048];
  DVDHostHoldDrive(TRUE);  // the read stays queued until the drive error is met
  const kAsyncReadHandle read = reader.requestAsyncRead(buffer, 0, 1, file);
  DVDHostSetDriveError(DVD_STATE_RETRY, 3);
  reader.pollAsyncReadRequests();
  // The message frames were drawn before the poll returned, and the drive recovered.
  ASSERT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_drawn[0].text, latin1(languageCases()[0].unreadable));
  EXPECT_EQ(DVDHostGetDriveError(), DVD_STATE_END);
  DVDHostHoldDrive(FALSE);
  kNativeAsyncFileRequestsWii::keReadResult result;
  u32 length = 0;
  while (!reader.asyncReadCompleted(read, result, length)) reader.pollAsyncReadRequests();
  reader.returnReadHandle(read);
  reader.removeAsyncFile(file);
}

TEST_F(ErrorSystemTest, WithoutSoundTheMessageStillShows) {
  ktSingleton<kSoundSystem>::destroy();
  DVDHostSetDriveError(DVD_STATE_NO_DISK, 1);
  errors_->tick(0.0f);
  ASSERT_EQ(g_drawn.size(), 1u);
}

TEST_F(ErrorSystemTest, ResetQuietensTheHardwareThenRestarts) {
  VISetPreRetraceCallback(&someRetraceCallback);
  VISetPostRetraceCallback(&someRetraceCallback);
  GXSetBreakPtCallback(&someBreakPointCallback);
  ASSERT_TRUE(OSHostPressReset());
  EXPECT_TRUE(g_calls.empty());  // the callback only sets a flag; the tick acts on it
  ASSERT_TRUE(AXIsInitialised());
  const u32 quits = AXHostQuitCount(), resets = AIHostResetCount();
  errors_->tick(1.0f / 60);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].call, OS_HOST_CALL_RESTART);
  EXPECT_EQ(g_calls[0].code, 1u);
  EXPECT_TRUE(g_calls[0].black);
  EXPECT_FALSE(g_calls[0].retraceCallbacks);
  EXPECT_FALSE(g_calls[0].audioRunning);
  EXPECT_EQ(AXHostQuitCount() - quits, 1u);
  EXPECT_EQ(AIHostResetCount() - resets, 1u);
  // Acted on once.
  errors_->tick(1.0f / 60);
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(ErrorSystemTest, ResetWithoutAReadableDiscReturnsToTheMenu) {
  DVDHostSetRoot(nullptr);
  ASSERT_TRUE(OSHostPressReset());
  errors_->tick(1.0f / 60);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].call, OS_HOST_CALL_RETURN_TO_MENU);
  EXPECT_TRUE(g_calls[0].black);
  EXPECT_FALSE(g_calls[0].audioRunning);
}

TEST_F(ErrorSystemTest, ResetAndPowerAreIgnoredWhileTheDriveIsFatalButHeardLater) {
  // Fatal for the reset check, the power check, the status check and one more.
  DVDHostSetDriveError(DVD_STATE_FATAL_ERROR, 4);
  ASSERT_TRUE(OSHostPressReset());
  ASSERT_TRUE(OSHostPressPower());
  errors_->tick(1.0f / 60);
  EXPECT_TRUE(g_calls.empty());
  ASSERT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_drawn[0].text, latin1(languageCases()[0].fatal));
  // Both callbacks were installed again: the next presses are heard and acted on.
  ASSERT_TRUE(OSHostPressPower());
  errors_->tick(1.0f / 60);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].call, OS_HOST_CALL_SHUTDOWN);
  EXPECT_TRUE(g_calls[0].black);
  EXPECT_FALSE(g_calls[0].audioRunning);
  ASSERT_TRUE(OSHostPressReset());
  errors_->tick(1.0f / 60);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].call, OS_HOST_CALL_RESTART);
}

// A power press while a save the player asked for is in hand waits for it, a second press
// changes nothing, and the wait is bounded: the press powers off when the save is written, or
// when the wait runs out.
TEST_F(ErrorSystemTest, PowerWaitsForASaveInHandThenPowersOff) {
  constexpr float kStep = 1.0f / 60;
  const struct {
    const char* name;
    bool written;  // the save reaches the flash memory during the wait
  } cases[] = {{"written", true}, {"never written", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    kSaveSystem::setSaveInHand(true);
    EXPECT_FALSE(errors_->isFinishingSaveBeforePowerOff());
    ASSERT_TRUE(OSHostPressPower());
    errors_->tick(kStep);
    EXPECT_TRUE(g_calls.empty());
    // Waiting: the home-button menu is asked to close and stay closed meanwhile.
    EXPECT_TRUE(errors_->isFinishingSaveBeforePowerOff());
    ASSERT_TRUE(OSHostPressPower());  // heard again while waiting
    const int stepsToWrite = 30;
    int steps = 1;
    for (; g_calls.empty() && steps < 1000; ++steps) {
      if (c.written && steps == stepsToWrite) kSaveSystem::setSaveInHand(false);
      errors_->tick(kStep);
    }
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].call, OS_HOST_CALL_SHUTDOWN);
    EXPECT_TRUE(g_calls[0].black);
    EXPECT_FALSE(errors_->isFinishingSaveBeforePowerOff());
    if (c.written) {
      EXPECT_EQ(steps, stepsToWrite + 1);
    } else {
      EXPECT_NEAR(steps * kStep, kErrorSystemWii::POWER_OFF_SAVE_WAIT, 3 * kStep);
    }
    kSaveSystem::setSaveInHand(false);
    errors_->initialise();  // the callback again, for the next case
  }
  // Without a save in hand the press powers off in its own tick.
  g_calls.clear();
  ASSERT_TRUE(OSHostPressPower());
  errors_->tick(kStep);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].call, OS_HOST_CALL_SHUTDOWN);
}

TEST_F(ErrorSystemTest, ReturnToMenuQuietensFirst) {
  VISetPreRetraceCallback(&someRetraceCallback);
  GXSetBreakPtCallback(&someBreakPointCallback);
  kErrorSystemWii::returnToMenu();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].call, OS_HOST_CALL_RETURN_TO_MENU);
  EXPECT_TRUE(g_calls[0].black);
  EXPECT_FALSE(g_calls[0].retraceCallbacks);
  EXPECT_FALSE(g_calls[0].audioRunning);
}

TEST_F(ErrorSystemTest, DestroyingTheErrorSystemRemovesItsHooks) {
  EXPECT_EQ(kiDvdReadFailureHandler::getHandler(), errors_);
  kErrorSystem::destroy();
  EXPECT_EQ(kiDvdReadFailureHandler::getHandler(), nullptr);
  EXPECT_FALSE(OSHostPressReset());
  // get() makes a new one when none exists.
  errors_ = static_cast<kErrorSystemWii*>(kErrorSystem::get());
  EXPECT_NE(errors_, nullptr);
  EXPECT_TRUE(OSHostPressReset());
}

TEST_F(ErrorSystemTest, WithoutARendererOneIsMadeForTheMessage) {
  kRenderer::destroy();
  DVDHostSetDriveError(DVD_STATE_NO_DISK, 1);
  errors_->tick(0.0f);
  EXPECT_NE(kRenderer::s_renderer, nullptr);
}

}  // namespace
