#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/SaveSystem/kDeviceManagerWii.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "platform/nand/nand.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 kRecordSize = 5120;

class SaveSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(QV_TEST_BINARY_DIR) / ("save-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    NANDHostReset();
    NANDHostSetRoot(root_.c_str());
  }
  void TearDown() override {
    delete save_;
    save_ = nullptr;
    NANDHostReset();
    fs::remove_all(root_);
  }

  kSaveSystem& start() {
    save_ = new kSaveSystem();
    EXPECT_TRUE(save_->initialise(kToken("Quorvel"), 0x51564C31, kToken()));
    return *save_;
  }

  kABCSaveDevice& device() { return *ktSingleton<kDeviceManagerBase>::get()->getConnectedDevice(0); }

  // Polls count times, expecting code each time.
  void expectPolls(u32 code, int count, const char* where) {
    for (int i = 0; i < count; ++i) {
      const u32 got = save_->getSessionState();
      ASSERT_EQ(got, code) << where << ", poll " << i;
    }
  }

  static std::vector<u8> record(u8 seed) {
    std::vector<u8> r(kRecordSize);
    for (u32 i = 0; i < kRecordSize; ++i) r[i] = static_cast<u8>(seed + i * 13);
    return r;
  }

  std::string file(const char* name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void putFile(const char* name, const std::string& bytes) { std::ofstream(root_ / name, std::ios::binary) << bytes; }
  // A banner of the right size and signature; its images do not matter to the device.
  static std::string wholeBanner() { return "WIBN" + std::string(29344 - 4, 'b'); }
  // A new program on the same flash memory.
  void restart() {
    delete save_;
    save_ = nullptr;
    NANDHostReset();
    start();
  }
  // An empty flash memory and a new program.
  void startEmpty() {
    delete save_;
    save_ = nullptr;
    fs::remove_all(root_);
    fs::create_directories(root_);
    NANDHostReset();
    start();
  }
  void expectWholeBanner(const char* where) {
    const std::string banner = file("banner.bin");
    EXPECT_EQ(banner.size(), 29344u) << where;
    EXPECT_EQ(banner.substr(0, 4), "WIBN") << where;
  }
  std::vector<u8> readBack(u32 slot) {
    std::vector<u8> data(kRecordSize, 0);
    if (!device().readSlot(slot, data.data(), kRecordSize, nullptr)) data.clear();
    return data;
  }
  std::vector<std::string> files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A whole save session into an empty or taken slot, ending at "session over".
  void saveInto(u32 slot, const std::vector<u8>& data, const char* description, bool slotTaken) {
    save_->startSaveSession(kRecordSize, slot, 0);
    expectPolls(eSessionInitialising, 1, "select");
    expectPolls(eSessionChooseSlot, 1, "ready");
    save_->requestSave(kString(description), data.data());
    if (slotTaken) {
      expectPolls(eSessionAskOverwrite, 1, "overwrite?");
      save_->selectYesNo(true);
    }
    expectPolls(eSessionSaving, 2, "saving");
    expectPolls(eSessionSaveSucceeded, 121, "saved");
    expectPolls(eSessionOver, 1, "over");
    save_->endSession();
  }

  fs::path root_;
  kSaveSystem* save_ = nullptr;
};

TEST_F(SaveSystemTest, NoSessionMeansSessionOver) {
  start();
  expectPolls(eSessionOver, 2, "before any session");
  save_->startLoadSession(0);
  expectPolls(eSessionInitialising, 1, "first poll selects the only device");
  save_->endSession();
  expectPolls(eSessionOver, 1, "after endSession");
  EXPECT_FALSE(save_->tick(1.0f / 60));
}

