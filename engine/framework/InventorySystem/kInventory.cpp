#include "engine/framework/InventorySystem/kInventory.h"

kInventory::~kInventory() { m_items.clear(); }

void kInventory::addItem(const kToken& name, bool levelScoped, s32 count) {
  tItemMap::iterator it = m_items.insert(name, tItemInfo());
  if (it == m_items.end()) return;
  it->data().count += count;
  it->data().levelScoped = levelScoped;
}

void kInventory::removeItem(const kToken& name, s32 count) {
  tItemMap::iterator it = m_items.find(name);
  if (it == m_items.end()) return;
  if (count < it->data().count)
    it->data().count -= count;
  else
    m_items.remove(it);
}

bool kInventory::exists(const kToken& name, s32 count) const {
  tItemMap::iterator it = m_items.find(name);
  return it != m_items.end() && it->data().count >= count;
}

void kInventory::levelLoadReset() {
  tItemMap::iterator it = m_items.begin();
  while (it != m_items.end()) {
    tItemMap::iterator next = it;
    ++next;
    if (it->data().levelScoped) m_items.remove(it);
    it = next;
  }
}

s32 kInventory::getCount(const kToken& name) const {
  tItemMap::iterator it = m_items.find(name);
  return it != m_items.end() ? it->data().count : 0;
}
