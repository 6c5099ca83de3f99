// Interned strings and the string table.
#include "sqstring.h"

#include "sqstate.h"

SQString* SQString::Create(SQSharedState* ss, const SQChar* s, SQInteger len) {
  if (len < 0) len = static_cast<SQInteger>(std::strlen(s));
  return ss->_stringtable->Add(s, len);
}

void SQString::Release() { _sharedstate->_stringtable->Remove(this); }

SQStringTable::SQStringTable(SQSharedState* ss) : _sharedstate(ss) { Resize(256); }

SQStringTable::~SQStringTable() {
  // Strings still alive here were leaked by their holders; the table memory goes anyway.
  sq_dealloc(_strings, sizeof(SQString*) * _numofslots);
  _strings = nullptr;
}

void SQStringTable::Resize(SQUnsignedInteger size) {
  SQString** newtable = static_cast<SQString**>(sq_alloc(sizeof(SQString*) * size));
  std::memset(newtable, 0, sizeof(SQString*) * size);
  for (SQUnsignedInteger i = 0; i < _numofslots; i++) {
    SQString* p = _strings[i];
    while (p) {
      SQString* next = p->_next;
      SQHash h = p->_hash & (size - 1);
      p->_next = newtable[h];
      newtable[h] = p;
      p = next;
    }
  }
  if (_strings) sq_dealloc(_strings, sizeof(SQString*) * _numofslots);
  _strings = newtable;
  _numofslots = size;
}

SQString* SQStringTable::Add(const SQChar* news, SQInteger len) {
  SQHash h = sq_hash_text(news, static_cast<size_t>(len));
  for (SQString* s = _strings[h & (_numofslots - 1)]; s; s = s->_next) {
    if (s->_hash == h && s->_len == len && !std::memcmp(news, s->_val, static_cast<size_t>(len))) return s;
  }
  if (_slotused >= _numofslots) Resize(_numofslots * 2);
  void* mem = sq_alloc(SQString::AllocSize(len));
  SQString* t = new (mem) SQString();
  t->_sharedstate = _sharedstate;
  std::memcpy(t->_val, news, static_cast<size_t>(len));
  t->_val[len] = '\0';
  t->_len = len;
  t->_hash = h;
  SQHash slot = h & (_numofslots - 1);
  t->_next = _strings[slot];
  _strings[slot] = t;
  _slotused++;
  return t;
}

void SQStringTable::Remove(SQString* bs) {
  SQHash slot = bs->_hash & (_numofslots - 1);
  SQString* prev = nullptr;
  for (SQString* s = _strings[slot]; s; prev = s, s = s->_next) {
    if (s == bs) {
      if (prev) prev->_next = s->_next;
      else _strings[slot] = s->_next;
      _slotused--;
      size_t size = SQString::AllocSize(s->_len);
      s->~SQString();
      sq_dealloc(s, size);
      return;
    }
  }
}
