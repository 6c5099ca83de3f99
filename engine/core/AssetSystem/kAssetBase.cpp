#include "engine/core/AssetSystem/kAssetBase.h"

#include <cstring>
#include <mutex>

#include <ucl/ucl.h>

#include "engine/core/AssetSystem/kAssetList.h"
#include "engine/core/AssetSystem/kAssetSettings.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kiAssetRenderer.h"
#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/FileSystem/kFileSystemPAK.h"

const kAssetTypeInfo kAssetBase::s_typeinfo = {"kAssetBase", nullptr};

namespace {

u32 assetReadLittle32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

bool assetUclReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = ucl_init() == UCL_E_OK; });
  return ready;
}

// How deep the current chain of prerequisite starts runs.
s32 g_prerequisiteDepth = 0;

}  // namespace

kAssetBase::kAssetBase(const kTokenPath& path, u32 size) : m_path(path), m_size(size) {}

kAssetBase::~kAssetBase() {
  returnPrerequisites();
  kAssetList::unlink(this);
  m_pendingData.expandCount(0);
  m_path.clear();
}

void kAssetBase::failLoad(keAssetError error) {
  m_error = error;
  m_loadState = eAssetUnloaded;
  returnPrerequisites();
}

void kAssetBase::handToKind(const ktBuffer<u8, 16>& bytes) {
  if (loadCompressed(bytes)) return;
  if (onLoadComplete(bytes)) {
    m_error = eAssetNoError;
    m_loadState = eAssetLoaded;
  } else {
    failLoad(eAssetLoadFailed);
  }
}

bool kAssetBase::loadCompressed(const ktBuffer<u8, 16>& bytes) {
  const u32 count = bytes.getCount();
  if (count <= COMPRESSED_HEADER) return false;
  const u8* raw = bytes.getRaw();
  if (assetReadLittle32(raw) != COMPRESSED_MAGIC) return false;
  const u32 method = assetReadLittle32(raw + 4);
  const u32 unpacked = assetReadLittle32(raw + 8);
  const u32 packed = assetReadLittle32(raw + 12);
  // Methods the engine does not know are not compressed files: the kind gets the bytes.
  if (method > 2) return false;
  // From here the bytes claim to be compressed: damage fails the load instead of handing
  // the packed bytes on as data.
  if (packed > count - COMPRESSED_HEADER || unpacked > MAX_UNPACKED_SIZE || !assetUclReady()) {
    failLoad(eAssetLoadFailed);
    return true;
  }
  ktBuffer<u8, 16> out;
  if (unpacked != 0 && !out.setCount(unpacked, 0)) {
    failLoad(eAssetLoadFailed);
    return true;
  }
  ucl_uint produced = unpacked;
  int result = UCL_E_ERROR;
  const ucl_bytep source = const_cast<ucl_bytep>(raw + COMPRESSED_HEADER);
  ucl_bytep target = out.getRaw();
  u8 none = 0;
  if (target == nullptr) target = &none;  // an empty result still needs somewhere to point
  switch (method) {
    case 0: result = ucl_nrv2b_decompress_safe_8(source, packed, target, &produced, nullptr); break;
    case 1: result = ucl_nrv2d_decompress_safe_8(source, packed, target, &produced, nullptr); break;
    default: result = ucl_nrv2e_decompress_safe_8(source, packed, target, &produced, nullptr); break;
  }
  if (result != UCL_E_OK || produced != unpacked) {
    failLoad(eAssetLoadFailed);
    return true;
  }
  m_size = unpacked;
  if (onLoadComplete(out)) {
    m_error = eAssetNoError;
    m_loadState = eAssetLoaded;
  } else {
    failLoad(eAssetLoadFailed);
  }
  return true;
}

bool kAssetBase::loadIntoBuffer(ktBuffer<u8, 16>& buffer) {
  kiAssetRenderer* renderer = kiAssetRenderer::get();
  if (renderer != nullptr) renderer->suspendUsage();
  kFileSystem* files = kFileSystem::get();
  kFile* file = files != nullptr ? files->open(m_path, kABCFileSystem::READ_MODE, kABCFileSystem::DEFAULT_PERMISSIONS)
                                 : nullptr;
  if (file == nullptr) {
    if (renderer != nullptr) renderer->resumeUsage();
    return false;
  }
  bool complete = false;
  const s64 size = file->size();
  if (size >= 0 && size <= 0x7FFFFFFF && buffer.setCount(static_cast<u32>(size), 0)) {
    complete = size == 0 || file->read(buffer.getRaw(), static_cast<u32>(size)) == static_cast<s32>(size);
  }
  delete file;
  if (renderer != nullptr) renderer->resumeUsage();
  return complete;
}

bool kAssetBase::loadSynchronous() {
  if (m_loadState != eAssetUnloaded) return true;
  ktBuffer<u8, 16> bytes;
  if (!loadIntoBuffer(bytes)) {
    m_error = eAssetLoadFailed;
    return false;
  }
  handToKind(bytes);
  return m_loadState == eAssetLoaded;
}

