// Parses one generated document (about 4 MB of elements, attributes and text) with our
// parser and with pugixml; compare the bytes_per_second of the runs.
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlDocument.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

namespace {

const std::string& Document()
{
    static const std::string xml = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scenes>\n";
        for (int i = 0; s.size() < 4 * 1024 * 1024; ++i) {
            s += "  <scene name=\"scene_" + std::to_string(i) + "\" type=\"Scene\" width=\"1024\" height=\"768\">\n";
            for (int j = 0; j < 8; ++j) {
                s += "    <object name=\"obj" + std::to_string(j) + "\" x=\"" + std::to_string(i * 7 % 1000) +
                     "\" y=\"" + std::to_string(j * 31) + "\" image=\"data/images/object_" + std::to_string(j) +
                     ".png\" visible=\"yes\">\n";
                s += "      <text>A hidden object &amp; its description number " + std::to_string(j) + "</text>\n";
                s += "      <param name=\"alpha\" value=\"0.75\"/>\n";
                s += "    </object>\n";
            }
            s += "  </scene>\n";
        }
        s += "</scenes>\n";
        return s;
    }();
    return xml;
}

void BM_OurParserFromWide(benchmark::State& state)
{
    std::u16string text = UTF8Decode(Document());
    for (auto _ : state) {
        auto doc = LoadXmlDocumentFromXML(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Document().size()));
}

void BM_OurParserFromUtf8(benchmark::State& state)
{
    for (auto _ : state) {
        auto doc = LoadXmlDocumentFromXML(UTF8Decode(Document()));
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Document().size()));
}

void BM_Pugixml(benchmark::State& state)
{
    for (auto _ : state) {
        pugi::xml_document doc;
        auto result = doc.load_buffer(Document().data(), Document().size());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Document().size()));
}

} // namespace

BENCHMARK(BM_OurParserFromWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurParserFromUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
