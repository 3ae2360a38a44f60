/*
 * Turns typed text into a checked URL and hands it to the desktop's opener. WebPageUrl makes the
 * checks and signals refusal with an empty URL, the one thing OpenWebPage tests before opening.
 */
#include "support/WebPage.h"

#include "platform/Cp1252.h"
#include "platform/UrlOpener.h"

#include <QString>

namespace {

bool IsSchemeChar(QChar c, bool first)
{
    const char16_t u = c.unicode();
    const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (first) return letter;
    return letter || (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.';
}

// The scheme the text begins with, or an empty text. "host:8080/page" begins with a host and a
// port, not with a scheme.
QString LeadingScheme(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0) return QString();
    for (qsizetype i = 0; i < colon; ++i)
        if (!IsSchemeChar(text[i], i == 0)) return QString();
    // Letters and '.' also pass as scheme characters, so in "host:8080" only the digit after the
    // colon shows that a port follows.
    if (colon + 1 < text.size() && text[colon + 1].isDigit()) return QString();
    return text.left(colon).toLower();
}

} // namespace

QUrl WebPageUrl(const char* address)
{
    QString text = plat::FromCp1252(address ? address : "").trimmed();
    if (text.isEmpty()) return QUrl();
    QString scheme = LeadingScheme(text);
    if (scheme.isEmpty()) {
        scheme = QStringLiteral("http");
        text.prepend(QStringLiteral("http://"));
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return QUrl();
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != scheme) return QUrl();
    // A mailto URL has its recipient in the path and no host, so each kind is tested for its own
    // part; a bare "mailto:" is refused.
    if (scheme == QLatin1String("mailto") ? url.path().isEmpty() : url.host().isEmpty()) return QUrl();
    return url;
}

int32 OpenWebPage(const char* address, int32 /*showMode*/)
{
    const QUrl url = WebPageUrl(address);
    if (url.isEmpty()) return kWebPageNoAssociation;
    return plat::UrlOpeners().Open(url) ? kWebPageOpened : kWebPageNoAssociation;
}
