/*
 * Prints a list of records as a paged report in two passes over the same fetch callback. The first
 * pass measures each field's longest value, which fixes the column widths, the line width and the
 * number of pages across; the second prints bands of records, once per slice. SetLayout must come
 * before Print, since the field ids and layout kind steer both passes. Drawing goes to the device
 * context while page and document calls go to the job, and the window origin ties the slices
 * together.
 */
#include "dbui/ReportPrinter.h"

#include "platform/PrintDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kTwoBlanks = "  ";

plat::LogFont ReportFont(int32 points, int32 logPixelsY, bool bold)
{
    plat::LogFont font;
    // A negative height asks for the character height without internal leading: 9 points at 600
    // dots per inch give -75.
    font.height = -plat::MulDiv(points, logPixelsY, 72);
    font.weight = bold ? plat::FW_BOLD : plat::FW_NORMAL;
    font.charSet = plat::ANSI_CHARSET;
    font.outPrecision = plat::OUT_TT_ONLY_PRECIS;
    font.clipPrecision = 2;
    font.pitchAndFamily = 0x21;
    std::strcpy(font.faceName, "Courier");
    return font;
}

} // namespace

int32 DcReportJob::LastError() const
{
    plat::PrintDevice* printer = dc_.Printer();
    return printer ? printer->LastError() : 0;
}

ReportPrinter::ReportPrinter(plat::Dc& dc, ReportJob& job) : dc_(dc), job_(job) {}

void ReportPrinter::SetLayout(int32 kind, int32 maxLength, std::vector<int32> ids)
{
    kind_ = kind == 1 ? 1 : 0;
    maxLength_ = std::max(maxLength, 0);
    ids_ = std::move(ids);
}

int32 ReportPrinter::Extent(const std::string& text)
{
    if (text.empty()) return 0;
    plat::Size size{};
    dc_.GetTextExtentPoint(text.data(), int32(text.size()), size);
    return size.cx;
}

void ReportPrinter::Out(int32 x, int32 y, const std::string& text)
{
    if (text.empty()) return;
    dc_.TextOut(x, y, text);
    // Subtracting the origin makes x relative to the slice's own page; the extent is taken with
    // the font still selected for this text.
    if (trace_) texts_.push_back({pageNumber_, x - originX_, y, Extent(text), text});
}

void ReportPrinter::Head(const std::string& docName, const std::string& dateLine, int32 page, int32 slice)
{
    dc_.SelectObject(title_);
    const int32 width = dc_.GetDeviceCaps(plat::HORZRES);
    char text[64];
    if (slice > 0) std::snprintf(text, sizeof text, "%s %d-%d  ", "Page", int(page), int(slice));
    else std::snprintf(text, sizeof text, "%s %d  ", "Page", int(page));
    Out(originX_, titleAscent_, docName);
    Out(originX_ + width - Extent(text), titleAscent_, text);
    Out(originX_, titleAscent_ + titleLine_, dateLine);
    // The records that follow are measured and drawn with whatever font is selected, so the body
    // font must come back here.
    dc_.SelectObject(body_);
}

int32 ReportPrinter::PrintRecord(const std::vector<std::string>& values, int32 y)
{
    int32 x = 0;
    int32 lines = 1;
    int32 chars = 0;
    for (size_t i = 0; i < ids_.size() && i < values.size(); ++i) {
        // A skipped field still has its place in values, so the index runs on and only the output
        // is left out.
        if (ids_[i] <= 0) continue;
        const std::string& value = values[i];
        if (kind_ == 0) {
            const int32 start = x;
            Out(x, y, value);
            // The next column starts at the widest value plus two blanks, whatever this value's
            // length, so the columns line up from record to record.
            x = std::max(x + Extent(value), start + maxWidths_[i]);
        } else {
            // Wrapping goes by the longest values, not this record's, so every record breaks at
            // the same fields. With a limit of 40 and two fields of 20, the first brings chars to
            // 22 and the second wraps, as 42 exceeds 40. A field at the start of a line is never
            // wrapped, however long.
            if (chars > 0 && chars + maxChars_[i] > maxLength_) {
                ++lines;
                y += bodyLine_;
                x = 0;
                chars = 0;
            }
            const std::string text = value + kTwoBlanks;
            Out(x, y, text);
            x += Extent(text);
            chars += maxChars_[i] + 2;
        }
    }
    // The extra line leaves a gap between roster records.
    return kind_ == 1 ? lines + 1 : lines;
}

