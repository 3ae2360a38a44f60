#pragma once
// CPreviewCharInfo, the live sample of Character Info: the sample text in the record's face,
// size, style and colour, centred on a drawn baseline, raised or lowered by the document's
// superscript or subscript percent of the text height, upper-cased and shrunk by its small-caps
// percent for Small Caps. Sizes are measured on the pane's own pixels per inch.
//
// Mixed values draw as the defaults: colour 15 at shade 100, size 12, the first installed face.
// A size from a file outside 6-400 points draws clamped to that range.
#include "dialogs/CharParagraphDialogs.h"
#include "dialogs/GraphicSamples.h"

#include <string>

class CFontArray;

class CPreviewCharInfo : public CGraphicSample {
    Q_OBJECT
public:
    using CGraphicSample::CGraphicSample;

    // None is owned; all must outlive the pane's use. Without a record or a text only the
    // background is drawn.
    void SetValues(const CharDialogDocument* document, const CharInfoValues* values, const std::string* text,
                   CFontArray* faces);

    // Where the last paint put the baseline (client y) and the text height it measured.
    int32 Baseline() const { return baseline_; }
    int32 TextHeight() const { return textHeight_; }

protected:
    void Draw(plat::Dc& dc, const plat::Rect& client) override;

private:
    const CharDialogDocument* document_ = nullptr;
    const CharInfoValues* values_ = nullptr;
    const std::string* text_ = nullptr;
    CFontArray* faces_ = nullptr;
    int32 baseline_ = 0;
    int32 textHeight_ = 0;
};
