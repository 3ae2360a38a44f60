/*
 * Builds barcode records, renders them to images and checks the result by measuring bars or by
 * running zbarimg. For a decoding check, records are drawn at several print settings, saved to a
 * temporary directory and handed over together, and the printed text is compared with what each
 * row expects. Results are matched to jobs by index throughout, so the job list must keep its
 * order until the last run has finished. Checks that need no pixels look at the laid-out elements
 * instead.
 */
#include "tests/document/barcode/BarcodeTestUtil.h"

#include "tests/common/TestUtil.h"
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"
#include "support/FrameGeometry.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <utility>

namespace pmltest {

using namespace plat;

// Origin and rotation centre coincide, so a caller who changes the angle turns the symbol about
// its own origin.
BarcodeSpec BarcodeRecord(int16 type, const std::string& data)
{
    BarcodeSpec s;
    s.type = type;
    SetBarcodeData(s, data);
    s.barHeight = 36;
    s.barWidth = 1;
    s.spaceWidth = 1;
    s.charGap = 1;
    s.textSize = 10;
    s.showText = 1;
    s.origin = Point{20, 30};
    s.rotationCentre = s.origin;
    return s;
}

// Measuring comes first because the image size and the origin both depend on the bounds of the
// turned symbol. The caller's origin and rotation centre are replaced; the ones used are returned
// in originX and originY.
RenderedBarcode RenderBarcode(const BarcodeSpec& spec, int16 numerator, int16 denominator,
                              int32 margin)
{
    RenderedBarcode out;
    // The scale is relative to 72 dpi: 300/72 gives 300 dpi and 1/1 gives 72.
    out.dpi = int32(std::lround(72.0 * numerator / denominator));
    BarcodeSpec s = spec;
    Rect r;
    {
        // A throwaway surface is enough for measuring, but its dpi must equal that of the final
        // image or the sizes would not match.
        QImage scratch(8, 8, QImage::Format_RGB32);
        Dc dc(&scratch, out.dpi);
        MeasureBarcode(dc, s, &r, numerator, denominator);
    }
    // The measured rectangle turned about the origin, as a frame turns it about its top-left,
    // and the bounds it then covers.
    Point corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    RotatePoints(corners, 4, 0, 0, spec.angle);
    Rect bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    // At least one pixel each way keeps the image valid when the measure is empty and the margin
    // is 0.
    out.image = QImage(std::max(bounds.Width(), 1) + 2 * margin,
                       std::max(bounds.Height(), 1) + 2 * margin, QImage::Format_RGB32);
    out.image.fill(Qt::white);
    // Shifts the bounds to start at the margin: with bounds.left at -50 and a margin of 20 the
    // origin is at x = 70, and the leftmost point lands on 20.
    s.origin = Point{margin - bounds.left, margin - bounds.top};
    s.rotationCentre = s.origin;
    out.originX = s.origin.x;
    out.originY = s.origin.y;
    Dc dc(&out.image, out.dpi);
    dc.SetTextColor(kBlack);
    HBrush black = dc.CreateSolidBrush(kBlack);
    HBrush old = dc.SelectObject(black);
    out.drawn = DrawBarcode(dc, s, numerator, denominator);
    // The brush must be out of the Dc before it is deleted.
    dc.SelectObject(old);
    DeleteObject(black);
    return out;
}

// Scans columns from left to right and takes an unbroken run of columns with dark pixels as one
// bar. Positions and sizes are in inches, relative to the symbol's origin. Text counts as dark
// too, so it would widen or join bars in the columns it touches.
std::vector<BarBox> ReadBars(const RenderedBarcode& rendered)
{
    const QImage& img = rendered.image;
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    std::vector<BarBox> bars;
    const double dpi = rendered.dpi;
    int x = 0;
    while (x < img.width()) {
        // Starting values beyond both ends let the first dark column set the extent.
        int top = img.height(), bottom = -1;
        const int start = x;
        for (; x < img.width(); ++x) {
            int colTop = -1, colBottom = -1;
            for (int y = 0; y < img.height(); ++y)
                if (dark(x, y)) {
                    if (colTop < 0) colTop = y;
                    colBottom = y;
                }
            if (colTop < 0) break;
            top = std::min(top, colTop);
            bottom = std::max(bottom, colBottom);
        }
        // With the origin at 20 and 300 dpi, columns 100 to 103 give left 80/300 and width 4/300
        // inch. The bottom row is inclusive, hence the + 1 in the height.
        if (x > start)
            bars.push_back(BarBox{(start - rendered.originX) / dpi, (x - start) / dpi,
                                  (top - rendered.originY) / dpi, (bottom + 1 - top) / dpi});
        // Steps over the blank column that ended the run; without it the loop would stay on that
        // column forever.
        ++x;
    }
    return bars;
}

ZbarResult DecodeWithZbar(const QImage& image, const std::vector<std::string>& settings)
{
    TempDir dir;
    const std::string path = dir.FileStd("barcode.png");
    if (!image.save(QString::fromStdString(path), "PNG")) {
        ZbarResult result;
        result.error = "could not write " + path;
        return result;
    }
    // One job gives exactly one result, so front() is valid. The call returns after the run has
    // ended, while dir still exists.
    return DecodeFilesWithZbar({{path, settings}}).front();
}

namespace {

// One zbarimg run over a batch of jobs that share their settings.
class ZbarRun {
public:
    // Starts the process without waiting, so several runs can work at once; Finish must follow to
    // collect the output. The batch must not be empty, as its first job supplies the settings for
    // the whole command line.
    ZbarRun(const std::vector<ZbarJob>& jobs, std::vector<size_t> batch)
        : jobs_(jobs), batch_(std::move(batch))
    {
        QStringList args{QStringLiteral("-q"), QStringLiteral("--xml"), QStringLiteral("--nodbus")};
        for (const std::string& s : jobs_[batch_.front()].settings)
            args << QStringLiteral("-S") + QString::fromStdString(s);
        for (size_t i : batch_) args << QString::fromStdString(jobs_[i].path);
        zbar_.start(QStringLiteral("zbarimg"), args);
    }

