// EPS pass-through: the PostScript text buffer, the escapes a recording printer receives, EPS
// files sent whole or by their DOS section, and the bounding-box reader.
#include "support/EpsPassThrough.h"

#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "tests/support/FileTestFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace plat;

namespace {

std::string Text(MemoryHandle h) { return reinterpret_cast<const char*>(HandleBytes(h)); }

// A printer that takes pass-through, and what it received.
struct Printer {
    // Declared before dc, which takes its address: members are built in this order and destroyed
    // in reverse, so the device outlives the context.
    RecordingDevice device{100, 100, true};
    Dc dc{&device};
    Printer() { device.SetPassThrough(true); }
    std::string Payload() const { return device.PassedThrough(); }
};

// Builds a 32-byte header followed by three runs of bytes. The header holds little-endian values,
// the magic at 0, the offset of the PostScript at 4 and its length at 8, with zeros after them.
// With 300 bytes in before, the offset is 332.
std::string DosEps(const std::string& before, const std::string& postscript, const std::string& after)
{
    std::string head(32, '\0');
    auto* p = reinterpret_cast<uint8*>(head.data());
    StoreU32LE(p, kDosEpsMagic);
    StoreU32LE(p + 4, uint32(32 + before.size()));
    StoreU32LE(p + 8, uint32(postscript.size()));
    return head + before + postscript + after;
}

class EpsFiles : public FileTestFolder {};

} // namespace

TEST(EpsText, AppendersWriteTheOperators)
{
    MemoryHandle buffer = NewHandleClear(0);
    ASSERT_EQ(AppendPostScript(buffer, ""), 0);
    EXPECT_EQ(GetHandleSize(buffer), 0);
    const Point one[] = {{10, -20}};
    ASSERT_EQ(AppendClipPath(one, 1, buffer), 0);
    EXPECT_EQ(Text(buffer), " newpath 10 -20 moveto  closepath clip ");
    SetHandleSize(buffer, 0);
    const Point three[] = {{1, 2}, {3, 4}, {5, 6}};
    ASSERT_EQ(AppendClipPath(three, 3, buffer), 0);
    ASSERT_EQ(AppendTranslate(-7, 8, buffer), 0);
    ASSERT_EQ(AppendRotate(-45, buffer), 0);
    ASSERT_EQ(AppendScale(0.5, 1.25, 3, buffer), 0);
    // No points append nothing, not even an empty path, which would clip everything away; the text
    // expected below ends with the scale.
    ASSERT_EQ(AppendClipPath(three, 0, buffer), 0);
    EXPECT_EQ(Text(buffer), " newpath 1 2 moveto 3 4 lineto 5 6 lineto  closepath clip "
                            " -7 8 translate  -45 rotate  0.5 1.25 scale ");
    // However many pieces were appended, one terminator follows the text; a zero left between two
    // pieces would make Text stop there.
    EXPECT_EQ(GetHandleSize(buffer), int32(Text(buffer).size()) + 1);
    DisposeHandle(&buffer);
    EXPECT_EQ(AppendPostScript(nullptr, "x"), kMemErrNullHandle);

    // A failed resize leaves the text as it was.
    buffer = NewHandleClear(1);
    ASSERT_EQ(AppendPostScript(buffer, "keep"), 0);
    // Allocations fail from 0 on until -1 ends it. The check between is an EXPECT, which carries
    // on after a mismatch; an ASSERT would return with failures still switched on for later tests.
    SetAllocationFailureCountdown(0);
    EXPECT_EQ(AppendPostScript(buffer, " more"), kMemErrFull);
    SetAllocationFailureCountdown(-1);
    EXPECT_EQ(Text(buffer), "keep");
    DisposeHandle(&buffer);
}