TEST_F(SaveSystemTest, FirstSaveWritesSlotPlaceholdersAndBanner) {
  start();
  EXPECT_EQ(device().isSpaceAvailable(0, 0), 0u);
  save_->startSaveSession(kRecordSize, 0, 0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionChooseSlot, 1, "ready");
  // 5216 bytes take 1 block; the missing 29344-byte banner 2 more and a second file.
  EXPECT_STREQ(device().getMemoryRequired().str(), "3");
  EXPECT_STREQ(save_->getDeviceName().str(), "System Memory");
  const std::vector<u8> data = record(1);
  save_->requestSave(kString("Chapter 1 - 00:12"), data.data());
  expectPolls(eSessionSaving, 2, "saving");
  expectPolls(eSessionSaveSucceeded, 121, "saved");
  expectPolls(eSessionOver, 1, "over");

  EXPECT_EQ(files(), (std::vector<std::string>{"0", "4", "5", "banner.bin"}));
  const std::string slot = file("0");
  ASSERT_EQ(slot.size(), 96u + kRecordSize);
  EXPECT_STREQ(slot.c_str(), "Chapter 1 - 00:12");
  EXPECT_EQ(slot.substr(96), std::string(data.begin(), data.end()));
  for (const char* placeholder : {"4", "5"}) {
    const std::string p = file(placeholder);
    ASSERT_EQ(p.size(), 96u + kRecordSize);
    EXPECT_STREQ(p.c_str(), "Save Description");
    EXPECT_EQ(p.substr(96), std::string(kRecordSize, '\0'));
  }
  const std::string banner = file("banner.bin");
  ASSERT_EQ(banner.size(), 29344u);
  EXPECT_EQ(banner.substr(0, 8), std::string("WIBN\0\0\0\x10", 8));
  EXPECT_EQ(banner.substr(8, 2), std::string("\0\x03", 2));  // one icon frame at speed 3
  EXPECT_EQ(banner.substr(32, 16), std::string("\0Q\0u\0o\0r\0v\0e\0l\0\0", 16));
  EXPECT_EQ(banner.substr(96, 2), std::string("\0\0", 2));  // empty subtitle

}

TEST_F(SaveSystemTest, LoadSessionReadsTheSavedRecord) {
  start();
  const std::vector<u8> data = record(7);
  saveInto(2, data, "Slot two", false);
  save_->startLoadSession(0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionChooseSlot, 1, "ready");
  EXPECT_TRUE(save_->slotExists(2));
  EXPECT_FALSE(save_->slotExists(1));
  kString description;
  EXPECT_TRUE(save_->getSlotDescription(2, description));
  EXPECT_EQ(description, "Slot two");
  EXPECT_FALSE(save_->getSlotDescription(1, description));
  std::vector<u8> loaded(kRecordSize, 0);
  save_->requestLoad(2, loaded.data(), kRecordSize);
  expectPolls(eSessionLoading, 2, "loading");
  expectPolls(eSessionLoadSucceeded, 121, "loaded");
  expectPolls(eSessionOver, 1, "over");
  EXPECT_EQ(loaded, data);
}

TEST_F(SaveSystemTest, OverwriteAsksAndNoReturnsToTheSlotChoice) {
  start();
  saveInto(0, record(1), "first", false);
  const std::vector<u8> second = record(2);
  save_->startSaveSession(kRecordSize, 0, 0);
  expectPolls(eSessionInitialising, 1, "select");
  // Replacing slot 0 with a banner present needs nothing more.
  expectPolls(eSessionChooseSlot, 1, "ready");
  EXPECT_STREQ(device().getMemoryRequired().str(), "0");
  save_->requestSave(kString("second"), second.data());
  expectPolls(eSessionAskOverwrite, 1, "overwrite?");
  save_->selectYesNo(false);
  expectPolls(eSessionChooseSlot, 1, "no");
  save_->requestSave(kString("second"), second.data());
  expectPolls(eSessionAskOverwrite, 1, "overwrite again?");
  save_->selectYesNo(true);
  expectPolls(eSessionSaving, 2, "saving");
  expectPolls(eSessionSaveSucceeded, 121, "saved");
  EXPECT_EQ(file("0").substr(96), std::string(second.begin(), second.end()));
  EXPECT_STREQ(file("0").c_str(), "second");
}

TEST_F(SaveSystemTest, SavingSlotOneReplacesItsPlaceholderAndDeletingRestoresIt) {
  start();
  saveInto(0, record(1), "zero", false);
  EXPECT_EQ(files(), (std::vector<std::string>{"0", "4", "5", "banner.bin"}));
  saveInto(1, record(3), "one", false);
  EXPECT_EQ(files(), (std::vector<std::string>{"0", "1", "5", "banner.bin"}));
  ASSERT_TRUE(device().deleteSlot(1));
  EXPECT_EQ(files(), (std::vector<std::string>{"0", "4", "5", "banner.bin"}));
  EXPECT_EQ(file("4").substr(96), std::string(kRecordSize, '\0'));
  EXPECT_FALSE(device().slotExists(1));
}

