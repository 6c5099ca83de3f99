// Ogg Vorbis streams beside stb_vorbis, the decoder a user would pick instead.
// - SixStreams10s: six streams of 10 s each (three mono at 32 kHz, three stereo at 44.1 kHz)
//   decoded to their ends through kVorbisStream: 8192-byte reads from the host disc into
//   the read ring, vorbisfile decoding into the hardware stream's staging buffer, each
//   buffer committed to the stream's voices (the play position is moved onto each committed
//   sub-buffer, so the ring never waits for playback). The peer decodes the same six files
//   from memory with stb_vorbis into a buffer of the same size.
// Counter rtf: seconds of audio decoded per second of work (the real-time factor).
#include <benchmark/benchmark.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kStream.h"
#include "platform/ax/ax.h"
#include "platform/dvd/dvd.h"
#include "tests/support/OggFiles.h"

namespace {

constexpr int kStreams = 6;
constexpr double kSeconds = 10.0;

struct tFiles {
  std::filesystem::path root;
  std::vector<std::vector<uint8_t>> bytes;
};

const tFiles& files() {
  static const tFiles made = [] {
    tFiles f;
    f.root = std::filesystem::temp_directory_path() / ("qv_bench_streams_" + std::to_string(::getpid()));
    std::filesystem::create_directories(f.root / "MUSIC");
    std::ofstream(f.root / "MAIN.PAK", std::ios::binary).write("\0\0\0\0", 4);
    for (int i = 0; i < kStreams; ++i) {
      const bool stereo = i % 2 == 1;
      const uint32_t rate = stereo ? 44100 : 32000;
      f.bytes.push_back(qvtest::encodeOgg({stereo ? 2u : 1u, rate, static_cast<uint32_t>(rate * kSeconds), 0}));
      std::ofstream(f.root / "MUSIC" / ("S" + std::to_string(i) + ".OGG"), std::ios::binary)
          .write(reinterpret_cast<const char*>(f.bytes.back().data()), static_cast<std::streamsize>(f.bytes.back().size()));
    }
    return f;
  }();
  return made;
}

// Moves each voice's play position onto the sub-buffer written last.
void playLatest(kHardwareStreamWii& hw) {
  const u32 index = (hw.getWriteIndex() + kHardwareStreamWii::cSubBuffers - 1) % kHardwareStreamWii::cSubBuffers;
  for (u32 v = 0; v < 2; ++v)
    if (AXVPB* voice = hw.getVoice(v)) voice->pb.addr.currentAddress = voice->pb.addr.loopAddress + index * hw.getSubBufferSize() / 2;
}

void BM_SixStreams10s_kVorbisStream(benchmark::State& state) {
  const tFiles& f = files();
  DVDHostReset();
  DVDHostSetRoot(f.root.c_str());
  auto* reader = new (kMemorySystem::getDefaultHeap()) kNativeAsyncFileRequestsWii();
  kNativeAsyncFileRequestsWii::set(reader);
  reader->initialise();
  reader->addAsyncFile(kTokenPath(kString("MAIN.PAK")));
  auto* hardware = new kHardwareManagerWii();
  kHardwareManagerBase::set(hardware);
  hardware->initialise();
  for (auto _ : state) {
    std::vector<std::unique_ptr<kVorbisStream>> streams;
    for (int i = 0; i < kStreams; ++i) {
      kStreamDesc desc;
      desc.path = kTokenPath(kString(("MUSIC/S" + std::to_string(i)).c_str()));
      streams.emplace_back(new kVorbisStream());
      streams.back()->initialise(desc, -1);
      streams.back()->prime();
    }
    for (int running = kStreams; running > 0;) {
      reader->pollAsyncReadRequests();
      running = 0;
      for (auto& s : streams) {
        if (s->getState() == kVorbisStream::ePrimed) {
          s->acquireHardware();
          s->start();
        }
        s->update();
        if (kHardwareStreamWii* hw = s->getHardwareStream()) {
          if (hw->getVoice(0) != nullptr) playLatest(*hw);
          if (s->getState() == kVorbisStream::eFinishing && hw->getPlayIndex() == hw->getEndIndex()) {
            hw->hasFinished();  // places the silence after the end
            for (u32 v = 0; v < 2; ++v)
              if (AXVPB* voice = hw->getVoice(v)) voice->pb.addr.currentAddress = voice->pb.addr.loopAddress +
                  ((hw->getEndIndex() + 1) % 5) * hw->getSubBufferSize() / 2;
          }
        }
        if (s->getState() != kVorbisStream::eStoppedState && s->getState() != kVorbisStream::eFailed) ++running;
      }
    }
    for (auto& s : streams)
      if (s->getState() != kVorbisStream::eStoppedState) state.SkipWithError("a stream did not play through");
  }
  state.counters["rtf"] = benchmark::Counter(kStreams * kSeconds * static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  kHardwareManagerBase::destroy();
  kNativeAsyncFileRequestsWii::set(nullptr);
  delete reader;
  DVDHostSetRoot(nullptr);
}

void BM_SixStreams10s_StbVorbis(benchmark::State& state) {
  const tFiles& f = files();
  std::vector<short> buffer(kHardwareStreamWii::cBufferSize / 2);
  for (auto _ : state) {
    for (const std::vector<uint8_t>& bytes : f.bytes) {
      int error = 0;
      stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
      if (v == nullptr) {
        state.SkipWithError("stb_vorbis refused a file");
        break;
      }
      const int channels = stb_vorbis_get_info(v).channels;
      while (stb_vorbis_get_samples_short_interleaved(v, channels, buffer.data(), static_cast<int>(buffer.size())) > 0) {
        benchmark::DoNotOptimize(buffer.data());
      }
      stb_vorbis_close(v);
    }
  }
  state.counters["rtf"] = benchmark::Counter(kStreams * kSeconds * static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SixStreams10s_kVorbisStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SixStreams10s_StbVorbis)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "kVorbisStream", "StbVorbis"); }