// 5000 bytes go out as escapes of 2048, 2048 and 904 bytes, each led by its 16-bit length.
TEST(EpsSend, TextGoesOutInLengthPrefixedPieces)
{
    Printer printer;
    std::string text(5000, ' ');
    // 2048 is no multiple of 26, so the pieces start with a, u and o (0, 2048 and 4096 modulo 26
    // are 0, 20 and 14), and a repeated or misplaced piece shows.
    for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
    ASSERT_EQ(SendPostScript(printer.dc, text.data(), int32(text.size())), 0);
    const auto& escapes = printer.device.Escapes();
    ASSERT_EQ(escapes.size(), 3u);
    size_t at = 0;
    for (size_t i = 0; i < 3; ++i) {
        const size_t piece = i < 2 ? 2048 : 904;
        SCOPED_TRACE(i);
        EXPECT_EQ(escapes[i].escape, PASSTHROUGH);
        ASSERT_EQ(escapes[i].block.size(), piece + 2);
        EXPECT_EQ(LoadU16LE(reinterpret_cast<const uint8*>(escapes[i].block.data())), piece);
        EXPECT_EQ(escapes[i].block.substr(2), text.substr(at, piece));
        at += piece;
    }
    EXPECT_EQ(printer.Payload(), text);
    EXPECT_EQ(SendPostScript(printer.dc, text.data(), 0), 0);
    EXPECT_EQ(escapes.size(), 3u);

    // A printer that takes no pass-through stops the text after the first escape.
    printer.device.SetPassThrough(false);
    // Cleared so that the count below covers this call alone. The refused escape is recorded too;
    // 1 instead of 3 shows that the remaining pieces were not tried.
    printer.device.ClearEscapes();
    EXPECT_EQ(SendPostScript(printer.dc, text.data(), int32(text.size())), 1);
    EXPECT_EQ(printer.device.Escapes().size(), 1u);

    // Memory contexts never pass anything through.
    auto memory = Dc::CreateCompatible(&printer.dc);
    EXPECT_EQ(SendPostScriptString(*memory, "x"), 1);
}

// The prologue saves the state and notes the depth of both stacks; the epilogue pops surplus
// operands, ends surplus dictionaries and restores. In "/op_count count 1 sub" the name itself
// lies on the stack: from an empty stack count gives 1, and 0 is stored. The dictionary depth is
// taken before "userdict begin", so the epilogue closes that one as well. The restore has to come
// last, since it undoes the definitions the two loops read.
TEST(EpsSend, PrologueEpilogueAndStateSaving)
{
    Printer printer;
    ASSERT_EQ(SendPostScriptString(printer.dc, GetEpsPrologue()), 0);
    ASSERT_EQ(SendGsave(printer.dc), 0);
    ASSERT_EQ(SendGrestore(printer.dc), 0);
    ASSERT_EQ(SendPostScriptString(printer.dc, GetEpsEpilogue()), 0);
    ASSERT_EQ(SendPostScriptString(printer.dc, ""), 0);
    EXPECT_EQ(printer.Payload(),
              " /b4_Inc_state save def  /dict_count countdictstack def  /op_count count 1 sub def  userdict begin  /showpage {} def  0 setgray 0 setlinecap  1 setlinewidth 0 setlinejoin  10 setmiterlimit [] 0 setdash newpath  /languagelevel where  {pop languagelevel  1 ne   {false setstrokeadjust false setoverprint   } if  } if "
              " gsave \n grestore \n"
              " count op_count sub {pop} repeat  countdictstack dict_count sub {end} repeat  b4_Inc_state restore ");
    EXPECT_EQ(printer.device.Escapes().size(), 4u);
}

// A plain EPS file goes whole; behind a DOS EPS header only its PostScript section goes.
TEST_F(EpsFiles, FilesSendTheirPostScript)
{
    std::string plain = "%!PS-Adobe-3.0 EPSF-3.0\n";
    while (plain.size() < 4500) plain += "0 0 moveto 100 100 lineto stroke\n";
    // A first line of 24 bytes and 136 lines of 33 make 4512 bytes: two full pieces of 2048 and a
    // third of 416.
    Put("plain.eps", plain);
    Printer printer;
    PathSpec spec = Spec("plain.eps");
    ASSERT_EQ(SendEpsFile(printer.dc, &spec), 0);
    EXPECT_EQ(printer.Payload(), plain);
    EXPECT_EQ(printer.device.Escapes().size(), 3u);

    const std::string section = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 5 5\nshowpage\n";
    Put("dos.eps", DosEps(std::string(300, '\x01'), section, std::string(50, '\x02')));
    Printer dos;
    spec = Spec("dos.eps");
    ASSERT_EQ(SendEpsFile(dos.dc, &spec), 0);
    EXPECT_EQ(dos.Payload(), section);

    // A header whose section lies beyond the file sends nothing.
    std::string broken = DosEps("", section, "");
    // One byte short is enough: the range in the header now ends one past the file. The empty
    // payload shows that no part of the section went out before the error.
    broken.resize(broken.size() - 1);
    Put("broken.eps", broken);
    Printer none;
    spec = Spec("broken.eps");
    EXPECT_EQ(SendEpsFile(none.dc, &spec), kErrHandleEof);
    EXPECT_EQ(none.Payload(), "");

    spec = Spec("missing.eps");
    EXPECT_EQ(SendEpsFile(none.dc, &spec), kErrFileNotFound);
}

