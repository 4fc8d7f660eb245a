// Our parser against pugixml on two documents, in the same run: a generated one of about
// 4 MB (elements, attributes and text), and one shaped as resource and widget files are
// (many small elements with several attributes each). Each is timed as parse and release
// together, parse alone and release alone; "Walk" parses and then reads every element's
// name and attributes and every text, as a loader does. Compare the times of the runs
// with the same document and step.
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlDocument.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <string>

namespace {

const std::string& Generated()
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

// Groups of short, attribute-heavy elements, as resource definitions and widget trees are.
const std::string& Resources()
{
    static const std::string xml = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
        for (int i = 0; s.size() < 3 * 1024 * 1024; ++i) {
            std::string n = std::to_string(i);
            s += "  <group name=\"group_" + n + "\" load=\"asynch\">\n";
            for (int j = 0; j < 12; ++j) {
                std::string m = std::to_string(j);
                s += "    <image name=\"img_" + n + "_" + m + "\" file=\"data/img/s" + n + "/o" + m +
                     ".png\" x=\"" + std::to_string(j * 37 % 1024) + "\" y=\"" + std::to_string(i % 768) +
                     "\" z=\"" + m + "\" alpha=\"yes\"/>\n";
                s += "    <widget type=\"text_widget\" name=\"label" + m + "\" font=\"main\" text=\"Caption " + m +
                     "\" align=\"center\"/>\n";
            }
            s += "    <sound name=\"snd_" + n + "\" file=\"data/sfx/" + n + ".ogg\" volume=\"80\"/>\n";
            s += "  </group>\n";
        }
        s += "</resources>\n";
        return s;
    }();
    return xml;
}

const std::string& DocumentOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? Generated() : Resources();
}

void Label(benchmark::State& state)
{
    state.SetLabel(state.range(0) == 0 ? "generated" : "resources");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DocumentOf(state).size()));
}

IXmlDocumentPtr OurParse(const std::string& xml)
{
    return LoadXmlDocumentFromBytes(xml);
}

std::size_t OurWalk(const IXmlNodePtr& node)
{
    std::size_t sum = node->Get_NodeName().size();
    for (int i = 0; i < node->Get_AttrCount(); ++i)
        sum += node->GetAttr(node->Get_AttrNameID(i), u"").size();
    IXmlNodeListPtr childs = node->Get_ChildNodes();
    for (int i = 0; i < childs->Get_Count(); ++i) {
        IXmlNodePtr child = childs->Get_Item(i);
        sum += child->Get_NodeType() == NODE_ELEMENT ? OurWalk(child) : child->Get_Text().size();
    }
    return sum;
}

std::size_t PugiWalk(const pugi::xml_node& node)
{
    std::size_t sum = std::char_traits<char>::length(node.name());
    for (const pugi::xml_attribute& attr : node.attributes())
        sum += std::char_traits<char>::length(attr.value());
    for (const pugi::xml_node& child : node.children())
        sum += child.type() == pugi::node_element ? PugiWalk(child) : std::char_traits<char>::length(child.value());
    return sum;
}

void BM_OursParseAndRelease(benchmark::State& state)
{
    const std::string& xml = DocumentOf(state);
    for (auto _ : state) {
        auto doc = OurParse(xml);
        benchmark::DoNotOptimize(doc);
    }
    Label(state);
}

void BM_OursParse(benchmark::State& state)
{
    const std::string& xml = DocumentOf(state);
    for (auto _ : state) {
        auto doc = OurParse(xml);
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    Label(state);
}

void BM_OursRelease(benchmark::State& state)
{
    const std::string& xml = DocumentOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = OurParse(xml);
        state.ResumeTiming();
        doc.reset();
    }
    Label(state);
}

void BM_OursWalk(benchmark::State& state)
{
    const std::string& xml = DocumentOf(state);
    for (auto _ : state) {
        auto doc = OurParse(xml);
        benchmark::DoNotOptimize(OurWalk(doc));
    }
    Label(state);
}

void BM_OursFromWide(benchmark::State& state)
{
    std::u16string text = UTF8Decode(DocumentOf(state));
    for (auto _ : state) {
        auto doc = LoadXmlDocumentFromXML(text);
        benchmark::DoNotOptimize(doc);
    }
    Label(state);
}

void BM_PugiParseAndRelease(benchmark::State& state)
{
    const std::string& xml = DocumentOf(state);
    for (auto _ : state) {
        pugi::xml_document doc;
        auto result = doc.load_buffer(xml.data(), xml.size());
        benchmark::DoNotOptimize(result);
    }
    Label(state);
}

void BM_PugiParse(benchmark::State& state)
{
    const std::string& xml = DocumentOf(state);
    for (auto _ : state) {
        auto doc = std::make_unique<pugi::xml_document>();
        auto result = doc->load_buffer(xml.data(), xml.size());
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    Label(state);
}

void BM_PugiRelease(benchmark::State& state)
{
    const std::string& xml = DocumentOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<pugi::xml_document>();
        doc->load_buffer(xml.data(), xml.size());
        state.ResumeTiming();
        doc.reset();
    }
    Label(state);
}

void BM_PugiWalk(benchmark::State& state)
{
    const std::string& xml = DocumentOf(state);
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(xml.data(), xml.size());
        benchmark::DoNotOptimize(PugiWalk(doc));
    }
    Label(state);
}

} // namespace

// Argument 0: the generated document; 1: the resource-shaped one. The steps timed apart run
// a fixed number of times: the untimed part would otherwise repeat until the timed one adds up.
BENCHMARK(BM_OursParseAndRelease)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiParseAndRelease)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursParse)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiParse)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursRelease)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiRelease)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursFromWide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Freed memory stays with the process, for both parsers alike: otherwise the allocator's
    // choice of returning a document's pages or not, which depends on what ran before, decides
    // the ratio through page faults (on a loaded virtual machine, more than the parse itself).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