    // Waits for the run and writes the result of each of its jobs.
    void Finish(std::vector<ZbarResult>& results)
    {
        // Holds what the jobs of the batch share; each job's result starts as a copy of it.
        ZbarResult common;
        if (!zbar_.waitForStarted(10000)) {
            common.error = "zbarimg could not be started (install zbar-tools)";
        } else if (!zbar_.waitForFinished(120000)) {
            zbar_.kill();
            // Waits for the killed process to end before the QProcess goes away.
            zbar_.waitForFinished();
            common.error = "zbarimg did not finish";
        } else {
            common.ran = true;
            common.error = zbar_.readAllStandardError().toStdString();
        }
        // A crash has no meaningful exit code and is reported as -1.
        const int exitCode = zbar_.exitStatus() == QProcess::NormalExit ? zbar_.exitCode() : -1;
        // 0 and 4 (nothing found anywhere) tell about the symbols; anything else is an error
        // of the whole run.
        const bool readable = common.ran && (exitCode == 0 || exitCode == 4);
        std::map<std::string, std::vector<std::string>> found;
        if (readable) found = Symbols(zbar_.readAllStandardOutput());
        // The exit code of a good run covers the whole batch, so a code is worked out for each
        // file: 4 if it had no symbol, 0 otherwise. If the run failed, its jobs all carry the
        // run's own code.
        for (size_t i : batch_) {
            ZbarResult r = common;
            const auto lines = found.find(jobs_[i].path);
            if (!readable) {
                r.exitCode = common.ran ? exitCode : -1;
            } else if (lines == found.end() || lines->second.empty()) {
                r.exitCode = 4;
            } else {
                r.exitCode = 0;
                for (const std::string& line : lines->second)
                    r.text += (r.text.empty() ? "" : "\n") + line;
            }
            results[i] = std::move(r);
        }
    }

private:
    // The data of every symbol found, by file: <source href='file'> holds <data> elements,
    // base64 where the data has bytes XML cannot carry.
    static std::map<std::string, std::vector<std::string>> Symbols(const QByteArray& xml)
    {
        std::map<std::string, std::vector<std::string>> found;
        QXmlStreamReader reader(xml);
        std::string source;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement) continue;
            if (reader.name() == QStringLiteral("source")) {
                source = reader.attributes().value(QStringLiteral("href")).toString().toStdString();
                // Creates an entry even for a file without symbols; Finish treats an empty list
                // like a missing one.
                found[source];
            } else if (reader.name() == QStringLiteral("data")) {
                // The attribute has to be read before readElementText, which moves the reader on
                // to the end tag.
                const bool base64 =
                    reader.attributes().value(QStringLiteral("format")) == QStringLiteral("base64");
                const QString text = reader.readElementText();
                found[source].push_back(base64 ? QByteArray::fromBase64(text.toLatin1()).toStdString()
                                               : text.toStdString());
            }
        }
        return found;
    }

