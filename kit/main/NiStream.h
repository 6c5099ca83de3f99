#pragma once
// The NIF object stream: reads a file or memory buffer into a linked graph of the registered
// classes and writes graphs back out. A stream is a text line, a little-endian header, the
// class, block-size, string and group tables, one block per object (each written base class
// first) and the list of top-level objects. Every count, index, link and length read from the
// stream is checked against its table and the bytes left; a malformed stream fails the load
// with ERR_MALFORMED and a message naming what was wrong.
#include "kit/main/NiFixedString.h"
#include "kit/main/NiObject.h"
#include "kit/main/NiTArray.h"
#include "kit/main/NiTPointerMap.h"
#include "kit/main/NiTSet.h"
#include "kit/system/NiCriticalSection.h"

class NiBinaryStream;
class NiFile;
class NiSearchPath;
class NiTexture;

// Resolves texture paths named in a stream to textures already known to the application.
class NiTexturePalette : public NiRefObject {
 public:
  // The texture known under the path; the asking texture is the one being loaded.
  virtual NiTexture* GetTexture(const char* path, NiTexture* asking) const = 0;
  virtual void SetTexture(const char* path, NiTexture* texture) = 0;
};
typedef NiPointer<NiTexturePalette> NiTexturePalettePtr;

// The palette every stream starts with: a map from path (case-sensitive) to texture.
class NiDefaultTexturePalette : public NiTexturePalette {
 public:
  NiDefaultTexturePalette();
  ~NiDefaultTexturePalette() override;

  NiTexture* GetTexture(const char* path, NiTexture* asking) const override;
  void SetTexture(const char* path, NiTexture* texture) override;
  virtual void SetSearchGlobalTextureList(bool search) { m_bSearchGlobalTextureList = search; }
  virtual bool GetSearchGlobalTextureList() const { return m_bSearchGlobalTextureList; }

 private:
  NiTStringPointerMap<NiPointer<NiTexture>> m_kHash;
  bool m_bSearchGlobalTextureList = false;
};

class NiStream : public NiMemObject {
 public:
  typedef NiObject* (*CreateFunction)(const NiMemObject* owner);
  typedef void (*PostProcessFunction)(NiStream& stream, NiObject* object);

  enum ErrorCode : u32 {
    ERR_NONE = 0,
    ERR_OPEN = 1,
    ERR_NOT_NIF = 2,
    ERR_OLD_VERSION = 3,
    ERR_UNKNOWN_VERSION = 4,
    ERR_NO_CREATE_FUNCTION = 5,
    ERR_ENDIAN_MISMATCH = 6,
    // A count, index, link, length or size that its table or the bytes left cannot hold.
    ERR_MALFORMED = 7,
  };

  static constexpr u32 NULL_LINKID = 0xFFFFFFFFu;
  static constexpr u32 MESSAGE_SIZE = 2048;
  static constexpr u32 FILENAME_SIZE = 1024;
  // The fewest bytes an object takes in a stream: its class index and block size (newest
  // layout) or a class name and the smallest block of any registered class (older ones).
  static constexpr u32 MIN_OBJECT_BYTES = 6;
  static constexpr u32 CLASS_NAME_SIZE = 256;

  static constexpr u32 GetVersion(u32 a, u32 b, u32 c, u32 d) { return (a << 24) | (b << 16) | (c << 8) | d; }
  static u32 GetHalcyraLatestVersion() { return ms_uiHalcyraLatestVersion; }

  static const u32 ms_uiNifMinVersion;
  static const u32 ms_uiNifMaxVersion;
  static const u32 ms_uiNifMinUserDefinedVersion;
  static const u32 ms_uiNifMaxUserDefinedVersion;
  static const u32 ms_uiHalcyraBaseVersion;
  static const u32 ms_uiHalcyraLatestVersion;

  explicit NiStream(const NiMemObject* owner = nullptr);
  virtual ~NiStream();
  NiStream(const NiStream&) = delete;
  NiStream& operator=(const NiStream&) = delete;

  virtual bool Load(const char* path);
  virtual bool Save(const char* path);
  // Reads the caller's bytes in place.
  virtual bool Load(char* buffer, int size);
  // A new buffer the caller frees with _NiFree, and its byte count.
  virtual bool Save(char*& buffer, int& size);
  virtual bool Load(NiBinaryStream* stream);
  virtual bool Save(NiBinaryStream* stream);

