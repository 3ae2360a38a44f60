#pragma once
// Accelerator tables: keys that send a command. A table is compiled in as
// resources/menus/<id>.accel, one "<command id> <key>" a line ("32780 Ctrl+N",
// "32781 Ctrl+Shift+N", "57670 F1"); '#' starts a comment.
#include "platform/Types.h"

#include <Qt>
#include <memory>
#include <string_view>
#include <vector>

class FwAccelTable {
public:
    struct Entry {
        int key = 0;                          // Qt::Key
        Qt::KeyboardModifiers modifiers = {}; // Shift, Control, Alt only
        uint32 id = 0;
    };

    static std::unique_ptr<FwAccelTable> Load(uint32 resourceId);
    // Null when a line is malformed.
    static std::unique_ptr<FwAccelTable> Parse(std::string_view table);

    void Add(int key, Qt::KeyboardModifiers modifiers, uint32 id);
    // The command of a key press, 0 when the table has none. Keypad and Meta are ignored.
    uint32 Find(int key, Qt::KeyboardModifiers modifiers) const;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
