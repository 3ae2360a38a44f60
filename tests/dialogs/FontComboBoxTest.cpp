// The font boxes: rows drawn through the device context (marks, colours by state), the face
// names as item texts, and the size box's Enter.
#include "dialogs/FontComboBox.h"

#include "document/FontArray.h"
#include "platform/ColorRef.h"
#include "platform/Dc.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwModal.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

constexpr int kRowWidth = 160;
constexpr int kRowHeight = 17;
// The mark is centred in the row: its top row.
constexpr int kMarkTop = (kRowHeight - CFontComboBox::kMarkSize) / 2;

// qRgb sets full alpha, as QImage::pixel does for Format_RGB32, so the two compare equal.
QRgb Rgb(plat::ColorRef c) { return qRgb(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)); }

// Holds one face of each type, so row 0 is TrueType, row 1 device and row 2 raster. The tests
// address rows by these numbers.
class FontBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        faces.AddFace("Pml Outline", 0x22, 2048, kFontTypeTrueType, true);
        faces.AddFace("Pml Printer", 0x31, 0, kFontTypeDevice, true);
        faces.AddFace("Pml Raster", 0x22, 0, kFontTypeRaster, true);
        // Init receives a pointer to the list and Fill then makes the items from it, so the faces
        // are added first. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(box.Init(&faces, CFontComboBox::kTrueTypeMark, CFontComboBox::kTrueTypeMask,
                             CFontComboBox::kDeviceMark, CFontComboBox::kDeviceMask));
        box.Fill();
    }
    // Row `row` as the drop-down's delegate paints it.
    QImage Row(int row, bool selected)
    {
        QImage image(kRowWidth, kRowHeight, QImage::Format_RGB32);
        // Magenta makes any pixel the delegate leaves unpainted stand out from the row colours.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, kRowWidth, kRowHeight);
        // The enabled flag is set even for a disabled box; see
        // RowColoursFollowSelectionAndEnabling.
        option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        box.view()->itemDelegate()->paint(&painter, option, box.model()->index(row, 0));
        return image;
    }
    // Declared before the box so that it is destroyed after it, since the box was given its
    // address.
    CFontArray faces;
    CFontComboBox box;
};

TEST_F(FontBox, ItemsAreTheFacesByIndex)
{
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), "Pml Outline");
    EXPECT_EQ(box.itemText(2), "Pml Raster");
    EXPECT_GT(box.DroppedWidth(), 18);
    // The popup must be at least as wide as the measured width, or long names would be cut off.
    EXPECT_GE(box.view()->minimumWidth(), box.DroppedWidth());
}

TEST_F(FontBox, MarksShowTheRowColourAroundThem)
{
    const QRgb window = Rgb(plat::GetSysColor(plat::COLOR_WINDOW));
    const int x = CFontComboBox::kMarkLeft;
    // TrueType: the grey T's bar starts at the mark's left; its top-right corner is clear.
    const QImage tt = Row(0, false);
    EXPECT_EQ(tt.pixel(x, kMarkTop), qRgb(128, 128, 128));
    EXPECT_EQ(tt.pixel(x + 7, kMarkTop + 5), qRgb(0, 0, 128));
    // Clear parts of the mark have to show the row's background; a mark drawn without its mask
    // would fill this corner.
    EXPECT_EQ(tt.pixel(x + 10, kMarkTop), window);
    EXPECT_EQ(tt.pixel(x - 1, kMarkTop), window);
    EXPECT_EQ(tt.pixel(0, 0), window);
    // Device: the printer's paper edge.
    const QImage device = Row(1, false);
    EXPECT_EQ(device.pixel(x + 3, kMarkTop), qRgb(0, 0, 0));
    EXPECT_EQ(device.pixel(x, kMarkTop), window);
    // Raster: no mark at all.
    const QImage raster = Row(2, false);
    // Checks the whole square where a mark would stand and stops at the first wrong pixel,
    // printing its offset.
    for (int dx = 0; dx < CFontComboBox::kMarkSize; ++dx)
        for (int dy = 0; dy < CFontComboBox::kMarkSize; ++dy)
            ASSERT_EQ(raster.pixel(x + dx, kMarkTop + dy), window) << dx << "," << dy;
}

