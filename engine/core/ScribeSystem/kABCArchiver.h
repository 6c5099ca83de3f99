#pragma once
// The common face of the archivers of both encodings: one stream operation per scalar type.
// A writer writes the referenced value, a reader overwrites it. An archiver that meets data
// it cannot take (a truncated or corrupt archive, a value the encoding cannot hold) records
// a message; the scribe fails with it.
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/v128.h"
#include "platform/types.h"

class kABCArchiver : public kObject {
 public:
  kABCArchiver() : m_pError(nullptr) {}
  virtual ~kABCArchiver() {}

  virtual void closeSection(const char* name) = 0;
  virtual void stream(bool& value) = 0;
  virtual void stream(char& value) = 0;
  virtual void stream(signed char& value) = 0;
  virtual void stream(short& value) = 0;
  virtual void stream(s32& value) = 0;
  virtual void stream(unsigned char& value) = 0;
  virtual void stream(unsigned short& value) = 0;
  virtual void stream(u32& value) = 0;
  virtual void stream(u64& value) = 0;
  virtual void stream(v128& value) = 0;
  virtual void stream(float& value) = 0;
  virtual void stream(double& value) = 0;
  virtual void stream(kString& value) = 0;

  // The first problem met, or null.
  const char* getError() const { return m_pError; }

 protected:
  // Keeps the first message; the text must be a literal.
  void setError(const char* message) {
    if (m_pError == nullptr) m_pError = message;
  }

 private:
  const char* m_pError;
};
