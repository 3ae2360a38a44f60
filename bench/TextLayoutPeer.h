#pragma once
// The peer of the text benchmarks: QTextLayout laying one paragraph out afresh in lines of a
// width, in Liberation Sans at 12 pixels (the face fontconfig draws a new document's "Arial"
// with, at the size of its "Normal" style).
#include <QFont>
#include <QString>
#include <QTextLayout>

#include <string>

namespace pmlbench {

inline QFont PeerFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    return font;
}

// The paragraph laid out in lines `width` wide: its line count.
inline int PeerLayOut(const QString& text, const QFont& font, int width)
{
    int lines = 0;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

inline QString PeerText(const std::string& text) { return QString::fromLatin1(text.data(), int(text.size())); }

} // namespace pmlbench
