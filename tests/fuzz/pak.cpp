// PAK archives and the read cache: the input is MAIN.PAK itself. The archive opens as at
// start-up; members of the names the seeds use are opened and read, then requested from the
// read cache, which runs frames until they arrive and are released.
#include <cstdint>
#include <vector>

#include "engine/core/FileSystem/kFile.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

const char* const kMembers[] = {"A", "B.BIN", "C/D.TXT", "GAMEDATA/BOOT/BOOT.XML", "EMPTY.BIN"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Disc disc;
  disc.rawPak(data, size);
  if (!disc.start(false) || disc.archive() == nullptr || !disc.archive()->isValid()) return 0;
  kFileSystemPAK& pak = *disc.archive();
  kFileSystem& files = *disc.facade();
  std::vector<u8> buffer;
  for (const char* name : kMembers) {
    const kTokenPath path = qvfuzz::path(name);
    pak.exists(path);
    kFile* file = files.open(path, kABCFileSystem::READ_MODE, kABCFileSystem::DEFAULT_PERMISSIONS);
    if (file == nullptr) continue;
    const s64 length = file->size();
    if (length > 0 && length <= 1 << 20) {
      buffer.resize(static_cast<size_t>(length));
      file->read(buffer.data(), static_cast<u32>(length));
      file->lseek(-1, kFile::eSeekEnd);
      file->atEndOfFile();
    }
    delete file;
  }
  for (const char* name : kMembers) files.requestAsyncLoad(qvfuzz::path(name));
  for (int frame = 0; frame < 2 * static_cast<int>(kFileSystemPAK::GATHER_UPDATES) + 4; ++frame) disc.frame();
  for (const char* name : kMembers) {
    u32 length = 0;
    files.getAsyncFileData(qvfuzz::path(name), &length);
    files.releaseAsyncFileData(qvfuzz::path(name));
  }
  return 0;
}
