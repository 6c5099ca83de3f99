#pragma once
// The OpenSceneGraph side of the NIF load benchmarks: reading a graph from its native binary
// format in memory, checked by the root's child count.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include <osg/Group>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

namespace qvbench {

inline osgDB::ReaderWriter* osgBinary() { return osgDB::Registry::instance()->getReaderWriterForExtension("osgb"); }

// The graph written in the binary format; empty without the plugin.
inline std::string osgWrite(const osg::Node& root) {
  std::ostringstream out(std::ios::binary);
  osgDB::ReaderWriter* rw = osgBinary();
  if (!rw || !rw->writeNode(root, out).success()) return {};
  return out.str();
}

inline void osgReadLoop(benchmark::State& state, const std::string& bytes, unsigned children, int64_t items) {
  osgDB::ReaderWriter* rw = osgBinary();
  if (bytes.empty() || !rw) {
    state.SkipWithError("no OpenSceneGraph binary plugin");
    return;
  }
  for (auto _ : state) {
    std::istringstream in(bytes, std::ios::binary);
    osgDB::ReaderWriter::ReadResult result = rw->readNode(in);
    osg::Group* root = result.getNode() ? result.getNode()->asGroup() : nullptr;
    if (!root || root->getNumChildren() != children) {
      state.SkipWithError("OpenSceneGraph read failed");
      return;
    }
    benchmark::DoNotOptimize(root);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

}  // namespace qvbench
