#pragma once
// The recent-file list: the last files opened, newest first, kept in the profile as
// "<section>/File1" to "File<n>" and shown in the File menu in place of its first recent-file item.
#include "platform/Types.h"

#include <string>
#include <vector>

class FwCmdUI;

class FwRecentFileList {
public:
    FwRecentFileList(uint32 firstId, std::string section, std::string entryFormat, int size);

    int Size() const { return size_; }
    int Count() const { return int(paths_.size()); }
    const std::string& operator[](int index) const { return paths_[size_t(index)]; }
    uint32 FirstId() const { return firstId_; }

    // Moves or adds the path to the top; the oldest falls off a full list.
    void Add(const std::string& path);
    void Remove(int index);

    // Reads and writes the profile section of the application settings.
    void ReadList();
    void WriteList() const;

    // The menu text of entry `index`: "&<n> " and the path, shortened to the folder's start and
    // the file name when it is long; '&' doubled.
    std::string MenuText(int index) const;
    // Puts the list into the menu of `ui` (the item of the first id): one item per entry with
    // ids firstId.., or the first item disabled when the list is empty.
    void UpdateMenu(FwCmdUI& ui);

private:
    uint32 firstId_;
    std::string section_;
    std::string entryFormat_;
    int size_;
    std::vector<std::string> paths_;
    std::string emptyText_;
};
