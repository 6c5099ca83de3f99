#pragma once
// One committed change of one instance, built on the stack for one delivery to the scene
// views: the instance, the kinds of change and the property mask from before the commit.
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/WorldSystem/kInstance.h"

class kTransaction {
 public:
  enum keChanged : u32 {
    eInserted = 0x01,
    eTransform = 0x02,
    eRadius = 0x04,
    eProperties = 0x08,
    eActivation = 0x10,
    eRemoved = 0x20,
  };

  kTransaction(kInstance& instance, ktPrimitiveMask<u32> changed, ktPrimitiveMask<u32> previousProperties)
      : m_pInstance(&instance), m_changed(changed), m_previousProperties(previousProperties) {}

  kInstance& getInstance() const { return *m_pInstance; }
  ktPrimitiveMask<u32> getChanged() const { return m_changed; }
  ktPrimitiveMask<u32> getPreviousProperties() const { return m_previousProperties; }
  // The property bits that this commit changed.
  ktPrimitiveMask<u32> getPropertyDifference() const {
    return static_cast<u32>(m_pInstance->getPropertyMask()) ^ static_cast<u32>(m_previousProperties);
  }

 private:
  kInstance* m_pInstance;
  ktPrimitiveMask<u32> m_changed;
  ktPrimitiveMask<u32> m_previousProperties;
};