  // Loader registry.
  static void _SDMInit(const NiMemObject* owner);
  static void _SDMShutdown();
  static void RegisterLoader(const char* className, CreateFunction create);
  static void UnregisterLoader(const char* className);
  static NiObject* CreateObjectByRTTI(const NiMemObject* owner, const char* className);

  // Texture palette.
  void SetTexturePalette(NiTexturePalette* palette) { m_spTexturePalette = palette; }
  NiTexturePalette* GetTexturePalette() const { return m_spTexturePalette; }
  void SetTexture(const char* path, NiTexture* texture);
  NiTexture* GetTexture(const char* path, NiTexture* asking) const;

  // The objects a load handed over, or those to save.
  u32 GetObjectCount() const { return m_kTopObjects.GetSize(); }
  NiObject* GetObjectAt(u32 i) const { return i < m_kTopObjects.GetSize() ? m_kTopObjects.GetAt(i) : nullptr; }
  void InsertObject(NiObject* object) { m_kTopObjects.Add(object); }
  void RemoveAllObjects();

  u32 GetFileVersion() const { return m_uiNifFileVersion; }
  u32 GetUserDefinedVersion() const { return m_uiNifFileUserDefinedVersion; }
  bool GetSourceIsLittleEndian() const { return m_bSourceIsLittleEndian; }
  u32 GetLastError() const { return m_uiLastError; }
  const char* GetLastErrorMessage() const { return m_acLastErrorMessage; }
  const char* GetFileName() const { return m_acFileName; }
  NiSearchPath* GetSearchPath() const { return m_pkSearchPath; }
  const NiMemObject* GetOwner() const { return m_pkObjectOwner; }
  // The legacy flag word an old block's base class hands to its concrete class.
  u16 m_usLegacyFlags = 0;

  // For LoadBinary and LinkObject.
  void ReadLinkID();
  void ReadMultipleLinkIDs();
  void SetNumberOfLinkIDs(u32 count);
  NiObject* GetObjectFromLinkID();
  u32 GetNumberOfLinkIDs();
  // Gives the place of the object being read to another: the other takes its links.
  virtual void ChangeObject(NiObject* object);
  // The same for an object that already exists outside the stream (a texture the palette
  // knows): the one being read still takes its own links, so the shared object keeps its
  // state and is not post-linked again.
  void ShareObject(NiObject* object);
  // Null for a length below 1; otherwise a buffer the caller frees with _NiFree.
  void LoadCString(char*& text);
  void LoadFixedString(NiFixedString& text);
  void LoadCStringAsFixedString(NiFixedString& text);
  NiObjectGroup* GetGroupFromID(u32 id);
  // Reads count components of the given size in the body's byte order; a short read leaves
  // zeros and fails the load.
  void LoadRaw(void* data, u32 count, u32 componentSize);
  // Bytes of the input after the read position (0xFFFFFFFF when the stream cannot tell).
  u32 GetBytesLeft() const;
  // Whether n bytes remain; otherwise records a malformed stream with the message.
  bool CheckBytesLeft(u64 bytes, const char* what);
  // Records a malformed stream (the first message stays); the load fails at its next check.
  void SetMalformed(const char* message);
  bool IsMalformed() const { return m_bMalformed; }

  // For RegisterStreamables and SaveBinary.
  virtual bool RegisterFixedString(const NiFixedString& text);
  virtual bool RegisterSaveObject(NiObject* object);
  virtual u32 GetLinkIDFromObject(const NiObject* object) const;
  virtual void SaveLinkID(const NiObject* object);
  void SaveFixedString(const NiFixedString& text);
  void SaveCString(const char* text);
  u32 GetIDFromGroup(NiObjectGroup* group) const;
  void SaveRaw(const void* data, u32 count, u32 componentSize);

 protected:
  virtual bool LoadHeader();
  virtual void SaveHeader();
  virtual bool LoadStream();
  virtual bool SaveStream();
  virtual void RegisterObjects();
  virtual bool LoadTopLevelObjects();
  virtual void SaveTopLevelObjects();
  virtual bool LoadObject();
  virtual u32 PreSaveObjectSizeTable();
  virtual bool SaveObjectSizeTable(u32 position);
  virtual bool LoadObjectSizeTable();

