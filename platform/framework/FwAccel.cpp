/*
 * Turns accelerator text into entries of key, modifiers and command id, and looks key presses up
 * in them. Load hands the resource's bytes to Parse, which stores each accepted line through Add.
 * Add and Find mask modifiers alike, so a stored key and a pressed one compare equal.
 */
#include "platform/framework/FwAccel.h"

#include <QFile>
#include <QKeySequence>
#include <QString>

namespace {

constexpr Qt::KeyboardModifiers kRelevant = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

std::unique_ptr<FwAccelTable> FwAccelTable::Load(uint32 resourceId)
{
    QFile f(QStringLiteral(":/pml/menus/%1.accel").arg(resourceId));
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = f.readAll();
    auto table = Parse(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!table) qWarning("accelerator table %u is malformed", resourceId);
    return table;
}

std::unique_ptr<FwAccelTable> FwAccelTable::Parse(std::string_view text)
{
    auto table = std::make_unique<FwAccelTable>();
    const QStringList lines = QString::fromUtf8(text.data(), qsizetype(text.size())).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        // Only a space separates id from key: "32780" alone gives -1, and one bad line rejects the
        // whole table.
        if (blank <= 0) return nullptr;
        bool ok = false;
        const uint id = line.left(blank).toUInt(&ok);
        // Id 0 is refused because Find returns 0 for "no command".
        if (!ok || id == 0 || id > 0xFFFF) return nullptr;
        const QKeySequence seq = QKeySequence::fromString(line.mid(blank + 1).trimmed(), QKeySequence::PortableText);
        // A sequence of several strokes, such as "Ctrl+K, Ctrl+C", has count 2 and is refused.
        if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown) return nullptr;
        table->Add(seq[0].key(), seq[0].keyboardModifiers(), id);
    }
    return table;
}

void FwAccelTable::Add(int key, Qt::KeyboardModifiers modifiers, uint32 id)
{
    entries_.push_back({key, modifiers & kRelevant, id});
}

uint32 FwAccelTable::Find(int key, Qt::KeyboardModifiers modifiers) const
{
    // Shift+Tab arrives as Backtab.
    if (key == Qt::Key_Backtab) key = Qt::Key_Tab;
    modifiers &= kRelevant;
    // The first match wins, so of two entries for one key the earlier added counts.
    for (const Entry& e : entries_)
        if (e.key == key && e.modifiers == modifiers) return e.id;
    return 0;
}
