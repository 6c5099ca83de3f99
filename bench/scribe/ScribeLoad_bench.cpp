// Loading a 20 MB binary scribe archive of small objects, objects per second, side by side
// with the text encoding of the same objects.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Foundation/kFactory.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeImp.h"

namespace {

// A small persistent object: a number, a name, a position and a reference to a neighbour.
class tBenchRecord : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(tBenchRecord)
 public:
  virtual const char* getScribeName() const { return "tBenchRecord"; }
  virtual void del() { delete this; }
  virtual void scribecall_transcribe(kScribe& scribe) {
    scribe.registerForPostLoad(*this);
    if (scribe.transcribeRevision("tBenchRecord", 1, 1) == 1) {
      scribe.transcribe("Id", m_id);
      scribe.transcribe("Name", m_name);
      scribe.transcribe("Position", m_position);
      scribe.transcribe("Next", m_pNext, false);
    }
  }
  void scribecall_onPostLoad(kScribe&) override {}

  s32 m_id = 0;
  kString m_name;
  kVectorF3 m_position;
  tBenchRecord* m_pNext = nullptr;
};

void registerFactory_tBenchRecord() {
  tBenchRecord::getFactory().reg(kToken(kStaticString("tBenchRecord")), &tBenchRecord::instantiate);
}

constexpr s32 kTargetBinaryBytes = 20 * 1024 * 1024;

struct tArchives {
  ktArray<char> binary;
  ktArray<char> text;
  s32 objects = 0;
};

void deleteRecords(ktArray<tBenchRecord*>& records) {
  for (tBenchRecord* r : records)
    if (r != nullptr) r->del();
  records.clear();
}

const tArchives& archives() {
  static tArchives* s_archives = [] {
    registerFactory_tBenchRecord();
    auto* a = new tArchives();
    // One record's binary size, measured, sets the count for 20 MB.
    ktArray<tBenchRecord*> records;
    auto build = [&](s32 count) {
      deleteRecords(records);
      for (s32 i = 0; i < count; ++i) {
        tBenchRecord* r = static_cast<tBenchRecord*>(tBenchRecord::instantiate(kMemorySystem::getDefaultHeap()));
        r->m_id = i;
        r->m_name = kString::format("record%d", i);
        r->m_position = kVectorF3(static_cast<float>(i), 0.5f, -2.25f);
        records.add(r);
      }
      for (s32 i = 0; i < count; ++i) records[i]->m_pNext = records[(i + 1) % count];
    };
    auto save = [&](kScribe::keScribeMode mode, ktArray<char>& out) {
      kScribe scribe(kTokenPath(), mode);
      scribe.setBuffer(out);
      scribe.transcribe("Records", records, true);
      scribe.close();
    };
    build(1000);
    save(kScribe::eScribeBinaryWrite, a->binary);
    const s32 count = static_cast<s32>(static_cast<s64>(kTargetBinaryBytes) * 1000 / a->binary.getCount());
    build(count);
    save(kScribe::eScribeBinaryWrite, a->binary);
    save(kScribe::eScribeTextWrite, a->text);
    deleteRecords(records);
    a->objects = count;
    return a;
  }();
  return *s_archives;
}

// Loads one archive; returns the seconds taken, the objects deleted afterwards untimed.
double loadOnce(const ktArray<char>& data, kScribe::keScribeMode mode) {
  ktArray<tBenchRecord*> records;
  const auto start = std::chrono::steady_clock::now();
  {
    kScribe scribe(data.getCount(), data.getRaw(), mode);
    scribe.transcribe("Records", records, true);
    scribe.close();
    if (scribe.failed()) std::abort();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(records.getRaw());
  deleteRecords(records);
  return seconds;
}

void BM_LoadBinaryArchive(benchmark::State& state) {
  const tArchives& a = archives();
  for (auto _ : state) state.SetIterationTime(loadOnce(a.binary, kScribe::eScribeBinaryRead));
  state.counters["objects/s"] = benchmark::Counter(a.objects, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["MB"] = a.binary.getCount() / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<s64>(state.iterations()) * a.binary.getCount());
}
BENCHMARK(BM_LoadBinaryArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadTextArchive(benchmark::State& state) {
  const tArchives& a = archives();
  for (auto _ : state) state.SetIterationTime(loadOnce(a.text, kScribe::eScribeTextRead));
  state.counters["objects/s"] = benchmark::Counter(a.objects, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["MB"] = a.text.getCount() / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<s64>(state.iterations()) * a.text.getCount());
}
BENCHMARK(BM_LoadTextArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Both loads in one run: the ratio of binary to text objects per second.
void BM_BinaryOverTextRatio(benchmark::State& state) {
  const tArchives& a = archives();
  double binary = 0;
  double text = 0;
  for (auto _ : state) {
    const double b = loadOnce(a.binary, kScribe::eScribeBinaryRead);
    const double t = loadOnce(a.text, kScribe::eScribeTextRead);
    binary += b;
    text += t;
    state.SetIterationTime(b + t);
  }
  state.counters["binary_objects/s"] = a.objects * state.iterations() / binary;
  state.counters["text_objects/s"] = a.objects * state.iterations() / text;
  state.counters["binary/text"] = text / binary;
}
BENCHMARK(BM_BinaryOverTextRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