    // Held by reference, so the caller's job list must outlive the run.
    const std::vector<ZbarJob>& jobs_;
    // Indices into both jobs_ and the results vector, which is how batched jobs find their way
    // back to the caller's order.
    std::vector<size_t> batch_;
    QProcess zbar_;
};

} // namespace

// Jobs are grouped by settings because one command line carries one set of them, then cut into
// batches: 40 jobs with equal settings become 16, 16 and 8. Results come back in the order of the
// jobs, whatever the grouping.
std::vector<ZbarResult> DecodeFilesWithZbar(const std::vector<ZbarJob>& jobs)
{
    constexpr size_t kBatch = 16;
    constexpr size_t kSideBySide = 4;
    std::map<std::vector<std::string>, std::vector<size_t>> bySettings;
    for (size_t i = 0; i < jobs.size(); ++i) bySettings[jobs[i].settings].push_back(i);
    std::vector<std::vector<size_t>> batches;
    for (const auto& [settings, indices] : bySettings)
        for (size_t from = 0; from < indices.size(); from += kBatch)
            batches.emplace_back(indices.begin() + from,
                                 indices.begin() + std::min(from + kBatch, indices.size()));
    // Sized up front because Finish assigns by index.
    std::vector<ZbarResult> results(jobs.size());
    std::deque<std::unique_ptr<ZbarRun>> running;
    // Keeps up to four processes going: it fills the window, waits for the oldest, then starts the
    // next. The second condition drains the runs still open after the last batch has started.
    for (size_t next = 0; next < batches.size() || !running.empty();) {
        while (running.size() < kSideBySide && next < batches.size())
            running.push_back(std::make_unique<ZbarRun>(jobs, std::move(batches[next++])));
        running.front()->Finish(results);
        running.pop_front();
    }
    return results;
}

// Lays the record out without painting it, so the tiny image serves merely as a surface for the
// Dc.
BarcodeElements LayoutRecord(const BarcodeSpec& spec, bool& drawn, int16 numerator, int16 denominator)
{
    QImage image(8, 8, QImage::Format_RGB32);
    Dc dc(&image);
    BarcodeElements list;
    drawn = LayoutBarcode(dc, spec, numerator, denominator, list);
    return list;
}

void ExpectPlaceholder(const BarcodeSpec& spec, const char* text, int32 minWidth)
{
    // Starts as true so that the false expected below has to come from the layout.
    bool drawn = true;
    const BarcodeElements list = LayoutRecord(spec, drawn);
    EXPECT_FALSE(drawn);
    // Stops here if the count differs, since the lines below index both items.
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].kind, BarcodeElement::kOutline);
    EXPECT_EQ(list.items[1].text, text);
    // The frame is the record's measure: wide enough for its text.
    EXPECT_GT(list.items[0].width, minWidth);
}

// Widths are given in mils, and 0.072 turns them into points (72 points to 1000 mils). The
// adjustment moves width from spaces to bars: 10 mils with an adjustment of 1 gives 0.792 and
// 0.648 points, still 1.44 for the pair.
BarcodeSpec ScannableRecord(int16 type, const std::string& data, double mils, double adjust)
{
    BarcodeSpec s = BarcodeRecord(type, data);
    s.barWidth = (mils + adjust) * 0.072;
    s.spaceWidth = (mils - adjust) * 0.072;
    s.barHeight = 36;
    s.textSize = 10;
    s.addCheckChar = 0;
    s.printStartStop = 0;
    return s;
}

