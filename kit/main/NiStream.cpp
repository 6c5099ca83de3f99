#include "kit/main/NiStream.h"

#include <cstring>

#include "kit/renderer/NiTexture.h"
#include "kit/system/NiFile.h"
#include "kit/system/NiMemStream.h"
#include "kit/system/NiPath.h"
#include "kit/system/NiSystem.h"

const u32 NiStream::ms_uiNifMinVersion = NiStream::GetVersion(4, 2, 1, 0);
const u32 NiStream::ms_uiNifMaxVersion = NiStream::GetVersion(20, 2, 2, 7);
const u32 NiStream::ms_uiNifMinUserDefinedVersion = 0;
const u32 NiStream::ms_uiNifMaxUserDefinedVersion = 0;
const u32 NiStream::ms_uiHalcyraBaseVersion = NiStream::GetVersion(20, 2, 1, 7);
const u32 NiStream::ms_uiHalcyraLatestVersion = NiStream::GetVersion(20, 2, 2, 7);

NiTStringPointerMap<NiStream::CreateFunction>* NiStream::ms_pkLoaders = nullptr;
NiTPrimitiveArray<NiStream::PostProcessFunction>* NiStream::ms_pkPostProcessFunctions = nullptr;
NiFastCriticalSection NiStream::ms_kCleanupCriticalSection;

