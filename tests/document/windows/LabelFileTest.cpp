// Label files: the bytes of a new document's file, the round trip of pages and frames, the
// checks that refuse or flag a file, safe saves (disk full, failing writes, unreadable swap
// records, permission bits, links, locks, read-only folders), old versions, the thumbnail, and
// the view state at close and restore.
#include "document/LabelsDoc.h"

#include "app/LabelsView.h"
#include "document/FontArray.h"
#include "dialogs/FontReplacementDialog.h"
#include "document/LogFontArray.h"
#include "document/CurrPageMng.h"
#include "document/FPict.h"
#include "document/FUndef.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/LabelFileFormat.h"
#include "document/LabelPrefs.h"
#include "document/Pages.h"
#include "document/PasteboardFrames.h"
#include "document/StoryTable.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/Dib.h"
#include "platform/FileReplace.h"
#include "platform/framework/FwModal.h"
#include "support/Picture.h"
#include "support/TFileMng.h"
#include "tests/common/TestUtil.h"
#include "text/LTxtMng.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// With position 0, rfind can match only at the start of the text, so this is a prefix test:
// callers give the opening words of a message and ignore what follows. An empty start would count
// each recorded alert.
int CountAlerts(const plat::RecordingAlertService& r, const std::string& start)
{
    int n = 0;
    for (const plat::AlertRequest& a : r.shown)
        if (a.text.rfind(start, 0) == 0) ++n;
    return n;
}

// Decodes the header from a copy of the file's first bytes. There is no length check here, so the
// caller must pass at least kLabelFileHeaderSize bytes; the callers read files that a save has
// just written.
LabelFileHeader HeaderOf(const Bytes& file)
{
    LabelFileHeader h;
    uint8 head[kLabelFileHeaderSize];
    std::memcpy(head, file.data(), kLabelFileHeaderSize);
    DecodeLabelFileHeader(head, &h);
    return h;
}

// The counterpart of HeaderOf: it encodes the fields over the first bytes in place and leaves the
// length and all later bytes alone. So a good file can be given one wrong header field while its
// sections stay intact.
void PutHeader(Bytes& file, const LabelFileHeader& h)
{
    uint8 head[kLabelFileHeaderSize];
    EncodeLabelFileHeader(h, head);
    std::memcpy(file.data(), head, kLabelFileHeaderSize);
}

// The geometry is written straight into the frame's attributes, past any setter, so Recompute has
// to follow, once all four values are in place.
void Place(CFUndef* f, int32 x, int32 y, int16 w, int16 h)
{
    FrameGeometry& g = f->Attributes().geometry;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    f->Recompute(true);
}

// The test fixture gives each test its own folder and its own alert recorder. Recorded alerts add
// up over a test, so a test that counts them clears the list just before the step it measures.
struct LabelFiles : ::testing::Test {
    // The default font (Arial, served by a metric-compatible face) is installed, so opening a
    // document offers no replacements unless a test stores a face that is missing.
    static void SetUpTestSuite() { EnumerateInstalledFonts(); }

    pmltest::TempDir dir;
    plat::ScopedAlertRecorder alerts;

    std::string Path(const std::string& name) const { return dir.FileStd(name); }
    Bytes Read(const std::string& name) const { return pmltest::ReadAll(dir.File(QString::fromStdString(name))); }
    void Write(const std::string& name, const Bytes& b) const { pmltest::WriteAll(dir.File(QString::fromStdString(name)), b); }

    // Extra pages go in after page 1, so NewDoc(3) inserts 3 - 1 = 2 pages. The first update comes
    // last, when the pages exist, as it does after an open.
    static std::unique_ptr<CLabelsDoc> NewDoc(int16 pages = 1)
    {
        auto doc = std::make_unique<CLabelsDoc>();
        // The unique_ptr owns the document. Closing it must not delete it too, since some tests
        // call OnCloseDocument and reset the pointer afterwards.
        doc->autoDelete = false;
        EXPECT_TRUE(doc->OnNewDocument());
        if (pages > 1) doc->InsertPages(1, int16(pages - 1), kPageKindNormal, 0);
        doc->InitialUpdate();
        return doc;
    }
    // Saves as the framework does: the document takes the name when the save succeeded.
    static bool Save(CLabelsDoc& doc, const std::string& path)
    {
        // On failure the document keeps its former name, so a refused save leaves its identity as
        // it was.
        if (!doc.OnSaveDocument(path)) return false;
        doc.SetPathName(path, false);
        return true;
    }
    static std::unique_ptr<CLabelsDoc> Open(const std::string& path)
    {
        // Returns null when the document refuses the file, so the caller can compare with nullptr
        // and then look at the alerts. The path is set before the first update, and a document
        // closed before that update stores no view state.
        auto doc = std::make_unique<CLabelsDoc>();
        doc->autoDelete = false;
        if (!doc->OnOpenDocument(path)) return nullptr;
        doc->SetPathName(path, false);
        doc->InitialUpdate();
        return doc;
    }
    // A frame at (x, y) relative to the first side's cell of the shown page.
    static CFUndef* NewAt(CLabelsDoc& doc, int32 x, int32 y, int16 kind = kFrameKindUndef)
    {
        CFUndef* f = doc.CreateFrame(kind);
        EXPECT_NE(f, nullptr);
        // The offsets are added to the cell's corner, so a negative x or y puts the frame outside
        // the cell. The frame is 20 by 15 until a test places it again.
        const plat::Rect cell = doc.Settings().cellRect[0];
        if (f) Place(f, cell.left + x, cell.top + y, 20, 15);
        return f;
    }
    // The names in the test folder.
    QStringList Names() const { return QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

// ---------------------------------------------------------------- a new document's bytes

TEST_F(LabelFiles, ANewDocumentsFileMatchesTheFixture)
{
    auto doc = NewDoc();
    // An older, longer file of that name is replaced and nothing of its tail stays.
    Write("new.lbl", Bytes(9000, 0xAB));
    // Set by hand so that the check after the save means something: a new document that was
    // unmodified anyway would pass it too.
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(Save(*doc, Path("new.lbl")));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(alerts.recorder.shown.empty());
    const Bytes saved = Read("new.lbl");
    const LabelFileHeader h = HeaderOf(saved);
    // The file on disk must end where its header says. The 9000 bytes written before are longer
    // than the new file, so a save that wrote over them without cutting would fail here.
    ASSERT_EQ(int64(saved.size()), h[kHdrEnd]) << "truncated to the end offset";
    EXPECT_EQ(h[kHdrErrorFlag], 0);
    EXPECT_EQ(Bytes(saved.begin() + 4, saved.begin() + 12), (Bytes{'d', 'l', 'M', 'P', '2', '_', 'M', 'P'}));
    EXPECT_EQ(h[kHdrKind], kLabelFileSignature);
    EXPECT_EQ(h[kHdrVersion], 12);
    EXPECT_EQ(h[kHdrPrintAt], 2000);
    EXPECT_EQ(h[kHdrColorsAt], 2048);
    // The sections lie back to back: the colours start at 2048 and take 576 bytes, and 2048 + 576
    // = 2624 is where the fonts start.
    EXPECT_EQ(h[kHdrFontsAt], 2624);
    EXPECT_EQ(h[kHdrColorsSize], 576);
    EXPECT_EQ(h[kHdrFontsSize], 4 + 48) << "the default font";
    EXPECT_EQ(h[kHdrReservedSize], 0);
    EXPECT_EQ(h[kHdrReserved2Size], 0);
    // One page gives four leading bytes and one entry of 188 bytes, in the same way as the font
    // section holds four bytes and one record of 48.
    EXPECT_EQ(h[kHdrPagesSize], 4 + 188);
    EXPECT_EQ(h[kHdrPageCount], 1);
    EXPECT_EQ(h[kHdrFrameCount], 0);
    EXPECT_EQ(h[kHdrFrameTableSize], 0);
    EXPECT_EQ(h[kHdrStoryCount], 0);
    EXPECT_EQ(h[kHdrStoryTableSize], 0);
    EXPECT_EQ(h[kHdrThumbnailMarker], kThumbnailMarker);
    // The marker is checked as raw bytes as well as through the decoded header. An encoder and
    // decoder that shared a wrong byte order would agree with each other, but not with these four
    // characters.
    EXPECT_EQ(Bytes(saved.begin() + 100, saved.begin() + 104), (Bytes{' ', 'B', 'I', 'D'}));
    EXPECT_EQ(h[kHdrLast], 0);
    EXPECT_EQ(h[kHdrThumbnailSize], 0) << "the thumbnail switch is off by default";
    // With no thumbnail its section is empty, so its start and the end of the file are the same
    // offset.
    EXPECT_EQ(h[kHdrThumbnailAt], h[kHdrEnd]);
    // The gap up to the print section at 2000 must be zeros, so that saving the same label gives
    // the same bytes and nothing left in a buffer gets into the file.
    for (int i = 761; i < 2000; ++i) ASSERT_EQ(saved[size_t(i)], 0) << "at " << i;
    EXPECT_EQ(plat::LoadU32LE(saved.data() + 444), 313u) << "the label type's stored length";

    // Byte for byte the fixture, but for the default font's record, which is the first installed
    // face's where no face serves Arial.
    const Bytes fixture = pmltest::ReadAll(pmltest::DataFile(QStringLiteral("labels/new.lbl")));
    // The sizes must agree first, because the ranges below use offsets taken from the saved file
    // on both buffers.
    ASSERT_EQ(fixture.size(), saved.size());
    // Skips the section's four leading bytes and the first four bytes of the record: 2624 + 4 + 4
    // = 2632. The comparison leaves out the 44 bytes from there and resumes at 2676, where the
    // 48-byte record ends.
    const long record = h[kHdrFontsAt] + 4 + 4;
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + record), Bytes(fixture.begin(), fixture.begin() + record));
    EXPECT_EQ(Bytes(saved.begin() + record + 44, saved.end()), Bytes(fixture.begin() + record + 44, fixture.end()));
}