TEST_F(SaveSystemTest, UnreadableSlotOffersDeletionTwiceThenContinues) {
  // A slot file one byte longer than a record: its data part is 5121 bytes.
  putFile("0", std::string(96, 'h') + std::string(kRecordSize + 1, 'd'));
  putFile("banner.bin", wholeBanner());
  start();
  save_->startLoadSession(0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionChooseSlot, 1, "ready");
  std::vector<u8> loaded(kRecordSize, 0);
  save_->requestLoad(0, loaded.data(), kRecordSize);
  expectPolls(eSessionLoading, 2, "loading");
  expectPolls(eSessionAskDeleteUnreadable, 1, "delete unreadable?");
  save_->selectYesNo(true);
  expectPolls(eSessionAskDeleteAgain, 1, "really delete?");
  save_->selectYesNo(true);
  expectPolls(eSessionDeleting, 2, "deleting");
  expectPolls(eSessionDeleteSucceeded, 121, "deleted");
  expectPolls(eSessionChooseSlot, 1, "session goes on");
  EXPECT_EQ(loaded, std::vector<u8>(kRecordSize, 0));  // nothing copied from the bad file
  // The last save went, so the banner went with it.
  EXPECT_EQ(files(), (std::vector<std::string>{"3", "4", "5"}));
}

TEST_F(SaveSystemTest, UnreadableSlotAnsweredNoSelectsTheDeviceAgain) {
  putFile("1", "short");  // not even a whole header
  start();
  save_->startLoadSession(0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionChooseSlot, 1, "ready");
  std::vector<u8> loaded(kRecordSize, 0);
  save_->requestLoad(1, loaded.data(), kRecordSize);
  expectPolls(eSessionLoading, 2, "loading");
  expectPolls(eSessionAskDeleteUnreadable, 1, "delete unreadable?");
  save_->selectYesNo(false);
  expectPolls(eSessionInitialising, 1, "deselected, selected again");
  expectPolls(eSessionChooseSlot, 1, "ready");
  EXPECT_EQ(file("1"), "short");
}

TEST_F(SaveSystemTest, MissingSlotFailsTheLoad) {
  start();
  save_->startLoadSession(0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionChooseSlot, 1, "ready");
  std::vector<u8> loaded(kRecordSize, 0);
  save_->requestLoad(2, loaded.data(), kRecordSize);
  expectPolls(eSessionLoading, 2, "loading");
  expectPolls(eSessionErrorOther | eSessionLoadFailed, 3, "load failed until acknowledged");
  save_->selectOk();
  expectPolls(eSessionInitialising, 1, "deselected, selected again");
}

TEST_F(SaveSystemTest, FullDeviceWithoutBannerReportsTheSpaceNeeded) {
  NANDHostSetCapacity(2, 32);
  start();
  save_->startSaveSession(kRecordSize, 0, 0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionNoSpace, 2, "no space until acknowledged");
  EXPECT_STREQ(save_->getSpaceRequired().str(), "3");
  save_->selectOk();
  expectPolls(eSessionInitialising, 1, "deselected, selected again");
  expectPolls(eSessionNoSpace, 1, "still no space");
  EXPECT_EQ(save_->isSpaceAvailable(0, 0), 1u);
  save_->endSession();
  EXPECT_TRUE(files().empty());

  NANDHostSetCapacity(100, 1);  // room, but too few files
  save_->startSaveSession(kRecordSize, 0, 0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionNoFiles, 1, "no files");
}

TEST_F(SaveSystemTest, PlaceholderReservesTheSpaceOfANewSlot) {
  start();
  saveInto(0, record(1), "zero", false);
  NANDHostSetCapacity(5, 32);  // exactly what the four files use
  saveInto(1, record(2), "one", false);
  EXPECT_EQ(files(), (std::vector<std::string>{"0", "1", "5", "banner.bin"}));
}

TEST_F(SaveSystemTest, FullDeviceWithBannerFailsTheWriteAndKeepsThePreviousSave) {
  start();
  saveInto(0, record(1), "first", false);
  const std::string before = file("0");
  NANDHostSetCapacity(4, 32);  // less than the four files already use
  const std::vector<u8> second = record(2);
  save_->startSaveSession(kRecordSize, 0, 0);
  expectPolls(eSessionInitialising, 1, "select");
  // With the banner present the space check always passes; the write itself fails.
  expectPolls(eSessionChooseSlot, 1, "ready");
  save_->requestSave(kString("second"), second.data());
  expectPolls(eSessionAskOverwrite, 1, "overwrite?");
  save_->selectYesNo(true);
  expectPolls(eSessionSaving, 2, "saving");
  expectPolls(eSessionErrorOther | eSessionSaveFailed, 3, "save failed until acknowledged");
  save_->selectOk();
  expectPolls(eSessionInitialising, 1, "deselected, selected again");
  EXPECT_EQ(file("0"), before);
  EXPECT_EQ(files(), (std::vector<std::string>{"0", "4", "5", "banner.bin"}));
}

