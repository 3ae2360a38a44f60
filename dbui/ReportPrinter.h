#pragma once
// The pagination of the printed database report. Records come one at a time from the caller as
// their flattened field values; the printer measures them in a first pass, then prints them in
// bands of one page each. A report wider than the page can be printed in slices: each band is
// printed once per slice with the window origin moved right by the page width less two blanks.
//
// The job goes through a ReportJob: the device's own job calls by default; tests put a recorder
// in its place.
#include "platform/Dc.h"

#include <functional>
#include <string>
#include <vector>

class ReportJob {
public:
    virtual ~ReportJob() = default;
    // Each answers above 0 on success.
    virtual int32 StartDoc(const std::string& name) = 0;
    virtual int32 StartPage() = 0;
    virtual int32 EndPage() = 0;
    virtual int32 EndDoc() = 0;
    virtual int32 AbortDoc() = 0;
    virtual int32 LastError() const = 0;
};

// The job calls of the context's printer.
class DcReportJob final : public ReportJob {
public:
    explicit DcReportJob(plat::Dc& dc) : dc_(dc) {}
    int32 StartDoc(const std::string& name) override { return dc_.StartDoc(name); }
    int32 StartPage() override { return dc_.StartPage(); }
    int32 EndPage() override { return dc_.EndPage(); }
    int32 EndDoc() override { return dc_.EndDoc(); }
    int32 AbortDoc() override { return dc_.AbortDoc(); }
    int32 LastError() const override;

private:
    plat::Dc& dc_;
};

class ReportPrinter {
public:
    // The values of record n of the list (one per field of the order, skipped fields included);
    // false when it cannot be read.
    using Fetch = std::function<bool(int32 n, std::vector<std::string>& values)>;
    // The question when the report needs more pages across: 0 Yes (slices), 1 No (one page
    // across), 2 Cancel.
    using AskSplit = std::function<int32(int32 pagesAcross)>;
    // Called after every record of both passes: true stops.
    using Abort = std::function<bool()>;

    struct Text {
        int32 page; // 1-based page of the job (every slice is a page)
        int32 x;    // device units, after the window origin
        int32 y;    // baseline
        int32 width; // the text's extent
        std::string text;
    };

    ReportPrinter(plat::Dc& dc, ReportJob& job);

    // Kind 0 tabular, 1 roster; ids is the report order (negative: not printed).
    void SetLayout(int32 kind, int32 maxLength, std::vector<int32> ids);
    // Runs the whole job. Returns 0 when printed, 1 when aborted (nothing printed), or the
    // error of a failed job call.
    int32 Print(const std::string& docName, const std::string& dateLine, int32 count, const Fetch& fetch,
                const AskSplit& ask, const Abort& abort);

    // Every text output of the last run (kept when tracing is on).
    void SetTrace(bool on) { trace_ = on; }
    const std::vector<Text>& Trace() const { return texts_; }
    int32 PagesAcross() const { return across_; }
    int32 LineWidth() const { return lineWidth_; }
    int32 TwoBlanks() const { return blanks_; }
    const std::vector<int32>& MaxChars() const { return maxChars_; }

private:
    int32 Extent(const std::string& text);
    void Out(int32 x, int32 y, const std::string& text);
    void Head(const std::string& docName, const std::string& dateLine, int32 page, int32 slice);
    // Prints one record at the body line: the lines it took.
    int32 PrintRecord(const std::vector<std::string>& values, int32 y);

    plat::Dc& dc_;
    ReportJob& job_;
    int32 kind_ = 0;
    int32 maxLength_ = 100;
    std::vector<int32> ids_;
    std::vector<int32> maxChars_;
    std::vector<int32> maxWidths_;
    plat::HFont body_{};
    plat::HFont title_{};
    int32 bodyLine_ = 0;
    int32 titleLine_ = 0;
    int32 titleAscent_ = 0;
    int32 blanks_ = 0;
    int32 lineWidth_ = 0;
    int32 across_ = 1;
    int32 pageNumber_ = 0; // pages of the job so far
    int32 originX_ = 0;
    bool trace_ = false;
    std::vector<Text> texts_;
};
