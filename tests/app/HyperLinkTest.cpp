// The link control on its own: its target, tooltip, size, colours and clicks.
#include "app/HyperLink.h"

#include "platform/Alerts.h"
#include "platform/UrlOpener.h"
#include "platform/framework/FwTimers.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests put a link control in a plain window that is not shown, set its text, target or
// options, call Attach() and then read back what the control derived from them. Mouse events are
// sent straight to the link. Scoped recorders take the place of the desktop's URL opener, the
// alerts and the beeps, so a click is judged by what reached them.
struct Host {
    Host()
    {
        window.resize(400, 200);
        // The window is the link's Qt parent and deletes it, so the plain pointer needs no
        // clean-up.
        link = new CHyperLink(&window);
        link->setGeometry(100, 50, 160, 26);
    }
    QWidget window;
    CHyperLink* link;
};

// The event goes directly to the widget without Qt's search for the widget under the pointer. A
// position outside the link, such as x = 500, therefore still arrives, as it would while the mouse
// is captured.
void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(at), QPointF(widget->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
}

void Click(CHyperLink* link)
{
    Send(link, QEvent::MouseButtonPress, QPoint(5, 5));
    Send(link, QEvent::MouseButtonRelease, QPoint(5, 5));
}

TEST(HyperLink, TakesItsTargetFromItsTextWhenItHasNone)
{
    struct Case {
        const char* text;
        const char* target;
    };
    const Case cases[] = {
        {"www.example.org", "http://www.example.org"},
        {"WWW.Example.org", "http://WWW.Example.org"},
        {"example.org", "example.org"},
        {"mailto:info@example.org", "mailto:info@example.org"},
        {"http://www.example.org/a", "http://www.example.org/a"},
    };
    for (const Case& c : cases) {
        // A new link for each case, because Attach() takes the target from the text only while
        // none is set.
        Host host;
        host.link->SetWindowText(c.text);
        host.link->Attach();
        EXPECT_EQ(host.link->GetURL(), c.target) << c.text;
        EXPECT_EQ(host.link->WindowText(), c.text) << "the text stays";
    }
    // A given target stays; an empty text shows it.
    Host given;
    given.link->SetURL("https://www.example.org/");
    given.link->SetWindowText("www.other.org");
    given.link->Attach();
    EXPECT_EQ(given.link->GetURL(), "https://www.example.org/");
    Host empty;
    empty.link->SetURL("mailto:info@example.org");
    empty.link->Attach();
    EXPECT_EQ(empty.link->WindowText(), "mailto:info@example.org");
    EXPECT_EQ(empty.link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(empty.link->BoldFont().bold());
    EXPECT_FALSE(empty.link->BoldFont().underline());
    EXPECT_TRUE(empty.link->UnderlinedFont().underline());
}

TEST(HyperLink, TooltipNamesTheKindOfTarget)
{
    struct Case {
        const char* target;
        const char* tooltip;
    };
    const Case cases[] = {
        {"http://www.example.org", "Go to www.example.org"},
        {"HTTP://Example.org/x", "Go to Example.org/x"},
        {"mailto:info@example.org", "E-mail info@example.org"},
        {"MAILTO:a@b", "E-mail a@b"},
        {"https://www.example.org", "https://www.example.org"},
        {"www.example.org", "www.example.org"},
        {"http:/", "http:/"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CHyperLink::MakeTooltipText(c.target), c.tooltip) << c.target;
    // With false as the second argument the target is returned unchanged, prefix included.
    EXPECT_EQ(CHyperLink::MakeTooltipText("http://x.org", false), "http://x.org");

    Host host;
    host.link->SetWindowText("www.example.org");
    host.link->Attach();
    EXPECT_EQ(host.link->TooltipText(), "Go to www.example.org");
    EXPECT_EQ(host.link->toolTip(), QStringLiteral("Go to www.example.org"));
    // A new target after Attach() renews the tooltip by itself. TooltipText() keeps the raw
    // characters, while the text handed to Qt is escaped, since Qt would otherwise read the tags
    // as rich text.
    host.link->SetURL("mailto:<b>x</b>@example.org");
    EXPECT_EQ(host.link->TooltipText(), "E-mail <b>x</b>@example.org");
    EXPECT_TRUE(host.link->toolTip().contains(QStringLiteral("&lt;b&gt;"))) << "shown as text, not markup";
}

TEST(HyperLink, SizesItselfToItsTextKeepingTheAlignedEdge)
{
    // A 300 pixel box at x 100; the last keeps its height.
    for (int i = 0; i < 4; ++i) {
        Host host;
        host.link->setGeometry(100, 50, 300, 40);
        const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                            Qt::AlignLeft | Qt::AlignVCenter};
        host.link->SetTextAlignment(alignments[i]);
        host.link->SetWindowText("www.example.org");
        host.link->Attach();
        const QFontMetrics m(host.link->UnderlinedFont());
        // Measured in the underlined font, the one shown while hovering.
        const int width = m.horizontalAdvance(QStringLiteral("www.example.org"));
        const QRect g = host.link->geometry();
        EXPECT_EQ(g.width(), width) << i;
        // For a text 100 pixels wide, left alignment keeps x = 100, centring gives 100 + (300 -
        // 100) / 2 = 200 and right alignment 400 - 100 = 300, so the right edge stays at 400.
        const int left[] = {100, 100 + (300 - width) / 2, 400 - width, 100};
        EXPECT_EQ(g.left(), left[i]) << i;
        EXPECT_EQ(g.top(), 50) << i;
        EXPECT_EQ(g.height(), i == 3 ? 40 : m.height()) << i;
    }
    // Without auto size the box stays.
    Host fixed;
    fixed.link->SetAutoSize(false);
    fixed.link->SetWindowText("a rather long text for a box of 160 pixels");
    fixed.link->Attach();
    EXPECT_EQ(fixed.link->geometry(), QRect(100, 50, 160, 26));
    // Switching auto size on fits the box at once, without another Attach().
    fixed.link->SetAutoSize(true);
    EXPECT_NE(fixed.link->geometry().width(), 160);
}

TEST(HyperLink, ColoursFollowHoverAndVisits)
{
    FwSetTimerScale(0.1);
    plat::ScopedUrlRecorder urls;
    Host host;
    host.link->SetWindowText("www.example.org");
    host.link->Attach();
    CHyperLink* link = host.link;
    EXPECT_EQ(link->TextColour(), CHyperLink::kDefaultLink);

    // Over the link: the hover colour and the underlined font, with the hover timer running.
    const int timers = FwThreadTimerCount();
    Send(link, QEvent::MouseMove, QPoint(5, 5));
    EXPECT_TRUE(link->IsOver());
    EXPECT_EQ(link->TextColour(), CHyperLink::kDefaultHover);
    EXPECT_EQ(FwThreadTimerCount(), timers + 1);
    Send(link, QEvent::MouseMove, QPoint(6, 5));
    EXPECT_EQ(FwThreadTimerCount(), timers + 1) << "one timer while over";
    // The test calls the hover check itself with chosen points and so depends neither on the timer
    // nor on the real pointer. Inside the link nothing changes; at x = -20 the hover ends and its
    // timer is gone.
    link->CheckHover(link->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(link->IsOver());
    link->CheckHover(link->mapToGlobal(QPoint(-20, 5)));
    EXPECT_FALSE(link->IsOver());
    EXPECT_EQ(link->TextColour(), CHyperLink::kDefaultLink);
    EXPECT_EQ(FwThreadTimerCount(), timers);

    // A successful open shows the visited colour; hovering still shows the hover colour.
    Click(link);
    ASSERT_EQ(urls.recorder.opened.size(), 1u);
    EXPECT_EQ(urls.recorder.opened[0].toString(), QStringLiteral("http://www.example.org"));
    EXPECT_TRUE(link->IsVisited());
    EXPECT_EQ(link->TextColour(), CHyperLink::kDefaultVisited);
    Send(link, QEvent::MouseMove, QPoint(5, 5));
    EXPECT_EQ(link->TextColour(), CHyperLink::kDefaultHover);

    // A hover colour of -1 is the system's highlight colour.
    link->SetColours(plat::kWhite, plat::Rgb(0, 0, 255), CHyperLink::kSystemHighlight);
    EXPECT_EQ(link->TextColour(), plat::FromQColor(link->palette().color(QPalette::Highlight)));
    link->CheckHover(link->mapToGlobal(QPoint(500, 500)));
    EXPECT_EQ(link->TextColour(), plat::Rgb(0, 0, 255));
    // Other tests in the same process expect unscaled timers.
    FwSetTimerScale(1.0);
}

TEST(HyperLink, ARefusedOpenBeepsAndExplains)
{
    plat::ScopedUrlRecorder urls;
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    // Makes the recorder report a failed open. The address is still recorded, but the link must
    // not count as visited and keeps its normal colour.
    urls.recorder.Answer(false);
    Host host;
    host.link->SetURL("mailto:info@example.org");
    host.link->Attach();
    Click(host.link);
    ASSERT_EQ(urls.recorder.opened.size(), 1u);
    EXPECT_EQ(urls.recorder.opened[0].toString(), QStringLiteral("mailto:info@example.org"));
    ASSERT_EQ(beeps.recorder.beeps.size(), 1u);
    EXPECT_EQ(beeps.recorder.beeps[0], plat::BeepKind::Exclamation);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text,
              "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.");
    EXPECT_EQ(alerts.recorder.Last().caption, "Pellmora Labels");
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Warning);
    EXPECT_FALSE(host.link->IsVisited());
    EXPECT_EQ(host.link->TextColour(), CHyperLink::kDefaultLink);

    // A refused address never reaches the desktop; a press outside or with the right button is
    // no click.
    host.link->SetURL("file:///etc/passwd");
    Click(host.link);
    EXPECT_EQ(urls.recorder.opened.size(), 1u);
    EXPECT_EQ(alerts.recorder.shown.size(), 2u);
    Send(host.link, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    Send(host.link, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
    Send(host.link, QEvent::MouseButtonPress, QPoint(5, 5));
    Send(host.link, QEvent::MouseButtonRelease, QPoint(500, 5));
    EXPECT_EQ(alerts.recorder.shown.size(), 2u);
}

} // namespace
