// What the one writer's safety costs on an append (the new part written whole into a locked
// temporary, an append note, the part copied to the end in the kernel under the target's lock)
// and on a replace (a temporary renamed over the file), side by side with the plain stdio
// write that has none of it (the peer: fopen "ab" or "wb", fwrite, fclose). The body is the same
// text, written in 64 kB pieces as the export writers write; range(0) is its size in MB. The
// ratio writer / peer is the figure to watch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/text/output_file.h"

namespace {

namespace fs = std::filesystem;

const std::string& dir() {
  static const std::string d = [] {
    const std::string p =
        fs::temp_directory_path().string() + "/mwbench-output-bench-" + std::to_string(::getpid());
    fs::create_directories(p);
    return p;
  }();
  return d;
}

std::string body(std::size_t megabytes) {
  std::string s;
  s.reserve(megabytes << 20);
  while (s.size() < (megabytes << 20)) s += "240000.0000    123.4\n";
  return s;
}

bool put(std::FILE* f, const std::string& text) {
  constexpr std::size_t kPiece = 64 << 10;
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, text.size() - at);
    if (std::fwrite(text.data() + at, 1, n, f) != n) return false;
  }
  return true;
}

// Each iteration starts from a file of 1 MB, so the runs do not grow it without end.
void reset(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  static const std::string old = body(1);
  std::fwrite(old.data(), 1, old.size(), f);
  std::fclose(f);
}

void BM_AppendWriter(benchmark::State& st) {
  const std::string text = body(static_cast<std::size_t>(st.range(0)));
  const std::string path = dir() + "/append-writer.txt";
  for (auto _ : st) {
    st.PauseTiming();
    reset(path);
    st.ResumeTiming();
    auto r =
        mw::writeOutput(path, mw::WriteMode::Append, [&](std::FILE* f) { return put(f, text); });
    if (!r) st.SkipWithError(r.error().message.c_str());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void BM_AppendPeer(benchmark::State& st) {
  const std::string text = body(static_cast<std::size_t>(st.range(0)));
  const std::string path = dir() + "/append-peer.txt";
  for (auto _ : st) {
    st.PauseTiming();
    reset(path);
    st.ResumeTiming();
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!put(f, text)) st.SkipWithError("write failed");
    std::fclose(f);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void BM_ReplaceWriter(benchmark::State& st) {
  const std::string text = body(static_cast<std::size_t>(st.range(0)));
  const std::string path = dir() + "/replace-writer.txt";
  for (auto _ : st) {
    auto r =
        mw::writeOutput(path, mw::WriteMode::Replace, [&](std::FILE* f) { return put(f, text); });
    if (!r) st.SkipWithError(r.error().message.c_str());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void BM_ReplacePeer(benchmark::State& st) {
  const std::string text = body(static_cast<std::size_t>(st.range(0)));
  const std::string path = dir() + "/replace-peer.txt";
  for (auto _ : st) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!put(f, text)) st.SkipWithError("write failed");
    std::fclose(f);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_AppendWriter)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AppendPeer)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceWriter)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplacePeer)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
