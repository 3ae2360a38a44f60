#pragma once
// A web link: a small window that shows its text in link colours with a bold font, underlined
// while the mouse is over it, shows a hand cursor and a tooltip naming the target, and opens the
// target in the browser (or the mail program) when clicked.
//
// The owner creates it, sets its text, target, colours and alignment, then calls Attach, which
// takes the target from the text where none was given, picks the fonts, sizes the window to its
// text (auto size) and makes the tooltip.
#include "platform/ColorRef.h"
#include "platform/Types.h"

#include <QFont>
#include <QWidget>

#include <string>

class CHyperLink : public QWidget {
public:
    // A hover colour that stands for the system's highlight colour.
    static constexpr int64 kSystemHighlight = -1;
    // While the mouse is over the link, a timer checks this often whether it has left.
    static constexpr uint32 kHoverMilliseconds = 100;

    static constexpr plat::ColorRef kDefaultLink = plat::Rgb(48, 104, 152);
    static constexpr plat::ColorRef kDefaultVisited = plat::Rgb(85, 26, 139);
    static constexpr plat::ColorRef kDefaultHover = plat::Rgb(255, 0, 0);

    explicit CHyperLink(QWidget* parent = nullptr);
    ~CHyperLink() override;

    // The target: a web address, or a mail address beginning "mailto:" (Windows-1252).
    void SetURL(const std::string& target);
    const std::string& GetURL() const { return target_; }
    // A hover colour of kSystemHighlight takes the system's highlight colour.
    void SetColours(plat::ColorRef link, plat::ColorRef visited, int64 hover = kDefaultHover);
    void SetAutoSize(bool autoSize);
    // The shown text (Windows-1252).
    void SetWindowText(const std::string& text);
    const std::string& WindowText() const { return text_; }
    // Where the text sits: Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight, and
    // Qt::AlignVCenter to keep the height when the window sizes itself to the text.
    void SetTextAlignment(Qt::Alignment alignment) { alignment_ = alignment; }

    // Takes the window over: the target from the text when empty ("www." gains "http://"), the
    // bold fonts of 8 points, the text from the target when empty, the size, cursor and tooltip.
    void Attach();

    // Opens an address as Company on the Web does; above 32 when it was opened.
    static int32 OpenTarget(const char* address, int32 showCommand);
    // "Go to " and the rest of an http:// target, "E-mail " and the rest of a mailto: one, else
    // the whole target (and always the whole target without the prefix).
    static std::string MakeTooltipText(const std::string& target, bool prefix = true);
    const std::string& TooltipText() const { return tooltip_; }

    bool IsOver() const { return over_; }
    bool IsVisited() const { return visited_; }
    // The colour the text is drawn in now.
    plat::ColorRef TextColour() const;
    const QFont& BoldFont() const { return bold_; }
    const QFont& UnderlinedFont() const { return underlined_; }

    // What a click does: opens the target, then shows it as visited or explains the failure.
    void OnClicked();
    // One tick of the hover timer: leaves the hover state once the pointer is outside.
    void CheckHover(const QPoint& globalPointer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ResizeToText();
    void ApplyTooltip();
    void StopHoverTimer();
    void ShowOpenError(int32 result);

    std::string target_;
    std::string text_;
    std::string tooltip_;
    plat::ColorRef link_ = kDefaultLink;
    plat::ColorRef visitedColour_ = kDefaultVisited;
    int64 hover_ = kDefaultHover;
    bool over_ = false;
    bool visited_ = false;
    bool autoSize_ = true;
    bool prefix_ = true;
    bool attached_ = false;
    bool pressed_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    uint32 hoverTimer_ = 0;
    QFont bold_;
    QFont underlined_;
};
