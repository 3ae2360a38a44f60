#pragma once
// The print object of a label document: the document's print settings block, which travels in
// the label file, and the state of one print run (the printer's context, paper and printable
// rectangles, tile grid, resolutions and the print request the print dialog fills).
//
// The settings block is kept as its 48 stored bytes, so every reserved byte goes back to the
// file exactly as it came; only the tile overlap (a double at 16) and the tiling switch (an
// int16 at 24) have accessors. A read that comes short leaves the block as it was; a read that
// succeeds holds the overlap within its range.
//
// Printer measurements are in points (72 per inch). Without any printer the fixed fallbacks
// stand: paper (-31, -30, 582, 761), printable (0, 0, 552, 730), 300 x 300 dots per inch.
#include "document/LabelStock.h"
#include "platform/Dc.h"
#include "platform/Rect.h"
#include "support/FileLayer.h"

#include <array>
#include <memory>
#include <string>

class CLabelsDoc;

// The results of a print run (dialogs/PrintRun.h): 0 success, 10 the print dialog was cancelled
// or could not open, 1111 cancelled by the user, -1 the job could not start.
inline constexpr int32 kPrintOk = 0;
inline constexpr int32 kPrintDialogCancelled = 10;
inline constexpr int32 kPrintCancelledByUser = 1111;
inline constexpr int32 kPrintCouldNotStart = -1;

// The tile overlap a new document has, and the largest one a file may give (the longest length
// of a label, in points).
inline constexpr double kDefaultTileOverlap = 25.0;
inline constexpr double kMaxTileOverlap = 32767.0;

class PrintSettings {
public:
    static constexpr int32 kSize = 48;
    static constexpr int32 kOverlapOffset = 16;
    static constexpr int32 kTilingOffset = 24;

    // A new document's block: 0 but for the reserved 2 at 12, overlap 25.0 and tiling on.
    PrintSettings();

    // The tile overlap in points (truncated toward zero where it is used).
    double TileOverlap() const;
    void SetTileOverlap(double points);
    // Non-zero lets a label larger than the paper print as a grid of tiles.
    int16 TilingSwitch() const;
    void SetTilingSwitch(int16 on);

    std::array<uint8, kSize> bytes{};
};

// What the print dialog fills for one print run.
struct PrintRequest {
    // The printer's context the dialog returned (or none).
    std::unique_ptr<plat::Dc> printerDC;
    // 1-based position among the open databases, 0 for none.
    int16 databaseNumber = 0;
    int32 firstLabel = 0;
    int32 lastLabel = 0;
    int32 copies = 0;
    // 1-based; 0 when not chosen.
    int32 firstLabelColumn = 0;
    int32 firstLabelRow = 0;
    uint8 withoutDatabase = 0;
    TLabel_2 labelType;
    // The PDF printer's file when the user names none (DefaultPdfTarget of the document).
    std::string pdfFile;
};

class CPrintDoc {
public:
    // Print modes handed to the page drawing.
    static constexpr int32 kPrintModeNormal = 1;
    static constexpr int32 kPrintModePostScript = 3;

    explicit CPrintDoc(CLabelsDoc* document);
    virtual ~CPrintDoc();
    CPrintDoc(const CPrintDoc&) = delete;
    CPrintDoc& operator=(const CPrintDoc&) = delete;

    // Reads or writes the 48-byte block, first moving to `position` from the start of the file
    // unless it is -1. The file layer's code: 0, 38 on a short read, 39 on a short write, or
    // the system's error. A failed read leaves the settings unchanged. A read brings the tile
    // overlap into 0 .. kMaxTileOverlap (one that is no finite number becomes the default);
    // every other value is sound as it is (the switch counts as on when it is not 0).
    int32 ReadSettings(FileHandle file, int32 position);
    [[nodiscard]] int32 WriteSettings(FileHandle file, int32 position);

    // The paper (relative to the printable area's corner) and the printable rectangle of the
    // request's printer, else of the application's printer (kept as the own context), in
    // points truncated; the printer's dots per inch. The fallbacks without a printer.
    void GetPrinterRects(plat::Rect* paper, plat::Rect* printable, int32* xRes = nullptr, int32* yRes = nullptr);
    // A context for the application's printer, or none.
    std::unique_ptr<plat::Dc> MakePrinterDC();
    // 3 when the printer takes PostScript pass-through, else 1.
    int32 QueryPrintMode();

    plat::Dc* OwnPrinterDC() const { return ownDC_.get(); }
    void DeleteOwnPrinterDC() { ownDC_.reset(); }
    CLabelsDoc* Document() const { return document_; }

    PrintSettings settings;
    plat::Rect paperRect{};
    plat::Rect printableRect{};
    int32 labelWidth = 0;
    int32 labelHeight = 0;
    int32 tileWidth = 0;
    int32 tileHeight = 0;
    int32 tileColumns = 0;
    int32 tileRows = 0;
    int32 pageOffsetX = 0;
    int32 pageOffsetY = 0;
    int32 tileOverlap = 0;
    int32 firstLabelColumn = 0;
    int32 firstLabelRow = 0;
    int32 firstRecordOffset = 0;
    int32 xResolution = 72;
    int32 yResolution = 72;
    PrintRequest request;

private:
    // The request's context, else a new own one.
    plat::Dc* PrinterContext();

    CLabelsDoc* document_;
    std::unique_ptr<plat::Dc> ownDC_;
};
