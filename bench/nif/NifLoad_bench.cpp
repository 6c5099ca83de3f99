// Loading a stream of 10,000 named objects from memory, in both body byte orders, side by side
// with OpenSceneGraph reading a graph of as many named objects from its native binary format
// (a group and its children). Objects per second; the kit runs on the display layer's
// allocator.
#include <benchmark/benchmark.h>

#include "bench/common/KitMain.h"

#include <cstdio>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/Node>

#include "bench/nif/OsgRead.h"
#include "kit/main/NiObjectNET.h"
#include "kit/main/NiStream.h"
#include "tests/kit/NifBuilder.h"

namespace {

constexpr int kObjects = 10000;

std::string nameOf(int i) {
  char text[32];
  std::snprintf(text, sizeof(text), "Object %d", i);
  return text;
}

// Named extra data, every one a top-level object.
std::vector<uint8_t> nifStream(bool little) {
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7), little);
  for (int i = 0; i < kObjects; ++i) nif.Top(nif.Add("NiExtraData", nif.Block().extra(nameOf(i).c_str())));
  return nif.Build();
}

void kitLoad(benchmark::State& state, bool little) {
  std::vector<uint8_t> bytes = nifStream(little);
  for (auto _ : state) {
    NiStream stream;
    if (!stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()))) {
      state.SkipWithError(stream.GetLastErrorMessage());
      return;
    }
    benchmark::DoNotOptimize(stream.GetObjectAt(kObjects - 1));
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_Kit_LoadLittleEndian(benchmark::State& state) { kitLoad(state, true); }
void BM_Kit_LoadBigEndian(benchmark::State& state) { kitLoad(state, false); }

// A group with named children: as many objects as the kit's stream.
std::string osgStream() {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  root->setName(nameOf(0));
  for (int i = 1; i < kObjects; ++i) {
    osg::ref_ptr<osg::Node> child = new osg::Node;
    child->setName(nameOf(i));
    root->addChild(child);
  }
  return qvbench::osgWrite(*root);
}

void osgLoad(benchmark::State& state) { qvbench::osgReadLoop(state, osgStream(), kObjects - 1, kObjects); }

// The peer has one byte order: both pairings compare with the same read.
void BM_Osg_LoadLittleEndian(benchmark::State& state) { osgLoad(state); }
void BM_Osg_LoadBigEndian(benchmark::State& state) { osgLoad(state); }

BENCHMARK(BM_Kit_LoadLittleEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Osg_LoadLittleEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kit_LoadBigEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Osg_LoadBigEndian)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runKitWithRatios(argc, argv, "Kit", "Osg"); }
