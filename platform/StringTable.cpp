/*
 * Serves numbered texts from a map that is built once, on the first lookup, and only read
 * afterwards. Table reads the embedded files line by line, passes each text through Unescape and
 * then converts it to Windows-1252; the public functions just search the map.
 */
#include "platform/StringTable.h"

#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <unordered_map>

namespace plat {
namespace {

// A single pass, so a doubled backslash followed by n gives a backslash and an n, not a line
// break. An unknown escape keeps its backslash, and so does a backslash at the very end.
std::string Unescape(const QByteArray& raw)
{
    std::string out;
    out.reserve(size_t(raw.size()));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\\' && i + 1 < raw.size()) {
            char n = raw[++i];
            switch (n) {
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case '\\': out.push_back('\\'); break;
            default:
                out.push_back('\\');
                out.push_back(n);
                break;
            }
        } else {
            out.push_back(c);
        }
    }
    return out;
}

const std::unordered_map<uint32, std::string>& Table()
{
    static const std::unordered_map<uint32, std::string> table = [] {
        std::unordered_map<uint32, std::string> t;
        QDir dir(QStringLiteral(":/pml/strings"));
        // Files are read in name order, so when an id occurs twice the later line replaces the
        // earlier one.
        const auto files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (QByteArray line : f.readAll().split('\n')) {
                if (line.endsWith('\r')) line.chop(1);
                if (line.isEmpty() || line.startsWith('#')) continue;
                qsizetype tab = line.indexOf('\t');
                // A line with no tab, or with nothing before it, is skipped, as is one whose id is
                // not a number.
                if (tab <= 0) continue;
                bool ok = false;
                uint32 id = line.left(tab).trimmed().toUInt(&ok);
                if (!ok) continue;
                std::string utf8 = Unescape(line.mid(tab + 1));
                t[id] = Utf8ToCp1252(utf8);
            }
        }
        return t;
    }();
    return table;
}

} // namespace

bool LoadResString(uint32 id, std::string& text)
{
    const auto& t = Table();
    auto it = t.find(id);
    if (it == t.end()) {
        text.clear();
        return false;
    }
    text = it->second;
    return true;
}

std::string ResString(uint32 id)
{
    std::string s;
    LoadResString(id, s);
    return s;
}

bool HasResString(uint32 id) { return Table().count(id) != 0; }

} // namespace plat
