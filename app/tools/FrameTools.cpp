/*
 * Sets up new frames for the text box, barcode, counter, address block and database field tools
 * from defaults that each tool carries. A text box gets its story once the frame exists. The
 * others build on the barcode tool: its task places a frame by a press, its InitNewFrame gives the
 * frame spec_, and derived tools run that first and then add their own options. The field tool
 * leaves this path for the fields whose frame is dragged out, and DragsRectangle makes that choice
 * for the task and the frame alike.
 */
#include "app/tools/FrameTools.h"

#include "app/tools/BarCodeTask.h"
#include "database/DatabaseFieldTable.h"
#include "document/FQuickAddress.h"
#include "document/FUndef.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/QuickAddressStore.h"
#include "document/StoryTable.h"
#include "document/barcode/Barcode.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "text/LTxtMng.h"

#include <memory>

// ---------------------------------------------------------------- text box

CTextRectTool::CTextRectTool(CLabelsDoc* document) : CRectTool(document)
{
    defaults_.geometry.lineWidth = 0;
    // Until the first activation reads style 0: index, font, size, style, tracking, baseline
    // shift, leading and alignment 0, text colour 15.
    style_ = TextStyle{};
    style_.id = 0;
    style_.chars = CharAttributes{};
    style_.chars.font = 0;
    style_.chars.size = 0;
    style_.chars.typeStyle = 0;
    style_.chars.tracking = 0;
    style_.chars.baselineShift = 0;
    style_.chars.color = 15;
    style_.paragraph.leading = 0;
    style_.paragraph.alignment = 0;
}

void CTextRectTool::RefreshStyle()
{
    // The document's style sheet holds only style 0, "Normal".
    if (const CSheet* sheet = document_ ? document_->StyleSheet() : nullptr) sheet->GetStyle(0, &style_);
    else style_ = TextStyle::Normal();
}

int32 CTextRectTool::Activate(CUndefTool* previous, int32 argument)
{
    RefreshStyle();
    const int32 result = CRectTool::Activate(previous, argument);
    // Forgets the frame of an earlier use, so that it is not mistaken for one made after this
    // activation.
    currentFrame_ = nullptr;
    return result;
}

CFUndef* CTextRectTool::MakeFrame(const plat::Rect& tracked)
{
    CFUndef* frame = CRectTool::MakeFrame(tracked);
    CFrames* frames = document_ ? document_->Frames() : nullptr;
    CGTxtMng* stories = document_ ? document_->Stories() : nullptr;
    // Without the document's frame table or story table the box is still returned, just without a
    // story; the same holds when NewStoryForBox gives 0.
    if (!frame || !frames || !stories) return frame;
    // The new story is current in the story table, with the engine attached to it.
    if (frames->NewStoryForBox(frame, 0) == 0) return frame;
    frames->ReflowBox(uint16(frame->Placement().frameId), false);
    if (CLTxtMng* engine = stories->TextEngine()) {
        // Caret and anchor both go to 0, an empty selection at the start of the first paragraph,
        // where typing begins.
        engine->LoadParagraph(0);
        engine->SetCaretRaw(0);
        engine->SetAnchor(0, 0);
    }
    return frame;
}

// Holding Ctrl keeps this tool selected, so that several boxes can be drawn one after another.
void CTextRectTool::FrameCreated()
{
    // The text tool takes the new box (it reads the remembered frame); its step stays.
    if (document_ && !plat::IsAsyncKeyDown(plat::kVkControl)) document_->SelectTool(kToolText, 1);
}

void CTextRectTool::GetGraphicAttributes(GraphicAttributes* out)
{
    // Read anew at each call, so that a change in the style sheet shows at once.
    RefreshStyle();
    *out = GraphicAttributes{};
    out->textColor = style_.chars.color;
    out->textShade = style_.chars.shade;
    out->frameColor = 0;
    out->frameShade = 0;
    out->framePattern = 1;
    out->lineStyle = 1;
    out->fieldIndex = kAttrMixed;
    out->reserved1 = kAttrMixed;
    out->reserved2 = kAttrMixed;
}

void CTextRectTool::GetTextAttributes(TextAttributes* out)
{
    RefreshStyle();
    out->fontId = style_.chars.font;
    out->fontName[0] = 0;
    out->fontSize = style_.chars.size;
    out->typeStyle = style_.chars.typeStyle;
    out->alignment = uint8(style_.paragraph.alignment);
    out->styleIndex = int32(style_.id);
    out->tracking = style_.chars.tracking;
    out->leading = style_.paragraph.leading;
    out->lineSpacing = 0;
}

// ---------------------------------------------------------------- barcode

BarcodeSpec CBarCodeTool::DefaultSpec()
{
    BarcodeSpec s;
    SetBarcodeData(s, "0123456789123");
    s.barHeight = 72.0;
    s.barWidth = 14.0;
    s.spaceWidth = 14.0;
    s.charGap = 1.0;
    s.angle = 0.0;
    s.type = kBarcodeUpcA;
    s.showText = s.printSystemNumber = s.printCheckChar = s.printStartStop = s.addCheckChar = 1;
    s.bearerBars = 0;
    s.textSize = 12.0;
    s.widthAdjust = -2.0;
    return s;
}

