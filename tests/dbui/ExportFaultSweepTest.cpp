// The exports under the fault sweep (tests/common/FileFaultSweep.h): whichever read of the
// database or write of the export fails, the export says so, and the file holds the beginning of
// the export a clean run writes.
#include "dbui/DlgDBExport.h"
#include "tests/common/FileFaultSweep.h"
#include "tests/dbui/ExchangeTestKit.h"

#include <QFile>

#include <cstdio>

namespace {

using namespace dbuitest;

class ExportFaults : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        doc = Db();
        ASSERT_TRUE(doc);
        AddWithNotes(*doc, {{kFieldLastName, "Lee"}, {kFieldFirstName, "Al"}}, std::string(300, 'n'));
        AddFields(*doc, {{kFieldLastName, "Oman"}, {kFieldCompany, "X, Inc"}});
        AddFields(*doc, {{kFieldLastName, "Pratt"}, {kFieldCity, "Bath"}});
        doc->RefreshRecordList(2);
    }
    pmltest::FaultSweepWriter Export(const char* name, uint32 command, const std::string& file)
    {
        const std::string path = Path(file);
        return {name, [path] { QFile::remove(QString::fromStdString(path)); },
                [this, command, path] {
                    if (command == kCmdExportText) dialogs.Answer([](QDialog&) { return FwDialog::IdOk; });
                    picker.Answer(path);
                    doc->RouteCommand(command);
                    return true; // an export tells of a failure by its alert alone
                },
                [path] {
                    const std::vector<unsigned char> bytes = pmltest::ReadAll(QString::fromStdString(path));
                    return QFile::exists(QString::fromStdString(path)) ? std::string(bytes.begin(), bytes.end())
                                                                       : std::string("(no file)");
                },
                true};
    }

    std::unique_ptr<CDBDocument> doc;
};

} // namespace

// A failing read of a record's Notes ends the export with the I/O alert, before that record.
TEST_F(ExportFaults, EveryFailingOperationIsReportedAndKeepsTheBeginningOfTheExport)
{
    const pmltest::FaultSweepWriter writers[] = {
        Export("text export", kCmdExportText, "out.txt"),
        Export("vCard export", kCmdExportVCard, "out.vcf"),
        Export("LDIF export", kCmdExportLdif, "out.ldif"),
    };
    for (const pmltest::FaultSweepWriter& writer : writers) {
        const int32 count = pmltest::SweepFileFaults(writer);
        std::printf("%s: %d file operations\n", writer.name, count);
    }
}
