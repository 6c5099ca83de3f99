#pragma once
// Path helpers: splitting and joining file names, standardising separators, and the candidate
// locations of a file named inside another file.
#include "kit/system/NiMemObject.h"

class NiFilename {
 public:
  static constexpr u32 PART_SIZE = 256;
  static constexpr u32 DRIVE_SIZE = 3;

  explicit NiFilename(const char* path);

  bool Splitpath(const char* path);
  // Joins the parts into out; false for a null output or when the result does not fit (the
  // output is then left as it was).
  bool Makepath(char* out, u32 size) const;
  bool GetFullPath(char* out, u32 size) const { return Makepath(out, size); }

  // Parts copied in are cut to their capacity.
  void SetDrive(const char* drive);
  void SetDir(const char* dir);
  void SetFilename(const char* name);
  void SetExt(const char* ext);
  void SetPlatformSubDir(const char* dir);
  const char* GetDrive() const { return m_acDriveLetter; }
  const char* GetDir() const { return m_acDirectory; }
  const char* GetFilename() const { return m_acBaseName; }
  const char* GetExt() const { return m_acExtension; }
  const char* GetPlatformSubDir() const { return m_acPlatformSubDir; }

 private:
  char m_acDirectory[PART_SIZE];
  char m_acDriveLetter[DRIVE_SIZE];
  char m_acExtension[PART_SIZE];
  char m_acBaseName[PART_SIZE];
  char m_acPlatformSubDir[PART_SIZE];
};

class NiPath {
 public:
  // Backslashes become '/', and runs of separators after the first two characters collapse
  // to one. Returns whether anything changed.
  static bool Standardize(char* path);
};

class NiSearchPath : public NiMemObject {
 public:
  static constexpr u32 PATH_SIZE = 1024;

  NiSearchPath();
  virtual ~NiSearchPath() = default;

  void SetFilePath(const char* path);
  // The drive and directory of the given file's path.
  void SetReferencePath(const char* path);
  const char* GetFilePath() const { return m_acFilePath; }
  const char* GetReferencePath() const { return m_acReferencePath; }

  virtual void Reset() { m_uiNextPath = 0; }
  // The next candidate (the path as given, the bare name, the path and then the bare name
  // under the reference directory, the bare name under the default directory); false, with an
  // empty output, once they are exhausted, until Reset. A candidate too long for the output
  // is skipped.
  virtual bool GetNextSearchPath(char* out, u32 size);

  static void SetDefaultPath(const char* path);
  static const char* GetDefaultPath() { return ms_acDefPath; }

 private:
  u32 m_uiNextPath = 0;
  char m_acFilePath[PATH_SIZE];
  char m_acReferencePath[PATH_SIZE];
  static char ms_acDefPath[PATH_SIZE];
};