TEST_F(SaveSystemTest, FailedOverwriteKeepsThePreviousSaveReadable) {
  start();
  const std::vector<u8> first = record(1);
  saveInto(0, first, "first", false);
  NANDHostFailWritesAfter(1000);  // the header goes through, the data does not
  save_->startSaveSession(kRecordSize, 0, 0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionChooseSlot, 1, "ready");
  const std::vector<u8> second = record(2);
  save_->requestSave(kString("second"), second.data());
  expectPolls(eSessionAskOverwrite, 1, "overwrite?");
  save_->selectYesNo(true);
  expectPolls(eSessionSaving, 2, "saving");
  expectPolls(eSessionErrorOther | eSessionSaveFailed, 1, "save failed");
  NANDHostFailWritesAfter(0xFFFFFFFF);
  save_->endSession();

  save_->startLoadSession(0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionChooseSlot, 1, "ready");
  kString description;
  EXPECT_TRUE(save_->getSlotDescription(0, description));
  EXPECT_EQ(description, "first");
  std::vector<u8> loaded(kRecordSize, 0);
  save_->requestLoad(0, loaded.data(), kRecordSize);
  expectPolls(eSessionLoading, 2, "loading");
  expectPolls(eSessionLoadSucceeded, 1, "loaded");
  EXPECT_EQ(loaded, first);
}

TEST_F(SaveSystemTest, MissingBannerIsCountedAndWrittenAgain) {
  start();
  saveInto(0, record(1), "zero", false);
  delete save_;
  save_ = nullptr;
  fs::remove(root_ / "banner.bin");
  start();
  // Room for the banner and a block for each game slot.
  EXPECT_EQ(device().isSpaceAvailable(0, 0), 0u);
  EXPECT_STREQ(device().getMemoryRequired().str(), "5");
  save_->startSaveSession(kRecordSize, 0, 0);
  expectPolls(eSessionInitialising, 1, "select");
  expectPolls(eSessionChooseSlot, 1, "ready");
  // Replacing slot 0 frees its block and file; the banner needs 2 blocks and 1 file.
  EXPECT_STREQ(device().getMemoryRequired().str(), "2");
  const std::vector<u8> data = record(9);
  save_->requestSave(kString("again"), data.data());
  expectPolls(eSessionAskOverwrite, 1, "overwrite?");
  save_->selectYesNo(true);
  expectPolls(eSessionSaving, 2, "saving");
  expectPolls(eSessionSaveSucceeded, 1, "saved");
  EXPECT_EQ(file("banner.bin").size(), 29344u);
}

// The first save's writes fail from some byte on: the answer is the slot's own, no empty or
// partial banner is left, and the next save writes the banner whole.
TEST_F(SaveSystemTest, FailedBannerWriteIsRepairedByTheNextSaveAndTheAnswerIsTheSlots) {
  struct tCase {
    const char* what;
    u32 bytesBeforeFailing;
    bool answer;
  };
  const u32 slotFile = 96 + kRecordSize;
  const tCase cases[] = {
      {"the slot's write fails", 100, false},
      {"the banner's write fails after the slot and the placeholders", 3 * slotFile + 1000, true},
      {"nothing fails", 0xFFFFFFFFu, true},
  };
  const std::vector<u8> first = record(7), second = record(8);
  for (const tCase& c : cases) {
    startEmpty();
    NANDHostFailWritesAfter(c.bytesBeforeFailing);
    EXPECT_EQ(device().writeSlot(0, kString("first"), first.data(), kRecordSize), c.answer) << c.what;
    NANDHostFailWritesAfter(0xFFFFFFFFu);
    EXPECT_EQ(readBack(0) == first, c.answer) << c.what;
    if (fs::exists(root_ / "banner.bin")) expectWholeBanner(c.what);
    restart();
    EXPECT_TRUE(device().writeSlot(0, kString("second"), second.data(), kRecordSize)) << c.what;
    EXPECT_EQ(readBack(0), second) << c.what;
    expectWholeBanner(c.what);
    EXPECT_EQ(files(), (std::vector<std::string>{"0", "4", "5", "banner.bin"})) << c.what;
  }
}