// The comment is found wherever it lies in the PostScript, also across two read windows.
TEST_F(EpsFiles, BoundingBoxIsFoundAnywhereInThePostScript)
{
    const std::string comment = "%%BoundingBox: 12 -3 612.5 792\n";
    // The 31-byte comment is shifted in small steps, so that a window edge can fall at different
    // places in it. At odd offsets it ends the file, at even ones 40 more bytes follow.
    for (size_t at : {0u, 1u, 265u, 266u, 267u, 270u, 279u, 280u, 532u, 1000u}) {
        SCOPED_TRACE(at);
        std::string text(at, 'x');
        text += comment + std::string(at % 2 ? 0 : 40, 'y');
        Put("box.eps", text);
        PathSpec spec = Spec("box.eps");
        Rect box{9, 9, 9, 9};
        ASSERT_EQ(ReadEpsBoundingBox(&spec, &box), 0);
        EXPECT_EQ(box, (Rect{12, -3, 612, 792}));
    }
    Rect box{9, 9, 9, 9};
    PathSpec spec = Spec("none.eps");
    EXPECT_EQ(ReadEpsBoundingBox(&spec, &box), 1);
    EXPECT_EQ(box, Rect{});

    struct Case {
        const char* what;
        std::string bytes;
        int32 result;
    };
    const std::string cut = "%%BoundingBo";
    // In the DOS cases the box must come from inside the section. A section of 5 bytes ends before
    // the box that follows it, so that box does not count; the box of nines ahead of the other
    // section is passed over for 1 1 2 2. Cut to 40 bytes, the last file keeps 8 of its 28 section
    // bytes.
    const Case cases[] = {
        {"no comment", std::string(1000, 'z'), 2},
        {"comment cut at the end", std::string(300, 'z') + cut, 2},
        {"empty file", "", 2},
        {"comment outside the DOS section", DosEps("", "%!PS\n", "%%BoundingBox: 1 1 2 2\n"), 2},
        {"comment inside the DOS section", DosEps("%%BoundingBox: 9 9 9 9\n", "%!PS\n%%BoundingBox: 1 1 2 2\n", ""), 0},
        {"DOS section beyond the file", DosEps("", "%!PS\n%%BoundingBox: 1 1 2 2\n", "").substr(0, 40), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("case.eps", c.bytes);
        spec = Spec("case.eps");
        box = Rect{9, 9, 9, 9};
        EXPECT_EQ(ReadEpsBoundingBox(&spec, &box), c.result);
        EXPECT_EQ(box, c.result == 0 ? (Rect{1, 1, 2, 2}) : Rect{});
    }
}

// Numbers are read in order until one is missing, and the sides left over become 0, so "(atend)"
// and empty text both give a zero box. Fractions are dropped: .5 becomes 0.
TEST(EpsText, ParseBoundingBox)
{
    struct Case {
        const char* text;
        Rect box;
    };
    const Case cases[] = {
        {"%%BoundingBox: 0 0 612.5 792", {0, 0, 612, 792}},
        {"%%BoundingBox: (atend)\n%%Pages: 1\n", {0, 0, 0, 0}},
        {"%%BoundingBox: -10 -20 .5 30\r\n", {-10, -20, 0, 30}},
        {"%%BoundingBox: 1 2", {1, 2, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rect box{7, 7, 7, 7};
        ParseBoundingBox(c.text, &box);
        EXPECT_EQ(box, c.box);
    }
}
