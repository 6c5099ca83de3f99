#pragma once
// Hash-conses the render properties of every geometry the display layer loads: equal
// properties of each pooled kind become one shared object and equal combinations one shared
// property state, so geometries that draw alike hold the very same state and the render
// pass can compare states by pointer. Every imported state also takes the pool's own fog
// property, so fog settings reach all geometry at once.
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTexturingProperty.h"

class kNDLPropertyPool : public NiMemObject {
 public:
  // Bucket of a pooled object; terms wrap on overflow.
  static u32 generateHash(const NiPropertyState* state);
  static u32 generateHash(const NiAlphaProperty* alpha);
  static u32 generateHash(const NiMaterialProperty* material);
  static u32 generateHash(const NiSpecularProperty* specular);
  static u32 generateHash(const NiStencilProperty* stencil);
  static u32 generateHash(const NiTexturingProperty* texturing);
  static u32 generateHash(const NiVertexColorProperty* vertexColour);
  static u32 generateHash(const NiZBufferProperty* zbuffer);
  // Whether two objects draw alike (floats compare exactly).
  static bool compareKey(const NiPropertyState* a, const NiPropertyState* b);
  static bool compareKey(const NiAlphaProperty* a, const NiAlphaProperty* b);
  static bool compareKey(const NiMaterialProperty* a, const NiMaterialProperty* b);
  static bool compareKey(const NiSpecularProperty* a, const NiSpecularProperty* b);
  static bool compareKey(const NiStencilProperty* a, const NiStencilProperty* b);
  static bool compareKey(const NiTexturingProperty* a, const NiTexturingProperty* b);
  static bool compareKey(const NiVertexColorProperty* a, const NiVertexColorProperty* b);
  static bool compareKey(const NiZBufferProperty* a, const NiZBufferProperty* b);

  template <class T>
  struct tKeyHash {
    static u32 hash(T* key) { return key ? generateHash(key) : 0; }
  };
  template <class T>
  struct tKeyCompare {
    static bool compare(T* a, T* b) { return a == b || (a && b && compareKey(a, b)); }
  };

  // Canonical objects of one kind with their use counts, in insertion order. The map holds plain pointers: a
  // canonical property lives through the canonical states that hold it.
  template <class T>
  class tPool : public ktHashMap<T*, s32, 1, 31, 32, 4, tKeyHash<T>, tKeyCompare<T>> {
    typedef ktHashMap<T*, s32, 1, 31, 32, 4, tKeyHash<T>, tKeyCompare<T>> tBase;

   public:
    // The stored object equal to the argument with one more use, or the argument itself as a
    // new entry; null for null or when no node could be had.
    T* add(T* object) {
      if (!object) return nullptr;
      typename tBase::iterator it = this->find(object);
      if (it != this->end()) {
        ++it->data();
        return it->key();
      }
      it = this->insert(object, 1);
      return it != this->end() ? object : nullptr;
    }
    // One use fewer of the entry equal to the argument; true when that was its last use
    // (the entry is gone). False when there is no such entry.
    bool remove(T* object) {
      typename tBase::iterator it = this->find(object);
      if (!object || it == this->end()) return false;
      if (--it->data() > 0) return false;
      tBase::remove(it);
      return true;
    }
    // Uses of the entry equal to the argument (0 when absent).
    s32 getUseCount(T* object) const {
      typename tBase::iterator it = this->find(object);
      return object && it != this->end() ? it->data() : 0;
    }
  };

  kNDLPropertyPool();
  ~kNDLPropertyPool();
  kNDLPropertyPool(const kNDLPropertyPool&) = delete;
  kNDLPropertyPool& operator=(const kNDLPropertyPool&) = delete;

  // The canonical state equal to the given one (the kit's default state when null) once its
  // pooled properties are canonical and its fog is the pool's. The given state is unchanged.
  // Each import is matched by one releaseState of the result; the caller holds its own
  // reference. Null only when the kit cannot allocate.
  NiPropertyState* importState(NiPropertyState* state);
  // Undoes one import; true when it was the state's last use and the pool let it go. Null
  // or a state the pool does not hold changes nothing and gives false.
  bool releaseState(NiPropertyState* state);

  NiFogProperty* getFog() const { return m_spFog; }
  const tPool<NiPropertyState>& getStates() const { return m_states; }
  const tPool<NiAlphaProperty>& getAlphas() const { return m_alpha; }
  const tPool<NiMaterialProperty>& getMaterials() const { return m_material; }
  const tPool<NiSpecularProperty>& getSpeculars() const { return m_specular; }
  const tPool<NiStencilProperty>& getStencils() const { return m_stencil; }
  const tPool<NiTexturingProperty>& getTexturings() const { return m_texturing; }
  const tPool<NiVertexColorProperty>& getVertexColours() const { return m_vertexColour; }
  const tPool<NiZBufferProperty>& getZBuffers() const { return m_zbuffer; }

 private:
  // One use fewer of each pooled property of the state.
  void releaseProperties(NiPropertyState* state);

  tPool<NiPropertyState> m_states;
  tPool<NiAlphaProperty> m_alpha;
  tPool<NiMaterialProperty> m_material;
  tPool<NiSpecularProperty> m_specular;
  tPool<NiStencilProperty> m_stencil;
  tPool<NiTexturingProperty> m_texturing;
  tPool<NiVertexColorProperty> m_vertexColour;
  tPool<NiZBufferProperty> m_zbuffer;
  NiFogPropertyPtr m_spFog;
};

template <class T>
using ktNDLPropertyPool = kNDLPropertyPool::tPool<T>;