// A banner cut short (a program killed right after an earlier build created it empty) or
// damaged counts as missing: the space check counts it, and the next save writes it whole.
TEST_F(SaveSystemTest, ShortOrDamagedBannerIsCountedAndWrittenAgain) {
  struct tCase {
    const char* what;
    std::string banner;
  };
  const tCase cases[] = {
      {"empty", ""},
      {"short", wholeBanner().substr(0, 1000)},
      {"a byte too long", wholeBanner() + "x"},
      {"without its signature", std::string(29344, 'b')},
  };
  for (const tCase& c : cases) {
    startEmpty();
    saveInto(0, record(1), "zero", false);
    putFile("banner.bin", c.banner);
    restart();
    // Replacing slot 0 frees its block and file; the banner needs 2 blocks.
    EXPECT_EQ(device().init(kRecordSize, 0, 0), eSaveDeviceReady) << c.what;
    EXPECT_STREQ(device().getMemoryRequired().str(), "2") << c.what;
    const std::vector<u8> data = record(9);
    EXPECT_TRUE(device().writeSlot(0, kString("again"), data.data(), kRecordSize)) << c.what;
    expectWholeBanner(c.what);
    EXPECT_EQ(readBack(0), data) << c.what;
  }
}

TEST_F(SaveSystemTest, BannerPresentMeansSpaceIsAvailable) {
  putFile("banner.bin", wholeBanner());
  NANDHostSetCapacity(2, 1);
  start();
  EXPECT_EQ(device().isSpaceAvailable(0, 0), 0u);
  EXPECT_EQ(device().init(kRecordSize, 0xFFFFFFFF, 0), eSaveDeviceReady);
}

TEST_F(SaveSystemTest, FailingFlashMemoryFailsTheStart) {
  NANDHostSetInitResult(NAND_RESULT_FATAL_ERROR);
  save_ = new kSaveSystem();
  EXPECT_FALSE(save_->initialise(kToken("Quorvel"), 1, kToken()));
}

TEST_F(SaveSystemTest, SlotNumbersOutsideTheDeviceAreRefused) {
  start();
  const std::vector<u8> data = record(1);
  EXPECT_FALSE(device().writeSlot(10, kString("x"), data.data(), kRecordSize));
  EXPECT_FALSE(device().readSlot(0xFFFFFFFF, nullptr, 0, nullptr));
  EXPECT_FALSE(device().slotExists(12));
  EXPECT_FALSE(device().deleteSlot(99));
  // A slot beyond the game's three keeps the other slots' files.
  ASSERT_TRUE(device().writeSlot(0, kString("zero"), data.data(), kRecordSize));
  ASSERT_TRUE(device().writeSlot(5, kString("five"), data.data(), kRecordSize));
  EXPECT_EQ(files(), (std::vector<std::string>{"0", "4", "5", "banner.bin"}));
  EXPECT_STREQ(file("5").c_str(), "five");
}

TEST_F(SaveSystemTest, ClearingAGameSlotLeavesItsPlaceholder) {
  start();
  saveInto(0, record(1), "zero", false);
  saveInto(1, record(2), "one", false);
  save_->doLotCheckClearFileThanks(1);
  EXPECT_EQ(files(), (std::vector<std::string>{"0", "4", "5", "banner.bin"}));
  save_->doLotCheckClearFileThanks(7);  // not a game slot: nothing happens
  EXPECT_EQ(files(), (std::vector<std::string>{"0", "4", "5", "banner.bin"}));
  EXPECT_EQ(device().getTotalMemory(), 16777216u);
  u32 blocks = 0, freeFiles = 0;
  ASSERT_EQ(NANDGetAvailableArea(&blocks, &freeFiles), NAND_RESULT_OK);
  EXPECT_EQ(device().getAvailableMemory(), blocks * 16384u);
}

TEST_F(SaveSystemTest, SlotHoldingOnlyItsHeaderReadsAsEmpty) {
  std::string header(kDeviceManagerWii::HEADER_SIZE, '\0');
  header.replace(0, 5, "empty");
  putFile("2", header);
  start();
  EXPECT_EQ(device().getSlotBufferLength(2), 0u);
  kString description;
  EXPECT_FALSE(device().readDescription(2, description));  // no data: not a save
  u8 buffer[4] = {7, 7, 7, 7};
  keSaveFileError error = eSaveFileErrorNone;
  EXPECT_TRUE(device().readSlot(2, buffer, 0, &error));
  EXPECT_EQ(buffer[0], 7);
  // Asking for more than the slot holds fails.
  EXPECT_FALSE(device().readSlot(2, buffer, sizeof buffer, &error));
  EXPECT_EQ(error, eSaveFileErrorUnreadable);
  EXPECT_EQ(buffer[0], 7);
}

}  // namespace
