// Time to parse one URL, over a fixed corpus: the service's dashboard and
// conversation URLs, `sorbenta` deep links, and every input of the URL
// Standard's urltestdata.json that parses (with its base). The "per_url"
// counter is the time per URL.

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/url/url.h"
#include "context/service_hosts.h"

namespace {

struct Input {
  std::string text;
  std::optional<url::Url> base;
};

std::vector<Input> application_urls() {
  const std::string web = "https://" + std::string(service_hosts.web_host);
  const std::string api = "https://" + std::string(service_hosts.api_host);
  std::vector<Input> inputs;
  for (const std::string& text : {
           web + "/dashboard/conversations",
           web + "/dashboard/conversations?conversation_id=42",
           web + "/dashboard/conversations?conversation_id=c0ffee-1234-5678-9abc&tab=open#latest",
           web + "/inbox/5",
           web + "/conversations/8f14e45fceea167a5a36dedd4bea2543",
           "http://" + std::string(service_hosts.bare_domain) + "/",
           api + "/v1/conversations?page=2&per_page=50",
           "wss://" + std::string(service_hosts.api_host) + "/socket",
           "HTTPS://WWW." + std::string(service_hosts.bare_domain) + "/Dashboard/Conversations",
           std::string("sorbenta://inbox/42"),
           std::string("sorbenta://conversation/8f14e45f"),
           std::string("sorbenta://open?cid=7"),
           std::string("sorbenta://open?conversation_id=a%2Fb"),
           std::string("sorbenta://a/inbox//42"),
           std::string("SORBENTA://INBOX/42"),
           std::string("app://localhost/index.html"),
           std::string("about:blank"),
       }) {
    inputs.push_back({text, std::nullopt});
  }
  return inputs;
}

std::vector<Input> conformance_urls() {
  std::vector<Input> inputs;
  std::ifstream file(std::string(SORBENTA_CONFORMANCE_DIR) + "/urltestdata.json");
  if (!file) return inputs;
  for (const nlohmann::json& test : nlohmann::json::parse(file)) {
    if (!test.is_object() || test.value("failure", false)) continue;
    Input input{test.at("input").get<std::string>(), std::nullopt};
    if (test.contains("base") && !test.at("base").is_null()) {
      auto base = url::parse(test.at("base").get<std::string>());
      if (!base) continue;
      input.base = *std::move(base);
    }
    if (url::parse(input.text, input.base ? &*input.base : nullptr)) inputs.push_back(input);
  }
  return inputs;
}

void parse_corpus(benchmark::State& state, const std::vector<Input>& corpus) {
  if (corpus.empty()) {
    state.SkipWithError("corpus is empty (urltestdata.json not found)");
    return;
  }
  for (auto _ : state) {
    for (const Input& input : corpus) {
      auto parsed = url::parse(input.text, input.base ? &*input.base : nullptr);
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
  state.counters["urls"] = static_cast<double>(corpus.size());
  state.counters["per_url"] = benchmark::Counter(
      static_cast<double>(corpus.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseApplicationUrls(benchmark::State& state) {
  static const std::vector<Input> corpus = application_urls();
  parse_corpus(state, corpus);
}

void BM_ParseConformanceUrls(benchmark::State& state) {
  static const std::vector<Input> corpus = conformance_urls();
  parse_corpus(state, corpus);
}

void BM_ParseWholeCorpus(benchmark::State& state) {
  static const std::vector<Input> corpus = [] {
    std::vector<Input> all = application_urls();
    for (Input& input : conformance_urls()) all.push_back(std::move(input));
    return all;
  }();
  parse_corpus(state, corpus);
}

BENCHMARK(BM_ParseApplicationUrls);
BENCHMARK(BM_ParseConformanceUrls);
BENCHMARK(BM_ParseWholeCorpus);

}  // namespace
