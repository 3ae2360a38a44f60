// Printing 32,000 merged address labels to the PDF printer through the document's Print, with
// the print dialog answered "All Records" (target 1.7 s), on the built-in catalogue's 30-up
// Letter labels with field frames for the first and last name (side by side), the street and
// the city, from a generated 32,000-record database. Before the timed runs, the peak resident
// memory after printing 3,200 records and after 32,000 is compared: the larger run may take at
// most 16 MB more.
#include "bench/BenchTarget.h"
#include "database/DatabaseEngine.h"
#include "database/DatabaseFieldTable.h"
#include "database/DbRecordBuffer.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "document/LabelCatalogue.h"
#include "document/LogFontArray.h"
#include "dialogs/PrintDialog.h"
#include "document/PrintDoc.h"
#include "dialogs/PrintRun.h"
#include "document/FField.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/FileDialog.h"
#include "platform/PrinterSetup.h"
#include "platform/framework/FwModal.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFile>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int32 kRecords = 32000;

// The label's field frames, in points from the cell's corner; each frame is as tall as its
// 12-point text.
constexpr int32 kLineLeft = 10;
constexpr int32 kLastNameLeft = 80;
constexpr int32 kLineTop = 12;
constexpr int32 kLineStep = 18;
constexpr int32 kFontSize = 12;
struct FieldPlace {
    int16 field;
    int32 x, line;
};
constexpr FieldPlace kFieldPlaces[] = {{kFieldFirstName, kLineLeft, 0},
                                       {kFieldLastName, kLastNameLeft, 0},
                                       {kFieldStreet, kLineLeft, 1},
                                       {kFieldCity, kLineLeft, 2}};

// Record i's text for each of kFieldPlaces (the database and the peer print the same).
std::array<std::string, 4> RecordTexts(int32 i)
{
    static const char* const kCities[] = {"Springfield", "Riverton", "Lakeside", "Fairview", "Georgetown"};
    return {"First" + std::to_string(i), "Last" + std::to_string((i * 7919) % kRecords),
            std::to_string(i) + " Main Street", kCities[i % 5]};
}

std::string g_folder;
std::unique_ptr<CLabelsDoc> g_doc;
std::unique_ptr<CDBDocument> g_database;
FwScopedModalScript* g_script = nullptr;

bool LoadLetterThirtyUp(TLabel_2* out)
{
    PathSpec spec;
    (void)MakePathSpec((g_folder + "/PMLabels.dat").c_str(), &spec);
    CDBLabel2 store;
    if (store.CreateFile(&spec) != 0 || store.WriteBuiltIn() != 0 || store.Load() != 0) return false;
    for (int32 i = 0; i < store.Count(); ++i) {
        const TLabel_2& l = *store.At(i);
        if (std::string(l.category) == "Address Labels" && l.across == 3 && l.down == 10) {
            out->Copy(l);
            return true;
        }
    }
    return false;
}

bool MakeDocument()
{
    TLabel_2 label;
    if (!LoadLetterThirtyUp(&label)) return false;
    g_doc = std::make_unique<CLabelsDoc>();
    if (!g_doc->OnNewDocument()) return false;
    g_doc->ApplyLabelType(label);
    g_doc->ComputePasteboard(false);
    g_doc->InitialUpdate();
    const plat::Rect cell = g_doc->Settings().cellRect[0];
    if (g_doc->FontTable()->Fonts().empty()) return false;
    const int16 font = int16(g_doc->FontTable()->Fonts().begin()->first);
    for (const FieldPlace& place : kFieldPlaces) {
        CFField* f = AsFieldFrame(g_doc->CreateFrame(kFrameKindField));
        if (!f) return false;
        f->Attributes().geometry.x = cell.left + place.x;
        f->Attributes().geometry.y = cell.top + kLineTop + kLineStep * place.line;
        f->SetFont(font);
        f->SetFontSize(kFontSize);
        f->SetFieldId(place.field);
        f->Recompute(true);
    }
    return true;
}

bool MakeDatabase()
{
    plat::RecordingFilePicker picker;
    plat::FilePicker* old = plat::SetFilePicker(&picker);
    picker.Answer(g_folder + "/addresses.dbl");
    g_database = std::make_unique<CDBDocument>();
    g_database->autoDelete = false;
    const bool made = g_database->OnNewDocument();
    plat::SetFilePicker(old);
    if (!made) return false;
    int32 i = 0;
    const int32 added = g_database->Engine()->AddRecords([&i](DbRecordBuffer& r) {
        if (i == kRecords) return false;
        const std::array<std::string, 4> texts = RecordTexts(i);
        for (size_t k = 0; k < texts.size(); ++k) r.SetFieldText(kFieldPlaces[k].field, texts[k]);
        r.SetFieldText(kFieldZipCode, std::to_string(10000 + i));
        r.SetFlag(kRecordBlank, false);
        ++i;
        return true;
    });
    return added == kRecords && SelectOpenDatabase(1);
}