bool kAssetBase::loadAsynchronous() {
  if (m_loadState != eAssetUnloaded) return true;
  // A load that reaches itself through its prerequisites would never end.
  if (m_takingPrerequisites) return false;
  if (!loadPrerequisites()) {
    m_error = eAssetPrerequisiteFailed;
    m_loadState = eAssetUnloaded;
    return false;
  }
  m_error = eAssetNoError;
  m_loadState = eAssetLoading;
  return true;
}

bool kAssetBase::loadPrerequisites() {
  kAssetSettings* settings = kAssetSettings::get();
  kAssetSystem* system = kAssetSystem::get();
  if (settings == nullptr || system == nullptr) return true;
  ktArray<kAssetSettings::kPrerequisite> wanted;
  settings->getPrerequisites(m_path, wanted);
  if (wanted.getCount() == 0) return true;
  if (g_prerequisiteDepth >= MAX_PREREQUISITE_DEPTH) return false;
  m_takingPrerequisites = true;
  ++g_prerequisiteDepth;
  bool ok = true;
  for (const kAssetSettings::kPrerequisite& prerequisite : wanted) {
    kAssetBase* asset = system->loadAssetAsynchronous(prerequisite.path, prerequisite.type);
    if (asset == nullptr || m_prerequisites.add(asset) == nullptr) {
      if (asset != nullptr) system->returnAsset(*asset, false);
      ok = false;
      break;
    }
  }
  --g_prerequisiteDepth;
  m_takingPrerequisites = false;
  if (!ok) returnPrerequisites();
  return ok;
}

void kAssetBase::returnPrerequisites() {
  if (m_prerequisites.getCount() == 0) return;
  // Taken out first: returning one may delete it, and its own prerequisites with it.
  ktArray<kAssetBase*> taken = m_prerequisites;
  m_prerequisites.clear();
  kAssetSystem* system = kAssetSystem::get();
  for (kAssetBase* asset : taken) {
    if (system != nullptr) system->returnAsset(*asset, false);
  }
}

void kAssetBase::arePrerequisitesLoaded(bool& allLoaded, bool& anyFailed) const {
  allLoaded = true;
  anyFailed = false;
  for (const kAssetBase* asset : m_prerequisites) {
    if (asset->m_error != eAssetNoError) {
      anyFailed = true;
      allLoaded = false;
      return;
    }
    if (asset->m_loadState != eAssetLoaded) {
      allLoaded = false;
      return;
    }
  }
}

bool kAssetBase::updateAsynchronousLoad() {
  bool allLoaded = false;
  bool anyFailed = false;
  arePrerequisitesLoaded(allLoaded, anyFailed);
  kFileSystem* files = kFileSystem::get();
  if (anyFailed) {
    // The cache takes a release only once the bytes are in: a request still on its way is
    // waited for, or its block and pool memory would stay taken.
    if (m_dataRequested && files != nullptr) {
      const s32 state = files->requestAsyncLoad(m_path);
      if (state == kFileSystemPAK::eAsyncAccepted || state == kFileSystemPAK::eAsyncPending) return false;
    }
    if (files != nullptr) files->releaseAsyncFileData(m_path);
    m_dataRequested = false;
    m_pendingData.expandCount(0);
    m_hasPendingData = false;
    failLoad(eAssetPrerequisiteFailed);
    return true;
  }
  if (m_hasPendingData) {
    if (!allLoaded) return false;
    handToKind(m_pendingData);
    m_pendingData.expandCount(0);
    m_hasPendingData = false;
    return true;
  }
  const s32 result = files != nullptr ? files->requestAsyncLoad(m_path) : kFileSystemPAK::eAsyncNotFound;
  switch (result) {
    case kFileSystemPAK::eAsyncAccepted:
    case kFileSystemPAK::eAsyncPending:
      m_dataRequested = true;
      return false;
    case kFileSystemPAK::eAsyncSuspended:
      return false;
    case kFileSystemPAK::eAsyncLoaded: {
      u32 size = 0;
      const void* data = files->getAsyncFileData(m_path, &size);
      bool ended = true;
      if (data == nullptr) {
        failLoad(eAssetLoadFailed);
      } else if (allLoaded) {
        ktBuffer<u8, 16> bytes;
        if (size == 0 || bytes.expandCount(size)) {
          if (size != 0) std::memcpy(bytes.getRaw(), data, size);
          handToKind(bytes);
        } else {
          failLoad(eAssetLoadFailed);
        }
      } else if (m_pendingData.expandCount(size)) {
        // The bytes wait here for the prerequisites; the cache lets go of them.
        if (size != 0) std::memcpy(m_pendingData.getRaw(), data, size);
        m_hasPendingData = true;
        ended = false;
      } else {
        failLoad(eAssetLoadFailed);
      }
      files->releaseAsyncFileData(m_path);
      m_dataRequested = false;
      return ended;
    }
    default:
      m_dataRequested = false;
      failLoad(eAssetLoadFailed);
      return true;
  }
}
