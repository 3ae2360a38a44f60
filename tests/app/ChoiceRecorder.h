/*
 * Gives toolbar tests a started program with a made-up font list and a document that logs the
 * commands reaching it. StartWithDocument registers a template whose factory makes a
 * RecordingDocument; its handler reads the main frame's pending choice and appends a
 * ReceivedCommand to the list behind Received(). That list and the installed fonts are shared by
 * the process, so the fixture resets both around each test.
 */
#pragma once
// A started program over a fake list of installed faces, with an open document that records
// every toolbar command it receives together with the pending choice at that moment.
#include "AppTestKit.h"

#include "controls/Choices.h"
#include "document/FontArray.h"
#include "tests/common/TestUtil.h"

#include <optional>
#include <vector>

namespace apptest {

// Holds the choice by value, so it stays readable after the frame has moved on. When noChoice is
// false and the three optionals are empty, a choice was pending but of some other type.
struct ReceivedCommand {
    uint32 id = 0;
    std::optional<CFontChoosen> font;
    std::optional<CChoosenFind> find;
    std::optional<CChoosenField> field;
    bool noChoice = false;
};

inline std::vector<ReceivedCommand>& Received()
{
    static std::vector<ReceivedCommand> r;
    return r;
}

class RecordingDocument : public FwDocument {
public:
    RecordingDocument()
    {
        OnCommandRange(33240, 35299, [](uint32 id) {
            ReceivedCommand c;
            c.id = id;
            FwObject* choice = CLabelsApp::Get()->MainFrame()->PendingChoice();
            if (auto* f = dynamic_cast<CFontChoosen*>(choice)) c.font = *f;
            if (auto* f = dynamic_cast<CChoosenFind*>(choice)) c.find = *f;
            if (auto* f = dynamic_cast<CChoosenField*>(choice)) c.field = *f;
            c.noChoice = choice == nullptr;
            Received().push_back(c);
        });
    }
};

inline plat::FontReport Face(const char* name, int32 type, int32 pointSize = 0)
{
    plat::FontReport r;
    r.face = name;
    r.fontType = type;
    r.charSet = 0;
    r.script = "Western";
    r.pointSize = pointSize;
    r.detailsKnown = true;
    return r;
}

class ToolBarApp : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Received().clear();
        // Four reports name three faces: Beta is reported once for size 10 and once for size 13.
        SetFaces({Face("Alpha", kFontTypeTrueType), Face("Beta", kFontTypeRaster, 10), Face("Beta", kFontTypeRaster, 13),
                  Face("Gamma", kFontTypeTrueType)});
    }
    void TearDown() override
    {
        // The program goes down before the font list changes beneath it.
        AppTest::TearDown();
        InstalledFonts().SetEnumerator({});
        EnumerateInstalledFonts();
        Received().clear();
    }
    static void SetFaces(std::vector<plat::FontReport> faces)
    {
        // The faces are captured by value because the enumerator outlives this call's parameter.
        InstalledFonts().SetEnumerator([faces](std::vector<plat::FontReport>& out) {
            out = faces;
            return true;
        });
        EnumerateInstalledFonts();
    }
    // Starts the program and opens a recording document; false when either fails.
    bool StartWithDocument()
    {
        Services().addDocTemplates = [](CLabelsApp& a) {
            FwDocTemplate::Factories f;
            f.document = [] { return new RecordingDocument; };
            f.frame = [] { return new FwMdiChild; };
            f.view = [] { return new FwView; };
            auto t = std::make_unique<FwDocTemplate>(129, kLabelDocString, f);
            t->SetMenu(FwMenu::Parse("popup \"&Text\"\n  item 33442 \"Font\"\nend\n"));
            a.AddDocTemplate(std::move(t));
        };
        if (!Start({}, false)) return false;
        return app->OpenDocumentFile(dir.FileStd("a.lbl")) != nullptr;
    }
    pmltest::TempDir dir;
};

} // namespace apptest
