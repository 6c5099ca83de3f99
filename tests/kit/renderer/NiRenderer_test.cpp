#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiLines.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/renderer/NiRenderer.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestRenderer.h"

namespace {


class NiRendererTest : public NiKitTest {};

TEST_F(NiRendererTest, TheFrameProtocolRunsOnlyInOrder) {
  TestRenderer renderer;
  EXPECT_EQ(NiRenderer::GetRenderer(), &renderer);
  // Out of order: nothing reaches the renderer.
  EXPECT_FALSE(renderer.EndFrame());
  EXPECT_FALSE(renderer.DisplayFrame());
  EXPECT_FALSE(renderer.BeginUsingDefaultRenderTargetGroup(7));
  EXPECT_FALSE(renderer.RenderShape(nullptr));
  EXPECT_TRUE(renderer.calls.empty());

  EXPECT_TRUE(renderer.BeginFrame());
  EXPECT_FALSE(renderer.BeginFrame());
  // Inside a frame but no group: drawing and clearing do nothing.
  EXPECT_FALSE(renderer.ClearBuffer(nullptr, 7));
  EXPECT_FALSE(renderer.SetScreenSpaceCameraData());
  EXPECT_FALSE(renderer.RenderLines(nullptr));
  EXPECT_TRUE(renderer.BeginUsingDefaultRenderTargetGroup(7));
  EXPECT_FALSE(renderer.BeginUsingDefaultRenderTargetGroup(7));
  EXPECT_TRUE(renderer.ClearBuffer(nullptr, 7));
  EXPECT_TRUE(renderer.SetCameraData(NiPoint3::ZERO, NiPoint3::UNIT_X, NiPoint3::UNIT_Y, NiPoint3::UNIT_Z,
                                     NiFrustum(-1, 1, 1, -1, 1, 10, false), NiRect<float>(0, 1, 1, 0)));
  EXPECT_TRUE(renderer.RenderShape(nullptr));
  EXPECT_TRUE(renderer.RenderTristrips(nullptr));
  EXPECT_TRUE(renderer.EndUsingRenderTargetGroup());
  EXPECT_FALSE(renderer.EndUsingRenderTargetGroup());
  EXPECT_FALSE(renderer.DisplayFrame());
  EXPECT_TRUE(renderer.EndFrame());
  EXPECT_FALSE(renderer.RenderShape(nullptr));
  EXPECT_TRUE(renderer.DisplayFrame());
  EXPECT_EQ(renderer.GetFrameCount(), 1u);
  EXPECT_EQ(renderer.GetFrameState(), NiRenderer::FRAME_IDLE);
  EXPECT_EQ(renderer.calls,
            (std::vector<std::string>{"BeginFrame", "BeginGroup", "Clear", "Camera", "Shape", "Strips", "EndGroup",
                                      "EndFrame", "DisplayFrame"}));
}

TEST_F(NiRendererTest, AFailedOperationLeavesTheStateAndNullGroupsWarnOnce) {
  TestRenderer renderer;
  renderer.fail = true;
  EXPECT_FALSE(renderer.BeginFrame());
  EXPECT_EQ(renderer.GetFrameState(), NiRenderer::FRAME_IDLE);
  renderer.fail = false;
  ASSERT_TRUE(renderer.BeginFrame());
  EXPECT_FALSE(renderer.BeginUsingRenderTargetGroup(nullptr, 7));
  EXPECT_FALSE(renderer.BeginUsingRenderTargetGroup(nullptr, 7));
  EXPECT_FALSE(renderer.IsRenderTargetGroupActive());
  renderer.fail = true;
  EXPECT_FALSE(renderer.EndFrame());
  EXPECT_EQ(renderer.GetFrameState(), NiRenderer::FRAME_DRAWING);
  renderer.FindClosestDepthStencilFormat(nullptr);
  EXPECT_EQ(renderer.depthBits, 32u);
  EXPECT_EQ(renderer.stencilBits, 8u);
  renderer.Do_BeginBatch(reinterpret_cast<NiPropertyState*>(&renderer), nullptr);
  EXPECT_EQ(renderer.GetCurrentPropertyState(), reinterpret_cast<NiPropertyState*>(&renderer));
}

TEST_F(NiRendererTest, OneRendererIsActiveAndKitDestructorsAskItToPurge) {
  auto* first = new (nullptr, nullptr, 0) TestRenderer;
  {
    TestRenderer second;
    EXPECT_EQ(NiRenderer::GetRenderer(), first);
  }
  EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);  // cleared by the second's destruction
  NiRenderer::ms_pkRenderer = first;
  NiMaterialProperty* material = new (nullptr, nullptr, 0) NiMaterialProperty;
  NiPointLight* light = new (nullptr, nullptr, 0) NiPointLight;
  { NiMaterialPropertyPtr hold = material; }
  { NiPointLightPtr hold = light; }
  EXPECT_EQ(first->purged, (std::vector<const void*>{material, light}));
  delete first;
  EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);
  NiRenderer::RemoveEffect(nullptr);  // no renderer: nothing happens
}

