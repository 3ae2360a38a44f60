#pragma once
// The picture-open dialog: the open-file dialog with a preview pane and a "Show preview" box
// under its file list (dialog 528), run through FwModal() so that tests answer it.
//
// The caller fills an OpenPictureRecord: the folder to start in, a file path whose name and
// extension become the initial file name, the title, the preview switch and which filter list to
// show. While the dialog runs it works on one process-wide copy of the record: every folder the
// dialog enters is stored there, and every file the user moves to is stored and previewed. At the
// end the copy goes back to the caller with the preview switch as the user left it.
//
// The folder and path fields are fixed buffers of 260 characters. A chosen path that does not fit
// (or that Windows-1252 cannot name) is refused with the file layer's message and the dialog stays
// open; a folder that does not fit is not stored. Nothing is ever cut.
#include "platform/Types.h"

#include <QStringList>

#include <string>

inline constexpr int kOpenPicturePathSize = 260;
inline constexpr int kOpenPictureTitleSize = 256;

struct OpenPictureRecord {
    char folder[kOpenPicturePathSize];   // in: where to start; out: the last folder shown
    char filePath[kOpenPicturePathSize]; // in: its name is the initial file name; out: the choice
    char title[kOpenPictureTitleSize];   // the dialog's caption
    uint8 previewOn;                     // "Show preview", in and out
    uint8 pictureFormats;                // 1: the picture list and a preview; 0: the short list
};

// One entry of a filter list.
struct PictureFilterEntry {
    char name[64];
    char patterns[64];
};
inline constexpr int kShortFilterCount = 2;
extern const PictureFilterEntry kShortFilters[kShortFilterCount];

// The filter text of a list: "All Files" and one entry per format of kPictureFormats (its
// patterns joined by ';'), or the short list. Per entry the name, " (", the patterns, ")", a zero byte, the patterns
// and a zero byte; one more zero byte ends it.
std::string BuildPictureFilterText(bool pictureFormats);
// The filter text as the dialog's name filters; every pattern also matches its upper-case form.
QStringList PictureNameFilters(const std::string& filterText);

// Control ids of the part added under the file list, and of the preview pane in it.
inline constexpr int kOpenPictureFrameId = 1000;
inline constexpr int kOpenPictureShowPreviewId = 1460;
inline constexpr int kOpenPictureTextId = 1119;
inline constexpr int kOpenPicturePaneId = 4096;

// Result of OpenPictureDialog.
inline constexpr int32 kOpenPictureChosen = 1;
inline constexpr int32 kOpenPictureCancelled = 2;

// Runs the dialog: 1 when a file was chosen (its full path is in the record's file path), 2 when
// the dialog was cancelled or there is no record.
int32 OpenPictureDialog(OpenPictureRecord* record);