CBarCodeTool::CBarCodeTool(CLabelsDoc* document) : CRectTool(document), spec_(DefaultSpec())
{
    defaults_.geometry.lineWidth = 0;
    defaults_.fontId = 0;
    defaults_.fontStyle = 0;
    defaults_.fontSize = 12;
    // Measured once, on a context like the screen's, at 1:1.
    if (std::unique_ptr<plat::Dc> dc = plat::Dc::CreateCompatible(nullptr)) MeasureBarcode(*dc, spec_, nullptr, 1, 1);
}

int32 CBarCodeTool::Activate(CUndefTool* previous, int32 argument)
{
    const int32 result = CRectTool::Activate(previous, argument);
    SetCommandState(kCommandFlagTextFrame, true);
    return result;
}

// Takes back the command state set in Activate; both call the base class first.
void CBarCodeTool::Deactivate()
{
    CRectTool::Deactivate();
    SetCommandState(kCommandFlagTextFrame, false);
}

// The base class can leave no frame, hence the test. The spec has to be in place before Recompute,
// which works out the frame from it.
void CBarCodeTool::InitNewFrame()
{
    CRectTool::InitNewFrame();
    if (!currentFrame_) return;
    currentFrame_->SetBarcodeSpec(spec_);
    currentFrame_->Recompute(true);
}

CUndefTask* CBarCodeTool::NewTask(int16 kind)
{
    auto* task = new CBarCodeTask(this, kind, true);
    task->feedbackShape = GetFrameKind();
    return task;
}

int32 CBarCodeTool::GetCursor(plat::Point viewPoint)
{
    (void)viewPoint;
    return kCursorBarcode;
}

// ---------------------------------------------------------------- counter

void CCounterTool::InitNewFrame()
{
    CBarCodeTool::InitNewFrame();
    if (!currentFrame_) return;
    // The writer owns the encoded bytes, so the pointer given to the frame is good only until this
    // method returns.
    plat::ByteWriter w;
    EncodeCounterSpec(counter_, w);
    currentFrame_->SetCounterSpec(w.Buffer().data());
}

int32 CCounterTool::GetCursor(plat::Point viewPoint)
{
    (void)viewPoint;
    return kCursorCounter;
}

// ---------------------------------------------------------------- address block

CQuickAddressTool::CQuickAddressTool(CLabelsDoc* document) : CBarCodeTool(document)
{
    spec_.type = kBarcodePostnet;
    // The first tool of the process reads the shared options (built-in values when the file
    // has none).
    SharedQuickAddressDefaults();
}

void CQuickAddressTool::InitNewFrame()
{
    CBarCodeTool::InitNewFrame();
    if (!currentFrame_) return;
    // Read for each new block, so that a change to the shared options reaches the next one.
    const QuickAddressDefaults& shared = SharedQuickAddressDefaults();
    uint8 bytes[kQuickAddressDefaultsSize];
    EncodeQuickAddressDefaults(shared, bytes);
    currentFrame_->SetAddressOptions(bytes);
    // Flag 22: the POSTNET symbol is printed.
    currentFrame_->SetAsBarcode(shared.values[22] != 0);
    // Needed a second time: the base class recomputed the frame before it had the address options
    // and the barcode setting.
    currentFrame_->Recompute(true);
    currentFrame_->Invalidate();
}

int32 CQuickAddressTool::GetCursor(plat::Point viewPoint)
{
    (void)viewPoint;
    return kCursorQuickAddress;
}

// ---------------------------------------------------------------- database field

CFieldTool::CFieldTool(CLabelsDoc* document) : CBarCodeTool(document) { spec_.type = kBarcodePostnet; }

bool CFieldTool::DragsRectangle() const
{
    // InitNewFrame and NewTask both ask here, and their answers must agree: a dragged frame takes
    // the drawn rectangle, while a pressed one starts from the small placed square and needs its
    // barcode spec.
    const int16 field = defaults_.fieldNumber;
    return field == kFieldImagePath || field == kFieldNotes || field == kFieldImage;
}

int16 CFieldTool::GetFrameKind()
{
    // The field number comes from the tool's defaults, so one tool makes four kinds of frame; an
    // unlisted number gives the plain field.
    switch (defaults_.fieldNumber) {
    case kFieldImagePath: return kFrameKindFieldPicture;
    case kFieldImage: return kFrameKindFieldMemoPicture;
    case kFieldNotes: return kFrameKindFieldMemoText;
    default: return kFrameKindField;
    }
}

void CFieldTool::InitNewFrame()
{
    // Goes straight to CUndefTool, so a dragged field gets no barcode spec here.
    if (DragsRectangle()) CUndefTool::InitNewFrame();
    else CBarCodeTool::InitNewFrame();
}

CUndefTask* CFieldTool::NewTask(int16 kind)
{
    return DragsRectangle() ? CUndefTool::NewTask(kind) : CBarCodeTool::NewTask(kind);
}

int32 CFieldTool::GetCursor(plat::Point viewPoint)
{
    (void)viewPoint;
    return kCursorField;
}
