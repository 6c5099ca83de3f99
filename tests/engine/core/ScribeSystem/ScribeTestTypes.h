#pragma once
// Small persistent classes and helpers shared by the scribe tests.
#include <string>
#include <vector>

#include "engine/core/Foundation/kFactory.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeImp.h"

namespace scribetest {

// Names of the objects whose post-load call ran, in call order.
std::vector<std::string>& postLoadLog();

// A record with a value, a name (from revision 2), a reference and an owned child.
class tRecord : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(tRecord)
 public:
  tRecord() = default;
  ~tRecord() override {
    if (m_pChild != nullptr) m_pChild->del();
  }
  virtual const char* getScribeName() const { return "tRecord"; }
  virtual void del() { delete this; }
  virtual void scribecall_transcribe(kScribe& scribe) {
    scribe.registerForPostLoad(*this);
    const s32 revision = scribe.transcribeRevision("tRecord", 2, 1);
    if (revision >= 1 && revision <= 2) transcribe(scribe, revision);
  }
  void scribecall_onPostLoad(kScribe&) override { postLoadLog().push_back(m_name.str()); }

  void transcribe(kScribe& scribe, s32 revision) {
    scribe.transcribe("Value", m_value);
    if (revision >= 2) scribe.transcribe("Name", m_name);
    scribe.transcribe("Peer", m_pPeer, false);
    scribe.transcribe("Child", m_pChild, true);
  }

  s32 m_value = 0;
  kString m_name;
  tRecord* m_pPeer = nullptr;
  tRecord* m_pChild = nullptr;
};

// A derived record adding one level with its own revision.
class tDerived : public tRecord {
  K_DECLARE_FACTORY(tDerived, tRecord)
 public:
  const char* getScribeName() const override { return "tDerived"; }
  void scribecall_transcribe(kScribe& scribe) override {
    tRecord::scribecall_transcribe(scribe);
    const s32 revision = scribe.transcribeRevision("tDerived", 1, 1);
    if (revision == 1) scribe.transcribe("Extra", m_extra);
  }
  float m_extra = 0.0f;
};

// An unrelated persistent class, for slots that must not take a tRecord.
class tOther : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(tOther)
 public:
  virtual const char* getScribeName() const { return "tOther"; }
  virtual void del() { delete this; }
  virtual void scribecall_transcribe(kScribe& scribe) { scribe.transcribeRevision("tOther", 1, 1); }
  void scribecall_onPostLoad(kScribe&) override {}
};

void registerTestClasses();

// A record made in the default heap, as the factories make them.
template <class T>
T* makeRecord(s32 value, const char* name) {
  T* record = static_cast<T*>(T::instantiate(kMemorySystem::getDefaultHeap()));
  record->m_value = value;
  record->m_name = name;
  return record;
}

// Runs a saving transcription into a buffer and returns the bytes.
template <class F>
std::string saveToString(kScribe::keScribeMode mode, F&& content, bool swap = false, std::string* firstError = nullptr) {
  ktArray<char> buffer;
  {
    kScribe scribe(kTokenPath(), mode, swap);
    scribe.setBuffer(buffer);
    content(scribe);
    scribe.close();
    if (firstError != nullptr)
      *firstError = scribe.getErrorMessages().getCount() > 0 ? scribe.getErrorMessages()[0].str() : "";
  }
  return std::string(buffer.getRaw() != nullptr ? buffer.getRaw() : "", static_cast<size_t>(buffer.getCount()));
}

// Messages of a scribe as standard strings.
std::vector<std::string> messagesOf(const kScribe& scribe);

inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

}  // namespace scribetest
