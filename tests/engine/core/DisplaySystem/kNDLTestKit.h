#pragma once
// The kit started on the display layer's allocator for one test, and small kit geometry.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/DisplaySystem/kNDLAllocator.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiMemManager.h"
#include "kit/system/NiStaticDataManager.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

class kNDLKitTest : public ::testing::Test {
 protected:
  void SetUp() override { NiStaticDataManager::Init(&m_options); }
  void TearDown() override { NiStaticDataManager::Shutdown(); }

  // A triangle list over the given positions (x, y, z each) and triangle indices.
  static NiTriShape* makeShape(std::initializer_list<float> xyz, std::initializer_list<u16> indices) {
    const u16 vertices = static_cast<u16>(xyz.size() / 3);
    const u16 triangles = static_cast<u16>(indices.size() / 3);
    auto* positions = static_cast<NiPoint3*>(NiMemManager::Get()->GetAllocator()->AllocateArray(
        vertices, sizeof(NiPoint3), 32, nullptr, __FILE__, __LINE__));
    const float* p = xyz.begin();
    for (u16 i = 0; i < vertices; ++i) positions[i] = NiPoint3(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    auto* list = static_cast<u16*>(_NiMalloc(static_cast<u32>(indices.size() * 2 + 2), 32, nullptr, __FILE__, __LINE__));
    u16 n = 0;
    for (u16 index : indices) list[n++] = index;
    auto* data = new (nullptr, __FILE__, __LINE__) NiTriShapeData(
        vertices, positions, nullptr, nullptr, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, triangles, list);
    return new (nullptr, __FILE__, __LINE__) NiTriShape(data);
  }
  static NiTriShape* makeTriangle() { return makeShape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}); }

  kNDLAllocator m_allocator;
  NiInitOptions m_options{&m_allocator};
};

// A display renderer on fresh host display, font and 4:3 settings, put back after.
class kNDLRendererKitTest : public kNDLKitTest {
 protected:
  void SetUp() override {
    kOSMemory::get();
    kNDLKitTest::SetUp();
    VIHostReset();
    VIHostSetPacing(FALSE);
    GXHostReset();
    OSHostResetFont();
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    m_renderer = new (nullptr, __FILE__, __LINE__) kNDLRenderer(kMemorySystem::getDefaultHeap());
  }
  void TearDown() override {
    delete m_renderer;
    m_renderer = nullptr;
    GXHostReset();
    VIHostReset();
    OSHostResetFont();
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    kNDLKitTest::TearDown();
  }

  kNDLRenderer* m_renderer = nullptr;
};