// Prints records 1 .. last (0: All Records) to a PDF file on Letter paper; true when the run
// printed without a message.
bool PrintRecords(int32 last, plat::RecordingAlertService& alerts)
{
    const std::string target = g_folder + "/labels.pdf";
    g_script->runner.AnswerDialog([last, target](QDialog& d) {
        auto& print = static_cast<CDlgPrint&>(d);
        print.SelectPrinter(FwControl<QComboBox>(&d, CDlgPrint::IdPrinterName)->findText(plat::kPdfPrinterName));
        FwControl<QLineEdit>(&d, CDlgPrint::IdFileName)->setText(plat::FromCp1252(target));
        FwControl<QPushButton>(&d, CDlgPrint::IdProperties)->click();
        if (last > 0) {
            FwControl<QRadioButton>(&d, CDlgPrint::IdRange)->setChecked(true);
            FwControl<QLineEdit>(&d, CDlgPrint::IdFrom)->setText(QStringLiteral("1"));
            FwControl<QLineEdit>(&d, CDlgPrint::IdTo)->setText(QString::number(last));
        }
        return FwDialog::IdOk;
    });
    g_script->runner.AnswerDialog([](QDialog& d) {
        static_cast<QPageSetupDialog&>(d).printer()->setPageSize(QPageSize(QPageSize::Letter));
        return FwDialog::IdOk;
    });
    // A file that is there would be replaced only after a question: each run prints a new one.
    QFile::remove(QString::fromStdString(target));
    alerts.Clear();
    const int32 result = g_doc->Print();
    return result == kPrintOk && alerts.shown.empty() && QFile::exists(QString::fromStdString(target));
}

// The process's peak resident memory so far, in MB (VmHWM).
double PeakResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

plat::RecordingAlertService* g_alerts = nullptr;

void BM_PrintAllRecords(benchmark::State& state)
{
    for (auto _ : state) {
        if (!PrintRecords(0, *g_alerts)) return state.SkipWithError("the run did not print");
    }
}
BENCHMARK(BM_PrintAllRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer: the same pages painted straight onto Qt's PDF printer at the same resolution, each
// cell clipped and its four field texts drawn in the same face and size where the frames are,
// with no document, database or device context in between. The texts come from the same
// generator in record order; the peer makes them per label, as the run reads them per record.
void BM_PeerQPainterPdf(benchmark::State& state)
{
    const QString target = QString::fromStdString(g_folder + "/peer.pdf");
    // The document's face (its default font, through the same substitution) at the frames' size.
    FontRecord record;
    if (!g_doc->FontTable()->GetFontRecord(g_doc->FontTable()->Fonts().begin()->first, record))
        return state.SkipWithError("the document has no font");
    QFont face(QString::fromLatin1(record.faceName));
    face.setPointSize(kFontSize);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        printer.setFullPage(true);
        printer.setOutputFileName(target);
        QPainter painter(&printer);
        painter.setFont(face);
        const double ascent = painter.fontMetrics().ascent();
        const double k = 600.0 / 72.0;
        int32 labels = 0;
        for (int32 page = 0; labels < kRecords; ++page) {
            if (page > 0) printer.newPage();
            for (int32 cell = 0; cell < 30 && labels < kRecords; ++cell, ++labels) {
                const plat::Rect r = g_doc->GetCellRectAt(cell % 3, cell / 3);
                painter.setClipRect(QRectF(r.left * k, r.top * k, r.Width() * k, r.Height() * k));
                const std::array<std::string, 4> texts = RecordTexts(labels);
                for (size_t f = 0; f < texts.size(); ++f) {
                    const FieldPlace& place = kFieldPlaces[f];
                    const QPointF baseline((r.left + place.x) * k,
                                           (r.top + kLineTop + kLineStep * place.line) * k + ascent);
                    painter.drawText(baseline, QString::fromLatin1(texts[f].c_str()));
                }
            }
        }
    }
}
BENCHMARK(BM_PeerQPainterPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScopedAlertRecorder alerts;
    g_alerts = &alerts.recorder;
    plat::ScopedFakePrinters printers;
    printers.printers.AddPdf();
    FwScopedModalScript script;
    g_script = &script;
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    g_folder = folder.path().toStdString();
    if (!MakeDocument() || !MakeDatabase()) {
        std::fprintf(stderr, "could not make the label document or the database\n");
        return 1;
    }

    if (!PrintRecords(kRecords / 10, alerts.recorder)) {
        std::fprintf(stderr, "printing 3,200 records failed\n");
        return 1;
    }
    const double small = PeakResidentMb();
    if (!PrintRecords(kRecords, alerts.recorder)) {
        std::fprintf(stderr, "printing 32,000 records failed\n");
        return 1;
    }
    const double large = PeakResidentMb();
    std::printf("peak resident memory: %.1f MB after 3,200 records, %.1f MB after 32,000\n", small, large);
    const int memory =
        pmlbench::CheckValue("peak memory growth from 3,200 to 32,000 records", large - small, 16.0, " MB");

    const int timing = pmlbench::RunWithTargets(argc, argv, {{"BM_PrintAllRecords", 1700.0}},
                                                {{"BM_PrintAllRecords", "BM_PeerQPainterPdf"}});
    g_doc.reset();
    g_database.reset();
    return pmlbench::WorseOf(memory, timing);
}
