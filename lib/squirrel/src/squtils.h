// A growable array over the VM's allocator. Elements must be relocatable with memcpy
// (every value type of the VM is), since growth goes through the realloc hook.
#pragma once

#include "sqpcheader.h"

template <typename T>
class sqvector {
public:
  sqvector() = default;
  sqvector(const sqvector& v) { copy(v); }
  sqvector& operator=(const sqvector&) = delete;
  ~sqvector() { clear_and_free(); }

  void copy(const sqvector& v) {
    resize(0);
    reserve(v._size);
    for (SQUnsignedInteger i = 0; i < v._size; i++) new (&_vals[i]) T(v._vals[i]);
    _size = v._size;
  }
  void reserve(SQUnsignedInteger newsize) {
    if (newsize > _allocated) _realloc(newsize);
  }
  // Makes room for n more elements, growing geometrically.
  void reserve_more(SQUnsignedInteger n) {
    if (_size + n > _allocated) {
      SQUnsignedInteger newsize = _allocated * 2;
      if (newsize < _size + n) newsize = _size + n;
      _realloc(newsize);
    }
  }
  void shrinktofit() {
    if (_size == 0) {
      clear_and_free();
      return;
    }
    if (_size < _allocated) _realloc(_size);
  }
  // Grows (filling with `fill`) or shrinks (destroying the tail) to newsize elements.
  void resize(SQUnsignedInteger newsize, const T& fill = T()) {
    if (newsize > _allocated) _realloc(newsize);
    if (newsize > _size) {
      while (_size < newsize) {
        new (&_vals[_size]) T(fill);
        _size++;
      }
    } else {
      while (_size > newsize) {
        _size--;
        _vals[_size].~T();
      }
    }
  }
  T& push_back(const T& val = T()) {
    if (_allocated <= _size) _realloc(_size * 2 > 4 ? _size * 2 : 4);
    return *(new (&_vals[_size++]) T(val));
  }
  void pop_back() {
    _size--;
    _vals[_size].~T();
  }
  void insert(SQUnsignedInteger idx, const T& val) {
    T copyval(val);  // val may live in this vector
    resize(_size + 1);
    for (SQUnsignedInteger i = _size - 1; i > idx; i--) _vals[i] = _vals[i - 1];
    _vals[idx] = copyval;
  }
  void remove(SQUnsignedInteger idx) {
    for (SQUnsignedInteger i = idx; i + 1 < _size; i++) _vals[i] = _vals[i + 1];
    pop_back();
  }
  void clear_and_free() {
    resize(0);
    if (_vals) sq_dealloc(_vals, _allocated * sizeof(T));
    _vals = nullptr;
    _allocated = 0;
  }
  // Appends an uninitialised element without growing (trivial element types only); the caller
  // checked size() < capacity().
  T& push_back_unchecked() { return _vals[_size++]; }
  // Drops the last element without running its destructor (trivial element types).
  void pop_back_trivial() { _size--; }
  T& top() const { return _vals[_size - 1]; }
  T& back() const { return _vals[_size - 1]; }
  SQUnsignedInteger size() const { return _size; }
  SQUnsignedInteger capacity() const { return _allocated; }
  bool empty() const { return _size == 0; }
  T& operator[](SQUnsignedInteger pos) const { return _vals[pos]; }
  T* data() const { return _vals; }

  T* _vals = nullptr;

private:
  void _realloc(SQUnsignedInteger newsize) {
    if (newsize == 0) newsize = 4;
    if (static_cast<size_t>(newsize) * sizeof(T) > 0x7FFFFFF0u) sq_throw_oom();
    _vals = static_cast<T*>(sq_resize(_vals, _allocated * sizeof(T), newsize * sizeof(T)));
    _allocated = newsize;
  }
  SQUnsignedInteger _size = 0;
  SQUnsignedInteger _allocated = 0;
};
