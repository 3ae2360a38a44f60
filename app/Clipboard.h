#pragma once
// CClipboard: the program's clipboard store and the clipboard viewer window.
//
// What the user copies from a label document stays in the store: copied frames as their records
// in the clipboard's own swap file, copied text as paragraphs of the store's own text engine on
// that file. The system clipboard gets what other programs can use (the frames' picture, the
// text as plain text) and a small marker of this program's own MIME type that says which kind
// the store holds. A marker carries this run's token and the number of the copy, so a marker
// left by another run, another instance or an older copy (a clipboard manager may keep one) is
// never taken for the store's content: such a clipboard is treated as another program's data.
//
// The window shows the system clipboard's content (text, a picture, or a line saying it is
// empty or cannot be shown); it opens hidden at the bottom of the screen and hides instead of
// closing. There is one, made at start-up by CreateClipboardWindow and installed as
// TheClipboard(); DestroyClipboardWindow removes it at shut-down.
#include "app/ClipboardAccess.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"
#include "support/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFUndef;
class CFrameTool;
class CLabelsDoc;
class CLTxtMng;
class CTFileMng;
class QMimeData;
struct AppServices;

// The MIME types of the two markers and of enhanced metafiles.
inline constexpr const char* kClipboardTextMarkerMime = "application/x-pellmora-label-text";
inline constexpr const char* kClipboardFrameMarkerMime = "application/x-pellmora-label-frame";
inline constexpr const char* kClipboardEmfMime = "image/x-emf";
inline constexpr const char* kClipboardEmfMimeAlt = "image/emf";
// A marker: the 4-byte block (byte 0: 1 text, 2 frames), this run's 32-character token and the
// copy's number (32 bits, little-endian).
inline constexpr int32 kClipboardMarkerBlockSize = 4;
inline constexpr int32 kClipboardTokenSize = 32;
inline constexpr int32 kClipboardMarkerSize = kClipboardMarkerBlockSize + kClipboardTokenSize + 4;

// The viewer's two texts (resources/strings/clipboard.txt).
inline constexpr uint32 kStrClipboardEmpty = 34960;
inline constexpr uint32 kStrClipboardCannotShow = 34961;

class CClipboard : public QWidget, public ClipboardAccess {
public:
    // Content kinds: what the system clipboard holds of the store.
    static constexpr int16 kContentNone = 0;
    static constexpr int16 kContentFrames = 1;
    static constexpr int16 kContentText = 2;
    // Formats, as the foreign and viewer formats name them: 0 the clipboard is empty, -1 none
    // of the program's formats.
    static constexpr int32 kFormatEmpty = 0;
    static constexpr int32 kFormatOther = -1;
    static constexpr int32 kFormatText = 1;
    static constexpr int32 kFormatDib = 8;
    static constexpr int32 kFormatMetafile = 14;

    // The store on the swap file (owned by the caller); the window opens hidden.
    CClipboard(CTFileMng* swap, QWidget* parent);
    // Releases the store; when the system clipboard still carries this run's marker, its plain
    // text or picture is put back without the marker.
    ~CClipboard() override;

    // ---- ClipboardAccess
    int16 CopyFrames(CFUndef* const* frames, int32 count) override;
    int16 CopyText(CLabelsDoc& document) override;
    void Paste(CLabelsDoc& document) override;
    void PasteText(CLabelsDoc& document) override;
    CLTxtMng* TextStore() override { return store_.get(); }
    bool CanPaste(int16 context) override;

    // ---- the paste roads and the state
    void PasteFrames(CLabelsDoc& document);
    // format kFormatDib or kFormatMetafile.
    void PastePicture(CLabelsDoc& document, int32 format);
    // Judges the system clipboard again: viewer format, content kind and foreign format.
    void ReadClipboardState();
    // Empties the store (frames and paragraphs with their data); with the system clipboard,
    // that too.
    void ClearStore(bool systemClipboard);
    // The pending plain text into the store as paragraphs: 0, the insertion's error, or 1 when
    // there is no pending text.
    int32 LoadPlainText();
    void RedrawNow();
    // The Show Clipboard command: shows and focuses a hidden window, hides a shown one.
    void ShowOrHide();
    void ShowClipboard(bool show);

