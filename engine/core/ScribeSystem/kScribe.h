#pragma once
// The serialisation archive. A persistent class describes its content once, in one function
// that runs in both directions: every transcription call writes a named value or reads it
// back into the same variable, depending on the archive's mode. Owned objects are saved with
// their class and heap names and recreated through the class factories; pointers that are not
// owned are saved as object ids and patched when the archive closes, but only into slots
// whose type fits the object. Failures are collected as messages; once failed, the scribe
// reads and writes nothing more.
#include <type_traits>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCArchiveReader.h"
#include "engine/core/ScribeSystem/kABCArchiveWriter.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/ScribeSystem/kScribeIndex.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

class kScribe;
template <class T>
void kScribeStreamValue(kScribe& scribe, T& value);

// The content of a value of type T inside its section (the section itself is the owner's).
// Scalars, strings and the shared types are specialised in kScribeImp.h; the primary form is
// an embedded persistent object, whose content is its scribecall_transcribe.
template <class T, class Enable = void>
struct kScribeForm {
  static void transcribe(kScribe& scribe, T& value, bool) { value.scribecall_transcribe(scribe); }
};

// Scalars and strings: the archiver's stream of the value.
template <class T>
struct kScribeForm<T, std::enable_if_t<std::is_same_v<T, bool> || std::is_same_v<T, char> ||
                                       std::is_same_v<T, signed char> || std::is_same_v<T, short> ||
                                       std::is_same_v<T, s32> || std::is_same_v<T, unsigned char> ||
                                       std::is_same_v<T, unsigned short> || std::is_same_v<T, u32> ||
                                       std::is_same_v<T, u64> || std::is_same_v<T, v128> ||
                                       std::is_same_v<T, float> || std::is_same_v<T, double> ||
                                       std::is_same_v<T, kString>>> {
  static void transcribe(kScribe& scribe, T& value, bool) { kScribeStreamValue(scribe, value); }
};

// Whether T is a persistent class, which can be archived as an owned object.
template <class T, class = void>
struct kScribeIsPersistent : std::false_type {};
template <class T>
struct kScribeIsPersistent<T, std::void_t<decltype(&T::scribecall_transcribe), decltype(&T::getFactory)>>
    : std::true_type {};

// One address per type, identifying the static type under which an object was registered.
template <class T>
struct kScribeTypeKey {
  static const char s_key;
};
template <class T>
const char kScribeTypeKey<T>::s_key = 0;

class kScribe : public kObject {
 public:
  enum keScribeMode : s32 {
    eScribeBinaryRead = 0,
    eScribeBinaryWrite = 1,
    eScribeTextRead = 2,
    eScribeTextWrite = 3,
  };

  // An archive file: read at once, or written when the scribe closes.
  kScribe(const kTokenPath& path, keScribeMode mode, bool swap = false);
  // A reading archive over the caller's bytes, which must stay valid until the scribe closes.
  kScribe(s32 size, const void* data, keScribeMode mode);
  ~kScribe();
  kScribe(const kScribe&) = delete;
  kScribe& operator=(const kScribe&) = delete;

  // Finalises once: writes oids and the file when saving, patches references and runs the
  // post-load calls when loading; then deletes the archiver.
  void close();

  bool saving() const { return m_pWriter != nullptr; }
  bool loading() const { return m_pWriter == nullptr; }
  bool failed() const { return m_failed; }
  bool closed() const { return m_closed; }
  const ktArray<kString>& getErrorMessages() const { return m_messages; }
  void printErrorMessages() const {}
  const kTokenPath& getPath() const { return m_path; }

  // A writing archive delivers its bytes into the caller's array when it closes.
  void setBuffer(ktArray<char>& buffer);

  void flagFailure(const kString& message);
  void missingTagFailure(const char* name);
  void objectInstantiateFailure(const kString& type, const kString& pool);
  // Appends a message without failing the scribe.
  void addWarning(const kString& message) { m_messages.add(message); }

  // Identity and fix-up bookkeeping.
  void registerSection(const void* address, s32 position);
  s32 getObjectOid(const void* address);
  template <class T>
  void registerObjectOid(s32 oid, T* object);
  template <class T>
  void registerReference(s32 oid, T*& slot);
  void registerForPostLoad(kABCScribable& object) { m_postLoad.add(&object); }

