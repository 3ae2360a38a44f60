/*
 * Checks how name and pattern pairs become a dialog filter, and how a picker's answer ends up in a
 * PathSpec. The filter tests need no dialog. The dialog tests swap in a recording picker, which
 * keeps the requests and hands back a prepared answer once; without one the dialog counts as
 * cancelled. The chooser remembers the file opened last, so the order of calls inside the open
 * test matters.
 */
#include "support/FileChooser.h"

#include "platform/FileDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

FileFilterPair Pair(const char* name, const char* pattern)
{
    FileFilterPair p;
    std::memset(&p, 0, sizeof p);
    std::strcpy(p.name, name);
    std::strcpy(p.pattern, pattern);
    return p;
}

// picker is declared before previous, so it is fully built when its address is handed over. The
// destructor body puts the former picker back before this one is destroyed.
struct ScopedPicker {
    ScopedPicker() : previous(plat::SetFilePicker(&picker)) {}
    ~ScopedPicker() { plat::SetFilePicker(previous); }
    plat::RecordingFilePicker picker;
    plat::FilePicker* previous;
};

} // namespace

TEST(FileChooser, FilterBytes)
{
    const FileFilterPair pairs[] = {Pair("Data files", "*.lbl"), Pair("All Files", "*.*")};
    char buffer[128];
    std::memset(buffer, 'x', sizeof buffer);
    const std::string bars = "Data files (*.lbl)|*.lbl|All Files (*.*)|*.*||";
    ASSERT_EQ(BuildFileFilter(pairs, 2, buffer, sizeof buffer, false), int32(bars.size()));
    EXPECT_EQ(std::string(buffer, bars.size() + 1), bars + '\0');

    // The bars turn into zero bytes. The result 46 leaves out the terminator, so 47 bytes are
    // compared; the explicit length keeps the literal from ending at its first zero.
    const std::string nuls("Data files (*.lbl)\0*.lbl\0All Files (*.*)\0*.*\0\0\0", 47);
    ASSERT_EQ(BuildFileFilter(pairs, 2, buffer, sizeof buffer, true), 46);
    EXPECT_EQ(std::string(buffer, 47), nuls);

    EXPECT_EQ(BuildFileFilter(pairs, 0, buffer, sizeof buffer, false), 1);
    EXPECT_STREQ(buffer, "|");
    // 46 characters and a terminator do not fit in 20 bytes: the result is -1 and the buffer is
    // emptied.
    char small[20] = "unchanged";
    EXPECT_EQ(BuildFileFilter(pairs, 2, small, sizeof small, false), -1); // never cut
    EXPECT_STREQ(small, "");
}

TEST(FileChooser, QtFiltersFromTheFrameworkForm)
{
    // The pattern *.* becomes *, because as a wildcard *.* would miss names without a dot.
    EXPECT_EQ(plat::QtNameFilters("Data files (*.lbl)|*.lbl|All Files (*.*)|*.*||"),
              QStringList({"Data files (*.lbl)", "All Files (*)"}));
    EXPECT_EQ(plat::QtNameFilters("Pictures|*.bmp;*.jpg|"), QStringList({"Pictures (*.bmp *.jpg)"}));
    EXPECT_TRUE(plat::QtNameFilters("").isEmpty());
}

TEST(FileChooser, OpenOffersDataFilesAndAllFiles)
{
    ScopedPicker scoped;
    auto& picker = scoped.picker;
    PathSpec spec;
    EXPECT_EQ(MakePathSpec("/home/u/labels/list.txt", &spec), 0);
    const PathSpec before = spec;
    EXPECT_FALSE(ChooseFileToOpen(&spec, "choose labels file")); // cancelled
    EXPECT_TRUE(EqualPathSpecs(&spec, &before));
    ASSERT_EQ(picker.requests.size(), 1u);
    const plat::FileDialogRequest& r = picker.requests.back();
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.title, "choose labels file");
    EXPECT_EQ(r.filter, "Data files (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(r.defaultExtension, "txt");
    EXPECT_EQ(r.folder, "/home/u/labels/");

    picker.Answer("/data/other/names.csv");
    ASSERT_TRUE(ChooseFileToOpen(&spec, "t"));
    EXPECT_STREQ(spec.directory, "/data/other/");
    EXPECT_STREQ(spec.name, "names");
    EXPECT_STREQ(spec.extension, ".csv");

    // The next open dialog starts at the file chosen last; without an extension only all files.
    PathSpec bare;
    EXPECT_EQ(MakePathSpec("/x/noext", &bare), 0);
    // The earlier answer is used up, so this dialog is cancelled.
    EXPECT_FALSE(ChooseFile(true, &bare, "t"));
    EXPECT_EQ(picker.requests.back().fileName, "/data/other/names.csv");
    EXPECT_EQ(picker.requests.back().filter, "All Files (*.*)|*.*||");
    EXPECT_EQ(picker.requests.back().defaultExtension, "");
}

TEST(FileChooser, SaveStartsWithTheNameAndRefusesLongPaths)
{
    ScopedPicker scoped;
    auto& picker = scoped.picker;
    PathSpec spec;
    EXPECT_EQ(MakePathSpec("/docs/Letter.lbl", &spec), 0);
    EXPECT_FALSE(ChooseFile(false, &spec, "Save As"));
    EXPECT_FALSE(picker.requests.back().open);
    EXPECT_EQ(picker.requests.back().fileName, "Letter");
    EXPECT_TRUE(picker.requests.back().confirmOverwrite);

    const PathSpec before = spec;
    // 305 characters do not fit a PathSpec, so the answer ends like a cancel: false, with spec
    // untouched.
    picker.Answer("/" + std::string(300, 'p') + ".lbl");
    EXPECT_FALSE(ChooseFile(false, &spec, "Save As"));
    EXPECT_TRUE(EqualPathSpecs(&spec, &before));
}
