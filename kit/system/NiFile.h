#pragma once
// A read-only disc file behind a 32-byte-aligned buffer. Every disc transfer is a whole
// number of 32-byte units at a 32-byte-aligned offset; reads larger than the buffer go
// through one temporary block. Files are created and tested through process-wide hooks.
#include "kit/system/NiBinaryStream.h"

struct DVDFileInfo;

class NiFile : public NiBinaryStream {
 public:
  enum OpenMode { OPEN_READ = 0, OPEN_WRITE = 1 };
  typedef NiFile* (*FileCreateFunc)(const char* path, OpenMode mode, u32 bufferSize);
  typedef bool (*FileAccessFunc)(const char* path, OpenMode mode);
  static constexpr int ms_iSeekCur = 1;

  // A buffer size of 0 means 1024. Nothing is read yet.
  NiFile(const char* path, OpenMode mode, u32 bufferSize);
  ~NiFile() override;

  static NiFile* GetFile(const char* path, OpenMode mode, u32 bufferSize);
  static bool Access(const char* path, OpenMode mode);

  explicit operator bool() const override { return m_bOpen; }
  void Seek(int offset) override { Seek(offset, ms_iSeekCur); }
  void SetEndianSwap(bool swap) override;
  u32 GetBytesLeft() const override;
  // origin 0: from the start; 1: from the current position; 2: from the last byte. Targets
  // before the start or past the end are held to the file's bounds.
  virtual void Seek(int offset, int origin);

  u32 GetFileSize() const { return m_uiFileLength; }
  u32 GetBufferSize() const { return m_uiBufferSize; }

 private:
  u32 FileRead(void* dst, u32 bytes);
  u32 DiskRead(void* dst, u32 bytes);
  static u32 ReadNoSwap(NiBinaryStream* stream, void* buffer, u32 bytes, const u32*, u32);
  static u32 ReadAndSwap(NiBinaryStream* stream, void* buffer, u32 bytes, const u32* sizes, u32 num);
  static u32 WriteNoSwap(NiBinaryStream* stream, const void* buffer, u32 bytes, const u32*, u32);
  static u32 WriteAndSwap(NiBinaryStream* stream, const void* buffer, u32 bytes, const u32* sizes, u32 num);
  static NiFile* DefaultFileCreateFunc(const char* path, OpenMode mode, u32 bufferSize);
  static bool DefaultFileAccessFunc(const char* path, OpenMode mode);

  u32 m_uiBufferSize = 0;
  u32 m_uiBufferFill = 0;
  u32 m_uiBufferPos = 0;
  char* m_pcBuffer = nullptr;
  u32 m_uiDiscPos = 0;
  u32 m_uiFileLength = 0;
  DVDFileInfo* m_pkFileInfo = nullptr;
  OpenMode m_eMode;
  bool m_bOpen = false;

  static FileCreateFunc ms_pfnFileCreateFunc;
  static FileAccessFunc ms_pfnFileAccessFunc;
};