    int16 ContentKind() const { return contentKind_; }
    int32 ForeignFormat() const { return foreignFormat_; }
    int32 ViewerFormat() const { return viewerFormat_; }
    // The line the viewer shows for the empty clipboard and for content it cannot show; empty
    // when it shows the content itself.
    std::string ViewerMessage() const;
    int32 StoredFrameCount() const { return int32(frames_.size()); }
    CTFileMng* SwapFile() const { return swap_; }
    // This run's marker of a kind (kContentText or kContentFrames) for the current copy.
    QByteArray MarkerBytes(int16 kind) const;

    // Where the mouse is, in global coordinates; tests put in their own.
    using CursorSource = std::function<QPoint()>;
    static void SetCursorSource(CursorSource source);

    // Clipboard text <-> stored text: outgoing, character 0 (a forced line break) and CR become
    // "\n" and the 1252 bytes UTF-8; incoming, UTF-8 (Latin-1 when it is not valid UTF-8) becomes
    // 1252 ("?" for what 1252 cannot hold), cut at a zero byte.
    static QString StoredTextToClipboard(const uint8* bytes, int32 size);
    static std::string ClipboardTextToStored(const QByteArray& bytes);
    // Lines and the longest line (in characters) as a pasted text box is sized for them.
    static void CountTextLines(const uint8* text, int32 size, int32* lines, int32* longest);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct StoredFrame {
        uint16 id = 0;
        int16 kind = 0;
        int32 offset = 0;
    };
    enum class Store { Empty, Frames, StyledText, PlainText };

    // The copy's number moves on: every marker put out before stops matching.
    void NextCopy();
    bool IsOwnMarker(const QMimeData* data, const char* mime, int16 kind) const;
    // Replaces the system clipboard with the data (taken over): 0, or 1 without a clipboard.
    int16 PutOnClipboard(QMimeData* data);
    // The frames' picture at 1:1 on white; null when it cannot be made.
    PictureHandle MakeFramesPicture(CFUndef* const* frames, int32 count, const plat::Rect& bounds);
    // The clipboard's plain text into the pending text; false when it has none.
    bool ReadForeignText();
    // The text road of the selection tool: a new text box of the store's paragraphs.
    void PasteTextAsNewBox(CLabelsDoc& document, CFrameTool& tool, const std::vector<uint8>& plain);
    // The visible area in document units; empty without a view.
    static plat::Rect VisibleDocRect(CLabelsDoc& document);
    static CFrameTool* SelectionTool(CLabelsDoc& document);
    void PutBackWithoutMarkers();

    CTFileMng* swap_;
    std::unique_ptr<CLTxtMng> store_;
    MemoryHandle storeTable_ = nullptr;
    std::unique_ptr<class ClipboardStoreHost> storeHost_;
    std::vector<StoredFrame> frames_;
    Store holds_ = Store::Empty;
    int16 contentKind_ = kContentNone;
    int32 foreignFormat_ = kFormatEmpty;
    int32 viewerFormat_ = kFormatEmpty;
    std::vector<uint8> pendingText_;
    bool hasPendingText_ = false;
    bool ready_ = false;
    QByteArray token_;
    uint32 copyNumber_ = 0;
};

// Start-up and shut-down (the Services() entries): the swap file in the folder of the path and
// the window; false when the swap file cannot be made (its manager stays until shut-down).
bool CreateClipboardWindow(const PathSpec& programPath);
void DestroyClipboardWindow();
// The one window, or null.
CClipboard* ClipboardWindow();
// Fills the clipboard entries of the services that are still empty.
void InstallClipboardServices(AppServices& services);