  // Takes the path as the stream's file name (cut to fit, standardised) and opens it in the
  // file mode; null when it does not open.
  NiFile* OpenFile(const char* path, int mode);
  static CreateFunction FindLoader(const char* className);
  // A class name read as a string; null (and the stream malformed) when it is empty.
  char* LoadClassName();
  void SetNoLoaderError(const char* className);
  // Frees the groups of the last load that no object took, and empties the group list.
  void ReleaseUnusedGroups();
  // Ends a failed load: the objects made so far are released and no top-level object stays.
  bool FailLoad();
  bool LoadRTTI();
  bool LoadFixedStringTable();
  bool LoadGroups();
  void SaveRTTI();
  void SaveFixedStringTable();
  void UpdateObjectGroups();
  void CleanUp();
  void SetError(u32 code, const char* message);
  u32 ReadU32();
  void WriteU32(u32 value);
  // Reads a string's length and checks it against the bytes left; -1 when it does not fit.
  s32 LoadStringLength();

  // A growable list of 32-bit words read back through a cursor.
  struct WordList {
    u32* m_puiWords = nullptr;
    u32 m_uiCapacity = 0;
    u32 m_uiCount = 0;
    u32 m_uiCursor = 0;
    bool Add(u32 word, const NiMemObject* owner);
    // The next word, or false past the end.
    bool Take(u32& word);
    void Reset() { m_uiCount = m_uiCursor = 0; }
    void Free();
  };

  NiTPrimitiveArray<NiObjectGroup*> m_kGroups;
  u32 m_uiNifFileVersion;
  u32 m_uiNifFileUserDefinedVersion;
  char m_acFileName[FILENAME_SIZE];
  bool m_bSaveLittleEndian = false;
  bool m_bSourceIsLittleEndian = true;
  NiSearchPath* m_pkSearchPath;
  NiTLargeObjectArray<NiObjectPtr> m_kObjects;
  NiTLargePrimitiveArray<u32> m_kObjectSizes;
  NiTLargeObjectArray<NiObjectPtr> m_kTopObjects;
  // Objects whose place ShareObject gave to another, by index.
  NiTLargeObjectArray<NiObjectPtr> m_kChangedObjects;
  NiTLargeObjectArray<NiFixedString> m_kFixedStrings;
  NiBinaryStream* m_pkIstr = nullptr;
  NiBinaryStream* m_pkOstr = nullptr;
  WordList m_kLinkIDs;
  WordList m_kLinkIDBlocks;
  NiTPointerMap<const NiObject*, u32> m_kRegisterMap;
  NiTexturePalettePtr m_spTexturePalette;
  u32 m_uiLoad = 0;
  u32 m_uiLink = 0;
  u32 m_uiPostLink = 0;
  // Objects the current load creates: link ids at or beyond it are malformed.
  u32 m_uiObjectCount = 0;
  bool m_bMalformed = false;
  bool m_bWriteFailed = false;
  // The group list holds groups the stream created while loading.
  bool m_bGroupsLoaded = false;
  u32 m_uiLastError = ERR_NONE;
  char m_acLastErrorMessage[MESSAGE_SIZE];
  const NiMemObject* m_pkObjectOwner;

  static NiTStringPointerMap<CreateFunction>* ms_pkLoaders;
  static NiTPrimitiveArray<PostProcessFunction>* ms_pkPostProcessFunctions;
  static NiFastCriticalSection ms_kCleanupCriticalSection;
};

// Plain values in the body's byte order.
template <class T>
inline void NiStreamLoadBinary(NiStream& stream, T& value) {
  stream.LoadRaw(&value, 1, sizeof(T));
}
template <class T>
inline void NiStreamLoadBinary(NiStream& stream, T* values, u32 count) {
  stream.LoadRaw(values, count, sizeof(T));
}
// A plain value read in the body's byte order (zero when the stream is short).
template <class T>
inline T NiStreamLoadValue(NiStream& stream) {
  T value{};
  stream.LoadRaw(&value, 1, sizeof(T));
  return value;
}
// Whether texture map blocks of the version carry the two 16-bit values: the older files and
// the newest range.
inline bool NiStreamHasMapValues(u32 version) {
  return version < NiStream::GetVersion(10, 3, 0, 4) ||
         (version >= NiStream::ms_uiHalcyraBaseVersion && version <= NiStream::ms_uiHalcyraLatestVersion);
}
template <class T>
inline void NiStreamSaveBinary(NiStream& stream, const T& value) {
  stream.SaveRaw(&value, 1, sizeof(T));
}
template <class T>
inline void NiStreamSaveBinary(NiStream& stream, const T* values, u32 count) {
  stream.SaveRaw(values, count, sizeof(T));
}