namespace {

// Makes texts comparable regardless of line order while repeated lines still count: "b\na" becomes
// a, b. An empty text gives one empty line, so two empty texts are equal.
std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// Two angles, three resolutions and three bar widths make 18 settings for each row.
std::vector<PrintSetting> EveryPrintSetting()
{
    std::vector<PrintSetting> settings;
    for (double angle : {0.0, 90.0})
        for (int16 dpi : {203, 300, 600})
            for (double mils : {14.0, 10.0, 20.0}) settings.push_back({dpi, mils, angle});
    return settings;
}

// Draws all the images first and decodes them in one call, which lets the batches run side by
// side. A symbol that is refused or cannot be saved is reported and skipped, and the rest still
// get checked.
void ExpectDecodes(const std::vector<DecodeRow>& rows, const std::vector<PrintSetting>& settings)
{
    TempDir dir;
    std::vector<std::pair<std::string, const DecodeRow*>> cases; // what is drawn, the row
    std::vector<ZbarJob> jobs;
    for (const DecodeRow& row : rows)
        for (const PrintSetting& p : settings) {
            char setting[64];
            std::snprintf(setting, sizeof setting, " at %d dpi, %g mil%s", p.dpi, p.mils,
                          p.angle != 0.0 ? ", turned" : "");
            const std::string what =
                std::string(row.name) + " (type " + std::to_string(row.type) + ")" + setting;
            BarcodeSpec s = ScannableRecord(row.type, row.data, p.mils);
            s.addCheckChar = row.addCheck;
            s.charGap = row.gap;
            s.angle = p.angle;
            s.printSystemNumber = row.printSystemNumber;
            s.printCheckChar = row.printCheckChar;
            s.isbnPrefix = row.isbnPrefix;
            const RenderedBarcode rendered = RenderBarcode(s, p.dpi, 72);
            if (!rendered.drawn) {
                ADD_FAILURE() << what << ": refused";
                continue;
            }
            // Grey levels are all zbarimg reads, and the plain format is the quickest to write.
            const std::string path = dir.FileStd("case" + std::to_string(jobs.size()) + ".pgm");
            if (!rendered.image.convertToFormat(QImage::Format_Grayscale8)
                     .save(QString::fromStdString(path), "PGM")) {
                ADD_FAILURE() << what << ": could not write " << path;
                continue;
            }
            // Both lists grow together, and only after the image is saved, so results[i] belongs
            // to cases[i].
            cases.emplace_back(what, &row);
            jobs.push_back({path, row.settings});
        }
    const std::vector<ZbarResult> results = DecodeFilesWithZbar(jobs);
    for (size_t i = 0; i < results.size(); ++i) {
        const ZbarResult& r = results[i];
        // A run that never worked says nothing about the symbols, so the check ends here with its
        // error.
        ASSERT_TRUE(r.ran) << r.error;
        // One line a symbol, in whatever order zbarimg found them (it reports an add-on first).
        EXPECT_EQ(SortedLines(r.text), SortedLines(cases[i].second->expected))
            << cases[i].first << ": zbarimg printed \"" << r.text << "\"" << r.error;
    }
}

// Expects upright bars as ReadBars returns them, in inches. Widths must lie within 0.005 of 0.020,
// and heights within 0.010 of 0.125 for full bars or 0.050 for half bars.
void ExpectUspsPostnetGeometry(const std::vector<BarBox>& bars)
{
    ASSERT_FALSE(bars.empty());
    const double baseline = bars[0].top + bars[0].height;
    for (const BarBox& b : bars) {
        EXPECT_NEAR(b.top + b.height, baseline, 1e-9);
        EXPECT_GE(b.width, 0.015);
        EXPECT_LE(b.width, 0.025);
        // The limit of 0.09 lies between the two height ranges, so a bar of 0.08 is judged as a
        // half bar and fails.
        const bool full = b.height > 0.09;
        EXPECT_GE(b.height, full ? 0.115 : 0.040);
        EXPECT_LE(b.height, full ? 0.135 : 0.060);
    }
    // Pitch is counted in gaps, one fewer than the bars: 23 bars whose left edges span one inch
    // give 22 per inch. At least two bars are needed for a usable value.
    const double barsPerInch = double(bars.size() - 1) / (bars.back().left - bars.front().left);
    EXPECT_GE(barsPerInch, 20.0);
    EXPECT_LE(barsPerInch, 24.0);
    EXPECT_GT(bars.front().height, 0.115) << "frame bars are full bars";
    EXPECT_GT(bars.back().height, 0.115);
}

} // namespace pmltest
