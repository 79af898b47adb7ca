// The workspace reader on ~10 MB documents of the shapes that once made it quadratic (one object
// of very many keys, the appearance map of very many names) and of deep nesting, side by side
// with nlohmann's own parse of the same text into its tree-ordered json (the peer: a parse
// whose object inserts are logarithmic). The ratio reader / peer is the figure to watch.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/workspace/workspace.h"

namespace {

const std::string kHead = R"({"format": "mwbench-workspace", "version": "1.0", )";

// Shape 0: 550,000 unknown keys at the top. 1: 550,000 appearance names. 2: 150,000 objects
// nested 30 deep in an array. Each about 10 MB.
std::string document(int shape) {
  std::string s = kHead;
  if (shape == 0) {
    for (int i = 0; i < 550000; ++i) s += "\"key" + std::to_string(i) + "\": 1, ";
  } else if (shape == 1) {
    s += "\"appearance\": {";
    for (int i = 0; i < 550000; ++i) s += "\"name" + std::to_string(i) + "\": 1, ";
    s += "\"end\": 0}, ";
  } else {
    s += "\"deep\": [";
    const std::string open(30, '['), close(30, ']');
    for (int i = 0; i < 150000; ++i) s += open + "{\"a\": 1}" + close + ",";
    s += "0], ";
  }
  return s + "\"data\": {\"scan\": 2}}";
}

void BM_WorkspaceRead(benchmark::State& st) {
  const std::string text = document(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    auto r = mw::parseWorkspace(text, "/bench/w.mwb");
    if (!r) st.SkipWithError(r.error().message.c_str());
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_WorkspaceRead)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_WorkspacePeerJsonParse(benchmark::State& st) {
  const std::string text = document(static_cast<int>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_WorkspacePeerJsonParse)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