namespace {

constexpr u32 kVersionClassTable = NiStream::GetVersion(5, 0, 0, 1);
constexpr u32 kVersionGroups = NiStream::GetVersion(5, 0, 0, 6);
constexpr u32 kVersionUserVersion = NiStream::GetVersion(10, 0, 1, 8);
constexpr u32 kVersionEndian = NiStream::GetVersion(20, 0, 0, 3);
constexpr u32 kVersionFixedStrings = NiStream::GetVersion(20, 1, 0, 1);
constexpr u32 kVersionBlockSizes = NiStream::GetVersion(20, 2, 0, 5);
constexpr u16 kSkippable = 0x8000;
constexpr u32 kHeaderLineSize = 128;
constexpr u32 kFileBufferSize = 32768;
constexpr u32 kScratchSize = 1024;
// The group list keeps a 16-bit count and an empty entry for id 0.
constexpr u32 kMaxGroups = 0xFFFE;
// The most a group may need per object beyond the bytes that object reads: a few aligned arrays.
constexpr u32 kGroupSlackPerObject = 8 * NI_MEM_ALIGNMENT;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texture palettes

NiDefaultTexturePalette::NiDefaultTexturePalette() : m_kHash(37, true) {}

NiDefaultTexturePalette::~NiDefaultTexturePalette() = default;

NiTexture* NiDefaultTexturePalette::GetTexture(const char* path, NiTexture*) const {
  NiPointer<NiTexture> texture;
  if (path && m_kHash.GetAt(path, texture)) return texture;
  return nullptr;
}

void NiDefaultTexturePalette::SetTexture(const char* path, NiTexture* texture) {
  if (path) m_kHash.SetAt(path, texture);
}

// ---------------------------------------------------------------------------------------------
// Link-id lists

bool NiStream::WordList::Add(u32 word, const NiMemObject* owner) {
  if (m_uiCount == m_uiCapacity) {
    const u32 capacity = m_uiCapacity ? m_uiCapacity * 2 : 1;
    if (capacity < m_uiCapacity || capacity > 0xFFFFFFFFu / sizeof(u32)) return false;
    u32* words = static_cast<u32*>(_NiMalloc(capacity * sizeof(u32), NI_MEM_ALIGNMENT, owner, nullptr, 0));
    if (!words) return false;
    if (m_uiCount) std::memcpy(words, m_puiWords, m_uiCount * sizeof(u32));
    _NiFree(m_puiWords);
    m_puiWords = words;
    m_uiCapacity = capacity;
  }
  m_puiWords[m_uiCount++] = word;
  return true;
}

bool NiStream::WordList::Take(u32& word) {
  if (m_uiCursor >= m_uiCount) return false;
  word = m_puiWords[m_uiCursor++];
  return true;
}

void NiStream::WordList::Free() {
  _NiFree(m_puiWords);
  m_puiWords = nullptr;
  m_uiCapacity = m_uiCount = m_uiCursor = 0;
}

// ---------------------------------------------------------------------------------------------
// Construction and the loader registry

NiStream::NiStream(const NiMemObject* owner)
    : m_kGroups(0, 1),
      m_uiNifFileVersion(ms_uiNifMaxVersion),
      m_uiNifFileUserDefinedVersion(ms_uiNifMaxUserDefinedVersion),
      m_pkSearchPath(new (owner, nullptr, 0) NiSearchPath),
      m_kObjects(0, 1024),
      m_kObjectSizes(0, 1),
      m_kTopObjects(0, 1),
      m_kFixedStrings(0, 128),
      m_kRegisterMap(37),
      m_pkObjectOwner(owner) {
  m_acFileName[0] = '\0';
  m_acLastErrorMessage[0] = '\0';
  m_spTexturePalette = new (owner, nullptr, 0) NiDefaultTexturePalette;
}

NiStream::~NiStream() {
  // Groups first: an object freed below frees the group it took arrays from.
  ReleaseUnusedGroups();
  RemoveAllObjects();
  m_kObjects.RemoveAll();
  m_spTexturePalette = nullptr;
  delete m_pkSearchPath;
  m_kLinkIDs.Free();
  m_kLinkIDBlocks.Free();
}

void NiStream::_SDMInit(const NiMemObject* owner) {
  ms_pkLoaders = new (owner, nullptr, 0) NiTStringPointerMap<CreateFunction>(59, false);
  ms_pkPostProcessFunctions = new (owner, nullptr, 0) NiTPrimitiveArray<PostProcessFunction>(0, 3);
}

void NiStream::_SDMShutdown() {
  delete ms_pkLoaders;
  ms_pkLoaders = nullptr;
  delete ms_pkPostProcessFunctions;
  ms_pkPostProcessFunctions = nullptr;
}

void NiStream::RegisterLoader(const char* className, CreateFunction create) {
  if (ms_pkLoaders && className) ms_pkLoaders->SetAt(className, create);
}

void NiStream::UnregisterLoader(const char* className) {
  if (ms_pkLoaders && className) ms_pkLoaders->RemoveAt(className);
}

NiStream::CreateFunction NiStream::FindLoader(const char* className) {
  CreateFunction create = nullptr;
  if (ms_pkLoaders && className && ms_pkLoaders->GetAt(className, create)) return create;
  return nullptr;
}

NiObject* NiStream::CreateObjectByRTTI(const NiMemObject* owner, const char* className) {
  CreateFunction create = FindLoader(className);
  return create ? create(owner) : nullptr;
}

void NiStream::SetTexture(const char* path, NiTexture* texture) {
  if (m_spTexturePalette) m_spTexturePalette->SetTexture(path, texture);
}

NiTexture* NiStream::GetTexture(const char* path, NiTexture* asking) const {
  return m_spTexturePalette ? m_spTexturePalette->GetTexture(path, asking) : nullptr;
}

void NiStream::RemoveAllObjects() {
  m_kTopObjects.RemoveAll();
  m_kFixedStrings.RemoveAll();
  m_kObjectSizes.RemoveAll();
}

void NiStream::SetError(u32 code, const char* message) {
  m_uiLastError = code;
  NiSprintf(m_acLastErrorMessage, MESSAGE_SIZE, "%s", message);
}

void NiStream::SetMalformed(const char* message) {
  if (m_bMalformed) return;
  m_bMalformed = true;
  SetError(ERR_MALFORMED, message);
}

// ---------------------------------------------------------------------------------------------
// Reading primitives

void NiStream::LoadRaw(void* data, u32 count, u32 componentSize) {
  const u64 bytes = u64(count) * componentSize;
  if (bytes == 0) return;
  u32 got = 0;
  if (m_pkIstr && bytes <= 0xFFFFFFFFu) got = m_pkIstr->Read(data, static_cast<u32>(bytes), &componentSize, 1);
  if (got < bytes) {
    if (bytes <= 0xFFFFFFFFu) std::memset(static_cast<u8*>(data) + got, 0, static_cast<size_t>(bytes - got));
    SetMalformed("Truncated NIF file.");
  }
}

void NiStream::SaveRaw(const void* data, u32 count, u32 componentSize) {
  const u64 bytes = u64(count) * componentSize;
  if (bytes == 0) return;
  if (!m_pkOstr || bytes > 0xFFFFFFFFu ||
      m_pkOstr->Write(data, static_cast<u32>(bytes), &componentSize, 1) != bytes)
    m_bWriteFailed = true;
}

u32 NiStream::ReadU32() {
  u32 value = 0;
  NiStreamLoadBinary(*this, value);
  return value;
}

void NiStream::WriteU32(u32 value) { NiStreamSaveBinary(*this, value); }

u32 NiStream::GetBytesLeft() const { return m_pkIstr ? m_pkIstr->GetBytesLeft() : 0; }

bool NiStream::CheckBytesLeft(u64 bytes, const char* what) {
  if (bytes <= GetBytesLeft()) return true;
  char message[MESSAGE_SIZE];
  NiSprintf(message, sizeof(message), "%s passes the end of the stream.", what);
  SetMalformed(message);
  return false;
}

s32 NiStream::LoadStringLength() {
  s32 length = 0;
  NiStreamLoadBinary(*this, length);
  if (length <= 0) return 0;
  return CheckBytesLeft(u32(length), "String length") ? length : 0;
}

void NiStream::LoadCString(char*& text) {
  text = nullptr;
  const s32 length = LoadStringLength();
  if (length <= 0) return;
  text = static_cast<char*>(_NiMalloc(u32(length) + 1, NI_MEM_ALIGNMENT, m_pkObjectOwner, nullptr, 0));
  if (!text) {
    SetMalformed("String too long.");
    return;
  }
  LoadRaw(text, u32(length), 1);
  text[length] = '\0';
}

void NiStream::LoadFixedString(NiFixedString& text) {
  const u32 index = ReadU32();
  if (index == NULL_LINKID) {
    text = NiFixedString();
  } else if (index < m_kFixedStrings.GetSize()) {
    text = m_kFixedStrings.GetAt(index);
  } else {
    SetMalformed("Fixed string index out of range.");
    text = NiFixedString();
  }
}

void NiStream::LoadCStringAsFixedString(NiFixedString& text) {
  const s32 length = LoadStringLength();
  if (length <= 0) {
    text = NiFixedString();
    return;
  }
  char scratch[kScratchSize];
  char* buffer = u32(length) < kScratchSize
                     ? scratch
                     : static_cast<char*>(_NiMalloc(u32(length) + 1, NI_MEM_ALIGNMENT, m_pkObjectOwner, nullptr, 0));
  if (!buffer) {
    SetMalformed("String too long.");
    text = NiFixedString();
    return;
  }
  LoadRaw(buffer, u32(length), 1);
  buffer[length] = '\0';
  text = buffer;
  if (buffer != scratch) _NiFree(buffer);
}

NiObjectGroup* NiStream::GetGroupFromID(u32 id) {
  if (id == 0) return nullptr;
  if (id < m_kGroups.GetSize()) return m_kGroups.GetAt(id);
  SetMalformed("Object group id out of range.");
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Links

void NiStream::ReadLinkID() {
  const u32 id = ReadU32();
  if (id != NULL_LINKID && id >= m_uiObjectCount) SetMalformed("Link id out of range.");
  if (!m_kLinkIDs.Add(id, this)) SetMalformed("Too many links.");
}

void NiStream::ReadMultipleLinkIDs() {
  const u32 count = ReadU32();
  const bool fits = CheckBytesLeft(u64(count) * sizeof(u32), "Link list");
  if (!m_kLinkIDBlocks.Add(fits ? count : 0, this)) SetMalformed("Too many links.");
  if (!fits) return;
  for (u32 i = 0; i < count && !m_bMalformed; ++i) ReadLinkID();
}

void NiStream::SetNumberOfLinkIDs(u32 count) {
  if (!m_kLinkIDBlocks.Add(count, this)) SetMalformed("Too many links.");
}

NiObject* NiStream::GetObjectFromLinkID() {
  u32 id = NULL_LINKID;
  if (!m_kLinkIDs.Take(id)) {
    SetMalformed("An object took more links than it read.");
    return nullptr;
  }
  if (id == NULL_LINKID || id >= m_kObjects.GetSize()) return nullptr;
  return m_kObjects.GetAt(id);
}

u32 NiStream::GetNumberOfLinkIDs() {
  u32 count = 0;
  if (!m_kLinkIDBlocks.Take(count)) SetMalformed("An object took more link lists than it read.");
  return count;
}

void NiStream::ChangeObject(NiObject* object) {
  if (m_uiLoad < m_kObjects.GetAllocatedSize()) m_kObjects.SetAt(m_uiLoad, object);
}

void NiStream::ShareObject(NiObject* object) {
  if (m_uiLoad >= m_kObjects.GetAllocatedSize()) return;
  NiObject* original = m_kObjects.GetAt(m_uiLoad);
  if (original == object) return;
  if (original && !(m_uiLoad < m_kChangedObjects.GetSize() && m_kChangedObjects.GetAt(m_uiLoad)))
    m_kChangedObjects.SetAtGrow(m_uiLoad, original);
  ChangeObject(object);
}

// ---------------------------------------------------------------------------------------------
// Loading

NiFile* NiStream::OpenFile(const char* path, int mode) {
  NiSprintf(m_acFileName, FILENAME_SIZE, "%s", path ? path : "");
  NiPath::Standardize(m_acFileName);
  m_pkSearchPath->SetReferencePath(m_acFileName);
  NiFile* file = NiFile::GetFile(m_acFileName, static_cast<NiFile::OpenMode>(mode), kFileBufferSize);
  if (file && !*file) {
    delete file;
    return nullptr;
  }
  return file;
}

bool NiStream::Load(const char* path) {
  NiFile* file = OpenFile(path, NiFile::OPEN_READ);
  if (!file) {
    SetError(ERR_OPEN, "Cannot open file.");
    return false;
  }
  const bool loaded = Load(file);
  delete file;
  return loaded;
}

bool NiStream::Load(char* buffer, int size) {
  if (!buffer || size < 0) return false;
  NiMemStream stream(buffer, static_cast<u32>(size), false);
  return Load(&stream);
}

bool NiStream::Load(NiBinaryStream* stream) {
  if (!stream || !*stream) {
    m_pkIstr = nullptr;
    return false;
  }
  m_pkIstr = stream;
  m_bMalformed = false;
  const bool loaded = LoadStream();
  m_pkIstr = nullptr;
  return loaded;
}

bool NiStream::LoadHeader() {
  char line[kHeaderLineSize];
  m_pkIstr->GetLine(line, kHeaderLineSize);
  if (!std::strstr(line, "File Format")) {
    SetError(ERR_NOT_NIF, "Not a NIF file");
    return false;
  }
  const bool hostLittle = NiBinaryStream::HostIsLittleEndian();
  m_pkIstr->SetEndianSwap(!hostLittle);
  const u32 version = ReadU32();
  if (m_bMalformed) return false;
  if (version < ms_uiNifMinVersion) {
    SetError(ERR_OLD_VERSION, "NIF version is too old.");
    return false;
  }
  if (version > ms_uiNifMaxVersion) {
    SetError(ERR_UNKNOWN_VERSION, "Unknown NIF version.");
    return false;
  }
  bool little = true;
  if (version >= kVersionEndian) {
    u8 endian = 1;
    NiStreamLoadBinary(*this, endian);
    little = endian != 0;
  }
  // The warning and the refusal follow the console's big-endian order whatever this machine
  // is; the swap of the reads below follows this machine's real order.
  if (little) {
    if (NiBinaryStream::GetEndianMatchHint()) {
      SetError(ERR_ENDIAN_MISMATCH, "Endian mismatch.");
      return false;
    }
    NiSprintf(m_acLastErrorMessage, MESSAGE_SIZE, "Warning: %s has to be endian swapped.\n", m_acFileName);
  }
  u32 userVersion = m_uiNifFileUserDefinedVersion;
  if (version >= kVersionUserVersion) userVersion = ReadU32();
  if (userVersion < ms_uiNifMinUserDefinedVersion) {
    SetError(ERR_OLD_VERSION, "NIF user defined version is too old.");
    return false;
  }
  if (userVersion > ms_uiNifMaxUserDefinedVersion) {
    SetError(ERR_UNKNOWN_VERSION, "Unknown NIF user defined version.");
    return false;
  }
  const u32 count = ReadU32();
  if (m_bMalformed || !CheckBytesLeft(u64(count) * MIN_OBJECT_BYTES, "Object count")) return false;
  m_kObjects.RemoveAll();
  if (!m_kObjects.SetSize(count)) {
    SetMalformed("Object count too large.");
    return false;
  }
  m_uiNifFileVersion = version;
  m_uiNifFileUserDefinedVersion = userVersion;
  m_bSourceIsLittleEndian = little;
  m_uiObjectCount = count;
  m_pkIstr->SetEndianSwap(little != hostLittle);
  return true;
}

char* NiStream::LoadClassName() {
  char* name = nullptr;
  LoadCString(name);
  if (!name && !m_bMalformed) SetMalformed("Empty class name.");
  return name;
}

void NiStream::SetNoLoaderError(const char* className) {
  NiSprintf(m_acLastErrorMessage, MESSAGE_SIZE, "%s: cannot find create function.", className);
  m_uiLastError = ERR_NO_CREATE_FUNCTION;
}

bool NiStream::LoadRTTI() {
  u16 classCount = 0;
  NiStreamLoadBinary(*this, classCount);
  if (m_bMalformed || !CheckBytesLeft(u64(classCount) * sizeof(u32), "Class count")) return false;
  CreateFunction* creators = nullptr;
  if (classCount) {
    creators = static_cast<CreateFunction*>(
        _NiMalloc(classCount * u32(sizeof(CreateFunction)), NI_MEM_ALIGNMENT, this, nullptr, 0));
    if (!creators) return false;
  }
  for (u32 i = 0; i < classCount; ++i) {
    char* name = LoadClassName();
    creators[i] = name ? FindLoader(name) : nullptr;
    if (name && !creators[i]) SetNoLoaderError(name);
    _NiFree(name);
    if (m_bMalformed) break;
  }
  const bool skipBits = m_uiNifFileVersion >= kVersionBlockSizes;
  for (u32 k = 0; k < m_uiObjectCount && !m_bMalformed; ++k) {
    u16 index = 0;
    NiStreamLoadBinary(*this, index);
    const bool skippable = skipBits && (index & kSkippable);
    if (skipBits) index &= ~kSkippable;
    if (index >= classCount) {
      SetMalformed("Class index out of range.");
      break;
    }
    if (creators[index]) {
      NiObject* object = creators[index](m_pkObjectOwner);
      if (!object) {
        SetMalformed("An object could not be created.");
        break;
      }
      m_kObjects.SetAt(k, object);
    } else if (skippable) {
      m_kObjects.SetAt(k, nullptr);
    } else {
      _NiFree(creators);
      return false;  // the class's missing loader is already reported
    }
  }
  _NiFree(creators);
  return !m_bMalformed;
}

bool NiStream::LoadObjectSizeTable() {
  if (!CheckBytesLeft(u64(m_uiObjectCount) * sizeof(u32), "Block size table")) return false;
  if (!m_kObjectSizes.SetSize(m_uiObjectCount)) return false;
  for (u32 i = 0; i < m_uiObjectCount; ++i) m_kObjectSizes.SetAt(i, ReadU32());
  return !m_bMalformed;
}

bool NiStream::LoadFixedStringTable() {
  const u32 count = ReadU32();
  const u32 longest = ReadU32();
  if (m_bMalformed || !CheckBytesLeft(u64(count) * sizeof(u32), "Fixed string count") ||
      !CheckBytesLeft(longest, "Longest fixed string"))
    return false;
  if (!m_kFixedStrings.SetSize(count)) return false;
  char* scratch = static_cast<char*>(_NiMalloc(longest + 1, NI_MEM_ALIGNMENT, m_pkObjectOwner, nullptr, 0));
  if (!scratch) return false;
  for (u32 i = 0; i < count && !m_bMalformed; ++i) {
    const u32 length = ReadU32();
    if (length > longest) {
      SetMalformed("Fixed string longer than the longest.");
      break;
    }
    if (!CheckBytesLeft(length, "Fixed string length")) break;
    LoadRaw(scratch, length, 1);
    scratch[length] = '\0';
    m_kFixedStrings.SetAtGrow(i, NiFixedString(scratch));
  }
  _NiFree(scratch);
  return !m_bMalformed;
}

bool NiStream::LoadGroups() {
  const u32 count = ReadU32();
  if (m_bMalformed) return false;
  if (count > kMaxGroups) {
    SetMalformed("Too many object groups.");
    return false;
  }
  if (!CheckBytesLeft(u64(count) * sizeof(u32), "Object group count")) return false;
  ReleaseUnusedGroups();
  m_bGroupsLoaded = true;
  if (!m_kGroups.SetSize(count + 1)) return false;
  m_kGroups.SetAt(0, nullptr);
  for (u32 id = 1; id <= count; ++id) {
    const u32 size = ReadU32();
    // A group holds arrays read from the blocks: their bytes and the alignment of each.
    const u64 slack = u64(m_uiObjectCount) * kGroupSlackPerObject;
    if (!CheckBytesLeft(size > slack ? size - slack : 0, "Object group size")) return false;
    NiObjectGroup* group = new (m_pkObjectOwner, nullptr, 0) NiObjectGroup(size);
    if (!group) return false;
    m_kGroups.SetAt(id, group);
  }
  return true;
}

void NiStream::ReleaseUnusedGroups() {
  // Groups belong to the arrays carved from them; a group no object took is freed here.
  for (u32 i = 0; i < m_kGroups.GetSize(); ++i) {
    NiObjectGroup* group = m_kGroups.GetAt(i);
    if (m_bGroupsLoaded && group && group->GetUseCount() == 0) delete group;
  }
  m_kGroups.RemoveAll();
  m_bGroupsLoaded = false;
}

bool NiStream::LoadObject() {
  char* name = LoadClassName();
  if (!name) return false;
  CreateFunction create = FindLoader(name);
  if (!create) {
    SetNoLoaderError(name);
    _NiFree(name);
    return false;
  }
  _NiFree(name);
  NiObjectPtr object = create(m_pkObjectOwner);
  if (!object || m_kObjects.Add(object) == NiTLargeObjectArray<NiObjectPtr>::INVALID_INDEX) {
    SetMalformed("An object could not be created.");
    return false;
  }
  object->LoadBinary(*this);
  return true;
}

bool NiStream::LoadTopLevelObjects() {
  const u32 count = ReadU32();
  if (m_bMalformed || !CheckBytesLeft(u64(count) * sizeof(u32), "Top-level object count")) return false;
  if (!m_kTopObjects.SetSize(count)) return false;
  for (u32 i = 0; i < count; ++i) {
    const u32 id = ReadU32();
    NiObject* object = nullptr;
    if (id != NULL_LINKID) {
      if (id >= m_kObjects.GetSize()) {
        SetMalformed("Top-level link id out of range.");
        return false;
      }
      object = m_kObjects.GetAt(id);
    }
    m_kTopObjects.SetAt(i, object);
  }
  return !m_bMalformed;
}

void NiStream::CleanUp() {
  // Groups first: an object no one holds is freed below, and frees the group it took arrays from.
  ReleaseUnusedGroups();
  m_kObjects.RemoveAll();
  m_kChangedObjects.RemoveAll();
  m_kLinkIDs.Reset();
  m_kLinkIDBlocks.Reset();
}

bool NiStream::FailLoad() {
  CleanUp();
  m_kTopObjects.RemoveAll();
  return false;
}

bool NiStream::LoadStream() {
  if (!LoadHeader()) return false;
  m_uiLoad = m_uiLink = m_uiPostLink = 0;
  RemoveAllObjects();
  m_kLinkIDs.Reset();
  m_kLinkIDBlocks.Reset();
  const u32 version = m_uiNifFileVersion;
  if (version >= kVersionClassTable && !LoadRTTI()) return FailLoad();
  if (version >= kVersionBlockSizes && !LoadObjectSizeTable()) return FailLoad();
  if (version >= kVersionFixedStrings && !LoadFixedStringTable()) return FailLoad();
  if (version >= kVersionGroups && !LoadGroups()) return FailLoad();

  for (m_uiLoad = 0; m_uiLoad < m_uiObjectCount; ++m_uiLoad) {
    if (version >= kVersionClassTable) {
      // Held across its read: the object may hand its place to a replacement.
      NiObjectPtr object = m_kObjects.GetAt(m_uiLoad);
      if (object) {
        object->LoadBinary(*this);
      } else {
        const u32 size = m_uiLoad < m_kObjectSizes.GetSize() ? m_kObjectSizes.GetAt(m_uiLoad) : 0;
        // The top-level list follows every block, and a seek to the very end is not taken.
        if (!CheckBytesLeft(u64(size) + sizeof(u32), "Skipped block")) return FailLoad();
        m_pkIstr->Seek(static_cast<int>(size));
      }
    } else if (!LoadObject()) {
      return FailLoad();
    }
    if (m_bMalformed) return FailLoad();
  }
  if (!LoadTopLevelObjects()) return FailLoad();

  auto changed = [&](u32 i) -> NiObject* {
    return i < m_kChangedObjects.GetSize() ? static_cast<NiObject*>(m_kChangedObjects.GetAt(i)) : nullptr;
  };
  for (m_uiLink = 0; m_uiLink < m_uiObjectCount && m_uiLink < m_kObjects.GetSize(); ++m_uiLink) {
    NiObject* object = changed(m_uiLink);
    if (!object) object = m_kObjects.GetAt(m_uiLink);
    if (object) object->LinkObject(*this);
  }
  for (m_uiPostLink = 0; m_uiPostLink < m_uiObjectCount && m_uiPostLink < m_kObjects.GetSize(); ++m_uiPostLink)
    if (NiObject* object = m_kObjects.GetAt(m_uiPostLink); object && !changed(m_uiPostLink))
      object->PostLinkObject(*this);
  if (m_bMalformed) return FailLoad();

  if (ms_pkPostProcessFunctions && ms_pkPostProcessFunctions->GetEffectiveSize() > 0) {
    for (u32 i = 0; i < m_kTopObjects.GetSize(); ++i) {
      NiObject* object = m_kTopObjects.GetAt(i);
      if (!object) continue;
      for (u32 f = 0; f < ms_pkPostProcessFunctions->GetSize(); ++f)
        if (PostProcessFunction function = ms_pkPostProcessFunctions->GetAt(f)) function(*this, object);
    }
  }
  CleanUp();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Saving

bool NiStream::Save(const char* path) {
  NiFile* file = OpenFile(path, NiFile::OPEN_WRITE);
  if (!file) return false;
  const bool saved = Save(file);
  delete file;
  return saved;
}

bool NiStream::Save(char*& buffer, int& size) {
  NiMemStream stream;
  const bool saved = Save(&stream);
  size = static_cast<int>(stream.GetSize());
  buffer = stream.Str();
  return saved;
}

bool NiStream::Save(NiBinaryStream* stream) {
  if (!stream) return false;
  m_pkOstr = stream;
  m_bWriteFailed = false;
  const bool saved = SaveStream();
  m_pkOstr = nullptr;
  return saved;
}

bool NiStream::RegisterFixedString(const NiFixedString& text) {
  if (!text.Exists()) return true;
  u32 empty = NiTLargeObjectArray<NiFixedString>::INVALID_INDEX;
  for (u32 i = 0; i < m_kFixedStrings.GetSize(); ++i) {
    const NiFixedString& entry = m_kFixedStrings.GetAt(i);
    if (entry == text) return true;
    if (!entry.Exists() && empty == NiTLargeObjectArray<NiFixedString>::INVALID_INDEX) empty = i;
  }
  if (empty != NiTLargeObjectArray<NiFixedString>::INVALID_INDEX)
    m_kFixedStrings.SetAt(empty, text);
  else
    m_kFixedStrings.Add(text);
  return true;
}

bool NiStream::RegisterSaveObject(NiObject* object) {
  u32 id = 0;
  if (!object || m_kRegisterMap.GetAt(object, id)) return false;
  id = m_kObjects.Add(object);
  if (id == NiTLargeObjectArray<NiObjectPtr>::INVALID_INDEX) return false;
  m_kRegisterMap.SetAt(object, id);
  return true;
}

u32 NiStream::GetLinkIDFromObject(const NiObject* object) const {
  u32 id = NULL_LINKID;
  if (!object || !m_kRegisterMap.GetAt(object, id)) return NULL_LINKID;
  return id;
}

void NiStream::SaveLinkID(const NiObject* object) { WriteU32(GetLinkIDFromObject(object)); }

void NiStream::SaveFixedString(const NiFixedString& text) {
  u32 index = NULL_LINKID;
  if (text.Exists()) {
    for (u32 i = 0; i < m_kFixedStrings.GetSize(); ++i) {
      if (m_kFixedStrings.GetAt(i) == text) {
        index = i;
        break;
      }
    }
  }
  WriteU32(index);
}

void NiStream::SaveCString(const char* text) {
  const u32 length = text ? static_cast<u32>(std::strlen(text)) : 0;
  WriteU32(length);
  SaveRaw(text, length, 1);
}

u32 NiStream::GetIDFromGroup(NiObjectGroup* group) const {
  for (u32 i = 1; group && i < m_kGroups.GetSize(); ++i)
    if (m_kGroups.GetAt(i) == group) return i;
  return 0;
}

void NiStream::RegisterObjects() {
  for (u32 i = 0; i < m_kTopObjects.GetSize(); ++i)
    if (NiObject* object = m_kTopObjects.GetAt(i)) object->RegisterStreamables(*this);
}

void NiStream::SaveHeader() {
  const bool hostLittle = NiBinaryStream::HostIsLittleEndian();
  m_pkOstr->SetEndianSwap(!hostLittle);
  static const char kHeaderLine[] = "NIF File Format, Version 20.2.2.7\n";
  if (m_pkOstr->PutS(kHeaderLine) != sizeof(kHeaderLine) - 1) m_bWriteFailed = true;
  WriteU32(ms_uiNifMaxVersion);
  const u8 endian = m_bSaveLittleEndian ? 1 : 0;
  NiStreamSaveBinary(*this, endian);
  WriteU32(ms_uiNifMaxUserDefinedVersion);
  WriteU32(m_kObjects.GetSize());
  m_pkOstr->SetEndianSwap(m_bSaveLittleEndian != hostLittle);
}

void NiStream::SaveRTTI() {
  const u32 count = m_kObjects.GetSize();
  NiTStringPointerMap<u16> indices(37, false);
  NiTPrimitiveSet<const char*> names;
  u16* perObject = count ? static_cast<u16*>(_NiMalloc(count * u32(sizeof(u16)), NI_MEM_ALIGNMENT, this, nullptr, 0))
                         : nullptr;
  if (count && !perObject) {
    m_bWriteFailed = true;
    return;
  }
  for (u32 i = 0; i < count; ++i) {
    NiObject* object = m_kObjects.GetAt(i);
    const char* name = object->GetStreamableRTTI()->GetName();
    u16 index = 0;
    if (!indices.GetAt(name, index)) {
      index = static_cast<u16>(names.GetSize());
      if (names.Add(name) == NiTPrimitiveSet<const char*>::INVALID_INDEX || index >= kSkippable) m_bWriteFailed = true;
      indices.SetAt(name, index);
    }
    perObject[i] = static_cast<u16>(index | (object->StreamCanSkip() ? kSkippable : 0));
  }
  const u16 classCount = static_cast<u16>(names.GetSize());
  NiStreamSaveBinary(*this, classCount);
  for (u32 i = 0; i < classCount; ++i) SaveCString(names.GetAt(i));
  NiStreamSaveBinary(*this, perObject, count);
  _NiFree(perObject);
}

u32 NiStream::PreSaveObjectSizeTable() {
  const u32 position = m_pkOstr->GetPosition();
  for (u32 i = 0; i < m_kObjects.GetSize(); ++i) WriteU32(0);
  return position;
}

bool NiStream::SaveObjectSizeTable(u32 position) {
  const u32 end = m_pkOstr->GetPosition();
  m_pkOstr->Seek(static_cast<int>(s64(position) - s64(end)));
  if (m_pkOstr->GetPosition() != position) {
    m_bWriteFailed = true;
    return false;
  }
  for (u32 i = 0; i < m_kObjects.GetSize(); ++i) WriteU32(i < m_kObjectSizes.GetSize() ? m_kObjectSizes.GetAt(i) : 0);
  return true;
}

void NiStream::SaveFixedStringTable() {
  const u32 count = m_kFixedStrings.GetSize();
  u32 longest = 0;
  for (u32 i = 0; i < count; ++i) {
    const u32 length = m_kFixedStrings.GetAt(i).GetLength();
    if (length > longest) longest = length;
  }
  WriteU32(count);
  WriteU32(longest);
  for (u32 i = 0; i < count; ++i) {
    const NiFixedString& text = m_kFixedStrings.GetAt(i);
    WriteU32(text.GetLength());
    SaveRaw(static_cast<const char*>(text), text.GetLength(), 1);
  }
}

void NiStream::UpdateObjectGroups() {
  // The groups belong to their objects: only their sizes are gathered, in first-seen order.
  ReleaseUnusedGroups();
  m_kGroups.SetSize(1);
  m_kGroups.SetAt(0, nullptr);
  NiTPrimitiveSet<u32> sizes;
  sizes.Add(0);
  for (u32 i = 0; i < m_kObjects.GetSize(); ++i) {
    NiObject* object = m_kObjects.GetAt(i);
    NiObjectGroup* group = object->GetGroup();
    if (!group) continue;
    u32 id = GetIDFromGroup(group);
    if (id == 0) {
      id = m_kGroups.Add(group);
      if (id == NiTPrimitiveArray<NiObjectGroup*>::INVALID_INDEX) {
        m_bWriteFailed = true;
        continue;
      }
      sizes.Add(0);
    }
    sizes.GetBase()[id] += object->GetBlockAllocationSize();
  }
  WriteU32(m_kGroups.GetSize() - 1);
  for (u32 id = 1; id < sizes.GetSize(); ++id) WriteU32(sizes.GetAt(id));
}

void NiStream::SaveTopLevelObjects() {
  WriteU32(m_kTopObjects.GetSize());
  for (u32 i = 0; i < m_kTopObjects.GetSize(); ++i) SaveLinkID(m_kTopObjects.GetAt(i));
}

bool NiStream::SaveStream() {
  RegisterObjects();
  const u32 count = m_kObjects.GetSize();
  m_kObjectSizes.RemoveAll();
  m_kObjectSizes.SetSize(count);
  SaveHeader();
  SaveRTTI();
  const u32 sizeTable = PreSaveObjectSizeTable();
  SaveFixedStringTable();
  UpdateObjectGroups();
  for (u32 i = 0; i < count; ++i) {
    const u32 start = m_pkOstr->GetPosition();
    m_kObjects.GetAt(i)->SaveBinary(*this);
    m_kObjectSizes.SetAt(i, m_pkOstr->GetPosition() - start);
  }
  SaveTopLevelObjects();
  SaveObjectSizeTable(sizeTable);
  m_kObjects.RemoveAll();
  m_kRegisterMap.RemoveAll();
  m_kGroups.RemoveAll();
  return !m_bWriteFailed;
}