  // Writes the class's current revision, or reads one and checks it against
  // [minimum, current]; returns the revision to transcribe.
  s32 transcribeRevision(const char* className, s32 current, s32 minimum);

  // One named section holding the value in its form. For a pointer, owned selects an owned
  // object (class and heap names, then content) or a reference (an oid).
  template <class T>
  void transcribe(const char* name, T& value, bool owned = false);
  template <class T>
  void transcribe(const char* name, T*& value, bool owned);
  bool transcribeBool(const char* name, bool value);

  template <class T>
  void savePointer(const char* name, T*& object);
  template <class T>
  void loadPointer(const char* name, T*& object);
  template <class T>
  void transcribeReference(const char* name, T*& object);

  template <class T>
  void saveObject(const char* name, T& value, bool owned = false) {
    if (saving()) transcribe(name, value, owned);
  }
  template <class T>
  void loadObject(const char* name, T& value, bool owned = false) {
    if (loading()) transcribe(name, value, owned);
  }

  // For the forms: the archiver's stream of a scalar or string, failing the scribe with the
  // archiver's message when it met bad data.
  template <class T>
  void streamValue(T& value) {
    if (m_failed || m_pArchiver == nullptr) return;
    m_pArchiver->stream(value);
    checkArchiver();
  }
  // Reads a count and fails unless it is non-negative and the data left can hold that many
  // sections; saving passes the count through.
  bool transcribeCount(const char* name, s32& count);

  // A named section whose content is written by the given function; the address is
  // registered for the section.
  template <class T, class F>
  void section(const char* name, T* address, F&& content);

 private:
  struct tLoadedObject {
    void* address;
    const void* typeKey;
    kABCScribable* scribable;
  };
  typedef bool (*tPatchFn)(void* slot, const tLoadedObject& object);
  struct tPendingReference {
    s32 oid;
    void* slot;
    tPatchFn patch;
  };
  struct tSection {
    const void* address;
    s32 position;
  };

  void initialise(keScribeMode mode, bool swap);
  void finalizeSave();
  void finalizeLoad();
  // Fails the scribe with the archiver's message when it has one; returns the failed flag.
  bool checkArchiver();
  // Opens a section for reading; false (and failed) when it is missing.
  bool openReaderSection(const char* name, s32& oid);
  bool active() const { return !m_failed && !m_closed && m_pArchiver != nullptr; }

  template <class T>
  static bool patchSlot(void* slot, const tLoadedObject& object);

  // Saving: sections in output order; the first one registered for an address is its own.
  ktArray<tSection> m_sections;
  // Saving: address -> oid; the addresses in the order their oids were given (oid i + 1).
  kScribeIndex m_oids;
  ktArray<const void*> m_oidAddresses;
  // Loading: oid -> position in m_loaded.
  kScribeIndex m_loadedIndex;
  ktArray<tLoadedObject> m_loaded;
  ktArray<tPendingReference> m_references;
  ktArray<kABCScribable*> m_postLoad;
  kTokenPath m_path;
  ktArray<kString> m_messages;
  kABCArchiver* m_pArchiver;
  kABCArchiveWriter* m_pWriter;
  kABCArchiveReader* m_pReader;
  bool m_closed;
  bool m_failed;
};

template <class T>
void kScribe::registerObjectOid(s32 oid, T* object) {
  if (oid == 0 || object == nullptr) return;
  const u64 key = static_cast<u32>(oid);
  if (m_loadedIndex.find(key) >= 0) return;
  typedef std::remove_cv_t<T> U;
  U* plain = const_cast<U*>(object);
  kABCScribable* scribable = nullptr;
  if constexpr (std::is_base_of_v<kABCScribable, U>) scribable = plain;
  if (!m_loadedIndex.insert(key, m_loaded.getCount())) return;
  m_loaded.add(tLoadedObject{static_cast<void*>(plain), &kScribeTypeKey<U>::s_key, scribable});
}

template <class T>
void kScribe::registerReference(s32 oid, T*& slot) {
  slot = nullptr;
  if (oid == 0) return;
  m_references.add(tPendingReference{oid, static_cast<void*>(&slot), &kScribe::patchSlot<T>});
}