TEST_F(FontBox, RowColoursFollowSelectionAndEnabling)
{
    const QRgb highlight = Rgb(plat::GetSysColor(plat::COLOR_HIGHLIGHT));
    const QRgb face = Rgb(plat::GetSysColor(plat::COLOR_BTNFACE));
    // If these system colours were equal, the checks below could not tell the states apart.
    ASSERT_NE(highlight, Rgb(plat::GetSysColor(plat::COLOR_WINDOW)));
    ASSERT_NE(face, Rgb(plat::GetSysColor(plat::COLOR_WINDOW)));
    const QImage selected = Row(0, true);
    EXPECT_EQ(selected.pixel(0, 0), highlight);
    // The mark's clear corner follows the selection, while its grey pixel, checked next, keeps its
    // own colour.
    EXPECT_EQ(selected.pixel(CFontComboBox::kMarkLeft + 10, kMarkTop), highlight);
    EXPECT_EQ(selected.pixel(CFontComboBox::kMarkLeft, kMarkTop), qRgb(128, 128, 128));
    EXPECT_EQ(selected.pixel(kRowWidth - 1, kRowHeight - 1), highlight);

    box.setEnabled(false);
    // Row() still passes State_Enabled, so the button-face colour has to come from the box's own
    // state and not from the option.
    const QImage disabled = Row(2, false);
    EXPECT_EQ(disabled.pixel(0, 0), face);
    EXPECT_EQ(disabled.pixel(kRowWidth - 1, kRowHeight - 1), face);
}

// Where the TrueType mark stands in the image: its grey T's top-left pixel, or (-1, -1).
QPoint MarkIn(const QImage& image)
{
    // Two pixels at a fixed offset must match, since grey alone could also occur in the box's
    // frame. The bounds keep the second pixel, 7 right and 5 down, inside the image.
    for (int y = 0; y + 5 < image.height(); ++y)
        for (int x = 0; x + 7 < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(128, 128, 128) && image.pixel(x + 7, y + 5) == qRgb(0, 0, 128))
                return {x, y};
    return {-1, -1};
}

TEST_F(FontBox, TheClosedBoxDrawsTheCurrentFace)
{
    box.resize(200, 26);
    box.setCurrentIndex(2);
    // The raster face also shows that nothing in the frame or arrow passes for the mark, which
    // gives the next search its meaning.
    EXPECT_EQ(MarkIn(box.grab().toImage()), QPoint(-1, -1)) << "a raster face has no mark";
    box.setCurrentIndex(0);
    const QPoint mark = MarkIn(box.grab().toImage());
    // The exact column depends on the style's frame, so the mark is only required to lie near the
    // left edge.
    EXPECT_GT(mark.x(), 0);
    EXPECT_LT(mark.x(), 20);
}

TEST_F(FontBox, NothingIsDrawnForARowOffTheList)
{
    QImage image(kRowWidth, kRowHeight, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        // The inner block ends the device context before the image is read.
        plat::Dc dc(&image);
        FwDrawItemInfo info;
        info.dc = &dc;
        info.rect = plat::Rect{0, 0, kRowWidth, kRowHeight};
        // Three faces have ids 0 to 2, so 3 is the first id off the list. DrawItem is called
        // directly because the model has no such row.
        info.itemId = 3;
        box.DrawItem(info);
    }
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::magenta).rgb());
}

// Sends the events straight to the widget, so neither focus nor an active window is needed. A line
// edit inserts the text and not the key code, so character keys have to pass both.
void Press(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// An editable QComboBox normally answers Enter by adding the typed text as an item and emitting
// activated, and a dialog may take the key as well. The counters and the item count show that only
// the box's own signal results.
TEST(FontSizeBox, EnterSignalsOnceAndAddsNothing)
{
    FwDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new CFontSizeComboBox(&dialog);
    layout->addWidget(box);
    for (const char* size : {"8", "10", "12"}) box->addItem(QString::fromLatin1(size));
    int enters = 0, returns = 0, activations = 0;
    QObject::connect(box, &CFontSizeComboBox::FontSizeComboBoxEnter, [&] { ++enters; });
    QObject::connect(box->Edit(), &QLineEdit::returnPressed, [&] { ++returns; });
    QObject::connect(box, QOverload<int>::of(&QComboBox::activated), [&](int) { ++activations; });

    // The first item added becomes current, so the edit holds 8. Selecting it lets the typed 1
    // replace it, and the 3 then makes 13, a size not in the list.
    box->Edit()->selectAll();
    Press(box->Edit(), Qt::Key_1, QStringLiteral("1"));
    Press(box->Edit(), Qt::Key_3, QStringLiteral("3"));
    Press(box->Edit(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(returns, 0);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), "13");
    EXPECT_FALSE(dialog.Ended()) << "Enter stays with the size box";
    // The keypad's Enter is a separate key code and has to behave like Return.
    Press(box->Edit(), Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(box->count(), 3);
    // With the focus the box gets the keys itself and hands the edit the others.
    Press(box, Qt::Key_7, QStringLiteral("7"));
    Press(box, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(enters, 3);
    EXPECT_EQ(returns, 0);
    // The 7 was sent to the box but reached the edit, after the 13 already there.
    EXPECT_EQ(box->currentText(), "137");
    EXPECT_FALSE(dialog.Ended());
}

} // namespace
