#pragma once
// The archivers whose scalar stream operations go straight to their encoding's stream
// object, which the archive owns. Derived may declare afterStream() (befriending this
// template) to run after every forwarded value, e.g. to note the end of the data.
#include "engine/core/Foundation/kString.h"
#include "engine/core/ScribeSystem/v128.h"
#include "platform/types.h"

template <class Derived, class Base, class Stream>
class ktStreamedArchive : public Base {
 public:
  ~ktStreamedArchive() override { delete m_pStream; }

  void stream(bool& value) override { forward(value); }
  void stream(char& value) override { forward(value); }
  void stream(signed char& value) override { forward(value); }
  void stream(short& value) override { forward(value); }
  void stream(s32& value) override { forward(value); }
  void stream(unsigned char& value) override { forward(value); }
  void stream(unsigned short& value) override { forward(value); }
  void stream(u32& value) override { forward(value); }
  void stream(u64& value) override { forward(value); }
  void stream(v128& value) override { forward(value); }
  void stream(float& value) override { forward(value); }
  void stream(double& value) override { forward(value); }
  void stream(kString& value) override { forward(value); }

 protected:
  void afterStream() {}

  Stream* m_pStream = nullptr;

 private:
  template <class T>
  void forward(T& value) {
    m_pStream->stream(value);
    static_cast<Derived*>(this)->afterStream();
  }
};
