#pragma once
// The constants of the text encoding, shared by its reader and writer.

class kTextArchiver {
 public:
  virtual ~kTextArchiver() {}

  static const char DELIM;
  static const char* const OID_STRING;
  static const char* const TYPEID_STRING;
  static const char* const POOLID_STRING;
  static const char* const VERSION_STRING;
};
