#pragma once
// Database picture frames: picture frames whose picture comes from the current database record.
//
// CFFieldPict (kind 15) shows the picture file named by a field (ImagePath, 18, by default).
// CFFieldMemoPict (kind 17) shows the JPEG picture kept in the record's Image memo (26).
//
// In layout both show a small text picture of the field's bracketed name; with record data, in
// cells (printing, previews) and with the print preview open, the record's picture. A field
// picture that cannot be found shows "Picture Not Found." on screen and in the preview, and
// prints nothing. The picture is never embedded: only the frame and its settings are stored.
//
// A field's path: the file as named; else, for a path without a drive letter, the same relative
// path below the program folder (a folder named in the path) or the file in the program folder
// itself. "\" separates folders as "/" does, so paths typed on Windows resolve; a path with a
// drive letter ("C:\a.png") is not found. The file is loaded through the picture frame's loader,
// which refuses folders, pipes and devices and pictures past the kit's size cap.
//
// Moving to a record that names the file already shown loads nothing.
#include "document/FPict.h"

#include <string>

// Resolves a field's path text: 0 with the file's PathSpec, 1 when not found.
int16 ResolveFieldPicturePath(const std::string& text, PathSpec* found);

class CFFieldPict : public CFPict {
public:
    CFFieldPict();
    ~CFFieldPict() override;

    int16 GetKind() const override { return kFrameKindFieldPicture; }
    void SetShowData(bool show) override;
    // The record's picture brought up to date, then the picture frame's drawing; in cells without
    // the print preview a text picture (a missing picture) draws nothing.
    void DrawTextContent(plat::Dc& dc) override;

    // The field's value with record data or in cells; else the bracketed field name.
    virtual std::string GetFieldPath() const;
    // The text picture: the field path, or with record data "Picture Not Found." when
    // show-missing-text is on; null when it cannot be made.
    virtual PictureHandle LoadFieldPicture();
    // Brings the picture up to the current record: 1 when it attached a text picture, else 0.
    virtual int16 UpdateFromRecord();
    // Frees the field picture, with alsoSwap its swap extents too: 0 when there was none, else 1.
    int16 ReleaseFieldPicture(bool alsoSwap);

    bool ShowsValues() const;
    bool NeedsReload() const { return reload_; }
    bool ShowsMissingText() const { return showMissingText_; }
    // Picture files loaded so far.
    int32 FileLoads() const { return fileLoads_; }

protected:
    bool PreviewOpen() const;
    // Attaches the text picture of LoadFieldPicture (steps shared by both kinds): 1.
    int16 AttachTextPicture();

    bool reload_ = true;
    bool showMissingText_ = true;
    int32 fileLoads_ = 0;
};

class CFFieldMemoPict : public CFFieldPict {
public:
    CFFieldMemoPict();
    ~CFFieldMemoPict() override;

    int16 GetKind() const override { return kFrameKindFieldMemoPicture; }
    // Always the bracketed field name.
    std::string GetFieldPath() const override;
    // With record data or in cells the memo's picture (none for data the kit cannot read): 1 when
    // the record has none; else the layout text picture.
    int16 UpdateFromRecord() override;
};
