#pragma once
// The engine's tagged value over a fixed list of kinds. A variant is a handle to a shared,
// reference-counted implementation object holding one value; copies share the object, and
// the last handle deletes it. The value is never changed in place: a new value is a new
// variant assigned over the old one, so every handle sharing an object sees the same value.
// A kind index is the position of the value's type in the list, meaningful only within its
// instantiation.
#include <type_traits>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

template <class... Ts>
struct ktTypeList {};

// Position of T in Ts..., or -1.
template <class T, class... Ts>
struct ktTypeIndex;
template <class T>
struct ktTypeIndex<T> {
  static constexpr s32 value = -1;
};
template <class T, class Head, class... Tail>
struct ktTypeIndex<T, Head, Tail...> {
  static constexpr s32 value =
      std::is_same_v<T, Head> ? 0 : (ktTypeIndex<T, Tail...>::value < 0 ? -1 : 1 + ktTypeIndex<T, Tail...>::value);
};

// Equality of held values: floats numerically, arrays item by item, everything else with
// the type's own operator== (identity for tokens and pointers).
template <class T>
bool kVariantValuesEqual(const T& a, const T& b) {
  return a == b;
}
template <class T>
bool kVariantValuesEqual(const ktArray<T>& a, const ktArray<T>& b) {
  if (a.getCount() != b.getCount()) return false;
  for (s32 i = 0; i < a.getCount(); ++i)
    if (!kVariantValuesEqual(a[i], b[i])) return false;
  return true;
}

template <class L>
class ktVariant;

template <class... Ts>
class ktVariant<ktTypeList<Ts...>> {
 public:
  static constexpr s32 KIND_COUNT = static_cast<s32>(sizeof...(Ts));

  class tImplBase : public kObject {
   public:
    explicit tImplBase(s32 kind) : m_refCount(0), m_kind(kind) {}
    virtual ~tImplBase() {}
    // Reads or writes the value as the section "Data".
    virtual void transcribe(kScribe& scribe) = 0;
    virtual bool compare(const tImplBase& other) const = 0;

    s32 getRefCount() const { return m_refCount; }
    s32 getKind() const { return m_kind; }

   private:
    friend class ktVariant;
    s32 m_refCount;
    s32 m_kind;
  };

  template <class T>
  class tImpl : public tImplBase {
   public:
    static constexpr s32 KIND = ktTypeIndex<T, Ts...>::value;
    static_assert(KIND >= 0, "not a kind of this variant");

    tImpl() : tImplBase(KIND), m_value() {}
    explicit tImpl(const T& value) : tImplBase(KIND), m_value(value) {}

    // An empty object of this kind, for reading; null when the heap is exhausted.
    static tImplBase* create(kABCHeap& heap) { return new (heap) tImpl(); }

    void transcribe(kScribe& scribe) override {
      if constexpr (std::is_pointer_v<T>) {
        scribe.transcribeReference("Data", m_value);
      } else {
        scribe.transcribe("Data", m_value);
      }
    }
    bool compare(const tImplBase& other) const override {
      return other.getKind() == KIND && kVariantValuesEqual(m_value, static_cast<const tImpl&>(other).m_value);
    }

    const T& value() const { return m_value; }

   private:
    T m_value;
  };

  ktVariant() : m_pImpl(nullptr) {}

  // Holds a new object with a copy of the value, allocated from the heap that holds this
  // variant (so a variant inside a container or record draws from its owner's heap).
  template <class T, std::enable_if_t<(ktTypeIndex<T, Ts...>::value >= 0), int> = 0>
  ktVariant(const T& value) : m_pImpl(nullptr) {
    hold(new (kMemorySystem::whatHeap(this)) tImpl<T>(value));
  }
  // The same, from a given heap.
  template <class T, std::enable_if_t<(ktTypeIndex<T, Ts...>::value >= 0), int> = 0>
  ktVariant(const T& value, kABCHeap& heap) : m_pImpl(nullptr) {
    hold(new (heap) tImpl<T>(value));
  }
  // Takes a reference on an existing object (null gives the empty variant).
  explicit ktVariant(tImplBase* impl) : m_pImpl(nullptr) { hold(impl); }

  ktVariant(const ktVariant& other) : m_pImpl(nullptr) { hold(other.m_pImpl); }

