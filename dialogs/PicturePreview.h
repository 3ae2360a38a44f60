#pragma once
// The preview pane of the picture-open dialog (CPreviewOpenPict): the picture of the file chosen
// last, fitted into the pane with its proportions, centred and drawn two pixels inside its
// rectangle on the window colour. With no picture, or while the dialog's "Show preview" is off,
// the pane is the button-face colour; switching the preview off keeps the picture loaded.
//
// ".WMF" and ".EMF" files (the extension in any letter case) are played through the metafile
// layer at the size that fits the pane; a metafile with an empty frame shows the empty pane.
// Every other file goes to the imaging kit by its content; pictures larger than the pane are
// decoded at the pane's size (JPEG straight at that size), so moving through a folder of
// photographs stays quick. Files neither can read leave the pane empty. Nothing loads while the
// dialog lists other files than pictures.
//
// The pane draws on a retained surface through a plat::Dc; it reads the dialog's record (not
// owned) for the preview switch and the list in use.
#include "platform/Dc.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "platform/framework/FwSurface.h"
#include "support/Picture.h"

#include <QWidget>

#include <string>

struct OpenPictureRecord;

class CPreviewOpenPict : public QWidget {
    Q_OBJECT
public:
    // The picture kinds.
    static constexpr uint8 kKindNone = 0;
    static constexpr uint8 kKindKit = 1;      // read through the imaging kit
    static constexpr uint8 kKindMetafile = 2; // rendered from a metafile
    // The picture is drawn this far inside its fitted rectangle.
    static constexpr int32 kPictureInset = 2;

    explicit CPreviewOpenPict(QWidget* parent = nullptr);
    ~CPreviewOpenPict() override;
    CPreviewOpenPict(const CPreviewOpenPict&) = delete;
    CPreviewOpenPict& operator=(const CPreviewOpenPict&) = delete;

    void SetRecord(OpenPictureRecord* record) { record_ = record; }
    // Replaces the shown picture with the file's (a Windows-1252 path) and redraws.
    void LoadPreview(const std::string& path);
    // Frees the picture; the kind becomes 0.
    void FreePicture();
    // Draws the pane into the client rectangle of a context.
    void Draw(plat::Dc& dc, const plat::Rect& client) const;
    // Draws the retained surface anew and shows it at the next paint.
    void Redraw();

    uint8 Kind() const { return kind_; }
    PictureHandle Picture() const { return picture_; }

    // Where a picture of width x height goes in the client rectangle: scaled by the smaller of
    // the two ratios, centred (before the inset). Empty for an empty picture or client.
    static plat::Rect FitRect(int32 width, int32 height, const plat::Rect& client);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool LoadMetafilePreview(const std::string& path, const plat::Rect& client);
    void LoadKitPreview(const std::string& path, const plat::Rect& client);

    OpenPictureRecord* record_ = nullptr;
    PictureHandle picture_ = nullptr;
    uint8 kind_ = kKindNone;
    FwSurface surface_;
    bool dirty_ = true;
};
