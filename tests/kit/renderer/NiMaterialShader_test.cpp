#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/renderer/NiMaterial.h"
#include "tests/kit/NiTestAllocator.h"

namespace ni_material_shader_test {

class TestShader : public NiShader {
 public:
  TestShader(const char* name, u32 implementation, bool ready, bool initializes)
      : m_bReady(ready), m_bInitializes(initializes) {
    m_kName = name;
    m_uiImplementation = implementation;
  }
  bool IsInitialized() override { return m_bReady; }
  bool Initialize() override { return m_bInitializes; }
  bool m_bReady, m_bInitializes;
};

class TestFactory : public NiShaderFactory {
 public:
  NiShader* RetrieveShader(const char* name, u32 implementation, bool report) override {
    requests.push_back({name, implementation, report});
    return next;
  }
  bool IsDefaultImplementation(NiShader*) override { return true; }
  struct Request {
    std::string name;
    u32 implementation;
    bool report;
  };
  std::vector<Request> requests;
  NiShaderPtr next;
};

class NiMaterialShaderTest : public NiKitTest {
 protected:
  void TearDown() override {
    NiShaderFactory::ms_pkShaderFactory = nullptr;
    NiKitTest::TearDown();
  }
};

TEST_F(NiMaterialShaderTest, ShadersComeFromTheFactoryByTheMaterialsName) {
  NiMaterialPtr none = NiSingleShaderMaterial::Create(nullptr, "Plain", true);
  EXPECT_EQ(none->GetCurrentShader(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFFu), nullptr);  // no factory

  TestFactory factory;
  NiShaderFactory::ms_pkShaderFactory = &factory;
  factory.next = new (nullptr, nullptr, 0) TestShader("Glow", 2, true, true);
  NiMaterialPtr glow = NiSingleShaderMaterial::Create(nullptr, "Glow", true);
  ASSERT_EQ(factory.requests.size(), 1u);  // preloaded, and not kept
  EXPECT_EQ(factory.requests[0].implementation, 0xFFFFFFFFu);
  EXPECT_FALSE(factory.requests[0].report);
  EXPECT_EQ(factory.next->GetRefCount(), 1u);
  EXPECT_EQ(NiSingleShaderMaterial::Create(nullptr, "Glow", true), glow);  // registered: no new request
  EXPECT_EQ(factory.requests.size(), 1u);

  struct Case {
    bool ready, initializes;
    bool returned;
  } cases[] = {{true, true, true}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    factory.next = new (nullptr, nullptr, 0) TestShader("Glow", 2, c.ready, c.initializes);
    NiShaderPtr got = glow->GetCurrentShader(nullptr, nullptr, nullptr, nullptr, 2);
    EXPECT_EQ(got == factory.next, c.returned);
    EXPECT_EQ(factory.requests.back().name, "Glow");
    EXPECT_EQ(factory.requests.back().implementation, 2u);
    EXPECT_TRUE(factory.requests.back().report);
  }
  factory.next = nullptr;
  EXPECT_EQ(glow->GetCurrentShader(nullptr, nullptr, nullptr, nullptr, 2), nullptr);
  NiShaderPtr other = new (nullptr, nullptr, 0) TestShader("Other", 0, true, true);
  NiShaderPtr same = new (nullptr, nullptr, 0) TestShader("Glow", 0, true, true);
  EXPECT_FALSE(glow->IsShaderCurrent(other, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_TRUE(glow->IsShaderCurrent(same, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(glow->IsShaderCurrent(nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  glow->UnloadShaders();
}

}  // namespace ni_material_shader_test
