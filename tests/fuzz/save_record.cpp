// The game's save record inside a save slot: the input is the file of slot 0 on the flash
// memory (a description header, then the data). The slot's record is read as the load screen
// reads it and handed to the game mediator (started on the sample's level list); a record it
// takes is saved again, and that saved record must load and save back byte for byte.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/SaveSystem/kDeviceManagerWii.h"
#include "engine/core/SaveSystem/kSink.h"
#include "game/GameManagement/aGameMediator.h"
#include "game/GameManagement/aSaveGameData.h"
#include "platform/nand/nand.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

constexpr const char* kLevelsPath = "GAMEDATA/FRONTEND/Levels.xml";

const std::vector<uint8_t>& sampleLevels() {
  static const std::vector<uint8_t>* const levels = [] {
    std::ifstream in(QV_PROJECT_SOURCE_DIR "/data/sample/disc/GAMEDATA/FRONTEND/Levels.xml", std::ios::binary);
    return new std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  return *levels;
}

// The record the mediator saves, or nothing when it refuses.
std::vector<uint8_t> saved(aGameMediator& mediator) {
  kSink sink;
  if (!mediator.saveData(sink, aSaveGameData::SAVE_FILE_SIZE)) return {};
  char* bytes = nullptr;
  s32 length = 0;
  sink.getBuffer(&bytes, length);
  return std::vector<uint8_t>(bytes, bytes + length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::flashWithSlot0(data, size);
  std::vector<u8> record(aSaveGameData::SAVE_FILE_SIZE);
  bool read = false;
  {
    kDeviceManagerWii device;
    keSaveFileError error = eSaveFileErrorNone;
    read = device.initialise() && device.readSlot(0, record.data(), aSaveGameData::SAVE_FILE_SIZE, &error);
  }
  NANDHostReset();
  if (!read) return 0;

  qvfuzz::Disc disc;
  const std::vector<uint8_t>& levels = sampleLevels();
  if (!disc.serve(kLevelsPath, levels.data(), levels.size())) return 0;
  aGameMediator mediator;
  if (!mediator.initialise(kString(kLevelsPath), nullptr) || !mediator.loadData(record.data(), aSaveGameData::SAVE_FILE_SIZE))
    return 0;
  // What was taken fits the record it came from, so it saves.
  const std::vector<uint8_t> first = saved(mediator);
  if (first.size() != aSaveGameData::SAVE_FILE_SIZE) std::abort();
  aGameMediator again;
  if (!again.initialise(kString(kLevelsPath), nullptr) || !again.loadData(first.data(), aSaveGameData::SAVE_FILE_SIZE))
    std::abort();
  if (saved(again) != first) std::abort();
  return 0;
}
