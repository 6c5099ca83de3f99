#pragma once
// The kit's lists of every live object of a class (textures, palettes): each object links
// itself in at the tail when made and out when destroyed. T keeps its own neighbour pointers
// and the list's ends; it passes their members, so they may stay private.
template <class T>
struct NiTLiveList {
  using Link = T* T::*;

  static void Append(T* item, Link prev, Link next, T*& head, T*& tail) {
    item->*prev = tail;
    item->*next = nullptr;
    if (tail)
      tail->*next = item;
    else
      head = item;
    tail = item;
  }

  static void Remove(T* item, Link prev, Link next, T*& head, T*& tail) {
    if (item->*prev)
      (item->*prev)->*next = item->*next;
    else
      head = item->*next;
    if (item->*next)
      (item->*next)->*prev = item->*prev;
    else
      tail = item->*prev;
    item->*prev = item->*next = nullptr;
  }
};