// ---------------------------------------------------------------- the round trip

struct Placed {
    // What a frame must bring back from a file to count as the same one in the same place.
    uint16 id;
    int32 x, y;
};

// Lists the frames in the page manager's display order. Vectors compare element by element, so two
// equal lists also prove that the stacking order is unchanged, not just the set of frames.
std::vector<Placed> Shown(CLabelsDoc& doc)
{
    std::vector<Placed> v;
    CCurrPageMng* m = doc.CurrPageMng();
    for (int32 i = 0; i < m->FrameCountOnDisplay(); ++i) {
        const CFUndef* f = m->FrameAt(i);
        v.push_back({f->Placement().frameId, f->Attributes().geometry.x, f->Attributes().geometry.y});
    }
    return v;
}

// EXPECT_EQ on two lists of Placed needs this; the vector comparison finds it through the
// namespace of Placed.
bool operator==(const Placed& a, const Placed& b) { return a.id == b.id && a.x == b.x && a.y == b.y; }

// The stored record of a frame in a saved file.
Bytes RecordIn(const Bytes& file, uint16 id)
{
    // Searches by id rather than by position, so records can be compared between two files whose
    // tables may be ordered differently. An id that is not in the table gives an empty result;
    // callers assert that the first record is not empty, as two missing records would compare
    // equal.
    const LabelFileHeader h = HeaderOf(file);
    for (int32 i = 0; i < h[kHdrFrameCount]; ++i) {
        FrameTableEntry e;
        e.Load(file.data() + h[kHdrFrameTableAt] + i * kFrameEntrySize);
        // The stored offset counts from the start of the file, not from the start of the records.
        if (e.head.id == id) return Bytes(file.begin() + e.head.offset, file.begin() + e.head.offset + e.head.size);
    }
    return {};
}