// Geometry draws itself through the interface with the states the update passes gave it, and
// only inside a frame with a group in use; batch drawing takes the shape's states first.
TEST_F(NiRendererTest, GeometryDrawsThroughTheInterfaceWithItsStates) {
  TestRenderer renderer;
  NiPointer<NiAmbientLight> light = new (nullptr, nullptr, 0) NiAmbientLight;
  NiNodePtr root = new (nullptr, nullptr, 0) NiNode;
  NiTriShapePtr shape = new (nullptr, nullptr, 0) NiTriShape(new (nullptr, nullptr, 0) NiTriShapeData);
  NiTriStripsPtr strips = new (nullptr, nullptr, 0) NiTriStrips;
  NiLinesPtr lines = new (nullptr, nullptr, 0) NiLines;
  root->AttachChild(shape);
  root->AttachChild(strips);
  root->AttachChild(lines);
  root->AttachEffect(light);
  root->UpdateProperties();
  root->UpdateEffects();
  ASSERT_NE(shape->GetPropertyState(), nullptr);
  ASSERT_NE(shape->GetEffectState(), nullptr);
  shape->RenderImmediate(&renderer);
  EXPECT_TRUE(renderer.calls.empty());
  EXPECT_EQ(renderer.GetCurrentPropertyState(), shape->GetPropertyState());
  EXPECT_EQ(renderer.GetCurrentEffectState(), shape->GetEffectState());
  ASSERT_TRUE(renderer.BeginFrame());
  ASSERT_TRUE(renderer.BeginUsingDefaultRenderTargetGroup(0));
  renderer.calls.clear();
  shape->RenderImmediate(&renderer);
  strips->RenderImmediate(&renderer);
  lines->RenderImmediate(&renderer);
  renderer.SetCurrentPropertyState(nullptr);
  renderer.Do_BatchRenderShape(shape);
  EXPECT_EQ(renderer.GetCurrentPropertyState(), shape->GetPropertyState());
  renderer.Do_BatchRenderStrips(strips);
  EXPECT_EQ(renderer.calls, (std::vector<std::string>{"Shape", "Strips", "Lines", "Shape", "Strips"}));
}

// Partitioned skins stay static only for tools or under a renderer that skins them itself
// (flag 0x200); this renderer's flags lack it.
TEST_F(NiRendererTest, PartitionedSkinsAreMutableUnderARendererWithoutGpuSkinning) {
  TestRenderer renderer;
  NiTriShapePtr shape = new (nullptr, nullptr, 0) NiTriShape(new (nullptr, nullptr, 0) NiTriShapeData);
  NiSkinInstancePtr skin = new (nullptr, nullptr, 0) NiSkinInstance;
  skin->SetSkinPartition(new (nullptr, nullptr, 0) NiSkinPartition);
  shape->SetSkinInstance(skin);
  shape->CalculateConsistency(false);
  EXPECT_EQ(shape->GetModelData()->GetConsistency(), NiGeometryData::MUTABLE);
  shape->CalculateConsistency(true);
  EXPECT_EQ(shape->GetModelData()->GetConsistency(), NiGeometryData::STATIC);
}

}  // namespace
