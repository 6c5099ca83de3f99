#pragma once
// An intrusive doubly linked list of assets through the assets' own links (the asset manager's
// loading and released lists). A new member goes to the front.

class kAssetBase;

class kAssetList {
public:
  kAssetList() = default;
  kAssetList(const kAssetList&) = delete;
  kAssetList& operator=(const kAssetList&) = delete;

  void pushFront(kAssetBase* asset);
  // Takes the asset out of whatever list holds it (nothing when it is in none).
  static void unlink(kAssetBase* asset);
  bool contains(const kAssetBase* asset) const;

  kAssetBase* first() const { return m_pFirst; }
  kAssetBase* last() const { return m_pLast; }
  bool isEmpty() const { return m_pFirst == nullptr; }
  int getCount() const;

private:
  kAssetBase* m_pFirst = nullptr;
  kAssetBase* m_pLast = nullptr;

  friend class kAssetBase;
};