template <class T>
bool kScribe::patchSlot(void* slot, const tLoadedObject& object) {
  typedef std::remove_cv_t<T> U;
  T*& target = *static_cast<T**>(slot);
  if constexpr (std::is_polymorphic_v<U>) {
    if (object.scribable != nullptr) {
      if (U* cast = dynamic_cast<U*>(object.scribable)) {
        target = cast;
        return true;
      }
    }
  }
  if (object.typeKey == &kScribeTypeKey<U>::s_key) {
    target = static_cast<U*>(object.address);
    return true;
  }
  return false;
}

template <class T, class F>
void kScribe::section(const char* name, T* address, F&& content) {
  if (!active()) return;
  if (saving()) {
    const s32 position = m_pWriter->createSection(name);
    registerSection(address, position);
    content();
    if (m_pArchiver != nullptr) m_pWriter->closeSection(name);
    checkArchiver();
  } else {
    s32 oid = 0;
    if (!openReaderSection(name, oid)) return;
    registerObjectOid(oid, address);
    content();
    if (m_pArchiver != nullptr) m_pReader->closeSection(name);
    checkArchiver();
  }
}

template <class T>
void kScribe::transcribe(const char* name, T& value, bool owned) {
  if (!active()) return;
  if (saving()) {
    const s32 position = m_pWriter->createSection(name);
    registerSection(&value, position);
    kScribeForm<T>::transcribe(*this, value, owned);
    if (!m_closed) m_pWriter->closeSection(name);
    checkArchiver();
  } else {
    s32 oid = 0;
    if (!openReaderSection(name, oid)) return;
    registerObjectOid(oid, &value);
    kScribeForm<T>::transcribe(*this, value, owned);
    if (!m_closed) m_pReader->closeSection(name);
    checkArchiver();
  }
}

template <class T>
void kScribe::transcribe(const char* name, T*& value, bool owned) {
  if constexpr (kScribeIsPersistent<T>::value) {
    if (owned) {
      if (saving()) {
        savePointer(name, value);
      } else {
        loadPointer(name, value);
      }
      return;
    }
  }
  transcribeReference(name, value);
}

template <class T>
void kScribe::savePointer(const char* name, T*& object) {
  if (!active() || !saving()) return;
  kString type("NULL");
  kString pool;
  if (object != nullptr) {
    type = object->getScribeName();
    pool = kMemorySystem::whatHeap(object).getName();
  }
  const s32 position = m_pWriter->createSection(name, type, pool);
  registerSection(object, position);
  if (object != nullptr) object->scribecall_transcribe(*this);
  if (!m_closed) m_pWriter->closeSection(name);
  checkArchiver();
}

template <class T>
void kScribe::loadPointer(const char* name, T*& object) {
  object = nullptr;
  if (!active() || saving()) return;
  s32 oid = 0;
  kString type;
  kString pool;
  const bool opened = m_pReader->openSection(name, oid, type, pool);
  if (checkArchiver()) return;
  if (!opened) {
    missingTagFailure(name);
    return;
  }
  if (type == "NULL") {
    m_pReader->closeSection(name);
    return;
  }
  kABCHeap* heap = kMemorySystem::getHeap(pool.str());
  void* created = heap != nullptr ? T::getFactory().create(kToken(type), *heap) : nullptr;
  if (created == nullptr) {
    objectInstantiateFailure(type, pool);
    return;
  }
  object = static_cast<T*>(created);
  registerObjectOid(oid, object);
  object->scribecall_transcribe(*this);
  if (!m_closed) m_pReader->closeSection(name);
  checkArchiver();
}

template <class T>
void kScribe::transcribeReference(const char* name, T*& object) {
  if (!active()) return;
  if (saving()) {
    m_pWriter->createSection(name, getObjectOid(object));
    m_pWriter->closeSection(name);
    checkArchiver();
    return;
  }
  object = nullptr;
  s32 oid = 0;
  if (!openReaderSection(name, oid)) return;
  registerReference(oid, object);
  m_pReader->closeSection(name);
  checkArchiver();
}

template <class T>
void kScribeStreamValue(kScribe& scribe, T& value) {
  scribe.streamValue(value);
}
