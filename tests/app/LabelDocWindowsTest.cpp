// What the label model asks of the windows (document/LabelDocWindows.h) is answered in every
// program that links them, before main runs: a document made in a test of the windows has its
// tools, and no entry is left empty.
#include "app/tools/TextTool.h"
#include "document/LabelDocWindows.h"
#include "document/LabelsDoc.h"

#include <gtest/gtest.h>

#include <string>

TEST(LabelDocWindows, TheWindowsFillEveryEntryAndADocumentHasItsTools)
{
    const LabelDocWindows& w = DocWindows();
    const std::pair<const char*, bool> entries[] = {
        {"attach", bool(w.attach)},
        {"detach", bool(w.detach)},
        {"releaseToolsPage", bool(w.releaseToolsPage)},
        {"refreshToolsPage", bool(w.refreshToolsPage)},
        {"selectTool", bool(w.selectTool)},
        {"textTool", bool(w.textTool)},
        {"newResizeTask", bool(w.newResizeTask)},
        {"clipboardTextStore", bool(w.clipboardTextStore)},
        {"printerDC", bool(w.printerDC)},
        {"printerPage", bool(w.printerPage)},
        {"programPathSpec", bool(w.programPathSpec)},
        {"pendingLabelType", bool(w.pendingLabelType)},
        {"commandFlagChanged", bool(w.commandFlagChanged)},
        {"askZoomPercent", bool(w.askZoomPercent)},
        {"offerFontReplacements", bool(w.offerFontReplacements)},
        {"printLabels", bool(w.printLabels)},
    };
    static_assert(sizeof(LabelDocWindows) == std::size(entries) * sizeof(std::function<void()>),
                  "every entry of LabelDocWindows is listed here");
    std::string empty;
    for (const auto& [name, filled] : entries)
        if (!filled) empty += std::string(" ") + name;
    EXPECT_EQ(empty, "");

    CLabelsDoc doc;
    ASSERT_NE(doc.Tool(kToolText), nullptr);
    EXPECT_EQ(w.textTool(doc), static_cast<TextToolLink*>(dynamic_cast<CTextTool*>(doc.Tool(kToolText))));
}
