// Laying a story out: a full flow of a 32,000-character story (16 paragraphs of 2,000 characters
// of words, with bold and size runs, tabs and a page number) through a chain of boxes 288 points
// wide, page numbers and fields refreshed, measured through the metrics cache on a real context
// with Liberation Sans. In the same run QTextLayout lays out the same 16 paragraphs (a fresh
// layout each time, pixel size 12, line width 288). Target: at most 1.0 times QTextLayout.
#include "bench/BenchTarget.h"
#include "support/TFileMng.h"
#include "text/LTxtMng.h"
#include "text/Sheet.h"
#include "text/TextLine.h"

#include <QFont>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextLayout>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParagraphs = 16;
constexpr int kParagraphChars = 2000;
constexpr int kBoxWidth = 288;
constexpr int kBoxHeight = 720;
constexpr int kBoxes = 16;

class Box : public TextBoxLink {
public:
    Box(uint16 id, TextArea area) : id_(id), area_(area) {}
    uint16 FrameId() const override { return id_; }
    TextArea GetTextArea() const override { return area_; }
    TextBoxLink* NextBox() const override { return next; }
    TextBoxLink* PreviousBox() const override { return previous; }
    int32 LineCount() const override { return lines.Count(); }
    bool ShowsRecordData() const override { return false; }
    bool InCellMode() const override { return false; }

    Box* next = nullptr;
    Box* previous = nullptr;
    TextLineTable lines;
    StoryPosition start;

private:
    uint16 id_;
    TextArea area_;
};

class Host : public TextEngineHost {
public:
    const CSheet* StyleSheet() const override { return &sheet; }
    bool IsStorySelected() const override { return false; }
    bool JustifiesAllButLastLine() const override { return false; }
    TextBoxLink* ActiveTextBox() const override { return boxes.empty() ? nullptr : boxes[0].get(); }
    void GetBoxTextRange(const TextBoxLink* box, StoryPosition* start, StoryPosition* end) const override
    {
        *start = static_cast<const Box*>(box)->start;
        *end = StoryPosition();
    }
    TextLineTable* LineTableOf(const TextBoxLink* box) const override
    {
        return &const_cast<Box*>(static_cast<const Box*>(box))->lines;
    }
    int32 PageAtRect(const plat::Rect&) const override { return 0; }
    bool GetLogFont(int16 fontId, plat::LogFont* out) const override
    {
        (void)fontId;
        *out = plat::LogFont();
        std::strcpy(out->faceName, "Liberation Sans");
        return true;
    }

    CSheet sheet;
    std::vector<std::unique_ptr<Box>> boxes;
};

// Words of 2 to 9 letters, a tab now and then; the same text for both layouts.
std::vector<std::string> StoryTexts()
{
    static const char* const kWords[] = {"label", "sheet", "address", "print", "to", "merge", "the", "of",
                                         "document", "records", "layout", "text", "frame", "with", "and", "page"};
    std::vector<std::string> texts;
    uint32 seed = 7;
    for (int p = 0; p < kParagraphs; ++p) {
        std::string t;
        while (int(t.size()) < kParagraphChars) {
            seed = seed * 1103515245u + 12345u;
            t += kWords[(seed >> 16) % 16];
            t += ((seed >> 8) % 23 == 0) ? '\t' : ' ';
        }
        t.resize(kParagraphChars - 1);
        texts.push_back(t);
    }
    return texts;
}

struct Story {
    Story()
    {
        PathSpec folder;
        MakePathSpec((dir.path().toStdString() + "/").c_str(), &folder);
        swap.CreateSwapFile(&folder);
        table = NewHandle(0);
        engine.AttachStory(table);
        engine.SetHost(&host);
        for (int b = 0; b < kBoxes; ++b) {
            host.boxes.push_back(std::make_unique<Box>(uint16(b + 1), TextArea{0, 0, kBoxWidth, kBoxHeight}));
            if (b > 0) {
                host.boxes[size_t(b - 1)]->next = host.boxes[size_t(b)].get();
                host.boxes[size_t(b)]->previous = host.boxes[size_t(b - 1)].get();
            }
        }
        const std::vector<std::string> texts = StoryTexts();
        for (int p = 0; p < kParagraphs; ++p) {
            engine.AppendEntry(false);
            engine.InsertText(0, reinterpret_cast<const uint8*>(texts[size_t(p)].data()), int32(texts[size_t(p)].size()));
            // Bold and size runs, and a page number at the start.
            for (int k = 100; k + 40 < kParagraphChars; k += 300) {
                const int16 bold = int16(kTypeStyleAdd | 1);
                engine.ApplyRunInParagraph(k, k + 40, kRunTypeStyle, &bold, true);
                const int16 size = 14;
                engine.ApplyRunInParagraph(k + 150, k + 180, kRunSize, &size, true);
            }
            const int16 page = 1;
            engine.ApplyRunInParagraph(0, 1, kRunPageNumber, &page, true);
        }
    }
    ~Story()
    {
        engine.DeleteAll();
        engine.DetachStory();
        DisposeHandle(&table);
    }

    // The whole chain, each box from where the one before it ended; the characters placed.
    int32 Flow()
    {
        StoryPosition start;
        int32 lines = 0;
        for (auto& box : host.boxes) {
            box->start = start;
            StoryPosition end;
            engine.FlowIntoBox(start.paragraph, start.character, &end, box.get());
            start = end;
            lines += box->lines.Count();
        }
        return lines;
    }

    QTemporaryDir dir;
    CTFileMng swap;
    MemoryHandle table = nullptr;
    Host host;
    CLTxtMng engine{&swap};
};

void BM_FlowStory(benchmark::State& state)
{
    Story story;
    int32 lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = story.Flow());
    state.counters["lines"] = lines;
}

void BM_QTextLayout(benchmark::State& state)
{
    std::vector<QString> texts;
    for (const std::string& t : StoryTexts()) texts.push_back(QString::fromLatin1(t.data(), int(t.size())));
    QFont font("Liberation Sans");
    font.setPixelSize(12);
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const QString& t : texts) {
            QTextLayout layout(t, font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(kBoxWidth);
                ++lines;
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
}

BENCHMARK(BM_FlowStory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextLayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return pmlbench::RunWithRatio(argc, argv, "BM_FlowStory", "BM_QTextLayout", 1.0);
}