  ktVariant& operator=(const ktVariant& other) {
    // Take the new reference first, so assigning a handle from a copy of itself is safe.
    tImplBase* next = other.m_pImpl;
    if (next != nullptr) ++next->m_refCount;
    release();
    m_pImpl = next;
    return *this;
  }

  ~ktVariant() { release(); }

  // True when both are non-empty and of the same kind.
  bool typesMatch(const ktVariant& other) const {
    return m_pImpl != nullptr && other.m_pImpl != nullptr && m_pImpl->m_kind == other.m_pImpl->m_kind;
  }

  template <class T>
  bool isType() const {
    return m_pImpl != nullptr && m_pImpl->m_kind == ktTypeIndex<T, Ts...>::value;
  }

  // The held value; the variant must hold kind T (callers test isType first).
  template <class T>
  const T& get() const {
    return static_cast<const tImpl<T>*>(m_pImpl)->value();
  }

  // The kind index, -1 for the empty variant.
  s32 getTypeIndex() const { return m_pImpl != nullptr ? m_pImpl->m_kind : -1; }
  bool isEmpty() const { return m_pImpl == nullptr; }
  tImplBase* getImpl() const { return m_pImpl; }

  // An empty object of the kind given by number, for reading; null for a kind outside the
  // list or when the heap is exhausted.
  static tImplBase* create(s32 kind, kABCHeap& heap) {
    typedef tImplBase* (*tCreateFn)(kABCHeap&);
    static const tCreateFn s_createFunctions[] = {&tImpl<Ts>::create...};
    if (kind < 0 || kind >= KIND_COUNT) return nullptr;
    return s_createFunctions[kind](heap);
  }

 private:
  void hold(tImplBase* impl) {
    m_pImpl = impl;
    if (m_pImpl != nullptr) ++m_pImpl->m_refCount;
  }
  void release() {
    if (m_pImpl == nullptr) return;
    if (--m_pImpl->m_refCount == 0) delete m_pImpl;
    m_pImpl = nullptr;
  }

  tImplBase* m_pImpl;
};

// A variant's archived form: "Type" holding the kind index (-1 when empty), then, when not
// empty, the value's own "Data". A kind outside the list fails the load.
template <class... Ts>
struct kScribeForm<ktVariant<ktTypeList<Ts...>>> {
  typedef ktVariant<ktTypeList<Ts...>> tVariant;
  static void transcribe(kScribe& scribe, tVariant& value, bool) {
    s32 kind = value.getTypeIndex();
    scribe.transcribe("Type", kind);
    if (scribe.failed()) return;
    if (scribe.saving()) {
      if (value.getImpl() != nullptr) value.getImpl()->transcribe(scribe);
      return;
    }
    value = tVariant();
    if (kind == -1) return;
    typename tVariant::tImplBase* impl = tVariant::create(kind, kMemorySystem::whatHeap(&value));
    if (impl == nullptr) {
      scribe.flagFailure(kString::format("Invalid value kind in archive: %d", kind));
      return;
    }
    value = tVariant(impl);
    impl->transcribe(scribe);
  }
};

// An argument list of variants (messages and events). Each constructor reserves exactly as
// many slots as it has arguments.
template <class V>
class ktVariantArray : public ktArray<V> {
 public:
  ktVariantArray() = default;
  template <class... A, std::enable_if_t<(sizeof...(A) > 0), int> = 0>
  explicit ktVariantArray(const A&... args) {
    this->reserve(static_cast<s32>(sizeof...(A)));
    kABCHeap& heap = kMemorySystem::whatHeap(this);
    (this->add(V(args, heap)), ...);
  }
  ktVariantArray(const ktVariantArray& other) : ktArray<V>(other) {}
  ktVariantArray& operator=(const ktVariantArray& other) {
    ktArray<V>::operator=(other);
    return *this;
  }

  // Whether a handler with parameters P... accepts this list: at least as many elements, and
  // each of the first ones non-empty and of its parameter's kind. Further elements are
  // ignored; a handler without parameters accepts every list.
  template <class... P>
  bool matchesSignature() const {
    if (this->getCount() < static_cast<s32>(sizeof...(P))) return false;
    s32 index = 0;
    return (((*this)[index++].template isType<std::remove_cv_t<std::remove_reference_t<P>>>()) && ...);
  }
};
