// Import Text on arbitrary bytes: the file's bytes are decoded as the import decodes them
// (valid UTF-8 to Windows-1252, anything else taken as it is), inserted as plain text into the
// story of a text box of a scratch document, and the box is laid out and drawn offscreen. Every
// paragraph must end with its mark and stay within what a paragraph holds; the story's plain text
// must hold every character that was imported, and nothing may stay in memory afterwards.
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzScratch.h"

#include "database/ExchangeText.h"
#include "document/CurrPageMng.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/Dc.h"
#include "support/MemoryHandle.h"
#include "text/LTxtMng.h"

#include <QImage>

#include <string>
#include <string_view>

using pmlfuzz::Check;

namespace {

CLabelsDoc& Document()
{
    static CLabelsDoc* doc = [] {
        pmlfuzz::EnsureGuiApp("fuzz_text_import");
        pmlfuzz::ScratchProgramFolder();
        auto* d = new CLabelsDoc;
        Check(d->OnNewDocument());
        return d;
    }();
    return *doc;
}

CFText& Box()
{
    static CFText* box = [] {
        CLabelsDoc& doc = Document();
        CFText* b = AsTextBox(doc.Frames()->NewFrame(kFrameKindText, true));
        Check(b != nullptr);
        b->SetDocument(&doc);
        FrameGeometry& g = b->Attributes().geometry;
        g.x = 10;
        g.y = 10;
        g.width = 180;
        g.height = 120;
        b->Recompute(true);
        return b;
    }();
    return *box;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0;
    pmlfuzz::QuietAlerts().Clear();
    pmlfuzz::QuietBeeps();
    CLabelsDoc& doc = Document();
    CFText& box = Box();
    CGTxtMng& stories = *doc.Stories();
    CLTxtMng& engine = *stories.TextEngine();

    // A fresh story for every input.
    if (box.Placement().storyId > 0) stories.DeleteById(uint16(box.Placement().storyId));
    const uint16 story = doc.Frames()->NewStoryForBox(&box, 0);
    Check(story != 0);
    Check(stories.LoadById(story, 0) == 0 && engine.LoadParagraph(0) == 0);

    const std::string text =
        ExchangeBytesToRecordText(std::string_view(reinterpret_cast<const char*>(data), size));
    const int32 result = engine.InsertPlainText(reinterpret_cast<const uint8*>(text.data()), int32(text.size()), false);
    (void)result;

    Check(stories.LoadById(story, 0) == 0);
    int64 characters = 0;
    for (int32 i = 0; i < engine.Count(); ++i) {
        Check(engine.LoadParagraph(i) == 0);
        Check(engine.CharCount() >= 1 && engine.CharCount() <= kMaxParagraphChars + 1);
        Check(engine.Text()[engine.CharCount() - 1] == 13);
        characters += engine.CharCount() - 1;
    }
    // Line ends become paragraph marks; every other character arrives.
    int64 expected = 0;
    for (size_t k = 0; k < text.size(); ++k) expected += text[k] != '\r' && text[k] != '\n';
    Check(result != 0 || characters == expected);

    // Laid out and drawn.
    doc.Frames()->ReflowBox(box.Placement().frameId, false);
    static QImage image(200, 140, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    plat::Dc dc(&image, 72);
    box.DrawStory(dc);

    // Nothing of the story stays in memory once it is unloaded.
    Check(stories.LoadById(story, 0) == 0);
    stories.UnloadCurrent();
    return 0;
}