int32 ReportPrinter::Print(const std::string& docName, const std::string& dateLine, int32 count, const Fetch& fetch,
                           const AskSplit& ask, const Abort& abort)
{
    texts_.clear();
    pageNumber_ = 0;
    originX_ = 0;
    const int32 logPixelsY = std::max(dc_.GetDeviceCaps(plat::LOGPIXELSY), 1);
    const int32 width = dc_.GetDeviceCaps(plat::HORZRES);
    const int32 height = dc_.GetDeviceCaps(plat::VERTRES);
    body_ = dc_.CreateFontIndirect(ReportFont(9, logPixelsY, false));
    title_ = dc_.CreateFontIndirect(ReportFont(8, logPixelsY, true));
    const plat::HFont previous = dc_.SelectObject(title_);
    plat::TextMetric metric;
    dc_.GetTextMetrics(metric);
    titleLine_ = metric.ascent + metric.descent + metric.externalLeading;
    titleAscent_ = metric.ascent;
    dc_.SelectObject(body_);
    dc_.GetTextMetrics(metric);
    bodyLine_ = std::max(metric.ascent + metric.descent + metric.externalLeading, 1);
    dc_.SetTextAlign(plat::TA_BASELINE | plat::TA_LEFT);
    dc_.SetMapMode(plat::MM_TEXT);
    // Needs the body font selected above, because column gaps and slice overlap are counted in its
    // blanks.
    blanks_ = Extent(kTwoBlanks);

    // Every exit after this point goes through here: the old font is selected again before the two
    // report fonts are deleted, as a font must not be deleted while selected.
    auto finish = [&](int32 result) {
        dc_.SelectObject(previous);
        plat::DeleteObject(body_);
        plat::DeleteObject(title_);
        return result;
    };

    // At least 1, so a failed call without an error code is not taken for success.
    if (job_.StartDoc(docName) <= 0) return finish(std::max(job_.LastError(), 1));
    if (job_.StartPage() <= 0) {
        const int32 error = std::max(job_.LastError(), 1);
        job_.AbortDoc();
        return finish(error);
    }
    pageNumber_ = 1;

    // First pass: the longest value of each field in characters and in device units.
    maxChars_.assign(ids_.size(), 0);
    maxWidths_.assign(ids_.size(), 0);
    std::vector<std::string> values;
    for (int32 n = 0; n < count; ++n) {
        if (!fetch(n, values)) break;
        for (size_t i = 0; i < ids_.size() && i < values.size(); ++i) {
            maxChars_[i] = std::max(maxChars_[i], int32(values[i].size()));
            if (!values[i].empty()) maxWidths_[i] = std::max(maxWidths_[i], Extent(values[i]) + blanks_);
        }
        // Stopped while measuring: nothing has been printed, so the job goes unprinted.
        if (abort()) {
            job_.AbortDoc();
            return finish(1);
        }
    }

    if (kind_ == 1) {
        int32 sum = 0;
        for (size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] > 0) sum += maxChars_[i] + 2;
        // Half the characters plus one, times the width of two blanks: 81 characters give 41
        // pairs. This holds because Courier is a fixed-pitch font.
        lineWidth_ = (std::min(maxLength_, sum) / 2 + 1) * blanks_;
    } else {
        lineWidth_ = 0;
        for (size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] > 0) lineWidth_ += maxWidths_[i];
    }
    // Rounds up: a line of 2500 units on a page 2400 wide needs 2 pages.
    across_ = width > 0 ? std::max((lineWidth_ + width - 1) / width, 1) : 1;
    int32 slices = 1;
    if (across_ > 1) {
        const int32 answer = ask(across_);
        if (answer == 2) {
            job_.AbortDoc();
            return finish(1);
        }
        if (answer == 0) slices = across_;
    }

    // Two heading lines and an empty one stand above the first record.
    const int32 bodyTop = titleAscent_ + titleLine_ * 3;
    int32 page = 1;
    int32 n = 0;
    bool stop = false;
    // The page opened before measuring serves the first slice; later slices open their own.
    bool pageOpen = true;
    int32 result = 0;
    while (n < count && !stop) {
        const int32 bandStart = n;
        int32 bandEnd = n;
        for (int32 slice = 0; slice < slices && !stop; ++slice) {
            if (!pageOpen) {
                if (job_.StartPage() <= 0) {
                    result = std::max(job_.LastError(), 1);
                    stop = true;
                    break;
                }
                ++pageNumber_;
                pageOpen = true;
            }
            // Moving by two blanks less than the page width repeats a narrow strip on neighbouring
            // pages: with 2400 and 20 the origins are 0, 2380 and 4760.
            originX_ = slice * (width - blanks_);
            dc_.SetWindowOrg(originX_, 0);
            Head(docName, dateLine, page, slices > 1 ? slice + 1 : 0);
            int32 y = bodyTop;
            int32 margin = 0;
            // Each slice fetches the band again from its first record, so fetch must give the same
            // values on repeated calls.
            n = bandStart;
            while (n < count) {
                if (!fetch(n, values)) {
                    stop = true;
                    break;
                }
                const int32 lines = PrintRecord(values, y);
                margin = std::max(margin, lines * bodyLine_);
                y += lines * bodyLine_;
                ++n;
                if (abort()) {
                    stop = true;
                    break;
                }
                // The room kept at the bottom is the tallest record so far on this page. The test
                // follows the printing, so even an oversized record moves the band forward and the
                // loop ends.
                if (y + bodyLine_ >= height - margin) break;
            }
            bandEnd = n;
            if (job_.EndPage() <= 0) {
                result = std::max(job_.LastError(), 1);
                stop = true;
            }
            pageOpen = false;
        }
        n = bandEnd;
        ++page;
        originX_ = 0;
        dc_.SetWindowOrg(0, 0);
    }
    // With no records the loop never runs, and the page opened at the start is closed here.
    if (pageOpen) job_.EndPage();
    // An abort or failed fetch while printing leaves result at 0, so the pages already made are
    // finished by EndDoc; only a failed job call discards the job.
    if (result != 0) {
        job_.AbortDoc();
        return finish(result);
    }
    if (job_.EndDoc() <= 0) return finish(std::max(job_.LastError(), 1));
    return finish(0);
}
