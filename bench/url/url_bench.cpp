// Time to parse one URL, by kind of URL, reported as the "per_url" counter
// (nanoseconds per URL):
//   - Dashboard: the service's dashboard URL with a query (special scheme,
//     ASCII host), the kind every navigation decision parses;
//   - ConversationLink: the program's own-scheme conversation link;
//   - ApplicationUrls: the service's and the program's URLs together;
//   - WptInputs: every input of the URL Standard's urltestdata.json with its
//     base, failures included; WptParsing: only those that parse;
//   - DataUrl/base64, /svg, /text: one 1 MiB data: URL of each sort.

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/url/url.h"
#include "context/service_hosts.h"

namespace {

// One parse case: when base is set, text is resolved against it as parse's second argument.
struct Input {
  std::string text;
  std::optional<url::Url> base;
};

std::string web_url(std::string_view path) {
  return "https://" + std::string(service_hosts.web_host) + std::string(path);
}

std::vector<Input> application_urls() {
  const std::string api = "https://" + std::string(service_hosts.api_host);
  std::vector<Input> inputs;
  for (const std::string& text : {
           web_url("/dashboard/conversations"),
           web_url("/dashboard/conversations?conversation_id=42"),
           web_url("/dashboard/conversations?conversation_id=c0ffee-1234-5678-9abc&tab=open#latest"),
           web_url("/inbox/5"),
           web_url("/conversations/8f14e45fceea167a5a36dedd4bea2543"),
           "http://" + std::string(service_hosts.bare_domain) + "/",
           api + "/v1/conversations?page=2&per_page=50",
           "wss://" + std::string(service_hosts.api_host) + "/socket",
           "HTTPS://WWW." + std::string(service_hosts.bare_domain) + "/Dashboard/Conversations",
           std::string("sorbenta://inbox/42"),
           std::string("sorbenta://conversation/42"),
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

// A missing file gives an empty list, which parse_corpus turns into a skipped benchmark. Entries
// that are not objects are skipped.
std::vector<Input> wpt_inputs(bool parsing_only) {
  std::vector<Input> inputs;
  std::ifstream file(std::string(SORBENTA_CONFORMANCE_DIR) + "/urltestdata.json");
  if (!file) return inputs;
  for (const nlohmann::json& test : nlohmann::json::parse(file)) {
    if (!test.is_object()) continue;
    // With parsing_only, entries marked "failure": true are dropped.
    if (parsing_only && test.value("failure", false)) continue;
    Input input{test.at("input").get<std::string>(), std::nullopt};
    // A non-null base must itself parse; if it does not, the test is dropped in both modes.
    if (test.contains("base") && !test.at("base").is_null()) {
      auto base = url::parse(test.at("base").get<std::string>());
      if (!base) continue;
      input.base = *std::move(base);
    }
    // Also keeps only inputs this parser accepts, so an input where the parser disagrees with the
    // file's failure flag is excluded too.
    if (parsing_only && !url::parse(input.text, input.base ? &*input.base : nullptr)) continue;
    inputs.push_back(std::move(input));
  }
  return inputs;
}

// A data: URL of about 1 MiB of each sort a page may hand over: base64 (an
// image), SVG markup with the characters it escapes, and UTF-8 text.
std::string data_url(std::string_view sort) {
  // The target is 1048576 bytes. Each loop stops at the first append that reaches it, so the svg
  // and text URLs can overrun by up to one chunk, plus the closing tag for svg.
  constexpr std::size_t size = std::size_t{1} << 20;
  std::string text;
  if (sort == "base64") {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    text = "data:image/png;base64,";
    // The index varies the characters instead of repeating one. For example, i=0 gives 'A', i=1
    // gives (7)%64 = 'H', and i=64 gives (448+1)%64 = 1, which is 'B'.
    for (std::size_t i = 0; text.size() < size; ++i) text.push_back(alphabet[(i * 7 + i / 64) % 64]);
  } else if (sort == "svg") {
    text = "data:image/svg+xml,<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">";
    while (text.size() < size) {
      // '#' is written as %23 because a raw '#' would begin the URL's fragment.
      text += "<circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"%231a73e8\" fill=\"none\"/>"
              "<path d=\"M10 10 L90 90 Z\" style=\"stroke-width: 2px\"/>";
    }
    text += "</svg>";
  } else {
    text = "data:text/plain;charset=utf-8,";
    while (text.size() < size) {
      // The accented and CJK characters are multi-byte UTF-8, and size counts bytes, not
      // characters.
      text += "Grüße aus Zürich, déjà vu — 会話 42: ça va? ";
    }
  }
  return text;
}

// Byte totals are summed once, before timing starts.
void parse_corpus(benchmark::State& state, const std::vector<Input>& corpus) {
  if (corpus.empty()) {
    state.SkipWithError("corpus is empty (urltestdata.json not found)");
    return;
  }
  std::size_t bytes = 0;
  for (const Input& input : corpus) bytes += input.text.size();
  for (auto _ : state) {
    for (const Input& input : corpus) {
      auto parsed = url::parse(input.text, input.base ? &*input.base : nullptr);
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["urls"] = static_cast<double>(corpus.size());
  // kIsIterationInvariantRate multiplies corpus.size() by iterations and divides by elapsed time,
  // which gives URLs per second; kInvert turns that into time per URL. For example, 18 URLs × 1000
  // iterations in 0.01 s is 1.8e6 per second, about 556 ns per URL.
  state.counters["per_url"] = benchmark::Counter(
      static_cast<double>(corpus.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Dashboard(benchmark::State& state) {
  // Static, so the corpus is built once per process on the first call, not on every run.
  static const std::vector<Input> corpus = {
      {web_url("/dashboard/conversations?conversation_id=42"), std::nullopt}};
  parse_corpus(state, corpus);
}

void BM_ConversationLink(benchmark::State& state) {
  static const std::vector<Input> corpus = {{"sorbenta://conversation/42", std::nullopt}};
  parse_corpus(state, corpus);
}

void BM_ApplicationUrls(benchmark::State& state) {
  static const std::vector<Input> corpus = application_urls();
  parse_corpus(state, corpus);
}

void BM_WptInputs(benchmark::State& state) {
  // The file is read and parsed only once, on the first call.
  static const std::vector<Input> corpus = wpt_inputs(false);
  parse_corpus(state, corpus);
}

void BM_WptParsing(benchmark::State& state) {
  static const std::vector<Input> corpus = wpt_inputs(true);
  parse_corpus(state, corpus);
}

void BM_DataUrl(benchmark::State& state, const char* sort) {
  // Not static: the 1 MiB URL is rebuilt on each call, outside the timed loop.
  const std::vector<Input> corpus = {{data_url(sort), std::nullopt}};
  parse_corpus(state, corpus);
}

BENCHMARK(BM_Dashboard);
BENCHMARK(BM_ConversationLink);
BENCHMARK(BM_ApplicationUrls);
BENCHMARK(BM_WptInputs);
BENCHMARK(BM_WptParsing);
// Any sort other than "base64" or "svg" falls to data_url's text branch.
BENCHMARK_CAPTURE(BM_DataUrl, base64, "base64");
BENCHMARK_CAPTURE(BM_DataUrl, svg, "svg");
BENCHMARK_CAPTURE(BM_DataUrl, text, "text");

}  // namespace
