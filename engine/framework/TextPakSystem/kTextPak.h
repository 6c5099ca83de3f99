#pragma once
// The contents of a text pack and their archive: a binary scribe archive holding the list
// of file paths ("FileList") and the files themselves ("TextPakFiles"). Paths are token
// paths, so lookups ignore letter case; a path stored twice keeps its later content.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"

class kScribe;

class kTextPak : public kiTextPak, public kObject {
 public:
  kTextPak(const kTokenPath& path, const kString& directory, const kString& name);
  ~kTextPak() override;

  bool getFile(const kTokenPath& path, kString& out) const override;
  const ktArray<kTokenPath>& getFileList() const override { return m_fileList; }
  bool savePakFile(const kTokenPath& path, bool swap) override;
  void unload() override;

  // Reads or writes the archive content.
  void transcribe(kScribe& scribe);

  // Reads an archive from bytes into the pack and marks it loaded; false when the archive
  // is damaged (what was read before the damage is kept).
  bool readArchive(s32 size, const void* data);
  // Writes the pack's contents as an archive into the caller's array.
  bool writeArchive(ktArray<char>& out, bool swap);
  // Adds a file (the pack writer's way to fill a pack); an existing path gets the new text.
  void addFile(const kTokenPath& path, const kString& text);

  bool loadFailed() const override { return m_failed; }
  const kTokenPath& getPath() const { return m_path; }
  const kString& getDirectory() const { return m_directory; }
  const kString& getName() const { return m_name; }

 protected:
  typedef ktHashMap<kTokenPath, kString, 1> tFiles;

  void markLoaded() { m_loaded = true; }
  void markFailed() { m_failed = true; }
  bool loadedFlag() const { return m_loaded; }

 private:
  void read(kScribe& scribe);
  void write(kScribe& scribe);

  kTokenPath m_path;
  kString m_directory;
  kString m_name;
  bool m_loaded;
  bool m_failed = false;
  tFiles m_files;
  ktArray<kTokenPath> m_fileList;
};
