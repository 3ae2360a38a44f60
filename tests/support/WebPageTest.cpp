/*
 * Checks how WebPageUrl turns typed text into one URL, or refuses it with an empty one, and how
 * OpenWebPage passes that URL to the system's opener and reports the result. The first test is a
 * table of addresses. The second puts a recorder in the opener's place, which must exist before
 * OpenWebPage is called.
 */
#include "support/WebPage.h"

#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

// Which addresses open as what; an empty expectation means the address is refused.
TEST(WebPage, AddressesBecomeOneSafeUrl)
{
    struct Case {
        const char* address;
        const char* url;
    };
    const Case cases[] = {
        {"www.pellmora.example", "http://www.pellmora.example"},
        {"  https://shop.example/a b  ", "https://shop.example/a%20b"},
        {"HTTPS://Shop.Example/Page", "https://shop.example/Page"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"example.com:8080/path", "http://example.com:8080/path"},
        {"localhost:8080", "http://localhost:8080"},
        {"http://x.example/\"; rm -rf ~", "http://x.example/%22;%20rm%20-rf%20~"},
        {"ftp://files.example/", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"", ""},
        {"   ", ""},
        {"http://", ""},
        {"mailto:", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Compared fully encoded, so a space shows as %20 and a quote as %22. A refused address is
        // an empty QUrl, which prints as an empty string.
        EXPECT_EQ(WebPageUrl(c.address).toString(QUrl::FullyEncoded).toStdString(), c.url);
    }
    EXPECT_TRUE(WebPageUrl(nullptr).isEmpty());
}

TEST(WebPage, ResultsFollowTheSystemsScale)
{
    plat::ScopedUrlRecorder opener;
    EXPECT_EQ(OpenWebPage("www.pellmora.example", kShow), kWebPageOpened);
    ASSERT_EQ(opener.recorder.opened.size(), 1u);
    EXPECT_EQ(opener.recorder.opened[0].host(), QStringLiteral("www.pellmora.example"));

    // Refused addresses never reach the opener; an opener that does not answer gives 31 too.
    EXPECT_EQ(OpenWebPage("file:///etc/passwd", kShow), kWebPageNoAssociation);
    EXPECT_EQ(opener.recorder.opened.size(), 1u);
    opener.recorder.Answer(false);
    EXPECT_EQ(OpenWebPage("https://www.pellmora.example/", kShowNormal), kWebPageNoAssociation);
    // The result code is the same as for a refused address; the second recorded URL shows that
    // this one did reach the opener.
    EXPECT_EQ(opener.recorder.opened.size(), 2u);
    EXPECT_GT(kWebPageOpened, 32);
    EXPECT_LE(kWebPageNoAssociation, 32);
}
