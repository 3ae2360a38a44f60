/*
 * Keeps the recent paths in memory, newest first and without duplicates, and copies them to and
 * from the profile and the menu. Add and Remove change only paths_, so a change lasts beyond the
 * run only after WriteList, and shows in the menu only after UpdateMenu. The menu uses the ids
 * from firstId_ to firstId_ + size_ - 1, which must be free for this list.
 */
#include "platform/framework/FwRecentFileList.h"

#include "platform/Cp1252.h"
#include "platform/StringTable.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwMenu.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace {

// Names longer than this show the folder's start, "...", and the file name.
constexpr size_t kMaxShownLength = 40;

// Replaces the first "%d" only: "File%d" with 3 gives "File3". A format without it would give
// every entry the same name.
std::string EntryName(const std::string& format, int n)
{
    std::string name = format;
    const size_t at = name.find("%d");
    if (at != std::string::npos) name.replace(at, 2, std::to_string(n));
    return name;
}

} // namespace

FwRecentFileList::FwRecentFileList(uint32 firstId, std::string section, std::string entryFormat, int size)
    : firstId_(firstId), section_(std::move(section)), entryFormat_(std::move(entryFormat)),
      size_(std::clamp(size, 1, 16))
{
}

void FwRecentFileList::Add(const std::string& path)
{
    if (path.empty()) return;
    // Taking out the old place first keeps the path unique. The comparison is exact, so names
    // differing in letter case are separate entries.
    auto it = std::find(paths_.begin(), paths_.end(), path);
    if (it != paths_.end()) paths_.erase(it);
    paths_.insert(paths_.begin(), path);
    if (int(paths_.size()) > size_) paths_.resize(size_t(size_));
}

void FwRecentFileList::Remove(int index)
{
    if (index >= 0 && index < Count()) paths_.erase(paths_.begin() + index);
}

void FwRecentFileList::ReadList()
{
    paths_.clear();
    FwApp* app = FwApp::Get();
    if (!app) return;
    for (int i = 1; i <= size_; ++i) {
        const std::string p = app->GetProfileString(section_, EntryName(entryFormat_, i));
        // Gaps and duplicates are skipped, so stored entries 1 and 3 with an empty 2 become
        // indexes 0 and 1.
        if (!p.empty() && std::find(paths_.begin(), paths_.end(), p) == paths_.end()) paths_.push_back(p);
    }
}

void FwRecentFileList::WriteList() const
{
    FwApp* app = FwApp::Get();
    if (!app) return;
    QSettings& s = app->Settings();
    // Clearing the whole section keeps old entries from returning: after a list shrinks from four
    // to two, the third and fourth would otherwise be read again.
    s.remove(QString::fromStdString(section_));
    for (int i = 0; i < Count(); ++i)
        app->WriteProfileString(section_, EntryName(entryFormat_, i + 1), paths_[size_t(i)]);
    s.sync();
}

std::string FwRecentFileList::MenuText(int index) const
{
    if (index < 0 || index >= Count()) return {};
    // Shown as the user sees file names, in the 1252 of the menus.
    std::string shown = paths_[size_t(index)];
    // For example, "/home/work/projects/customers/labels/big.lbl" has 44 characters and becomes
    // "/home/.../big.lbl". The file name is never cut, so a long one can still exceed the limit.
    if (shown.size() > kMaxShownLength) {
        const size_t slash = shown.rfind('/');
        const std::string name = slash == std::string::npos ? shown : shown.substr(slash);
        const size_t firstFolderEnd = shown.find('/', 1);
        std::string head = firstFolderEnd == std::string::npos || firstFolderEnd >= slash
                               ? std::string()
                               : shown.substr(0, firstFolderEnd + 1);
        shown = head + "..." + name;
    }
    std::string escaped;
    for (char c : shown) {
        if (c == '&') escaped.push_back('&');
        escaped.push_back(c);
    }
    std::string text(1, '&');
    text += std::to_string(index + 1);
    text.push_back(' ');
    text += escaped;
    return text;
}

void FwRecentFileList::UpdateMenu(FwCmdUI& ui)
{
    FwMenu* menu = ui.menu;
    if (!menu) {
        ui.Enable(Count() > 0);
        return;
    }
    // The item's original text is saved before the first path overwrites it, so that it can be put
    // back when the list becomes empty.
    if (emptyText_.empty()) emptyText_ = menu->TextAt(ui.index);
    // Take out the entries shown last time (all but the first item).
    for (uint32 id = firstId_ + 1; id < firstId_ + uint32(size_); ++id) {
        // The search covers all size_ ids, not just Count(), because the list may have been longer
        // last time.
        const int pos = menu->FindItemPosition(id);
        if (pos >= 0) menu->RemoveAt(pos);
    }
    if (Count() == 0) {
        if (!emptyText_.empty()) menu->SetTextAt(ui.index, emptyText_);
        ui.Enable(false);
        return;
    }
    menu->SetTextAt(ui.index, MenuText(0));
    menu->EnableAt(ui.index, true);
    for (int i = 1; i < Count(); ++i) menu->InsertItem(ui.index + i, firstId_ + uint32(i), MenuText(i));
    ui.enableChanged = true;
    ui.enabled = true;
    // Moves the index to the last entry: with the first item at 5 and three entries, they stand at
    // 5, 6 and 7, and the index becomes 7.
    ui.index += Count() - 1;
}
