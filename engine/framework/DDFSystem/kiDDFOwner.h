#pragma once
// The face through which DDF records are loaded and released, and through which the parser
// finds DDF files and reads their text.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kDDFRecord;
class kiTextPak;

class kiDDFOwner {
 public:
  // The record of that name, or null with the reason in errors.
  virtual kDDFRecord* loadDDFRecord(const kToken& name, kString& errors, bool withMetaData) = 0;
  virtual void releaseDDFRecord(const kDDFRecord& record) = 0;
  // Appends the name of every DDF file.
  virtual void getDDFNameList(ktArray<kToken>& names) = 0;
  // Whether a file of that name exists, and its path in the pack.
  virtual bool getDDFPath(const kString& name, kTokenPath& path) = 0;
  virtual kiTextPak* getDDFTextPak() = 0;

 protected:
  ~kiDDFOwner() = default;
};
