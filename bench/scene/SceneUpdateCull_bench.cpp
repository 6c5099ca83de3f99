// Update and cull passes over 1,000 placed copies of a 50-node graph (a placed node, 7 nodes
// under it, 6 bounded leaves under each), side by side with OpenSceneGraph's update and cull
// traversals of the same graph. The camera sees about half of the copies. Nodes per second.
// Leaves are plain bounded scene objects on both sides: geometry is not drawn by either pass.
#include <benchmark/benchmark.h>

#include "bench/common/KitMain.h"

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Node>
#include <osg/Viewport>
#include <osgUtil/CullVisitor>
#include <osgUtil/RenderStage>
#include <osgUtil/StateGraph>
#include <osgUtil/UpdateVisitor>

#include "kit/main/NiCamera.h"
#include "kit/main/NiNode.h"

namespace {

constexpr int kCopies = 1000;
constexpr int kBranches = 7;
constexpr int kLeaves = 6;
constexpr int kNodesPerCopy = 1 + kBranches * (1 + kLeaves);
static_assert(kNodesPerCopy == 50, "the graph has 50 nodes");

// A leaf whose world bound is its unit model bound carried through its world transform.
class BenchLeaf : public NiAVObject {
 public:
  void UpdateWorldBound() override {
    NiBound model;
    model.SetCenterAndRadius(NiPoint3::ZERO, 0.5f);
    m_kWorldSphere.Update(model, m_kWorldTransform);
  }
  void OnVisible(NiCullingProcess&) override { ++ms_iVisible; }
  static int ms_iVisible;
};
int BenchLeaf::ms_iVisible = 0;

// Copies on a 40 x 25 grid in the x-z plane; the camera at the grid's middle looks along +x.
NiPoint3 placeOf(int copy) {
  return NiPoint3(static_cast<float>(copy % 40) * 10.0f - 200.0f, 0.0f, static_cast<float>(copy / 40) * 10.0f - 125.0f);
}
NiPoint3 branchOf(int b) { return NiPoint3(static_cast<float>(b), 1.0f, 0.0f); }
NiPoint3 leafOf(int l) { return NiPoint3(0.0f, static_cast<float>(l), 0.5f); }

NiNodePtr kitScene() {
  NiNodePtr root = new (nullptr, nullptr, 0) NiNode;
  for (int c = 0; c < kCopies; ++c) {
    NiNode* copy = new (nullptr, nullptr, 0) NiNode;
    copy->SetTranslate(placeOf(c));
    for (int b = 0; b < kBranches; ++b) {
      NiNode* branch = new (nullptr, nullptr, 0) NiNode;
      branch->SetTranslate(branchOf(b));
      for (int l = 0; l < kLeaves; ++l) {
        BenchLeaf* leaf = new (nullptr, nullptr, 0) BenchLeaf;
        leaf->SetTranslate(leafOf(l));
        branch->AttachChild(leaf);
      }
      copy->AttachChild(branch);
    }
    root->AttachChild(copy);
  }
  return root;
}

osg::Vec3 toOsg(const NiPoint3& p) { return osg::Vec3(p.x, p.y, p.z); }

osg::ref_ptr<osg::Group> osgScene() {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  for (int c = 0; c < kCopies; ++c) {
    osg::ref_ptr<osg::MatrixTransform> copy = new osg::MatrixTransform(osg::Matrix::translate(toOsg(placeOf(c))));
    for (int b = 0; b < kBranches; ++b) {
      osg::ref_ptr<osg::MatrixTransform> branch = new osg::MatrixTransform(osg::Matrix::translate(toOsg(branchOf(b))));
      for (int l = 0; l < kLeaves; ++l) {
        // Placed by its bound: a plain node has no transform of its own.
        osg::ref_ptr<osg::Node> leaf = new osg::Node;
        leaf->setInitialBound(osg::BoundingSphere(toOsg(leafOf(l)), 0.5f));
        branch->addChild(leaf);
      }
      copy->addChild(branch);
    }
    root->addChild(copy);
  }
  return root;
}

// Each iteration moves every copy a little, then updates world transforms and bounds.
void BM_Kit_Update(benchmark::State& state) {
  NiNodePtr root = kitScene();
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.001f;
    for (u32 c = 0; c < root->GetArrayCount(); ++c) root->GetAt(c)->SetTranslate(placeOf(static_cast<int>(c)) + NiPoint3(0, t, 0));
    root->Update(t);
    benchmark::DoNotOptimize(root->GetWorldBound().m_fRadius);
  }
  state.SetItemsProcessed(state.iterations() * kCopies * kNodesPerCopy);
}

