#include "engine/core/ScribeSystem/kCharStream.h"

#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

kCharStream::kCharStream() : m_buffer(), m_pActive(&m_buffer), m_cursor(0) {}

kCharStream::~kCharStream() = default;

void kCharStream::write(const char* data, s32 n) {
  if (n <= 0) return;
  ktArray<char>& array = *m_pActive;
  const s32 needed = m_cursor + n;
  if (needed > array.getCapacity()) {
    // The capacity a byte-by-byte append would have reached.
    s32 capacity = array.getCapacity();
    while (capacity < needed) capacity = kArrayGetNextBufferSize(capacity, 1);
    array.reserve(capacity);
  }
  if (needed > array.getCount()) array.setCount(needed);
  kMemcpy(array.getRaw() + m_cursor, data, static_cast<u32>(n));
  m_cursor = needed;
}

bool kCharStream::loadBuffer(s32 size, const void* data) {
  ktArray<char>& array = *m_pActive;
  array.clear();
  if (size > 0) {
    if (!array.setCount(size)) return false;
    kMemcpy(array.getRaw(), data, static_cast<u32>(size));
  }
  m_cursor = 0;
  return true;
}

void kCharStream::setBuffer(ktArray<char>& buffer) {
  // The caller's array receives the output from its start.
  buffer.clear();
  m_pActive = &buffer;
  m_cursor = 0;
}

bool kCharStream::load(const kTokenPath& path) {
  kAssetSystem* assets = kAssetSystem::get();
  if (assets == nullptr) return false;
  kAssetBlob* blob = assets->loadBlobSynchronous(path);
  if (blob == nullptr) return false;
  const bool copied = loadBuffer(static_cast<s32>(blob->getLength()), blob->getData());
  assets->returnAsset(*blob, true);
  return copied;
}

bool kCharStream::save(const kTokenPath& path) {
  kFileSystem* fileSystem = kFileSystem::get();
  if (fileSystem == nullptr) return false;
  kFile* file = fileSystem->open(path, 0x8102, 0x1FF);
  if (file == nullptr) return false;
  const s32 length = m_pActive->getCount();
  const s32 written = length > 0 ? file->write(m_pActive->getRaw(), length) : 0;
  file->close();
  delete file;
  // A short write would leave a damaged archive behind while reporting success.
  return written == length;
}