TEST_F(LabelFiles, PagesFramesGroupsAndThePasteboardComeBack)
{
    auto doc = NewDoc(3);
    std::vector<std::vector<Placed>> pages(3);
    std::vector<uint16> groupIds;
    for (int16 p = 1; p <= 3; ++p) {
        doc->GoToPage(p);
        // Page p gets p + 1 frames, so the three pages hold 2, 3 and 4. The positions depend on
        // both p and i, which makes a frame that came back on the wrong page show up.
        for (int32 i = 0; i < p + 1; ++i) {
            CFUndef* f = NewAt(*doc, 10 * i + p, 7 * i);
            f->Attributes().fillColor = uint8(p + i);
        }
        if (p == 2) {
            // A group is a frame of its own whose id is pushed onto its members. UpdateGroupFrames
            // runs after both members carry the id.
            CFUndef* g = doc->CreateFrame(kFrameKindGroup);
            ASSERT_NE(g, nullptr);
            groupIds.push_back(g->Placement().frameId);
            CCurrPageMng* m = doc->CurrPageMng();
            m->FrameAt(0)->PushGroupId(g->Placement().frameId);
            m->FrameAt(1)->PushGroupId(g->Placement().frameId);
            m->UpdateGroupFrames();
            // Puts the third frame at position 0, so the display order on this page is no longer
            // the order of creation and a reader that merely sorted by age would fail.
            m->MoveFrameBackTo(m->FrameAt(2), 0);
        }
    }
    // Two frames on the pasteboard, off every cell.
    doc->GoToPage(1);
    // NewAt adds the cell's left edge again, so the frame lands at x = 1 on the page wherever the
    // cell starts: left + (-left + 1) = 1.
    const uint16 board1 = NewAt(*doc, -doc->Settings().cellRect[0].left + 1, 0)->Placement().frameId;
    const uint16 board2 = NewAt(*doc, -doc->Settings().cellRect[0].left + 1, 40)->Placement().frameId;
    // The lists are taken only now, when the pasteboard frames exist, because a shown page lists
    // those as well; page 2 is checked for both of them after the reopening.
    for (int16 p = 1; p <= 3; ++p) {
        doc->GoToPage(p);
        pages[size_t(p - 1)] = Shown(*doc);
    }
    // Two stories (text boxes show them once they exist).
    const uint16 story1 = doc->Stories()->AppendEntry(false);
    const uint16 story2 = doc->Stories()->AppendEntry(false);
    // An id of 0 means that no story was made.
    ASSERT_NE(story1, 0);
    ASSERT_NE(story2, 0);
    doc->GoToPage(1);
    ASSERT_TRUE(Save(*doc, Path("trip.lbl")));
    const Bytes first = Read("trip.lbl");
    // The terms are page 1, page 2, the group frame, page 3 and the pasteboard: 2 + 3 + 1 + 4 + 2
    // = 12 frames. Each pasteboard frame is counted once, though more than one page shows it.
    EXPECT_EQ(HeaderOf(first)[kHdrFrameCount], 2 + 3 + 1 + 4 + 2);
    EXPECT_EQ(HeaderOf(first)[kHdrPageCount], 3);
    EXPECT_EQ(HeaderOf(first)[kHdrStoryCount], 2);
    EXPECT_EQ(HeaderOf(first)[kHdrStoryTableSize], 2 * 20);
    // The document holds its file locked, so it has to go before the same file can be opened
    // again.
    doc.reset();

    auto back = Open(Path("trip.lbl"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPageCount(), 3);
    for (int16 p = 1; p <= 3; ++p) {
        back->GoToPage(p);
        EXPECT_EQ(Shown(*back), pages[size_t(p - 1)]) << "page " << p;
    }
    back->GoToPage(2);
    ASSERT_EQ(back->CurrPageMng()->GroupFrameCount(), 1);
    EXPECT_EQ(back->CurrPageMng()->GroupFrameAt(0)->Placement().frameId, groupIds[0]);
    const std::vector<Placed> two = Shown(*back);
    EXPECT_TRUE(std::any_of(two.begin(), two.end(), [&](const Placed& q) { return q.id == board1; }));
    EXPECT_TRUE(std::any_of(two.begin(), two.end(), [&](const Placed& q) { return q.id == board2; }));
    // Going through the pages loads their frames, which must not count as a change.
    EXPECT_FALSE(back->IsModified());
    ASSERT_EQ(back->Stories()->Count(), 2);
    // LoadById returns 0 on success. The stories loaded here are unloaded again before the save
    // below.
    EXPECT_EQ(back->Stories()->LoadById(story1, 0), 0);
    EXPECT_EQ(back->Stories()->LoadById(story2, 0), 0);
    back->Stories()->UnloadAll(0);

    // Page 3 is never shown again: its frames go back as they were stored.
    back->GoToPage(1);
    ASSERT_TRUE(Save(*back, Path("trip2.lbl")));
    const Bytes second = Read("trip2.lbl");
    // Compares the stored bytes rather than the decoded values, so a field that changes on the way
    // through the document is noticed even if no other check reads it.
    for (const Placed& q : pages[2]) {
        const Bytes a = RecordIn(first, q.id);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(RecordIn(second, q.id), a) << "frame " << q.id;
    }
}

// Lines are not stored: a page shown again after a save, an opened label's page and a page shown
// later lay out their text boxes.
TEST_F(LabelFiles, TextBoxesOfAnOpenedLabelAreLaidOutWhenTheirPageIsShown)
{
    auto doc = NewDoc(2);
    for (int16 p = 1; p <= 2; ++p) {
        doc->GoToPage(p);
        CFText* box = AsTextBox(NewAt(*doc, 5, 5, kFrameKindText));
        ASSERT_NE(box, nullptr);
        // NewAt's 20 by 15 is too small for this purpose; at 200 by 40 the short text takes one
        // line, which the assertion at the end of the loop relies on.
        Place(box, box->Attributes().geometry.x, box->Attributes().geometry.y, 200, 40);
        ASSERT_NE(doc->Frames()->NewStoryForBox(box, 0), 0);
        CLTxtMng& engine = *doc->Stories()->TextEngine();
        const std::string text = "page " + std::to_string(p);
        // The story made for the box comes first, then its first paragraph is loaded, and only
        // then can text go in at position 0. ReflowBox afterwards makes the lines that are
        // counted.
        ASSERT_EQ(engine.LoadParagraph(0), 0);
        ASSERT_TRUE(engine.InsertText(0, reinterpret_cast<const uint8*>(text.data()), int32(text.size())));
        doc->Frames()->ReflowBox(box->Placement().frameId, false);
        ASSERT_EQ(box->Lines().Count(), 1);
    }
    // Returns -1 where the page has no text box, so a lost box can be told from a box that is
    // there but has no lines.
    auto shownBoxLines = [](CLabelsDoc& d) {
        int32 index = 0;
        CFUndef* box = d.CurrPageMng()->FindNextTextFrame(&index);
        return box ? AsTextBox(box)->Lines().Count() : -1;
    };
    doc->GoToPage(1);
    ASSERT_TRUE(Save(*doc, Path("text.lbl")));
    EXPECT_EQ(shownBoxLines(*doc), 1) << "after the save";
    doc.reset();

    auto back = Open(Path("text.lbl"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(shownBoxLines(*back), 1) << "opened";
    // Page 2 comes first because it has not been shown since the open. Page 1 was laid out at the
    // open and is now left and shown again, which is the other case.
    for (const int16 p : {2, 1}) {
        back->GoToPage(p);
        EXPECT_EQ(shownBoxLines(*back), 1) << "page " << p;
    }
}

// The picture of a linked picture frame (the file's, not stored in the label file), or null.
PictureHandle LinkedPictureOf(CLabelsDoc& doc, uint16 id, CFPict** frame)
{
    *frame = nullptr;
    // The frame is handed back through the pointer even when there is no picture, so the caller
    // can still examine its link. It stays null if no picture frame on the shown page has this id.
    CCurrPageMng* m = doc.CurrPageMng();
    for (int32 i = 0; i < m->FrameCountOnDisplay(); ++i)
        if (m->FrameAt(i)->Placement().frameId == id) *frame = dynamic_cast<CFPict*>(m->FrameAt(i));
    if (!*frame || (*frame)->GetPictureForDrawing(0) != 0) return nullptr;
    // The screen picture may not be in memory yet although the frame is ready for drawing; it is
    // then loaded here. The handle stays the frame's, so callers do not dispose of it and use it
    // only while the document lives.
    if (!(*frame)->ScreenPicture()) (*frame)->LoadFromTempFile(1);
    return (*frame)->ScreenPicture();
}

TEST_F(LabelFiles, ALinkedPictureComesBackFromItsFileAndKeepsItsPathWhenTheFileIsGone)
{
    // The red block covers x from 10 to 29 and y from 5 to 14. The pixel read at (20, 10) lies
    // inside it and the one at (1, 1) in the white border.
    QImage png(40, 20, QImage::Format_RGB32);
    png.fill(Qt::white);
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x) png.setPixel(x, y, qRgb(255, 0, 0));
    ASSERT_TRUE(png.save(dir.File("pic.png"), "PNG"));
    PathSpec spec;
    ASSERT_EQ(MakePathSpec(Path("pic.png").c_str(), &spec), 0);

    auto doc = NewDoc();
    auto* made = dynamic_cast<CFPict*>(NewAt(*doc, 5, 5, kFrameKindPicture));
    ASSERT_NE(made, nullptr);
    // This call reports failure as a true value, unlike the save and open calls. The false
    // argument leaves the picture linked, which the embed value of 0 confirms after the reopening.
    ASSERT_FALSE(made->LoadPictureFile(&spec, false));
    const uint16 id = made->Placement().frameId;
    ASSERT_TRUE(Save(*doc, Path("link.lbl")));
    doc.reset();
    const Bytes first = Read("link.lbl");

    // Opened, the frame shows the file's picture: white with a red middle.
    auto showsThePicture = [&](const std::string& name) {
        auto back = Open(Path(name));
        ASSERT_NE(back, nullptr);
        CFPict* f = nullptr;
        PictureHandle picture = LinkedPictureOf(*back, id, &f);
        ASSERT_NE(picture, nullptr) << name;
        // A ColorRef keeps red in its lowest byte, so 0x000000FF is pure red, where Qt's qRgb has
        // red in the third byte.
        EXPECT_EQ(GetPicturePixelColor(picture, 20, 10), plat::ColorRef(0x000000FF));
        EXPECT_EQ(GetPicturePixelColor(picture, 1, 1), plat::ColorRef(0x00FFFFFF));
        EXPECT_FALSE(back->IsModified());
    };
    showsThePicture("link.lbl");

    // The file gone: the frame opens without a picture and is saved with its link unchanged.
    ASSERT_TRUE(QFile::remove(dir.File("pic.png")));
    {
        auto back = Open(Path("link.lbl"));
        ASSERT_NE(back, nullptr);
        CFPict* f = nullptr;
        // There is no picture, yet the frame itself must be found: the next line separates a lost
        // picture from a lost frame.
        EXPECT_EQ(LinkedPictureOf(*back, id, &f), nullptr);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Block().embed, 0);
        EXPECT_EQ(f->Block().hasFile, 1);
        EXPECT_EQ(f->Block().kind, kPictKindBitmap);
        EXPECT_TRUE(EqualPathSpecs(&f->Block().path, &spec));
        // Saved under a second name, so the record written without the picture can be compared
        // with the one written while the picture was there.
        ASSERT_TRUE(Save(*back, Path("link2.lbl")));
    }
    const Bytes a = RecordIn(first, id);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(RecordIn(Read("link2.lbl"), id), a);

    // The picture back in its place: the saved copy shows it again.
    ASSERT_TRUE(png.save(dir.File("pic.png"), "PNG"));
    // Opens the copy that was saved while the picture was missing. It can show the picture only if
    // the link in it is still whole.
    showsThePicture("link2.lbl");
}

// ---------------------------------------------------------------- refusing and flagging files

TEST_F(LabelFiles, SignaturesVersionsAndTheDamagedFlag)
{
    auto doc = NewDoc();
    NewAt(*doc, 5, 5);
    ASSERT_TRUE(Save(*doc, Path("good.lbl")));
    doc.reset();
    const Bytes good = Read("good.lbl");

    // One changed header field, and the alert it must cause.
    struct Case {
        const char* what;
        int32 index;
        int32 value;
        const char* message; // null: it opens
    };
    const Case cases[] = {
        {"version 9", kHdrVersion, 9, "Previous version document."},
        {"version 13", kHdrVersion, 13, "Previous version document."},
        {"second signature", kHdrSignature2, 0x12345678, "File is not the application data file."},
        {"old first, new second", kHdrSignature, kOldLabelFileSignature, "File is not the application data file."},
        {"damaged flag", kHdrErrorFlag, 1, "Document is damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the good bytes for each case, so the result depends on one field alone
        // and not on what an earlier case left.
        Bytes b = good;
        LabelFileHeader h = HeaderOf(b);
        h[c.index] = c.value;
        PutHeader(b, h);
        Write("case.lbl", b);
        alerts.recorder.shown.clear();
        auto opened = Open(Path("case.lbl"));
        EXPECT_EQ(CountAlerts(alerts.recorder, c.message), 1);
        // The flag is the one case that warns and still loads; the wrong versions and signatures
        // give no document at all.
        if (c.index == kHdrErrorFlag) {
            ASSERT_NE(opened, nullptr) << "a flagged file still loads";
            EXPECT_EQ(opened->Frames()->Count(), 1);
        } else {
            EXPECT_EQ(opened, nullptr);
        }
    }

    // The older pair is read and the next save writes today's.
    Bytes old = good;
    LabelFileHeader h = HeaderOf(old);
    // Both words have to change together. The old first word with today's second is one of the
    // refused cases above.
    h[kHdrSignature] = kOldLabelFileSignature;
    h[kHdrSignature2] = kOldLabelFileSignature2;
    PutHeader(old, h);
    Write("old.lbl", old);
    alerts.recorder.shown.clear();
    auto reopened = Open(Path("old.lbl"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    ASSERT_TRUE(Save(*reopened, Path("old.lbl")));
    const Bytes resaved = Read("old.lbl");
    // Bytes 4 to 11 hold the two signature words, so after the save the older file carries the
    // same pair as a file written today.
    EXPECT_EQ(Bytes(resaved.begin() + 4, resaved.begin() + 12), Bytes(good.begin() + 4, good.begin() + 12));
}

TEST_F(LabelFiles, HeadersThatDoNotFitTheFileLoadNothing)
{
    auto doc = NewDoc();
    NewAt(*doc, 5, 5);
    // Two frames are needed: the case with a count of 3 must disagree with a table of two entries,
    // and the later case copies the id of one entry onto the other.
    NewAt(*doc, 9, 9);
    ASSERT_TRUE(Save(*doc, Path("good.lbl")));
    doc.reset();
    const Bytes good = Read("good.lbl");
    const LabelFileHeader g = HeaderOf(good);

    struct Case {
        const char* what;
        int32 index;
        int32 value;
    };
    // The values sit close to valid ones. An end of size + 1 is one byte too far, a page list that
    // starts 4 bytes before the end cannot hold its own section, and a font offset 8 below the
    // colours reverses the order of two sections.
    const Case cases[] = {
        {"end past the file", kHdrEnd, int32(good.size()) + 1},
        {"negative colour size", kHdrColorsSize, -1},
        {"page list past the end", kHdrPagesAt, int32(good.size()) - 4},
        {"frame table not whole entries", kHdrFrameTableSize, g[kHdrFrameTableSize] - 1},
        {"frame count against size", kHdrFrameCount, 3},
        {"story count against size", kHdrStoryCount, 1},
        {"page count against size", kHdrPageCount, 2},
        {"sections out of order", kHdrFontsAt, g[kHdrColorsAt] - 8},
        {"thumbnail before the stories", kHdrThumbnailAt, g[kHdrPagesAt]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        LabelFileHeader h = g;
        h[c.index] = c.value;
        PutHeader(b, h);
        Write("bad.lbl", b);
        alerts.recorder.shown.clear();
        // Each misfit is refused as a whole, with one alert, rather than loading the sections that
        // still look right.
        EXPECT_EQ(Open(Path("bad.lbl")), nullptr);
        EXPECT_EQ(CountAlerts(alerts.recorder, "Error read document."), 1);
    }

    // Two frames under one id: entries are found by id, so such a table is refused.
    {
        Bytes b = good;
        // The id lies 4 bytes into a table entry and is 2 bytes long. Copying it from the first
        // entry to the second leaves the header valid, so only a check of the table itself can
        // refuse this file.
        const int32 second = g[kHdrFrameTableAt] + kFrameEntrySize;
        std::memcpy(b.data() + second + 4, b.data() + g[kHdrFrameTableAt] + 4, 2);
        Write("bad.lbl", b);
        alerts.recorder.shown.clear();
        EXPECT_EQ(Open(Path("bad.lbl")), nullptr);
        EXPECT_EQ(CountAlerts(alerts.recorder, "Error read document."), 1);
    }

    // A swap disk with no more than the file's length free: 455.
    Write("bad.lbl", good);
    alerts.recorder.shown.clear();
    // Built by hand instead of through Open, because the probe must be in place before the
    // document opens and because the document is examined after the refusal.
    CLabelsDoc tight;
    tight.autoDelete = false;
    // Static because the probe is a plain function pointer: a lambda that captured a local
    // variable could not be converted to one.
    static double s_free = 0;
    s_free = g[kHdrEnd];
    tight.SwapFile()->SetFreeSpaceProbe([](const char*) { return s_free; });
    EXPECT_FALSE(tight.OnOpenDocument(Path("bad.lbl")));
    EXPECT_EQ(CountAlerts(alerts.recorder, "The disk is full. Cannot open document."), 1);
    EXPECT_EQ(tight.Frames()->Count(), 0);
    // A refused open must not keep the label file, or its lock would shut out the next attempt.
    EXPECT_EQ(tight.LabelFile(), kInvalidFileHandle);
}

// ---------------------------------------------------------------- saves that fail

double g_saveFree = 0;
// Reports whatever g_saveFree holds at that moment, so a test can change the free space between
// two saves without setting the probe again.
double SaveFree(const char*) { return g_saveFree; }

// The probe belongs to the class, not to one document, so a probe left in place would act on the
// tests that follow. A destructor clears it even when an ASSERT leaves the test early.
struct ProbeReset {
    ~ProbeReset() { CLabelsDoc::SetSaveFreeSpaceProbe(nullptr); }
};

TEST_F(LabelFiles, TooLittleSpaceForTheWholeNewFileChangesNothing)
{
    ProbeReset reset;
    auto doc = NewDoc();
    ASSERT_TRUE(Save(*doc, Path("full.lbl")));
    const Bytes before = Read("full.lbl");
    NewAt(*doc, 1, 1);
    ASSERT_TRUE(doc->IsModified());
    CLabelsDoc::SetSaveFreeSpaceProbe(&SaveFree);
    // The save asks for the length of the swap file plus 10000 bytes. One byte less is refused;
    // the added 1 further down reaches the limit exactly, and that is enough.
    g_saveFree = double(doc->SwapFile()->GetLength()) + 10000 - 1;
    alerts.recorder.shown.clear();
    EXPECT_FALSE(Save(*doc, Path("full.lbl")));
    EXPECT_EQ(CountAlerts(alerts.recorder, "Disk is full"), 1);
    EXPECT_TRUE(doc->IsModified());
    // The space is checked before the old file is touched, so its bytes are the same after the
    // refusal.
    EXPECT_EQ(Read("full.lbl"), before);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 1);
    g_saveFree += 1;
    EXPECT_TRUE(Save(*doc, Path("full.lbl")));
}

// Writes beyond the limit fail (with SIGXFSZ ignored) while the scope lasts.
struct FileSizeLimit {
    // The limit holds for every file the process writes, not just the label file, so a scope
    // should enclose the save and nothing else.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error
        // instead, which is the case the save has to handle.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit cap = previous;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        cap.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first and the handler second. The other way round, a write between
        // the two steps could still hit the limit and end the process.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(LabelFiles, AFailingWriteKeepsTheOldFileAndHandle)
{
    auto doc = NewDoc();
    NewAt(*doc, 3, 3);
    ASSERT_TRUE(Save(*doc, Path("keep.lbl")));
    const Bytes before = Read("keep.lbl");
    const FileHandle handle = doc->LabelFile();
    // A loop that runs at most once: it gives the new frame a colour and is skipped if NewAt
    // returned null.
    for (CFUndef* f = NewAt(*doc, 8, 8); f; f = nullptr) f->Attributes().fillColor = 4;
    // The limit cuts the new file inside the fixed part, the padding, the sections and the tail.
    for (rlim_t limit : {rlim_t(60), rlim_t(500), rlim_t(1999), rlim_t(2100), rlim_t(2700), rlim_t(before.size() + 100)}) {
        // By the offsets of a new file, 1999 is the last byte before the print section, 2100 lies
        // in the colours (2048 to 2623) and 2700 beyond the first font record, which ends at 2676.
        // The last limit is above the old file's size but below that of the new one, which has a
        // frame more.
        SCOPED_TRACE(limit);
        alerts.recorder.shown.clear();
        bool saved = true;
        {
            // The inner block ends the limit before the checks run, so that reading, listing and
            // reporting are not affected by it.
            FileSizeLimit cap(limit);
            saved = doc->OnSaveDocument(Path("keep.lbl"));
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(CountAlerts(alerts.recorder, "Error write document."), 1);
        EXPECT_TRUE(doc->IsModified());
        // The same handle means the document still holds its old file, lock included; a failed
        // save must not close it.
        EXPECT_EQ(doc->LabelFile(), handle);
        EXPECT_EQ(Read("keep.lbl"), before);
        // The list includes hidden files, so a half-written file left under a dotted name would be
        // seen.
        EXPECT_EQ(Names(), QStringList{QStringLiteral("keep.lbl")}) << "the new file is removed";
        EXPECT_EQ(doc->GetCurrentPageNumber(), 1);
    }
    // After six failed attempts the document must still hold all its frames and be able to write
    // them.
    ASSERT_TRUE(Save(*doc, Path("keep.lbl")));
    EXPECT_EQ(HeaderOf(Read("keep.lbl"))[kHdrFrameCount], 2);
}

TEST_F(LabelFiles, AnUnreadableSwapRecordFailsTheSaveButAnotherNameKeepsTheFlaggedFile)
{
    {
        // Page 2 gets two frames and page 1 one. The block then closes the document, so the file
        // can be opened again without meeting its lock.
        auto doc = NewDoc(2);
        doc->GoToPage(2);
        NewAt(*doc, 4, 4);
        NewAt(*doc, 6, 6);
        doc->GoToPage(1);
        NewAt(*doc, 2, 2);
        ASSERT_TRUE(Save(*doc, Path("swap.lbl")));
    }
    const Bytes before = Read("swap.lbl");
    auto doc = Open(Path("swap.lbl"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    // Page 2's records lie in the copy of the file; cut it short.
    ASSERT_EQ(SetFileLength(doc->SwapFile()->Handle(), 2100), 0);

    alerts.recorder.shown.clear();
    // Over its own file the save gives up entirely: the good file on disk is worth more than a new
    // one with records missing.
    EXPECT_FALSE(doc->OnSaveDocument(Path("swap.lbl")));
    EXPECT_EQ(CountAlerts(alerts.recorder, "Error write document."), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Read("swap.lbl"), before) << "the document's own file stays";
    EXPECT_EQ(Names(), QStringList{QStringLiteral("swap.lbl")});

    alerts.recorder.shown.clear();
    // Under another name there is no earlier version to protect, so what could be read is written
    // with the error flag set. The save still returns false and the document stays modified, so
    // nothing takes this file for a full copy.
    EXPECT_FALSE(doc->OnSaveDocument(Path("elsewhere.lbl")));
    EXPECT_EQ(CountAlerts(alerts.recorder, "Error write document."), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(HeaderOf(Read("elsewhere.lbl"))[kHdrErrorFlag], 1);
    alerts.recorder.shown.clear();
    auto flagged = Open(Path("elsewhere.lbl"));
    ASSERT_NE(flagged, nullptr);
    EXPECT_EQ(CountAlerts(alerts.recorder, "Document is damaged."), 1);
    // All three frames are counted, the two with unreadable records among them, so the flagged
    // file keeps its whole table.
    EXPECT_EQ(flagged->Frames()->Count(), 3);
}

// A process that adds a frame and saves, again and again, is killed at a random moment: the
// file then opens with every frame of the last save that returned (or of the one in flight).
TEST_F(LabelFiles, EveryReturnedSaveSurvivesTheProcessBeingKilled)
{
    constexpr int kRounds = 8;
    constexpr int kSaves = 12;
    const char* given = std::getenv("PML_KILL_SEED");
    // The seed is printed so that a failing run can be repeated with PML_KILL_SEED. It fixes the
    // chosen save and the delay, while the scheduling of the two processes still varies.
    const uint32 seed = given ? uint32(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("label file kill test: PML_KILL_SEED=%u\n", seed);
    std::mt19937 timing(seed);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string path = Path("kill" + std::to_string(round) + ".lbl");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Output still buffered at the fork would exist in both processes and could be printed
        // twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto doc = NewDoc();
            for (int32 n = 1; n <= kSaves; ++n) {
                NewAt(*doc, n, n);
                // _exit leaves the child without running the destructors and exit handlers it
                // inherited from the test program. The codes 2 and 3 tell a failed save from a
                // failed write to the pipe.
                if (!Save(*doc, path)) _exit(2);
                // The number is sent only after Save has returned, so any number the parent reads
                // stands for a finished save.
                if (write(fds[1], &n, sizeof n) != ssize_t(sizeof n)) _exit(3);
            }
            // The child waits to be killed once its saves are done. If it ended by itself, the
            // check for a signal below would fail.
            for (;;) pause();
        }
        // The parent must give up its own copy of the write end, or the read after the kill would
        // wait forever instead of reaching the end of the pipe.
        close(fds[1]);
        // A value from 0 to 11. With 0 the parent does not wait for any save, so the kill can fall
        // before the first file exists.
        const int32 killAfter = int32(timing() % kSaves);
        int32 done = 0;
        int32 n = 0;
        while (done < killAfter && read(fds[0], &n, sizeof n) == ssize_t(sizeof n)) done = n;
        // A further wait of less than 20 milliseconds, which moves the kill to some point inside a
        // later save.
        std::this_thread::sleep_for(std::chrono::microseconds(timing() % 20000));
        kill(child, SIGKILL);
        while (read(fds[0], &n, sizeof n) == ssize_t(sizeof n)) done = n;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        // Killed before the first save was finished: no file is a proper outcome then. Once a save
        // has been reported, a missing file is an error.
        if (done == 0 && !QFileInfo::exists(QString::fromStdString(path))) continue;
        alerts.recorder.shown.clear();
        auto back = Open(path);
        ASSERT_NE(back, nullptr) << "after " << done << " returned saves";
        EXPECT_TRUE(alerts.recorder.shown.empty());
        const int32 frames = back->Frames()->Count();
        // A save can be complete on disk before its number is sent. After 5 reported saves the
        // file may hold 5 frames, or 6 if the sixth had already replaced it, but no other count.
        EXPECT_TRUE(frames == done || frames == done + 1) << frames << " frames after " << done << " returned saves";
    }
}

// ---------------------------------------------------------------- what a save keeps

TEST_F(LabelFiles, PermissionBitsLinksAndLocks)
{
    auto doc = NewDoc();
    ASSERT_TRUE(Save(*doc, Path("real.lbl")));
    const std::string real = Path("real.lbl");
    // The second save replaces the file, so the mode has to be carried over to the new one; 0640
    // is set by hand so that it is not merely what a new file gets.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    NewAt(*doc, 1, 1);
    ASSERT_TRUE(Save(*doc, real));
    struct stat st;
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The same name: the document holds the new file, locked.
    PathSpec spec;
    EXPECT_EQ(MakePathSpec(real.c_str(), &spec), 0);
    FileHandle other = kInvalidFileHandle;
    // 32 is the answer when another handle holds the file and 0 when it opens. The lock works
    // between handles of one process too, which lets the test check it without a second program.
    EXPECT_EQ(OpenFileFromSpec(&spec, 0, &other), 32);
    EXPECT_NE(doc->LabelFile(), kInvalidFileHandle);
    // Another name: the old file is let go, the new one held.
    ASSERT_TRUE(Save(*doc, Path("copy.lbl")));
    EXPECT_EQ(OpenFileFromSpec(&spec, 0, &other), 0);
    CloseFileHandle(other);
    PathSpec copySpec;
    EXPECT_EQ(MakePathSpec(Path("copy.lbl").c_str(), &copySpec), 0);
    EXPECT_EQ(OpenFileFromSpec(&copySpec, 0, &other), 32);

    // A file another document holds is neither opened nor replaced.
    alerts.recorder.shown.clear();
    EXPECT_EQ(Open(Path("copy.lbl")), nullptr);
    EXPECT_EQ(CountAlerts(alerts.recorder, "I/O File error."), 1);
    auto second = NewDoc();
    alerts.recorder.shown.clear();
    // The refusal must come before anything is replaced, since the other document is still working
    // with that file.
    EXPECT_FALSE(Save(*second, Path("copy.lbl")));
    EXPECT_EQ(CountAlerts(alerts.recorder, "I/O File error."), 1);
    doc.reset();

    // A symbolic link stays a link, and its target gets the new bytes.
    const std::string link = Path("link.lbl");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    auto viaLink = Open(link);
    ASSERT_NE(viaLink, nullptr);
    NewAt(*viaLink, 2, 2);
    NewAt(*viaLink, 3, 3);
    // Replacing the name itself would turn the link into an ordinary file and leave the target
    // old. The save therefore has to follow the link first.
    ASSERT_TRUE(Save(*viaLink, link));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    // Read under the target's own name: the one frame stored earlier and the two added through the
    // link make 3.
    EXPECT_EQ(HeaderOf(Read("real.lbl"))[kHdrFrameCount], 3);
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(LabelFiles, AReadOnlyFolderOpensReadOnly)
{
    // Permission bits do not stop root from creating files, so the folder would not be read-only
    // for it.
    if (::geteuid() == 0) GTEST_SKIP() << "every folder is writable for root";
    auto doc = NewDoc();
    ASSERT_TRUE(Save(*doc, Path("ro.lbl")));
    doc.reset();
    const std::string folder = dir.PathStd();
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    alerts.recorder.shown.clear();
    auto ro = Open(Path("ro.lbl"));
    // EXPECT rather than ASSERT: the test must go on to the last line, which makes the folder
    // writable again so it can be cleaned up.
    EXPECT_NE(ro, nullptr);
    EXPECT_EQ(CountAlerts(alerts.recorder, "Drive is locked."), 1);
    if (ro) {
        ro->SetModifiedFlag(true);
        // A read-only document refuses the save and stays modified, so the user's change is still
        // known to be unsaved.
        EXPECT_FALSE(ro->OnSaveDocument(Path("ro.lbl")));
        EXPECT_TRUE(ro->IsModified());
    }
    ro.reset();
    ::chmod(folder.c_str(), 0755);
}

// ---------------------------------------------------------------- old files

// What a kind this program cannot make yet stores after the base record.
const Bytes kKindBytes{'k', 'i', 'n', 'd', 0};
constexpr uint8 kUnmadeKind = 16; // no frame class has this kind

// A version 11 file made by hand from a saved one: every frame record loses the fit mode and the
// reserved word of today's attributes, and the offsets after them move. The last frame becomes
// one of a kind without a class here, with bytes of its own after the base record.
Bytes AsVersion11(const Bytes& file)
{
    // Takes a file with no stories and no thumbnail, since it writes neither. The bytes up to
    // kHdrReserved2At are kept, the changed records follow from there, then the frame table, and
    // the header is written last, when the offsets are known.
    const LabelFileHeader h = HeaderOf(file);
    const int32 recordsAt = h[kHdrReserved2At];
    Bytes out(file.begin(), file.begin() + recordsAt);
    std::vector<FrameTableEntry> entries;
    for (int32 i = 0; i < h[kHdrFrameCount]; ++i) {
        FrameTableEntry e;
        e.Load(file.data() + h[kHdrFrameTableAt] + i * kFrameEntrySize);
        Bytes r(file.begin() + e.head.offset, file.begin() + e.head.offset + e.head.size);
        // The later pair goes first. If bytes 52 and 53 were removed before it, the reserved word
        // would have moved from 62 to 60 and the wrong bytes would be cut.
        r.erase(r.begin() + 62, r.begin() + 64); // reserved word
        r.erase(r.begin() + 52, r.begin() + 54); // fit mode
        if (i == h[kHdrFrameCount] - 1) {
            e.kind = kUnmadeKind;
            r.insert(r.end(), kKindBytes.begin(), kKindBytes.end());
        }
        // The offset is the length of the output before the record is added. Ordinary records are
        // now 4 bytes shorter and the last one is 1 longer (4 removed, 5 added), so the old
        // offsets cannot be reused.
        e.head.offset = int32(out.size());
        e.head.size = int32(r.size());
        out.insert(out.end(), r.begin(), r.end());
        entries.push_back(e);
    }
    LabelFileHeader v = h;
    v[kHdrVersion] = 11;
    v[kHdrFrameTableAt] = int32(out.size());
    for (const FrameTableEntry& e : entries) {
        uint8 b[kFrameEntrySize];
        e.Store(b);
        out.insert(out.end(), b, b + kFrameEntrySize);
    }
    v[kHdrStoryTableAt] = int32(out.size());
    // Without stories or a thumbnail, these sections are empty and all begin where the file ends.
    v[kHdrStoriesEnd] = v[kHdrThumbnailAt] = v[kHdrEnd] = int32(out.size());
    v[kHdrThumbnailSize] = 0;
    PutHeader(out, v);
    return out;
}

TEST_F(LabelFiles, AVersion11FileOpensConvertedAndSavesAs12)
{
    uint16 unmade = 0;
    {
        auto doc = NewDoc(2);
        for (int16 p = 1; p <= 2; ++p) {
            doc->GoToPage(p);
            CFUndef* f = NewAt(*doc, 5 * p, 6 * p);
            // Stored as 0, so that the 1 expected after the conversion cannot have come from the
            // saved value.
            f->Attributes().fitMode = 0;
            f->Attributes().horizontalLink = int16(30 + p);
            f->Attributes().verticalLinkMode = 2;
        }
        // The loop has left page 2 shown. This frame is made last because AsVersion11 changes the
        // kind of the last table entry, and the record check below depends on that being this one.
        unmade = NewAt(*doc, 50, 50)->Placement().frameId; // on page 2, made kind 16 below
        doc->GoToPage(1);
        ASSERT_TRUE(Save(*doc, Path("v12.lbl")));
    }
    const Bytes v12 = Read("v12.lbl");
    Write("v11.lbl", AsVersion11(v12));

    auto old = Open(Path("v11.lbl"));
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    EXPECT_EQ(old->Version(), 12);
    auto check = [&](CLabelsDoc& d) {
        for (int16 p = 1; p <= 2; ++p) {
            d.GoToPage(p);
            // Page 2 has two frames in the file, but the one of the unknown kind is not displayed,
            // so one is left on either page.
            ASSERT_EQ(d.CurrPageMng()->FrameCountOnDisplay(), 1);
            const FrameAttributes& a = d.CurrPageMng()->FrameAt(0)->Attributes();
            EXPECT_EQ(a.fitMode, 1) << "old files fit";
            EXPECT_EQ(a.horizontalLink, 30 + p);
            EXPECT_EQ(a.verticalLinkMode, 2);
            EXPECT_EQ(a.geometry.x, d.Settings().cellRect[0].left + 5 * p);
        }
        d.GoToPage(1);
    };
    check(*old);
    // Page 2 was converted at open, not when it was shown: save before showing it.
    old.reset();
    // Opened a second time because the first document has already shown page 2. This one is saved
    // with that page unseen, so its records must have been converted by the open alone.
    old = Open(Path("v11.lbl"));
    ASSERT_TRUE(Save(*old, Path("v11.lbl")));
    const Bytes converted = Read("v11.lbl");
    EXPECT_EQ(HeaderOf(converted)[kHdrVersion], 12);
    // The unknown kind's record: today's base part (fit mode 1, as read), its own bytes after it.
    Bytes expected = RecordIn(v12, unmade);
    ASSERT_FALSE(expected.empty());
    // The fit mode takes bytes 52 and 53, low byte first, so a value of 1 is stored as 1, 0.
    expected[52] = 1;
    expected[53] = 0;
    expected.insert(expected.end(), kKindBytes.begin(), kKindBytes.end());
    EXPECT_EQ(RecordIn(converted, unmade), expected);
    old.reset();
    auto again = Open(Path("v11.lbl"));
    ASSERT_NE(again, nullptr);
    check(*again);
}

// ---------------------------------------------------------------- the thumbnail

TEST_F(LabelFiles, TheThumbnailShowsTheFirstLabel)
{
    auto doc = NewDoc();
    CLabelsView view;
    view.resize(300, 300);
    doc->SetView(&view);
    doc->Defaults().thumbnail = 1;
    CFUndef* f = NewAt(*doc, -2, -2);
    const plat::Rect cell = doc->Settings().cellRect[0];
    // Two units beyond the cell on each side, hence the + 4 in both sizes. The frame covers the
    // whole label with its edges outside, so the middle pixel shows the background and no border.
    Place(f, cell.left - 2, cell.top - 2, int16(cell.Width() + 4), int16(cell.Height() + 4));
    constexpr uint8 kRedIndex = 3;
    f->Attributes().backgroundColor = kRedIndex;
    f->Attributes().fillPattern = 1;
    f->Attributes().linePattern = 1;
    ASSERT_TRUE(Save(*doc, Path("thumb.lbl")));
    // The view is declared after the document and so is destroyed before it; the document must not
    // be left pointing to it.
    doc->SetView(nullptr);
    const Bytes saved = Read("thumb.lbl");
    const LabelFileHeader h = HeaderOf(saved);
    ASSERT_GT(h[kHdrThumbnailSize], 4);
    EXPECT_EQ(h[kHdrThumbnailAt] + h[kHdrThumbnailSize], h[kHdrEnd]);
    const int32 blockSize = int32(plat::LoadU32LE(saved.data() + h[kHdrThumbnailAt]));
    // The first four bytes give the size of the picture block without themselves, so the section
    // is 4 larger than the block.
    ASSERT_EQ(blockSize + 4, h[kHdrThumbnailSize]);
    plat::DibLayout layout;
    EXPECT_EQ(plat::ParseDib(saved.data() + h[kHdrThumbnailAt] + 4, blockSize, layout), plat::DibFault::None);

    PictureHandle picture = NewPictureHandle();
    // The whole file is passed along with the thumbnail's offset, so the loader finds the block
    // within the file as a reader of labels would.
    ASSERT_EQ(LoadPictureFromBuffer(picture, saved.data(), int32(saved.size()), h[kHdrThumbnailAt]), 0);
    int32 w = 0, hgt = 0;
    int16 bits = 0;
    ASSERT_TRUE(GetPictureSize(picture, &w, &hgt, &bits));
    EXPECT_EQ(w, cell.Width());
    EXPECT_EQ(hgt, cell.Height());
    EXPECT_EQ(GetPicturePixelColor(picture, w / 2, hgt / 2), doc->Colors().GetShadedColor(kRedIndex, 100));
    // This handle was made here, so it is disposed of here, unlike the one a picture frame lends
    // out.
    DisposePicture(&picture);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 1);
}

// ---------------------------------------------------------------- close and restore

TEST_F(LabelFiles, ViewStateIsStoredAtCloseOnlyAfterTheFirstUpdate)
{
    {
        auto doc = NewDoc(2);
        ASSERT_TRUE(Save(*doc, Path("view.lbl")));
    }
    PathSpec prefs;
    MakeDocPrefPath(&prefs);
    (void)FileExists(&prefs, true); // only to delete the stored view states

    // Open is not used, because it would run the first update, and the point here is to close
    // without one.
    auto early = std::make_unique<CLabelsDoc>();
    early->autoDelete = false;
    ASSERT_TRUE(early->OnOpenDocument(Path("view.lbl")));
    early->SetPathName(Path("view.lbl"), false);
    early->OnCloseDocument();
    EXPECT_FALSE(FileExists(&prefs, false)) << "closed before its first update";
    early.reset();

    // Left on page 2 at 200 %: it comes back so.
    auto doc = Open(Path("view.lbl"));
    ASSERT_NE(doc, nullptr);
    // No state was stored for this file, so the document starts on page 1 at its normal size.
    EXPECT_EQ(doc->ViewState().notFound, 1);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 1);
    EXPECT_EQ(doc->CurrPageMng()->Zoom().numerator, doc->CurrPageMng()->Zoom().denominator) << "100 %";
    doc->GoToPage(2);
    // The zoom is a fraction: 2 over 1 is 200 %, and both parts are checked after the reopening.
    doc->CurrPageMng()->SetZoom(2, 1, 5, true);
    doc->OnCloseDocument();
    EXPECT_TRUE(FileExists(&prefs, false));
    doc.reset();
    auto again = Open(Path("view.lbl"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ViewState().notFound, 0);
    EXPECT_EQ(again->GetCurrentPageNumber(), 2);
    EXPECT_EQ(again->CurrPageMng()->Zoom().numerator, 2);
    EXPECT_EQ(again->CurrPageMng()->Zoom().denominator, 1);
    // Going back to the stored page and zoom is not an edit and must not lead to a question about
    // saving.
    EXPECT_FALSE(again->IsModified());
    again.reset();
    (void)FileExists(&prefs, true); // only to delete the stored view states
}

// A save that crashed leaves its new file beside the label file; the next save of that file
// removes it, but nothing that is held (a save going on) or that is not of its own name.
TEST_F(LabelFiles, TheNextSaveRemovesWhatACrashedSaveLeftBeside)
{
    auto doc = NewDoc();
    ASSERT_TRUE(Save(*doc, Path("party.lbl")));
    // Only a dot, the file's name, another dot and exactly six characters count as leftovers.
    // Ab12Cd and zzzzzz must go; the names with three or seven characters, with another label's
    // name or without the first dot stay.
    for (const char* name : {".party.lbl.Ab12Cd", ".party.lbl.zzzzzz", ".party.lbl.abc", ".party.lbl.abcdefg",
                             ".other.lbl.Ab12Cd", "party.lbl.Ab12Cd"})
        Write(name, Bytes(10, 1));
    FileHandle held = kInvalidFileHandle;
    std::string heldPath;
    // The handle is kept open, so this file looks like the one of a save still going on, although
    // its name fits the pattern.
    ASSERT_EQ(plat::CreateFileBeside(Path("party.lbl"), held, heldPath), 0);
    // Shows that the leftover is still there just before the save, so its absence afterwards is
    // the work of that save.
    ASSERT_TRUE(QFileInfo(dir.Path() + "/.party.lbl.Ab12Cd").exists());
    // A link whose name fits the pattern, six characters included. It is expected to stay, and so
    // is the label file it points to.
    ASSERT_EQ(::symlink(Path("party.lbl").c_str(), Path(".party.lbl.Link00").c_str()), 0);
    NewAt(*doc, 1, 1);
    ASSERT_TRUE(Save(*doc, Path("party.lbl")));
    QStringList names = Names();
    names.sort();
    QStringList expected{".other.lbl.Ab12Cd", ".party.lbl.Link00", ".party.lbl.abc", ".party.lbl.abcdefg", "party.lbl",
                         "party.lbl.Ab12Cd", QFileInfo(QString::fromStdString(heldPath)).fileName()};
    expected.sort();
    EXPECT_EQ(names, expected);
    plat::CloseFile(held);
}

TEST_F(LabelFiles, MissingFontsAreOfferedForReplacement)
{
    {
        auto doc = NewDoc();
        FontRecord missing;
        missing.fontType = 4;
        std::strcpy(missing.faceName, "No Such Face Here");
        // The face is only entered in the font table; no text uses it. The offer therefore depends
        // on the table stored in the file and not on the frames.
        doc->FontTable()->AddFont(&missing);
        ASSERT_TRUE(Save(*doc, Path("fonts.lbl")));
        auto plain = NewDoc();
        ASSERT_TRUE(Save(*plain, Path("plain.lbl")));
    }
    FwScopedModalScript script;
    // Answers the dialog in advance, so the open does not wait for a user.
    script.runner.AnswerDialog(FwDialog::IdOk);
    auto doc = Open(Path("fonts.lbl"));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(script.runner.shownDialogs.size(), 1u);
    EXPECT_EQ(script.runner.shownDialogs[0], "CDlgFontReplacment");
    // OK alone replaces the font for this session and leaves the document unmodified; the last
    // part of the test shows the contrast.
    EXPECT_FALSE(doc->IsModified());
    auto plain = Open(Path("plain.lbl"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(script.runner.shownDialogs.size(), 1u) << "all installed: no dialog";

    // Make Permanent and OK change the fonts the file names: the document has that to save.
    doc.reset();
    // This answer works on the dialog itself before closing it. The cast relies on the font dialog
    // being the one shown, as the name check above found for the same file.
    script.runner.AnswerDialog([](QDialog& d) {
        static_cast<CDlgFontReplacment&>(d).OnMakePermanent();
        return FwDialog::IdOk;
    });
    doc = Open(Path("fonts.lbl"));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