void BM_Osg_Update(benchmark::State& state) {
  osg::ref_ptr<osg::Group> root = osgScene();
  osg::ref_ptr<osgUtil::UpdateVisitor> update = new osgUtil::UpdateVisitor;
  float t = 0.0f;
  unsigned frame = 0;
  for (auto _ : state) {
    t += 0.001f;
    for (unsigned c = 0; c < root->getNumChildren(); ++c)
      static_cast<osg::MatrixTransform*>(root->getChild(c))
          ->setMatrix(osg::Matrix::translate(toOsg(placeOf(static_cast<int>(c))) + osg::Vec3(0, t, 0)));
    osg::ref_ptr<osg::FrameStamp> stamp = new osg::FrameStamp;
    stamp->setFrameNumber(++frame);
    update->setFrameStamp(stamp);
    update->setTraversalNumber(frame);
    root->accept(*update);
    benchmark::DoNotOptimize(root->getBound().radius());  // world bounds, computed on demand
  }
  state.SetItemsProcessed(state.iterations() * kCopies * kNodesPerCopy);
}

void BM_Kit_Cull(benchmark::State& state) {
  NiNodePtr root = kitScene();
  root->Update(0.0f);
  NiCameraPtr camera = new (nullptr, nullptr, 0) NiCamera;
  camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 1000.0f, false));
  camera->Update(0.0f);
  NiVisibleArray visible;
  NiFrustumCullingProcess culler(&visible);
  culler.SetCamera(*camera);
  for (auto _ : state) {
    BenchLeaf::ms_iVisible = 0;
    culler.Process(root);
    benchmark::DoNotOptimize(BenchLeaf::ms_iVisible);
  }
  state.counters["visible"] = BenchLeaf::ms_iVisible;
  state.SetItemsProcessed(state.iterations() * kCopies * kNodesPerCopy);
}

void BM_Osg_Cull(benchmark::State& state) {
  osg::ref_ptr<osg::Group> root = osgScene();
  root->getBound();
  osg::ref_ptr<osgUtil::CullVisitor> cull = new osgUtil::CullVisitor;
  osg::ref_ptr<osgUtil::StateGraph> graph = new osgUtil::StateGraph;
  osg::ref_ptr<osgUtil::RenderStage> stage = new osgUtil::RenderStage;
  osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, 640, 480);
  // The kit camera's frustum: slopes of 0.5 at unit distance, near 1, far 1000, along +x.
  osg::ref_ptr<osg::RefMatrix> projection = new osg::RefMatrix(osg::Matrix::frustum(-0.5, 0.5, -0.5, 0.5, 1.0, 1000.0));
  osg::ref_ptr<osg::RefMatrix> view =
      new osg::RefMatrix(osg::Matrix::lookAt(osg::Vec3(0, 0, 0), osg::Vec3(1, 0, 0), osg::Vec3(0, 1, 0)));
  cull->setStateGraph(graph);
  cull->setRenderStage(stage);
  cull->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  for (auto _ : state) {
    cull->reset();
    graph->clean();
    stage->reset();
    cull->pushViewport(viewport);
    cull->pushProjectionMatrix(projection);
    cull->pushModelViewMatrix(view, osg::Transform::ABSOLUTE_RF);
    root->accept(*cull);
    cull->popModelViewMatrix();
    cull->popProjectionMatrix();
    cull->popViewport();
    benchmark::DoNotOptimize(cull.get());
  }
  state.SetItemsProcessed(state.iterations() * kCopies * kNodesPerCopy);
}

BENCHMARK(BM_Kit_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Osg_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kit_Cull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Osg_Cull)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runKitWithRatios(argc, argv, "Kit", "Osg"); }
